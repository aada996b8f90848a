#pragma once

// Loot into a ship's cargo in the simulated game: the player sends an item
// aboard, and the game asks its cargo limit (173895, which limits the weight
// to the ship's capacity through the call at +0x26) whether it still fits.

#include "RE/TESObjectREFR.h"

#include <cstdint>

namespace game::cargo {

inline constexpr std::uint64_t kMaxCargoWeightId = 173895;

// The ship's cargo capacity (0 unless set).
void SetCapacity(const RE::TESObjectREFR* ship, std::uint32_t capacity);
// The weight of what the ship's cargo holds.
std::uint32_t Held(const RE::TESObjectREFR* ship);

// The player sends the loot (a reference in the world) of that weight into
// the ship's cargo: true when it went in (it leaves its cell and the cargo's
// contents hold it), false when the hold was full.
bool TakeLoot(RE::TESObjectREFR* ship, RE::TESObjectREFR* item, std::uint32_t weight);

} // namespace game::cargo
