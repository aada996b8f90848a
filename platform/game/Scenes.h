#pragma once

// What the player does that the game shows through its menus: walking through a
// load door into a cell (the loading screen opens, the player is moved, it
// closes), talking to someone (the dialogue menu opens, then the game holsters the
// player's weapon), and the cells the player stands in, interior or not.
//
// The kit's cell has no flags field of the game's own; the cell keeps them in the
// 32-bit word at 0x48, bit 0 for an interior, as the world's other readers of the
// cell's flags take them.

#include "RE/TESObjectREFR.h"

#include <cstdint>

namespace game::scenes {

// A cell (form type 0x49), registered by form ID.
RE::TESObjectCELL* CreateCell(std::uint32_t formID, bool interior);
void SetInterior(RE::TESObjectCELL* cell, bool interior);
// The player's parent cell (0xB0); null: the player stands in none.
void SetPlayerCell(RE::TESObjectCELL* cell);

// The player walks through a load door into the cell.
void PassLoadDoor(RE::TESObjectCELL* cell);

// The player starts a conversation: the game opens the dialogue menu and then
// holsters the player's weapon. EndDialogue closes it; the weapon stays as it is.
void BeginDialogue();
void EndDialogue();

} // namespace game::scenes
