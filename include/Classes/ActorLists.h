#pragma once

// The plugin's view of the game's crowd manager, which lists its crowd actors
// by handle. The main singleton's list of visible high actors is the kit's
// `RE::MainCustom` (RE/EyeTracking.h).

#include "RE/EyeTracking.h"
#include "RE/Offsets.h"

#include <cstddef>
#include <cstdint>

namespace RE {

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
