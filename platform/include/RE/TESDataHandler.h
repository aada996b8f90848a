#pragma once

// The game's data handler: its arrays of forms by kind and its loaded files.

#include "RE/TESForm.h"

#include <cstdint>

namespace RE {

struct BSTFormArray {
    std::uint32_t size;  // 0x00
    std::uint32_t pad04; // 0x04
    TESForm** data;      // 0x08
};
RE_OFFSET(BSTFormArray, size, 0x00)
RE_OFFSET(BSTFormArray, data, 0x08)

struct TESDataHandler {
    // Offsets of the arrays of forms by kind.
    static constexpr std::size_t kKeywordsOffset = 0xD8;
    static constexpr std::size_t kQuestsOffset = 0x8D0;
    static constexpr std::size_t kGameplayOptionsOffset = 0x14B8;

    std::uint8_t pad0000[0xD8];   // 0x0000
    BSTFormArray keywords;        // 0x00D8
    std::uint8_t pad00E8[0x7E8];  // 0x00E8
    BSTFormArray quests;          // 0x08D0
    std::uint8_t pad08E0[0xBD8];  // 0x08E0
    BSTFormArray gameplayOptions; // 0x14B8
    std::uint8_t pad14C8[0x80];   // 0x14C8
    std::int32_t fileCount1;      // 0x1548
    std::uint8_t pad154C[0x0C];   // 0x154C
    std::int32_t fileCount2;      // 0x1558
    std::uint8_t pad155C[0x0C];   // 0x155C
    std::int32_t fileCount3;      // 0x1568
    std::uint8_t pad156C[0x14];   // 0x156C
};
RE_OFFSET(TESDataHandler, keywords, TESDataHandler::kKeywordsOffset)
RE_OFFSET(TESDataHandler, quests, TESDataHandler::kQuestsOffset)
RE_OFFSET(TESDataHandler, gameplayOptions, TESDataHandler::kGameplayOptionsOffset)
RE_OFFSET(TESDataHandler, fileCount1, 0x1548)
RE_OFFSET(TESDataHandler, fileCount2, 0x1558)
RE_OFFSET(TESDataHandler, fileCount3, 0x1568)

inline constexpr std::uint64_t kDataHandlerId = 825890; // pointer to the data handler

} // namespace RE
