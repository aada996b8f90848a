#pragma once

// A plugin file record of the game's data handler.

#include "RE/Offsets.h"

#include <cstdint>

namespace RE {

struct TESPackedFile {
    std::uint8_t pad000[0x38];    // 0x000
    char fileName[0x174];         // 0x038 NUL-terminated
    float version;                // 0x1AC
    std::uint32_t recordCount;    // 0x1B0
    std::uint32_t pad1B4;         // 0x1B4
    std::uint32_t flags;          // 0x1B8
    std::uint8_t pad1BC[0x14];    // 0x1BC
    std::uint32_t masterCount;    // 0x1D0
    std::uint32_t pad1D4;         // 0x1D4
    TESPackedFile** masters;      // 0x1D8
    std::uint8_t pad1E0[0x38];    // 0x1E0
    std::uint8_t compileIndex;    // 0x218 0xFE small, 0xFD medium
    std::uint8_t mediumFileIndex; // 0x219
    std::uint16_t smallFileIndex; // 0x21A
    char author[0x104];           // 0x21C NUL-terminated
};
RE_OFFSET(TESPackedFile, fileName, 0x38)
RE_OFFSET(TESPackedFile, version, 0x1AC)
RE_OFFSET(TESPackedFile, recordCount, 0x1B0)
RE_OFFSET(TESPackedFile, flags, 0x1B8)
RE_OFFSET(TESPackedFile, masterCount, 0x1D0)
RE_OFFSET(TESPackedFile, masters, 0x1D8)
RE_OFFSET(TESPackedFile, compileIndex, 0x218)
RE_OFFSET(TESPackedFile, mediumFileIndex, 0x219)
RE_OFFSET(TESPackedFile, smallFileIndex, 0x21A)
RE_OFFSET(TESPackedFile, author, 0x21C)

using TESFile = TESPackedFile;

} // namespace RE
