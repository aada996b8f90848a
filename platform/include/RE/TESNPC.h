#pragma once

#include "RE/TESForm.h"

#include <cstdint>

namespace RE {

struct TESRace : TESForm {};

// The record the game's level function reads (its address is passed).
struct ACTOR_BASE_DATA {
    std::uint8_t pad00[0x08]; // 0x00
    std::uint16_t level;      // 0x08
    std::uint8_t pad0A[0x16]; // 0x0A
};
RE_OFFSET(ACTOR_BASE_DATA, level, 0x08)
static_assert(sizeof(ACTOR_BASE_DATA) == 0x20);

// An actor's base form.
struct TESNPC : TESBoundObject {
    std::uint8_t pad038[0xB0];  // 0x038
    ACTOR_BASE_DATA actorData;  // 0x0E8
    std::uint8_t pad108[0x240]; // 0x108
    TESNPC* faceNPC;            // 0x348 the base whose face this one uses
    std::uint8_t pad350[0xB0];  // 0x350
    std::uint8_t skinToneIndex; // 0x400 0 to 8
    std::uint8_t pad401[0x7];   // 0x401
};
RE_OFFSET(TESNPC, actorData, 0xE8)
RE_OFFSET(TESNPC, faceNPC, 0x348)
RE_OFFSET(TESNPC, skinToneIndex, 0x400)
static_assert(sizeof(TESNPC) == 0x408);

} // namespace RE
