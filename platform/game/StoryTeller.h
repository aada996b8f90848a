#pragma once

// The game's story teller (the pointer at 878850): its two arrays of quests
// being initialised, at 0x38 and 0x58, each a count and a pointer to quest
// pointers. A quest whose start-up script waits in a latent call that never
// returns stays there.

#include "RE/TESObjectREFR.h"
#include "RE/TESQuest.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game::quests {

constexpr std::uint64_t kStoryTellerId = 878850;

struct QuestArray {
    std::uint32_t count;
    std::uint32_t pad04;
    RE::TESQuest** quests;
};

struct StoryTeller {
    std::uint8_t pad00[0x38];
    QuestArray initialising; // 0x38
    std::uint8_t pad48[0x10];
    QuestArray initialisingToo; // 0x58
    std::uint8_t pad68[0x18];
};
static_assert(offsetof(StoryTeller, initialising) == 0x38);
static_assert(offsetof(StoryTeller, initialisingToo) == 0x58);

StoryTeller* TheStoryTeller();
void SetStoryTellerPresent(bool present);
// The quests of array 0 (0x38) or 1 (0x58); entries may be null.
void SetInitialising(int array, const std::vector<RE::TESQuest*>& quests);
std::vector<RE::TESQuest*> Initialising(int array);
// The array holds the count but no entries.
void SetInitialisingArrayNull(int array, std::uint32_t count);
// The quest starts initialising in the array and its start-up script waits
// in a latent call on the stack, with the quest as the stack's register form.
void StallInitialisation(RE::TESQuest* quest, int array, std::uint32_t stackID);

// The reference is held by the quest's alias: an entry of its alias-instance
// extra data (type 128), created when it has none.
void HoldInAlias(RE::TESObjectREFR* ref, RE::TESQuest* quest, RE::BGSBaseAlias* alias);

} // namespace game::quests
