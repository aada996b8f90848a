#pragma once

// The game's forms: created in the arena, found by form ID through the game's
// own lookup (identifier 86125).

#include "RE/TESForm.h"

#include <cstdint>

namespace game::forms {

constexpr std::uint64_t kLookupByFormIdId = 86125;

// A form of at least size bytes (a derived type's size), registered by form ID.
RE::TESForm* Create(std::uint32_t formID, std::uint8_t formType, std::size_t size = sizeof(RE::TESForm));
template <class T> T* Create(std::uint32_t formID, std::uint8_t formType) {
    return reinterpret_cast<T*>(Create(formID, formType, sizeof(T)));
}
RE::TESForm* Find(std::uint32_t formID);
void Remove(std::uint32_t formID);

} // namespace game::forms
