#pragma once

// What the world does through the game functions whose behaviour byte
// patches change: the player sits on furniture in zero gravity (102975), a
// script creates an array (197894), the game writes a save with its mark of
// a game with creations (85097), loot goes into the ship's cargo (173895),
// and the star map plots a grav-jump route (173763).

#include <cstdint>
#include <optional>

namespace game::world_code {

// The player tries to sit on furniture; true when he sits. Outside zero
// gravity he always may; in it only on furniture made for it, as the game
// decides it.
bool UseFurniture(bool zeroGravity, bool madeForZeroGravity);

// A script creates an array of that many elements; true when it got one.
bool ScriptCreatesArray(std::uint32_t size);

// The game writes a save; true when the save carries the mark of a game
// with creations.
bool WriteSaveMarkedModded(bool creationsInstalled);

// Loot of that weight goes into a ship's cargo holding already that much of
// that capacity; true when it fits.
bool LootIntoCargo(std::uint32_t capacity, std::uint32_t held, std::uint32_t weight);

// The star map plots a grav-jump route that fails the given check (0: none,
// 1 to 3: too far, no fuel, not charted); the result code the plot gives
// (0: the route can be flown).
std::uint32_t PlotGravJumpRoute(std::uint32_t failedCheck);

} // namespace game::world_code
