#pragma once

#include "RE/BSFixedString.h"
#include "RE/Offsets.h"
#include "RE/TESForm.h"

#include <cstdint>

namespace RE {

// One experience reward of a gameplay option: a positive value is a bonus,
// a negative one a penalty.
struct GameplayOptionReward {
    BSFixedString name;       // 0x00
    std::uint8_t pad08[0x0C]; // 0x08
    float value;              // 0x14
};
RE_OFFSET(GameplayOptionReward, name, 0x00)
RE_OFFSET(GameplayOptionReward, value, 0x14)
static_assert(sizeof(GameplayOptionReward) == 24);

// A gameplay option of the game's settings menu.
struct BGSGameplayOption : TESForm {
    std::uint32_t rewardCount;     // 0x38
    std::uint32_t pad3C;           // 0x3C
    GameplayOptionReward* rewards; // 0x40
};
RE_OFFSET(BGSGameplayOption, rewardCount, 0x38)
RE_OFFSET(BGSGameplayOption, rewards, 0x40)

} // namespace RE
