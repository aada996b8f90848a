#pragma once

// A reference's extra data: a list of typed entries under the list's own lock.

#include "RE/BSFixedString.h"
#include "RE/BSLock.h"
#include "RE/Offsets.h"

#include <cstdint>

namespace RE {

struct TESQuest;
struct BGSBaseAlias;

// Extra-data types the plugin asks for.
enum class ExtraDataType : std::uint32_t {
    kFaceNPCSource = 0x2B,
    kHeadTrackTarget = 0x42,
    kAliasInstanceArray = 128,
    kPromotedRef = 132,
    kTextDisplayData = 150,
};

struct BSExtraData {
    void** vtable;           // 0x00
    BSExtraData* next;       // 0x08 next entry of the list
    std::uint8_t type;       // 0x10
    std::uint8_t pad11[0x7]; // 0x11
};
RE_OFFSET(BSExtraData, next, 0x08)
RE_OFFSET(BSExtraData, type, 0x10)
static_assert(sizeof(BSExtraData) == 0x18);

// Type 150: a reference's display-name override.
struct ExtraTextDisplayData : BSExtraData {
    BSFixedString displayName; // 0x18
};
RE_OFFSET(ExtraTextDisplayData, displayName, 0x18)

// Type 0x2B: while its field is set, an NPC's face NPC is its appearance source.
struct ExtraFaceNPCSource : BSExtraData {
    void* source; // 0x18
};
RE_OFFSET(ExtraFaceNPCSource, source, 0x18)

// Type 128: the quest aliases that hold the reference.
struct ExtraAliasInstance {
    TESQuest* quest;     // 0x00
    BGSBaseAlias* alias; // 0x08
    void* instanceData;  // 0x10
};
static_assert(sizeof(ExtraAliasInstance) == 24);

struct ExtraAliasInstanceArray : BSExtraData {
    std::uint32_t count;         // 0x18
    std::uint32_t pad1C;         // 0x1C
    ExtraAliasInstance* aliases; // 0x20
};
RE_OFFSET(ExtraAliasInstanceArray, count, 0x18)
RE_OFFSET(ExtraAliasInstanceArray, aliases, 0x20)

// The entries of a list; its address is what the game's lookup takes.
struct BaseExtraList {
    BSExtraData* head;       // 0x00 (list + 0x08)
    std::uint8_t pad08[0x8]; // 0x08
    std::uint8_t* presence;  // 0x10 (list + 0x18) one bit per type, 27 bytes
};
RE_OFFSET(BaseExtraList, head, 0x00)
RE_OFFSET(BaseExtraList, presence, 0x10)

struct ExtraDataList {
    void** vtable;       // 0x00
    BaseExtraList extra; // 0x08
    BSSpinLock lock;     // 0x20
};
RE_OFFSET(ExtraDataList, extra, 0x08)
RE_OFFSET(ExtraDataList, lock, 0x20)
static_assert(sizeof(ExtraDataList) == 0x28);

inline constexpr std::uint64_t kExtraDataLookupId = 83208; // (BaseExtraList*, type) -> BSExtraData*

} // namespace RE
