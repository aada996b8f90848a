#pragma once

// Furniture in the simulated game: chairs and beds an actor activates to sit
// or lie on, and the cells where gravity is off. In zero gravity the
// activation asks the game's furniture test (102975) whether the actor may
// use furniture not made for it there.

#include "RE/TESObjectREFR.h"

#include <cstdint>

namespace game::furniture {

inline constexpr std::uint64_t kCanUseInZeroGId = 102975;

// A piece of furniture (a reference of a new base object) in the cell;
// madeForZeroGravity: its own answer to the zero-gravity test (a seat with
// straps, say).
RE::TESObjectREFR* CreateFurniture(std::uint32_t formID, std::uint32_t baseFormID, RE::TESObjectCELL* cell,
                                   bool madeForZeroGravity);
// Gravity off or on again in the cell (on unless set).
void SetZeroGravity(const RE::TESObjectCELL* cell, bool zeroGravity);

// The actor activates the furniture: true when he sits on it. The game raises
// the activation event only for an activation that went through.
bool Activate(RE::TESObjectREFR* furniture, RE::TESObjectREFR* actor);
// The furniture the actor sits on (null: none).
RE::TESObjectREFR* SittingOn(const RE::TESObjectREFR* actor);

} // namespace game::furniture
