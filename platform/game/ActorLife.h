#pragma once

// Life and loaded 3D as the actor's and the reference's virtual tables answer
// them: slot 269 of the actor table tells whether the actor is dead; slot 171
// of both tables writes the reference's 3D root (not counted) into an
// out-pointer, or null while none is built.

#include "RE/Actor.h"

#include <cstddef>
#include <cstdint>

namespace game::actors {

inline constexpr std::size_t kLoaded3DSlot = 171;
// Every call of those slots is recorded under these stand-in identifiers.
inline constexpr std::uint64_t kIsDeadRecordId = 90017001;
inline constexpr std::uint64_t kLoaded3DRecordId = 90017002;

void SetDead(const RE::Actor* actor, bool dead = true);
bool IsDead(const RE::Actor* actor);

} // namespace game::actors
