#pragma once

// The game's story teller as far as the kit does not declare it: its two
// arrays of quests being initialised.

#include "RE/TESQuest.h"

#include <cstddef>
#include <cstdint>

namespace RE {

struct BGSStoryTellerCustom {
    struct QuestArray {
        std::uint32_t count; // 0x00
        std::uint32_t pad04; // 0x04
        TESQuest** quests;   // 0x08
    };

    static constexpr std::uint64_t kSingletonId = 878850;

    std::uint8_t pad00[0x38]; // 0x00
    QuestArray initQuests;    // 0x38
    std::uint8_t pad48[0x10]; // 0x48
    QuestArray initQuests2;   // 0x58
};
static_assert(offsetof(BGSStoryTellerCustom, initQuests) == 0x38);
static_assert(offsetof(BGSStoryTellerCustom, initQuests2) == 0x58);
static_assert(offsetof(BGSStoryTellerCustom::QuestArray, quests) == 0x08);

} // namespace RE
