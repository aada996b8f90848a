// The game's spacesuit visibility pass over the loaded actors, its own
// visibility answer, the equip function, actor values, armor part lists and
// the form list of emotions that do not loop.

#include "SpacesuitVisibility.h"

#include "Forms.h"
#include "Game.h"
#include "InstallSites.h"
#include "World.h"

#include <map>
#include <mutex>
#include <utility>

namespace game::spacesuit {

namespace {

// Every access to these members is made with WorldMutex held. The two visibility maps are
// separate: desired holds what the game's own function should answer, while shown holds what the
// last pass really got back for an actor.
struct State {
    std::vector<RE::Actor*> actors;
    std::map<const RE::Actor*, bool> shown;
    std::map<const RE::Actor*, std::uint64_t> desired;
    std::map<std::pair<const RE::Actor*, const RE::TESForm*>, float> values;
    std::vector<Equip> equips;
};

State& S() {
    static State state;
    return state;
}

// A result set for the whole function with SetResult wins over the answers kept per actor. An
// actor without an entry gets 1, so suits are visible unless SetDesiredVisibility said otherwise.
std::uint64_t GameVisibility(RE::Actor* actor) {
    Record(kVisibilityId, {Arg(actor)});
    if (const auto chosen = ChosenResult(kVisibilityId)) {
        return *chosen;
    }
    std::lock_guard lock(WorldMutex());
    const auto it = S().desired.find(actor);
    return it == S().desired.end() ? 1 : it->second;
}

std::uint64_t AskActor(RE::Actor* actor) {
    using Slot = std::uint64_t (*)(RE::Actor*);
    // The slot is read from the table at each call, so a function put there since the last call is
    // the one that runs. The answer need not come from GameVisibility.
    void** table = VTable(sites::kActorVTable);
    CountRun(reinterpret_cast<std::uintptr_t>(&table[sites::kGetDesiredSpacesuitVisibilitySlot]), sizeof(void*));
    return reinterpret_cast<Slot>(table[sites::kGetDesiredSpacesuitVisibilitySlot])(actor);
}

// Puts the first unworn entry holding the object on, then the game asks the
// actor's suit visibility again, as it does after every change of armor.
bool EquipObject(void* manager, RE::Actor* actor, RE::BGSObjectInstance* instance, void* slot, bool a, bool b, bool c,
                 bool d, bool e) {
    // Recorded before the null checks, so a refused call also appears in the call records.
    Record(kEquipId, {Arg(manager), Arg(actor), Arg(instance), Arg(slot), a, b, c, d, e});
    if (actor == nullptr || instance == nullptr || instance->object == nullptr) {
        return false;
    }
    {
        // The request goes into equips before the inventory is searched. It stays there even when
        // no unworn entry is found and the function returns false.
        std::lock_guard lock(WorldMutex());
        S().equips.push_back({actor, instance->object, instance->instanceData});
    }
    std::optional<std::uint32_t> index;
    world::TakeLock(&actor->inventoryLock);
    if (auto* list = actor->inventoryList; list != nullptr) {
        // The loop ends at the first match. With a worn suit at 0, a helmet at 1 and the same suit
        // unworn at 2 and 3, index becomes 2.
        for (std::uint32_t i = 0; i < list->items.size && !index; ++i) {
            const auto& item = list->items.data[i];
            if (item.object == instance->object && (item.flags & RE::BGSInventoryItem::kEquippedMask) == 0) {
                index = i;
            }
        }
    }
    // Released before SetItemFlags and AskActor, so neither is entered with the inventory lock
    // still held from here. Only the index is carried past this point, not the reference to the
    // item.
    world::ReleaseLock(&actor->inventoryLock);
    if (!index) {
        return false;
    }
    world::SetItemFlags(actor, *index, 0x01);
    AskActor(actor);
    return true;
}

bool ActorValue(RE::TESObjectREFR** subject, const RE::TESForm* actorValue, void* unused, float* out) {
    Record(kActorValueId, {Arg(subject), Arg(actorValue), Arg(unused), Arg(out)});
    // When the function returns false, here or for a value that was not set, *out keeps what the
    // caller had in it.
    if (subject == nullptr || *subject == nullptr || out == nullptr) {
        return false;
    }
    std::lock_guard lock(WorldMutex());
    const auto it = S().values.find({static_cast<const RE::Actor*>(*subject), actorValue});
    if (it == S().values.end()) {
        return false;
    }
    *out = it->second;
    return true;
}

void CreateDontLoopEmotions() {
    // A form already registered under this ID is left as it is.
    if (forms::Find(kDontLoopEmotionsFormID) == nullptr) {
        world::CreateForm(kDontLoopEmotionsFormID, 0x5D, sizeof(RE::BGSListForm));
    }
}

} // namespace

void SetLoadedActors(const std::vector<RE::Actor*>& actors) {
    std::lock_guard lock(WorldMutex());
    S().actors = actors;
}

std::vector<std::uint64_t> RunVisibilityPass() {
    std::vector<RE::Actor*> actors;
    {
        std::lock_guard lock(WorldMutex());
        // The pass works on a copy, so WorldMutex is not held by this function while AskActor runs
        // code from the table. A change to the list during the pass counts from the next pass on.
        actors = S().actors;
    }
    std::vector<std::uint64_t> answers;
    for (auto* actor : actors) {
        const std::uint64_t answer = AskActor(actor);
        // Answers keep the order of the loaded actors, and the caller gets the raw number. For the
        // shown map, 0 means hidden and 1, 2 or anything else means shown.
        answers.push_back(answer);
        std::lock_guard lock(WorldMutex());
        S().shown[actor] = answer != 0;
    }
    return answers;
}

// Empty until a pass has asked this actor. Later passes without the actor leave its last answer in
// place.
std::optional<bool> SuitShown(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().shown.find(actor);
    return it == S().shown.end() ? std::nullopt : std::optional<bool>(it->second);
}

void SetDesiredVisibility(const RE::Actor* actor, std::uint64_t answer) {
    std::lock_guard lock(WorldMutex());
    S().desired[actor] = answer;
}

// An empty value erases the entry, which makes ActorValue return false. That differs from storing
// 0, which it reports as a value it found.
void SetActorValue(const RE::Actor* actor, const RE::TESForm* actorValue, std::optional<float> value) {
    std::lock_guard lock(WorldMutex());
    if (value) {
        S().values[{actor, actorValue}] = *value;
    } else {
        S().values.erase({actor, actorValue});
    }
}

RE::TESObjectARMO* CreateArmor(std::uint32_t formID, const std::string& editorID,
                               const std::vector<RE::BGSKeyword*>& keywords,
                               const std::vector<std::string>& partEditorIDs) {
    auto* armor = static_cast<RE::TESObjectARMO*>(world::CreateForm(formID, RE::kARMO, sizeof(RE::TESObjectARMO)));
    world::SetEditorID(armor, editorID);
    world::SetKeywords(armor, keywords);
    std::vector<RE::ArmorPartEntry> parts;
    // Part IDs count up from here. For form 0x800 with the parts "A", "" and "B", the entries get
    // form 0x100800, null and form 0x100801.
    std::uint32_t partID = formID + 0x100000;
    for (const auto& partEditorID : partEditorIDs) {
        RE::TESForm* part = nullptr;
        if (!partEditorID.empty()) {
            part = world::CreateForm(partID++, 0x66);
            world::SetEditorID(part, partEditorID);
        }
        // An empty name still takes up an entry, with a null part, so partCount equals the number
        // of names passed in.
        parts.push_back({nullptr, part});
    }
    armor->partCount = static_cast<std::uint32_t>(parts.size());
    armor->parts = world::ArenaArray(parts);
    return armor;
}

std::vector<Equip> Equips() {
    std::lock_guard lock(WorldMutex());
    return S().equips;
}

void SetDontLoopEmotions(const std::vector<RE::TESForm*>& forms, std::optional<std::uint32_t> count, bool nullArray) {
    auto* list = reinterpret_cast<RE::BGSListForm*>(forms::Find(kDontLoopEmotionsFormID));
    // The count may be set apart from the array, so a list can claim more or fewer forms than it
    // was given, or have a count with a null array. The form must already exist, because list is
    // used without a test; CreateDontLoopEmotions makes it at boot.
    list->formCount = count.value_or(static_cast<std::uint32_t>(forms.size()));
    list->forms = nullArray ? nullptr : world::ArenaArray(forms);
}

} // namespace game::spacesuit

GAME_AREA(SpacesuitVisibility) {
    using namespace game::spacesuit;
    game::DefineFunction(kVisibilityId, &GameVisibility);
    game::DefineFunction(kEquipId, &EquipObject);
    game::DefineFunction(kActorValueId, &ActorValue);
    game::OnBoot(&CreateDontLoopEmotions, 50);
}
