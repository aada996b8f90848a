// Actors in the world: the player, NPC bases, AI processes, the process lists
// and their high-actor handles, teammates and factions, inventories with
// their lock, and the game functions and natives that answer about them.

#include "World.h"

#include "InventoryStacks.h"

#include "Forms.h"

#include "RE/RTTI.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace game::world {

namespace {

// Builds actors in the game's layout and keeps further facts about them in side tables keyed by
// pointer. The setters write those tables under the world mutex, and the functions registered at
// the end record their arguments and then answer from the tables or from the objects. Inventory
// edits go to a vector per list and are republished as a new arena array, with the actor's
// inventory lock taken first and the world mutex second. SetUpActors must have run before
// SetHighActorHandles, which writes through g_processLists.
constexpr std::uint64_t kPlayerId = 865059;
constexpr std::uint64_t kProcessListsId = 878338;
constexpr std::uint64_t kTeammateNativeId = 170280;
constexpr std::uint64_t kMovementStateId = 108732;
constexpr std::uint64_t kRaceNativeId = 171601;
constexpr std::uint64_t kLevelId = 85868;
constexpr std::uint64_t kWornHasKeywordId = 106992;
constexpr std::uint64_t kMakeInstanceId = 101725;
constexpr std::uint64_t kConditionId = 100877;
constexpr std::uint32_t kPlayerFormId = 0x14;
constexpr std::uint32_t kPlayerBaseFormId = 0x7;

// The game's process lists as it lays them out (the plugin declares its own view).
struct SimProcessLists {
    std::uint8_t pad00[0x58];
    std::uint32_t highCount;
    std::uint32_t pad5C;
    std::uint32_t* highHandles;
    std::uint8_t pad68[0x98];
};
// Readers find these fields by offset: 0x58 bytes of padding, a 4-byte count and 4 more bytes of
// padding put the pointer at 0x60.
static_assert(offsetof(SimProcessLists, highCount) == 0x58);
static_assert(offsetof(SimProcessLists, highHandles) == 0x60);

// An empty movementState makes MovementStateCondition report failure, which differs from a stored
// value of 0.
struct ActorState {
    bool teammate = false;
    std::set<const RE::TESForm*> factions;
    std::optional<float> movementState;
};

// A signed tally kept beside the object's own refCount, so InstanceRefCount can answer without
// reading the object.
struct InstanceState {
    int count = 0;
};

// Keeps the lists reachable while SetProcessListsPresent has the published pointer set to null.
SimProcessLists* g_processLists = nullptr;
// Works once: ThrowFromNextInstanceMake sets it, and MakeInstance clears it just before throwing.
bool g_throwNextInstance = false;

std::map<const RE::Actor*, ActorState>& Actors() {
    static std::map<const RE::Actor*, ActorState> actors;
    return actors;
}

std::map<const RE::TESNPC*, RE::TESRace*>& Races() {
    static std::map<const RE::TESNPC*, RE::TESRace*> races;
    return races;
}

std::map<const RE::TBO_InstanceData*, InstanceState>& Instances() {
    static std::map<const RE::TBO_InstanceData*, InstanceState> instances;
    return instances;
}

// The vectors are the master copy. Each list's items.data is rebuilt from them, so an edit made
// directly in that array is lost at the next AddItem or ChangeItems.
std::map<const RE::BGSInventoryList*, std::vector<RE::BGSInventoryItem>>& Inventories() {
    static std::map<const RE::BGSInventoryList*, std::vector<RE::BGSInventoryItem>> inventories;
    return inventories;
}

// Uses the actor pointer only as a key and does not read the actor. One without an entry is no
// teammate, and find avoids adding it.
bool TeammateNative(void* vm, std::uint32_t stackId, const RE::Actor* actor) {
    Record(kTeammateNativeId, {Arg(vm), stackId, Arg(actor)});
    std::lock_guard lock(WorldMutex());
    const auto it = Actors().find(actor);
    return it != Actors().end() && it->second.teammate;
}

bool IsInFactionSlot(const RE::Actor* actor, const RE::TESForm* faction) {
    Record(kIsInFactionRecordId, {Arg(actor), Arg(faction)});
    std::lock_guard lock(WorldMutex());
    const auto it = Actors().find(actor);
    return it != Actors().end() && it->second.factions.count(faction) != 0;
}

// Takes a pointer to the subject's pointer, and both levels may be null. The two middle arguments
// are only recorded. The result is written only when the function returns true.
bool MovementStateCondition(RE::TESObjectREFR** subject, void* a, void* b, float* result) {
    Record(kMovementStateId, {Arg(subject), Arg(a), Arg(b), Arg(result)});
    if (subject == nullptr || *subject == nullptr || result == nullptr) {
        return false;
    }
    std::lock_guard lock(WorldMutex());
    const auto it = Actors().find(static_cast<const RE::Actor*>(*subject));
    if (it == Actors().end() || !it->second.movementState) {
        return false;
    }
    *result = *it->second.movementState;
    return true;
}

// The answer comes from what SetRace stored, not from the NPC object. A stored null race and an
// NPC without an entry both give null.
RE::TESRace* RaceNative(void* vm, std::uint32_t stackId, const RE::TESNPC* npc) {
    Record(kRaceNativeId, {Arg(vm), stackId, Arg(npc)});
    std::lock_guard lock(WorldMutex());
    const auto it = Races().find(npc);
    return it == Races().end() ? nullptr : it->second;
}

std::uint16_t Level(const RE::ACTOR_BASE_DATA* data) {
    Record(kLevelId, {Arg(data)});
    return data != nullptr ? data->level : 0;
}

bool FormHasKeyword(const RE::TESForm* form, const RE::BGSKeyword* keyword);

// Whether an equipped item of the actor carries the keyword.
std::int32_t WornHasKeyword(RE::Actor* actor, const RE::BGSKeyword* keyword) {
    Record(kWornHasKeywordId, {Arg(actor), Arg(keyword)});
    // A chosen result wins over everything below, even for a null actor, and is returned without
    // taking the inventory lock.
    if (const auto chosen = ChosenResult(kWornHasKeywordId)) {
        return static_cast<std::int32_t>(*chosen);
    }
    if (actor == nullptr || keyword == nullptr || actor->inventoryList == nullptr) {
        return 0;
    }
    // Held for the whole scan because AddItem and ChangeItems replace the item array and its size
    // under this lock.
    TakeLock(&actor->inventoryLock);
    std::int32_t found = 0;
    const auto& items = actor->inventoryList->items;
    // A match ends the loop through its condition rather than by a return, so ReleaseLock is still
    // reached.
    for (std::uint32_t i = 0; i < items.size && found == 0; ++i) {
        const auto& item = items.data[i];
        if ((item.flags & RE::BGSInventoryItem::kEquippedMask) != 0 && FormHasKeyword(item.object, keyword)) {
            found = 1;
        }
    }
    ReleaseLock(&actor->inventoryLock);
    return found;
}

// Reaches the keyword list through the game's dynamic cast, which gives null for a form without
// one. Keywords match by form ID, not by address, and null slots are skipped. The keyword itself
// must not be null; WornHasKeyword checks that first.
bool FormHasKeyword(const RE::TESForm* form, const RE::BGSKeyword* keyword) {
    using Cast = void* (*)(const void*, std::int32_t, std::uintptr_t, std::uintptr_t, std::int32_t);
    auto* component = static_cast<RE::BGSKeywordForm*>(reinterpret_cast<Cast>(const_cast<void*>(Implementation(
        RE::kRTDynamicCastId)))(form, 0, Address(RE::kRTTI_TESForm), Address(RE::kRTTI_BGSKeywordForm), 0));
    if (component == nullptr) {
        return false;
    }
    for (std::uint32_t i = 0; i < component->numKeywords; ++i) {
        if (component->keywords[i] != nullptr && component->keywords[i]->formID == keyword->formID) {
            return true;
        }
    }
    return false;
}

// Moves the object's refCount and the separate tally together under one lock. With both at 1, a
// delta of -1 brings both to 0. One more release wraps refCount to 4294967295 while the tally
// reads -1, so InstanceRefCount shows the imbalance.
void AddInstanceCount(RE::TBO_InstanceData* data, int delta) {
    std::lock_guard lock(WorldMutex());
    data->refCount = static_cast<std::uint32_t>(static_cast<int>(data->refCount) + delta);
    Instances()[data].count += delta;
}

// Fills the pair in place and counts one reference for a non-null instance. Whatever the pair held
// before is overwritten without a release. When the call is set to fail, the pair is left
// untouched.
void MakeInstance(RE::BGSObjectInstance* pair, RE::TESForm* form, RE::TBO_InstanceData* instance) {
    Record(kMakeInstanceId, {Arg(pair), Arg(form), Arg(instance)});
    if (pair == nullptr || ShouldFail(kMakeInstanceId)) {
        return;
    }
    pair->object = form;
    pair->instanceData = instance;
    if (instance != nullptr) {
        AddInstanceCount(instance, 1);
    }
    // The throw comes after the pair is filled and the reference counted, so the caller gets the
    // exception with that count still raised. Clearing the flag first lets the next call succeed.
    if (g_throwNextInstance) {
        g_throwNextInstance = false;
        throw std::runtime_error("the game could not build the object instance");
    }
}

// Only lowers the counts. Nothing is freed at zero, so InstanceRefCount can still be asked about
// the data. A null pointer is recorded and otherwise ignored.
void ReleaseInstance(RE::TBO_InstanceData* data) {
    Record(RE::kInstanceDataReleaseId, {Arg(data)});
    if (data != nullptr) {
        AddInstanceCount(data, -1);
    }
}

std::map<const RE::Actor*, bool>& ConditionAnswers() {
    static std::map<const RE::Actor*, bool> answers;
    return answers;
}

// An answer set for the subject wins over the result chosen for the function as a whole, and with
// neither the condition is false. If actor A is set to false and the chosen result is 1, A gets
// false and other subjects without an answer get true.
bool Condition(const RE::TESForm* form, const RE::Actor* subject, const RE::Actor* target) {
    Record(kConditionId, {Arg(form), Arg(subject), Arg(target)});
    {
        std::lock_guard lock(WorldMutex());
        if (const auto it = ConditionAnswers().find(subject); it != ConditionAnswers().end()) {
            return it->second;
        }
    }
    return ChosenResult(kConditionId).value_or(0) != 0;
}

// Without the process option, the middle and high data options have no effect, since both hang off
// the process.
void AttachProcess(RE::Actor* actor, const ActorOptions& options) {
    if (!options.process) {
        return;
    }
    actor->currentProcess = New<RE::AIProcess>();
    if (options.middleData) {
        actor->currentProcess->middleHigh = New<RE::MiddleHighProcessData>();
        actor->currentProcess->middleHigh->fadeAlpha = 1.0f;
    }
    if (options.highData) {
        actor->currentProcess->high = New<RE::HighProcessData>();
    }
}

void SetUpActors() {
    auto* lists = New<SimProcessLists>();
    g_processLists = lists;
    *At<SimProcessLists*>(kProcessListsId) = lists;
    auto* base = CreateNPC(kPlayerBaseFormId, 1);
    auto* player = static_cast<RE::PlayerCharacter*>(
        CreateReferenceObject(kPlayerFormId, base, sizeof(RE::PlayerCharacter), RE::kACHR, RE::kActorVTableId));
    AttachProcess(player, {});
    {
        std::lock_guard lock(WorldMutex());
        // Indexing alone inserts a default entry: no teammate, no factions and no movement state.
        Actors()[player];
    }
    *At<RE::PlayerCharacter*>(kPlayerId) = player;
}

} // namespace

RE::TESNPC* CreateNPC(std::uint32_t formID, std::uint16_t level) {
    auto* npc = CreateForm<RE::TESNPC>(formID, RE::kNPC_);
    npc->actorData.level = level;
    return npc;
}

void SetRace(RE::TESNPC* npc, RE::TESRace* race) {
    std::lock_guard lock(WorldMutex());
    Races()[npc] = race;
}

RE::Actor* CreateActor(std::uint32_t formID, RE::TESNPC* base, ActorOptions options) {
    auto* actor =
        static_cast<RE::Actor*>(CreateReferenceObject(formID, base, sizeof(RE::Actor), RE::kACHR, RE::kActorVTableId));
    AttachProcess(actor, options);
    std::lock_guard lock(WorldMutex());
    Actors()[actor];
    return actor;
}

} // namespace game::world

namespace game::world {

RE::PlayerCharacter* Player() {
    return *At<RE::PlayerCharacter*>(kPlayerId);
}

void SetTeammate(RE::Actor* actor, bool teammate) {
    std::lock_guard lock(WorldMutex());
    Actors()[actor].teammate = teammate;
}

void AddToFaction(RE::Actor* actor, const RE::TESForm* faction) {
    std::lock_guard lock(WorldMutex());
    Actors()[actor].factions.insert(faction);
}

// An empty optional removes the entry, so the subject falls back to the chosen result. Passing
// false instead pins the answer to false.
void SetConditionAnswer(const RE::Actor* subject, std::optional<bool> answer) {
    std::lock_guard lock(WorldMutex());
    if (answer) {
        ConditionAnswers()[subject] = *answer;
    } else {
        ConditionAnswers().erase(subject);
    }
}

void SetMovementState(RE::Actor* actor, std::optional<float> value) {
    std::lock_guard lock(WorldMutex());
    Actors()[actor].movementState = value;
}

// Copies the handles into the arena, so the caller's vector may go away afterwards. It writes to
// the lists even while their published pointer is null.
void SetHighActorHandles(const std::vector<std::uint32_t>& handles) {
    auto* lists = g_processLists;
    lists->highCount = static_cast<std::uint32_t>(handles.size());
    lists->highHandles = ArenaArray(handles);
}

void* ProcessLists() {
    return g_processLists;
}

// Changes only the published pointer. The lists keep their contents, so passing true brings back
// the same handles.
void SetProcessListsPresent(bool present) {
    *At<SimProcessLists*>(kProcessListsId) = present ? g_processLists : nullptr;
}

// Starts with one reference, which stands for the caller's own.
RE::TBO_InstanceData* CreateInstanceData() {
    auto* data = New<RE::TBO_InstanceData>();
    data->vtable = VTable(inventory::kInstanceDataVTableId);
    AddInstanceCount(data, 1);
    return data;
}

int InstanceRefCount(const RE::TBO_InstanceData* data) {
    std::lock_guard lock(WorldMutex());
    const auto it = Instances().find(data);
    return it == Instances().end() ? 0 : it->second.count;
}

// Returns the new item's index: with two items already there, it is 2 and the size becomes 3. The
// instance pointer is stored without raising its reference count.
std::uint32_t AddItem(RE::Actor* actor, RE::TESBoundObject* object, std::uint8_t flags,
                      RE::TBO_InstanceData* instance) {
    TakeLock(&actor->inventoryLock);
    // The list is created under the inventory lock, so two threads adding a first item cannot each
    // make one.
    if (actor->inventoryList == nullptr) {
        actor->inventoryList = New<RE::BGSInventoryList>();
    }
    auto* list = actor->inventoryList;
    std::uint32_t index = 0;
    {
        std::lock_guard lock(WorldMutex());
        auto& items = Inventories()[list];
        RE::BGSInventoryItem item{};
        item.object = object;
        item.instanceData = instance;
        item.flags = flags;
        items.push_back(item);
        // The game's array is contiguous: a grown list moves to new storage.
        list->items.data = ArenaArray(items);
        list->items.size = static_cast<std::uint32_t>(items.size());
        index = list->items.size - 1;
    }
    ReleaseLock(&actor->inventoryLock);
    return index;
}

RE::BGSInventoryList* InventoryOf(RE::Actor* actor) {
    return actor->inventoryList;
}

namespace {
// Runs the edit on the master vector with both locks held, then republishes the array even if the
// edit changed nothing. An actor without a list is skipped, and the edit does not run.
template <class Change> void ChangeItems(RE::Actor* actor, Change change) {
    TakeLock(&actor->inventoryLock);
    if (auto* list = actor->inventoryList; list != nullptr) {
        std::lock_guard lock(WorldMutex());
        auto& items = Inventories()[list];
        change(items);
        list->items.data = ArenaArray(items);
        list->items.size = static_cast<std::uint32_t>(items.size());
    }
    ReleaseLock(&actor->inventoryLock);
}
} // namespace

// Replaces the whole flags byte, so the caller must pass the bits it wants to keep. An index past
// the end is ignored.
void SetItemFlags(RE::Actor* actor, std::uint32_t index, std::uint8_t flags) {
    ChangeItems(actor, [&](std::vector<RE::BGSInventoryItem>& items) {
        if (index < items.size()) {
            items[index].flags = flags;
        }
    });
}

// Later items move down by one: removing index 1 of three puts the former index 2 at 1, so indexes
// returned earlier by AddItem may no longer fit.
void RemoveItem(RE::Actor* actor, std::uint32_t index) {
    ChangeItems(actor, [&](std::vector<RE::BGSInventoryItem>& items) {
        if (index < items.size()) {
            items.erase(items.begin() + index);
        }
    });
}

void ThrowFromNextInstanceMake() {
    g_throwNextInstance = true;
}

} // namespace game::world

GAME_AREA(WorldActors) {
    using namespace game::world;
    game::DefineObject(kPlayerId, 8);
    game::DefineObject(kProcessListsId, 8);
    game::DefineFunction(kTeammateNativeId, &TeammateNative);
    game::DefineFunction(kMovementStateId, &MovementStateCondition);
    game::DefineFunction(kRaceNativeId, &RaceNative);
    game::DefineFunction(kLevelId, &Level);
    game::DefineFunction(kWornHasKeywordId, &WornHasKeyword);
    game::DefineFunction(kMakeInstanceId, &MakeInstance);
    game::DefineFunction(RE::kInstanceDataReleaseId, &ReleaseInstance);
    game::DefineFunction(kConditionId, &Condition);
    // Installed in the actor table rather than under a function id, so it is reached through the
    // vtable that the player and CreateActor's actors are given.
    game::SetVSlot(RE::kActorVTableId, RE::Actor::kIsInFactionSlot, &IsInFactionSlot);
    // The classes of the interface's menu actors, told apart by their tables.
    for (std::uint64_t id = 414576; id <= 414626; id += 2) {
        // Steps of two from 414576 through 414626 define 26 tables.
        game::DefineVTable(id, 1);
    }
    game::OnBoot(&SetUpActors, 0);
}
