// Quests with their aliases and topic infos, the quest functions the stalled
// quest watchdog calls, the script machine's singleton, and the game's own
// forms that the plugin looks up by form ID.

#include "World.h"

#include "Forms.h"

#include <map>

namespace game::world {

namespace {

constexpr std::uint64_t kAliasReferenceNativeId = 170713;
constexpr std::uint64_t kClearAllAliasesId = 112476;
constexpr std::uint64_t kStopQuestId = 112658;
constexpr std::uint64_t kGameVMId = 878371;
constexpr std::size_t kGameVMSize = 0x100;

// The reference each alias is filled with. It is kept beside the aliases, not in them, and is used
// under WorldMutex.
std::map<const RE::BGSBaseAlias*, RE::TESObjectREFR*>& AliasRefs() {
    static std::map<const RE::BGSBaseAlias*, RE::TESObjectREFR*> refs;
    return refs;
}

RE::TESObjectREFR* AliasReferenceNative(void* vm, std::uint32_t stackId, const RE::BGSBaseAlias* alias) {
    Record(kAliasReferenceNativeId, {Arg(vm), stackId, Arg(alias)});
    std::lock_guard lock(WorldMutex());
    const auto it = AliasRefs().find(alias);
    // Null answers for an unknown alias, for one that was cleared, and for one added with a null
    // reference.
    return it == AliasRefs().end() ? nullptr : it->second;
}

// Both quest functions answer what a test chose, else 1; the world keeps
// what they did in the call records.
std::uint64_t ClearAllAliases(RE::TESQuest* quest) {
    // The flag is read at the time of the call, so the record shows whether it was set around the
    // call or only later.
    Record(kClearAllAliasesId, {Arg(quest), static_cast<std::uint64_t>(GameFlag881136())});
    if (quest != nullptr) {
        std::lock_guard lock(WorldMutex());
        for (std::uint32_t i = 0; i < quest->numAliases; ++i) {
            // Only the filled reference goes; the quest keeps its alias array and count. An alias
            // without an entry is passed over.
            AliasRefs().erase(quest->aliases[i]);
        }
    }
    return ChosenResult(kClearAllAliasesId).value_or(1);
}

std::uint64_t StopQuest(RE::TESQuest* quest, bool a, bool b) {
    // The record holds the quest, the two arguments as 1 or 0, and the flag, in that order. The
    // quest itself and its aliases are not changed.
    Record(kStopQuestId, {Arg(quest), a ? 1u : 0u, b ? 1u : 0u, static_cast<std::uint64_t>(GameFlag881136())});
    return ChosenResult(kStopQuestId).value_or(1);
}

// The game's own forms, as Starfield.esm defines them.
void SetUpGameForms() {
    // Each form is created under a fixed form ID, so a lookup by that ID finds it from boot on.
    auto* faction = CreateForm(0x00023C01, 0x10, 0x60); // CurrentCompanionFaction
    SetEditorID(faction, "CurrentCompanionFaction");
    CreateKeyword(0x0029FE18, "CantMoveClutterToCargo");
    SetEditorID(CreateForm(0x00194ABF, 0x31, 0x80), "ActorShouldShowSpacesuit");
    SetEditorID(CreateForm(0x0012BC08, 0x57, 0x80), "InventoryMenuImod");
    CreateQuest(0x000174A2, "SQ_PlayerShip");
    *At<void*>(kGameVMId) = ArenaAllocate(kGameVMSize);
}

} // namespace

RE::TESQuest* CreateQuest(std::uint32_t formID, const std::string& editorID) {
    auto* quest = CreateForm<RE::TESQuest>(formID, RE::kQUST);
    SetEditorID(quest, editorID);
    return quest;
}

RE::BGSBaseAlias* AddAlias(RE::TESQuest* quest, std::uint32_t aliasType, const std::string& name,
                           RE::TESObjectREFR* ref) {
    auto* alias = New<RE::BGSBaseAlias>();
    alias->aliasType = aliasType;
    SetFixedString(alias->aliasName, name);
    // The old array cannot grow in place, so it is copied, extended and stored anew: a quest with
    // 2 aliases ends with 3 in a new array. A new quest with none gives an empty range.
    std::vector<RE::BGSBaseAlias*> aliases(quest->aliases, quest->aliases + quest->numAliases);
    aliases.push_back(alias);
    SetAliases(quest, aliases);
    // Taken only now because SetFixedString above locks the same mutex through Intern.
    std::lock_guard lock(WorldMutex());
    AliasRefs()[alias] = ref;
    return alias;
}

void SetAliases(RE::TESQuest* quest, const std::vector<RE::BGSBaseAlias*>& aliases) {
    // Count and array come from the same vector and must stay in step, since ClearAllAliases goes
    // by the count. The earlier list is replaced, not extended.
    quest->numAliases = static_cast<std::uint32_t>(aliases.size());
    quest->aliases = ArenaArray(aliases);
}

void SetTopicInfos(RE::TESQuest* quest, const std::vector<RE::TESTopicInfo*>& infos) {
    quest->numTopicInfos = static_cast<std::uint32_t>(infos.size());
    // The infos are copied to the arena, so the caller's vector need not outlive the call.
    quest->topicInfos = ArenaArray(infos);
}

void* GameVM() {
    // Gives the block that SetUpGameForms allocated, so it is of use only after boot.
    return *At<void*>(kGameVMId);
}

} // namespace game::world

GAME_AREA(WorldQuests) {
    using namespace game::world;
    game::DefineFunction(kAliasReferenceNativeId, &AliasReferenceNative);
    game::DefineFunction(kClearAllAliasesId, &ClearAllAliases);
    game::DefineFunction(kStopQuestId, &StopQuest);
    // Eight bytes hold the pointer to the machine, not the machine; its block comes from the arena
    // at boot.
    game::DefineObject(kGameVMId, 8);
    // The setup waits for boot because it writes into the pointer defined just above.
    game::OnBoot(&SetUpGameForms, 0);
}
