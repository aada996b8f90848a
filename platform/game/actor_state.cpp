// Actors' state as the game's natives and functions change and answer it.

#include "ActorState.h"

#include "Conversation.h"
#include "Events.h"
#include "Game.h"
#include "World.h"

#include <atomic>
#include <cstring>
#include <map>
#include <set>

namespace game::actors {

namespace {

// What the natives and setters below keep about an actor outside its game object. An actor nobody
// has set anything for reads as these defaults: not talking, no dialogue target, a graph present.
struct ActorFacts {
    bool talking = false;
    RE::Actor* dialogueTarget = nullptr;
    // Kept beside the pointer so that DialogueTargetNative can tell whether the target is still
    // live without reading through a pointer that may dangle.
    std::uint32_t dialogueTargetHandle = 0;
    bool noGraph = false;
    std::vector<std::string> graphEvents;
    // Empty until the archetype is first changed; a change to a null keyword is stored as a value,
    // so the two cases stay apart.
    std::optional<RE::BGSKeyword*> archetype;
};

struct RefFacts {
    std::optional<bool> temporary;
    std::uint32_t inDialogueWithPlayer = 0;
    // A name that is missing and a name mapped to nullopt both make GraphVariableBool answer
    // false.
    std::map<std::string, std::optional<bool>> graphVariables;
};

// Keys are bare addresses. Nothing here erases map entries, and std::map does not move its nodes,
// so the record address that GraphManagerQuery hands out stays valid while other actors are added.
struct State {
    std::map<const RE::Actor*, ActorFacts> actors;
    std::map<const RE::TESObjectREFR*, RefFacts> refs;
    std::vector<std::pair<RE::Actor*, RE::TESForm*>> actions;
};

// Built on first use. It takes no lock itself: callers hold WorldMutex for as long as they use the
// returned reference.
State& S() {
    static State state;
    return state;
}

// Looking an actor up inserts a default record when there is none, so even a plain read can change
// the map and needs the lock.
ActorFacts& Facts(const RE::Actor* actor) {
    return S().actors[actor];
}

// The graph holder the game passes to its graph-variable query lies 0x60
// into the reference.
constexpr std::size_t kGraphHolderOffset = 0x60;

using VM = void*;

constexpr events::NoData kNoEventData{};

// The player drawing or sheathing is the player's weapon-state event.
void ChangeWeaponState(RE::Actor* actor, std::uint32_t state) {
    if (actor == nullptr) {
        return;
    }
    // The state is written before the event is raised, so a listener that reads the actor already
    // sees the new state. Other actors change state without an event.
    SetWeaponState(actor, state);
    if (actor == world::Player()) {
        events::Raise(events::Kind::PlayerSetWeaponStateEvent,
                      events::SourceOf(events::Kind::PlayerSetWeaponStateEvent), &kNoEventData);
    }
}

void DrawWeaponNative(VM vm, std::uint32_t stack, RE::Actor* actor) {
    Record(kDrawWeaponNativeId, {Arg(vm), stack, Arg(actor)});
    ChangeWeaponState(actor, 3);
}

void SheatheWeaponNative(VM vm, std::uint32_t stack, RE::Actor* actor) {
    Record(kSheatheWeaponNativeId, {Arg(vm), stack, Arg(actor)});
    ChangeWeaponState(actor, 0);
}

void SetTemporaryReferenceImpl(RE::TESObjectREFR* ref, bool temporary) {
    Record(kSetTemporaryReferenceId, {Arg(ref), temporary});
    std::lock_guard lock(WorldMutex());
    S().refs[ref].temporary = temporary;
}

bool PerformActionNative(VM vm, std::uint32_t stack, RE::Actor* actor, RE::TESForm* action, RE::TESObjectREFR* target) {
    Record(kPerformActionNativeId, {Arg(vm), stack, Arg(actor), Arg(action), Arg(target)});
    // A forced failure comes after the call is recorded but before the action is listed, so
    // PerformedActions holds only the actions that were accepted.
    if (ShouldFail(kPerformActionNativeId)) {
        return false;
    }
    std::lock_guard lock(WorldMutex());
    S().actions.emplace_back(actor, action);
    return true;
}

std::uint64_t SetFlashlightStateImpl(RE::TESObjectREFR* ref, bool on) {
    Record(kSetFlashlightStateId, {Arg(ref), on});
    if (!ShouldFail(kSetFlashlightStateId)) {
        // One byte serves the whole game; the reference is recorded but does not select a
        // flashlight. A forced failure skips only this write, while the return value is chosen
        // separately below.
        FlashlightByte() = on ? 1 : 0;
    }
    return ChosenResult(kSetFlashlightStateId).value_or(1);
}

bool IsTalkingNative(VM vm, std::uint32_t stack, RE::Actor* actor) {
    Record(kIsTalkingNativeId, {Arg(vm), stack, Arg(actor)});
    std::lock_guard lock(WorldMutex());
    return Facts(actor).talking;
}

RE::Actor* DialogueTargetNative(VM vm, std::uint32_t stack, RE::Actor* actor) {
    Record(kDialogueTargetNativeId, {Arg(vm), stack, Arg(actor)});
    std::lock_guard lock(WorldMutex());
    // A target the game has deleted since is no one's target any more.
    const auto& facts = Facts(actor);
    // Only addresses are compared, so a deleted target is never dereferenced. If the handle now
    // names nothing or another reference, the answer is null; with no target set, both branches
    // give null.
    return world::ReferenceOf(facts.dialogueTargetHandle) == facts.dialogueTarget ? facts.dialogueTarget : nullptr;
}

bool InDialogueWithPlayerCondition(RE::TESObjectREFR** ref, std::uint64_t a, std::uint64_t b, std::uint32_t* out) {
    Record(kInDialogueWithPlayerConditionId, {Arg(ref), a, b, Arg(out)});
    if (ref == nullptr || *ref == nullptr || out == nullptr) {
        return false;
    }
    std::lock_guard lock(WorldMutex());
    *out = S().refs[*ref].inDialogueWithPlayer;
    // The condition's value travels through out, already written here; a chosen result changes
    // only the returned success flag.
    return ChosenResult(kInDialogueWithPlayerConditionId).value_or(1) != 0;
}

// The graph manager's stand-in: any non-null word of the actor's.
void* GraphManagerQuery(RE::AIProcess* process, RE::Actor* actor) {
    Record(kGraphManagerQueryId, {Arg(process), Arg(actor)});
    std::lock_guard lock(WorldMutex());
    if (actor == nullptr || Facts(actor).noGraph) {
        return nullptr;
    }
    // The address of the actor's own record serves as the non-null word. It says only that a graph
    // exists and is not a graph manager to read from.
    return &Facts(actor);
}

bool NotifyGraph(RE::AIProcess* process, RE::Actor* actor, const RE::BSFixedString* eventName) {
    Record(kNotifyGraphId, {Arg(process), Arg(actor), Arg(eventName)});
    if (actor == nullptr || eventName == nullptr || ShouldFail(kNotifyGraphId)) {
        return false;
    }
    std::lock_guard lock(WorldMutex());
    // The text is copied into a std::string, so the list does not depend on the caller's fixed
    // string staying alive.
    Facts(actor).graphEvents.emplace_back(eventName->c_str());
    return true;
}

bool GraphVariableBool(void* holder, const RE::BSFixedString* name, bool* out) {
    Record(kGraphVariableBoolId, {Arg(holder), Arg(name), Arg(out)});
    if (holder == nullptr || name == nullptr || out == nullptr) {
        return false;
    }
    // Steps back from the holder to the reference that keys the map: a holder at 0x1060 belongs to
    // the reference at 0x1000. SetGraphVariable stores under that same reference address.
    const auto* ref =
        reinterpret_cast<const RE::TESObjectREFR*>(static_cast<std::uint8_t*>(holder) - kGraphHolderOffset);
    std::lock_guard lock(WorldMutex());
    auto& vars = S().refs[ref].graphVariables;
    const auto it = vars.find(name->c_str());
    // On failure out is left untouched, so the caller's earlier value survives.
    if (it == vars.end() || !it->second.has_value()) {
        return false;
    }
    *out = *it->second;
    return true;
}

void SetSkinToneImpl(RE::Actor* actor, std::uint8_t index) {
    Record(kSetSkinToneId, {Arg(actor), index});
    // The cast below is unchecked, so an actor's base object must be a TESNPC. Without an actor or
    // base, the call is recorded and nothing changes.
    if (actor != nullptr && actor->baseObject != nullptr) {
        // Scripts on their threads read the byte while this runs on the main thread.
        std::atomic_ref<std::uint8_t>(static_cast<RE::TESNPC*>(actor->baseObject)->skinToneIndex)
            .store(index, std::memory_order_relaxed);
    }
}

void UpdateAppearanceImpl(RE::Actor* actor, bool a, std::uint32_t flags, bool b) {
    Record(kUpdateAppearanceId, {Arg(actor), a, flags, b});
    // The new head is attached, and its event raised, in the next frame.
    if (actor != nullptr) {
        talk::ScheduleHeadAttach(actor);
    }
}

// Unlike UpdateAppearanceImpl, this schedules no head attach; the recorded call is its whole
// effect.
void UpdateChargenAppearanceImpl(RE::Actor* actor) {
    Record(kUpdateChargenAppearanceId, {Arg(actor)});
}

std::uint64_t ChangeAnimArchetypeImpl(RE::Actor* actor, RE::BGSKeyword* keyword) {
    Record(kChangeAnimArchetypeId, {Arg(actor), Arg(keyword)});
    if (ShouldFail(kChangeAnimArchetypeId)) {
        return 0;
    }
    std::lock_guard lock(WorldMutex());
    Facts(actor).archetype = keyword;
    return ChosenResult(kChangeAnimArchetypeId).value_or(1);
}

} // namespace

void SetWeaponState(RE::Actor* actor, std::uint32_t state) {
    // The weapon state fills the low three bits and the other bits are kept: 0x25 with state 3
    // becomes 0x20 | 3 = 0x23. A state above 7 is cut to its low three bits.
    actor->actorState = (actor->actorState & ~0x7u) | (state & 0x7u);
}

std::uint32_t WeaponState(const RE::Actor* actor) {
    return actor->actorState & 0x7u;
}

std::optional<bool> TemporaryFlag(const RE::TESObjectREFR* ref) {
    std::lock_guard lock(WorldMutex());
    // Uses find so that asking creates no record. An unknown reference and one whose flag was
    // never set both give nullopt.
    const auto it = S().refs.find(ref);
    return it == S().refs.end() ? std::nullopt : it->second.temporary;
}

std::uint8_t& FlashlightByte() {
    return *At<std::uint8_t>(kFlashlightStateId);
}

std::vector<std::pair<RE::Actor*, RE::TESForm*>> PerformedActions() {
    std::lock_guard lock(WorldMutex());
    return S().actions;
}

void SetTalking(RE::Actor* actor, bool talking) {
    std::lock_guard lock(WorldMutex());
    Facts(actor).talking = talking;
}

void SetDialogueTarget(RE::Actor* actor, RE::Actor* target) {
    std::lock_guard lock(WorldMutex());
    Facts(actor).dialogueTarget = target;
    Facts(actor).dialogueTargetHandle = target != nullptr ? world::HandleOf(target) : 0;
    // The conversation code gets the same handle, under the same lock, so both copies change
    // together; a null target clears both to 0.
    talk::SetDialogueTargetHandle(actor, target != nullptr ? world::HandleOf(target) : 0);
}

void SetInDialogueWithPlayerValue(const RE::TESObjectREFR* ref, std::uint32_t value) {
    std::lock_guard lock(WorldMutex());
    S().refs[ref].inDialogueWithPlayer = value;
}

void SetLastSaid(RE::Actor* actor, const std::string& text) {
    // Needs an actor with a process and high-process data; one created with either option off has
    // nothing to write to here.
    world::SetFixedString(actor->currentProcess->high->lastSaidResponse, text);
}

RE::TESTopicInfo* CreateTopicInfo(std::uint32_t formID, const std::vector<Response>& responses) {
    auto* info = world::CreateForm<RE::TESTopicInfo>(formID, 0x4E);
    // link points at the slot to fill next: first the head in the info, then each node's next.
    // Responses thus keep their order, and the first needs no special case.
    RE::TESResponse** link = &info->responses;
    for (const auto& r : responses) {
        auto* node = New<RE::TESResponse>();
        if (!r.text.empty()) {
            world::SetFixedString(node->responseText, r.text);
        }
        node->animArchetype = r.animArchetype;
        *link = node;
        link = &node->next;
    }
    return info;
}

void SetHasGraph(RE::Actor* actor, bool hasGraph) {
    std::lock_guard lock(WorldMutex());
    // Stored inverted, so that an actor never mentioned counts as having a graph.
    Facts(actor).noGraph = !hasGraph;
}

std::vector<std::string> GraphEvents(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    return Facts(actor).graphEvents;
}

void SetGraphVariable(const RE::TESObjectREFR* ref, const std::string& name, std::optional<bool> value) {
    std::lock_guard lock(WorldMutex());
    S().refs[ref].graphVariables[name] = value;
}

// Creates only the links that are missing, so repeated calls return the same object. The actor
// must have a process with middle-high data.
LookAt* EnsureLookAtData(RE::Actor* actor) {
    auto* middle = actor->currentProcess->middleHigh;
    auto* link = static_cast<LookAtLink*>(middle->lookAtHolder);
    if (link == nullptr) {
        link = New<LookAtLink>();
        middle->lookAtHolder = link;
    }
    if (link->lookAt == nullptr) {
        link->lookAt = New<LookAt>();
    }
    return link->lookAt;
}

FaceData* EnsureFaceData(RE::Actor* actor) {
    auto* lookAt = EnsureLookAtData(actor);
    if (lookAt->faceData == nullptr) {
        lookAt->faceData = New<FaceData>();
    }
    return lookAt->faceData;
}

void AddFaceAnimation(RE::Actor* actor, const std::string& name, std::uint8_t flags) {
    auto* face = EnsureFaceData(actor);
    auto* entry = New<FaceAnimation>();
    entry->flags = flags;
    // Longer names are cut to fit. The array's last byte is not written here, so a name that fills
    // the rest relies on New having left it zero.
    std::strncpy(entry->name, name.c_str(), sizeof(entry->name) - 1);
    FaceAnimation** link = &face->animations;
    // Walks to the null link at the end, so animations stay in the order they were added; on an
    // empty list the loop is skipped and the head itself is filled.
    while (*link != nullptr) {
        link = &(*link)->next;
    }
    *link = entry;
}

std::optional<RE::BGSKeyword*> AnimArchetype(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    return Facts(actor).archetype;
}

} // namespace game::actors

// Ties each identifier to its function above. Callers reach these by identifier, so a changed
// parameter list must still match what they pass.
GAME_AREA(ActorState) {
    using namespace game::actors;
    game::DefineFunction(kDrawWeaponNativeId, &DrawWeaponNative);
    game::DefineFunction(kSheatheWeaponNativeId, &SheatheWeaponNative);
    game::DefineFunction(kSetTemporaryReferenceId, &SetTemporaryReferenceImpl);
    game::DefineFunction(kPerformActionNativeId, &PerformActionNative);
    game::DefineFunction(kSetFlashlightStateId, &SetFlashlightStateImpl);
    // The single byte that FlashlightByte resolves through this identifier; it has to be defined
    // before that accessor is used.
    game::DefineObject(kFlashlightStateId, 1);
    game::DefineFunction(kIsTalkingNativeId, &IsTalkingNative);
    game::DefineFunction(kDialogueTargetNativeId, &DialogueTargetNative);
    game::DefineFunction(kInDialogueWithPlayerConditionId, &InDialogueWithPlayerCondition);
    game::DefineFunction(kGraphManagerQueryId, &GraphManagerQuery);
    game::DefineFunction(kNotifyGraphId, &NotifyGraph);
    game::DefineFunction(kGraphVariableBoolId, &GraphVariableBool);
    game::DefineFunction(kSetSkinToneId, &SetSkinToneImpl);
    game::DefineFunction(kUpdateAppearanceId, &UpdateAppearanceImpl);
    game::DefineFunction(kUpdateChargenAppearanceId, &UpdateChargenAppearanceImpl);
    game::DefineFunction(kChangeAnimArchetypeId, &ChangeAnimArchetypeImpl);
}
