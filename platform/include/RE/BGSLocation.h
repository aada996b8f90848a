#pragma once

// A location: its level range from the game's data and the level the game
// calculated for it.

#include "RE/TESForm.h"

#include <cstdint>

namespace RE {

struct BGSLocation : TESForm {
    std::uint8_t pad38[0x71];    // 0x38
    std::uint8_t minLevel;       // 0xA9 lower bound
    std::uint8_t padAA;          // 0xAA
    std::uint8_t maxLevel;       // 0xAB upper bound; 0 leaves the level to the game
    std::uint8_t padAC[0x10];    // 0xAC
    std::uint16_t locationLevel; // 0xBC
    std::uint8_t padBE[0x2];     // 0xBE
};
RE_OFFSET(BGSLocation, minLevel, 0xA9)
RE_OFFSET(BGSLocation, maxLevel, 0xAB)
RE_OFFSET(BGSLocation, locationLevel, 0xBC)
static_assert(sizeof(BGSLocation) == 0xC0);

} // namespace RE
