#pragma once

// One save as the game's load menu lists it.

#include "RE/Offsets.h"

#include <cstdint>

namespace RE {

struct BGSSaveLoadFileEntry {
    void** vtable;               // 0x00
    std::uint8_t pad08[0x08];    // 0x08
    const char* fileName;        // 0x10 the save's file name without its extension
    std::uint32_t preLoadChecks; // 0x18 the checks the game's pre-check found failed
    std::uint32_t pad1C;         // 0x1C
};
RE_OFFSET(BGSSaveLoadFileEntry, fileName, 0x10)
RE_OFFSET(BGSSaveLoadFileEntry, preLoadChecks, 0x18)

// The game's load of a save entry: (entry) -> non-zero when the load started.
// The game knows it by no address-library identifier; this is the stand-in's.
inline constexpr std::uint64_t kLoadSaveEntryId = 90005001;

} // namespace RE
