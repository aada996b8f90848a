#pragma once

// The plugin's own declarations of the game objects the hand scanner's
// queries read, which the kit lacks: the scanner's settings object, the world
// object with its loaded areas, and the two objects the game answers for the
// player with a linked cell and with the form IDs of further cells.

#include "RE/Offsets.h"

#include <cstdint>

namespace RE {

struct TESObjectCELL;

struct HandscannerSettings {
    static constexpr std::uint64_t kId = 889586;

    std::uint8_t pad000[0xEC0]; // 0x000
    float highlightDistance;    // 0xEC0
    float scanDistance;         // 0xEC4
};
RE_OFFSET(HandscannerSettings, highlightDistance, 0xEC0)
RE_OFFSET(HandscannerSettings, scanDistance, 0xEC4)

struct LoadedAreaEntry {
    std::uint8_t pad00[0x30]; // 0x00
    TESObjectCELL* cell;      // 0x30
};
RE_OFFSET(LoadedAreaEntry, cell, 0x30)

struct WorldCustom {
    static constexpr std::uint64_t kSingletonId = 881024;
    static constexpr std::uint32_t kLoadedAreaSlots = 50;

    std::uint8_t pad00[0x30];      // 0x00
    LoadedAreaEntry** loadedAreas; // 0x30 50 consecutive slots
    std::uint8_t pad38[0xB0];      // 0x38
    TESObjectCELL* interiorCell;   // 0xE8
};
RE_OFFSET(WorldCustom, loadedAreas, 0x30)
RE_OFFSET(WorldCustom, interiorCell, 0xE8)

// What the game function answers for the player (the hand scanner reads its
// linked cell; fast travel compares the object it gives for a marker's target
// with the player's).
struct PlayerLinkedCellHolder {
    static constexpr std::uint64_t kQueryId = 106696;

    std::uint8_t pad000[0x1D8]; // 0x000
    TESObjectCELL* cell;        // 0x1D8
};
RE_OFFSET(PlayerLinkedCellHolder, cell, 0x1D8)

// What the game function 106554 answers for the player.
struct PlayerCellListHolder {
    static constexpr std::uint64_t kQueryId = 106554;

    std::uint8_t pad000[0x170]; // 0x000
    std::uint32_t count;        // 0x170
    std::uint32_t pad174;       // 0x174
    std::uint32_t* formIDs;     // 0x178
};
RE_OFFSET(PlayerCellListHolder, count, 0x170)
RE_OFFSET(PlayerCellListHolder, formIDs, 0x178)

// The virtual tables of the cells the scanner takes from the loaded areas.
inline constexpr std::uint64_t kCandidateCellVTableIds[] = {387896, 387898, 387900};
inline constexpr std::uint8_t kCellFormType = 0x49;

} // namespace RE
