// The story teller's lists of quests being initialised.

#include "StoryTeller.h"

#include "Game.h"
#include "ScriptObjects.h"
#include "World.h"

#include <mutex>

namespace game::quests {

namespace {

StoryTeller* g_storyTeller = nullptr;

// Index 0 picks the first list and any other number the second. g_storyTeller must be set, so
// SetUp has to run first.
QuestArray& ArrayOf(int array) {
    return array == 0 ? g_storyTeller->initialising : g_storyTeller->initialisingToo;
}

void SetUp() {
    g_storyTeller = New<StoryTeller>();
    *At<StoryTeller*>(kStoryTellerId) = g_storyTeller;
}

} // namespace

StoryTeller* TheStoryTeller() {
    return g_storyTeller;
}

// Only the game's pointer is cleared. The object and its lists live on in g_storyTeller, so true
// brings back the same contents.
void SetStoryTellerPresent(bool present) {
    *At<StoryTeller*>(kStoryTellerId) = present ? g_storyTeller : nullptr;
}

void SetInitialising(int array, const std::vector<RE::TESQuest*>& quests) {
    std::lock_guard lock(WorldMutex());
    auto& a = ArrayOf(array);
    a.quests = world::ArenaArray(quests);
    a.count = static_cast<std::uint32_t>(quests.size());
}

std::vector<RE::TESQuest*> Initialising(int array) {
    std::lock_guard lock(WorldMutex());
    const auto& a = ArrayOf(array);
    // The pointer is tested before the count is used, because SetInitialisingArrayNull can leave a
    // count such as 3 beside a null array.
    if (a.quests == nullptr) {
        return {};
    }
    return {a.quests, a.quests + a.count};
}

// Leaves the count standing without an array behind it, so a reader must check the pointer first.
void SetInitialisingArrayNull(int array, std::uint32_t count) {
    std::lock_guard lock(WorldMutex());
    auto& a = ArrayOf(array);
    a.quests = nullptr;
    a.count = count;
}

void StallInitialisation(RE::TESQuest* quest, int array, std::uint32_t stackID) {
    // Held across the read, the append and the write, so another thread cannot change the list in
    // between and have its change overwritten.
    std::lock_guard lock(WorldMutex());
    auto quests = Initialising(array);
    quests.push_back(quest);
    SetInitialising(array, quests);
    scripts::StartLatentCall(stackID, quest->formID);
}

void HoldInAlias(RE::TESObjectREFR* ref, RE::TESQuest* quest, RE::BGSBaseAlias* alias) {
    std::lock_guard lock(WorldMutex());
    auto* entry =
        static_cast<RE::ExtraAliasInstanceArray*>(world::FindExtraData(ref, RE::ExtraDataType::kAliasInstanceArray));
    if (entry == nullptr) {
        entry =
            static_cast<RE::ExtraAliasInstanceArray*>(world::AddExtraData(ref, RE::ExtraDataType::kAliasInstanceArray));
    }
    std::vector<RE::ExtraAliasInstance> held;
    // Existing holds are copied first and the new one goes last. The same quest and alias added
    // twice give two entries.
    if (entry->aliases != nullptr) {
        held.assign(entry->aliases, entry->aliases + entry->count);
    }
    held.push_back({quest, alias, nullptr});
    entry->aliases = world::ArenaArray(held);
    entry->count = static_cast<std::uint32_t>(held.size());
}

} // namespace game::quests

GAME_AREA(StoryTeller) {
    // This is the eight-byte cell in which SetUp and SetStoryTellerPresent store the pointer.
    game::DefineObject(game::quests::kStoryTellerId, 8);
    game::OnBoot(&game::quests::SetUp, 0);
}
