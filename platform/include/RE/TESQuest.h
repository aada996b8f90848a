#pragma once

#include "RE/BSFixedString.h"
#include "RE/TESForm.h"

#include <cstdint>

namespace RE {

struct BGSKeyword;

// One response of a topic info, in a singly linked list.
struct TESResponse {
    BSFixedString responseText; // 0x00
    TESResponse* next;          // 0x08 null ends the list
    void* pad10;                // 0x10
    BGSKeyword* animArchetype;  // 0x18
};
RE_OFFSET(TESResponse, responseText, 0x00)
RE_OFFSET(TESResponse, next, 0x08)
RE_OFFSET(TESResponse, animArchetype, 0x18)

struct TESTopicInfo : TESForm {
    TESForm* parent;          // 0x38 the topic it belongs to
    std::uint8_t pad40[0x30]; // 0x40
    TESResponse* responses;   // 0x70 first response
};
RE_OFFSET(TESTopicInfo, parent, 0x38)
RE_OFFSET(TESTopicInfo, responses, 0x70)

struct BGSBaseAlias {
    static constexpr std::uint32_t kPilotSeatType = 3;

    void** vtable;            // 0x00
    BSFixedString aliasName;  // 0x08
    std::uint8_t pad10[0x10]; // 0x10
    std::uint32_t aliasType;  // 0x20 3 for the ship's pilot seat
    std::uint32_t pad24;      // 0x24
};
RE_OFFSET(BGSBaseAlias, aliasName, 0x08)
RE_OFFSET(BGSBaseAlias, aliasType, 0x20)

struct TESQuest : TESForm {
    std::uint8_t pad038[0x48];   // 0x038
    TESTopicInfo** topicInfos;   // 0x080
    std::uint32_t numAliases;    // 0x088
    std::uint32_t pad08C;        // 0x08C
    BGSBaseAlias** aliases;      // 0x090
    std::uint8_t pad098[0x08];   // 0x098
    std::uint32_t numTopicInfos; // 0x0A0
    std::uint8_t pad0A4[0x70];   // 0x0A4
    std::uint16_t stage;         // 0x114 current stage; the watchdog writes 0x0400 here
    std::uint8_t pad116[0x0A];   // 0x116
};
RE_OFFSET(TESQuest, topicInfos, 0x80)
RE_OFFSET(TESQuest, numAliases, 0x88)
RE_OFFSET(TESQuest, aliases, 0x90)
RE_OFFSET(TESQuest, numTopicInfos, 0xA0)
RE_OFFSET(TESQuest, stage, 0x114)
static_assert(sizeof(TESQuest) == 0x120);

} // namespace RE
