#pragma once

// The plugin's view of two game singletons that list actors by handle: the main
// singleton (its list of visible high actors and its busy byte) and the crowd
// manager (its crowd actors).

#include "RE/Offsets.h"

#include <cstddef>
#include <cstdint>

namespace RE {

struct MainCustom {
    void* pad00;                // 0x00
    std::uint32_t visibleCount; // 0x08
    std::uint32_t pad0C;        // 0x0C
    std::uint64_t* visible;     // 0x10 8-byte entries, the handle in the second word
    std::uint8_t pad18[0x430];  // 0x18
    std::uint8_t busy;          // 0x448 non-zero: the game is rebuilding its world
    std::uint8_t pad449[0x7];   // 0x449

    static std::uint32_t HandleOf(std::uint64_t entry) { return static_cast<std::uint32_t>(entry >> 32); }
};
RE_OFFSET(MainCustom, visibleCount, 0x08)
RE_OFFSET(MainCustom, visible, 0x10)
RE_OFFSET(MainCustom, busy, 0x448)

struct CrowdEntry {
    std::uint32_t handle;     // 0x00
    std::uint8_t pad04[0x7C]; // 0x04
};
static_assert(sizeof(CrowdEntry) == 128);

struct CrowdManager {
    std::uint8_t pad00[0x58]; // 0x00
    std::uint32_t count;      // 0x58
    std::uint32_t pad5C;      // 0x5C
    CrowdEntry* entries;      // 0x60
};
RE_OFFSET(CrowdManager, count, 0x58)
RE_OFFSET(CrowdManager, entries, 0x60)

} // namespace RE
