#pragma once

// The game's lookup of a reference by its handle, which the kit lacks.

#include "RE/NiPointer.h"
#include "RE/TESObjectREFR.h"

#include <cstdint>

namespace RE {

inline constexpr std::uint64_t kLookupREFRByHandleId = 72986;

// Fills an empty counted pointer with the reference the handle names (left
// empty when it names none); a zero handle or a filled pointer is refused.
void LookupREFRByHandle(unsigned int& handle, NiPointer<TESObjectREFR>& out);

} // namespace RE
