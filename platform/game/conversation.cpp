// Conversations, greetings, faces of speakers, heads attached again and actors
// the game deletes.

#include "Conversation.h"

#include "Frames.h"
#include "Game.h"
#include "InstallSites.h"
#include "World.h"
#include "WorldEvents.h"

#include "RE/BSScript.h"

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace game::talk {

namespace {

// Plays the game's side of conversations: heading angles, hellos, resets of speakers' faces, the
// in-dialogue answer and heads attached a frame later. The public functions either set what the
// game's functions will answer, enter a game routine by its address, or read back what was logged.
// The hello and response routines go on through call sites to the functions that write the logs.
// The answers and logs sit in one state under WorldMutex and are read out as copies. Scheduled
// heads wait there until the frame callback takes them.
struct State {
    std::map<const RE::Actor*, void*> slot122;
    std::map<std::pair<const RE::TESObjectREFR*, const RE::TESObjectREFR*>, float> angles;
    std::vector<Hello> heard;
    std::map<const RE::Actor*, std::vector<RE::BGSKeyword*>> faceResets;
    std::vector<std::pair<RE::Actor*, int>> pendingHeads; // with the frame of the update
    std::vector<RE::Actor*> attachedHeads;
    bool vanillaAnswer = false;
};

// Made on first use, so it is ready whichever static initializer asks for it first.
State& S() {
    static State state;
    return state;
}

constexpr double kPi = 3.14159265358979323846;

// Looks the actor up without adding an entry; an actor with no answer set gets null.
void* Slot122(const RE::Actor* actor) {
    Record(kSlot122RecordId, {Arg(actor)});
    std::lock_guard lock(WorldMutex());
    const auto it = S().slot122.find(actor);
    return it == S().slot122.end() ? nullptr : it->second;
}

// Degrees from ref's heading to the direction of other, -180 to 180; the
// heading (angle z, radians) counts clockwise from +y.
float MeasuredAngle(const RE::TESObjectREFR* ref, const RE::TESObjectREFR* other) {
    const double dx = static_cast<double>(other->position.x) - ref->position.x;
    const double dy = static_cast<double>(other->position.y) - ref->position.y;
    // With dx first, atan2 measures clockwise from +y, as the heading does. With ref at the origin
    // and other at (10, 0) the direction is 90 degrees; a heading of 300 degrees leaves -210,
    // which the second loop turns into 150.
    double degrees = (std::atan2(dx, dy) - static_cast<double>(ref->angle.z)) * 180.0 / kPi;
    // These are loops because the heading may be several turns away from zero. Exactly 180 and
    // -180 both stay as they are.
    while (degrees > 180.0) {
        degrees -= 360.0;
    }
    while (degrees < -180.0) {
        degrees += 360.0;
    }
    return static_cast<float>(degrees);
}

float HeadingAngleNative(void* vm, std::uint32_t stack, RE::TESObjectREFR* ref, RE::TESObjectREFR* other) {
    Record(kHeadingAngleNativeId, {Arg(vm), stack, Arg(ref), Arg(other)});
    if (ref == nullptr || other == nullptr) {
        return 0.0f;
    }
    std::lock_guard lock(WorldMutex());
    // An angle set for this ordered pair wins over the measured one; {a, b} says nothing about {b,
    // a}.
    const auto it = S().angles.find({ref, other});
    return it != S().angles.end() ? it->second : MeasuredAngle(ref, other);
}

// The game's say-hello function: the hello is heard.
std::uint64_t SayHello(void* storyTeller, std::int32_t index, std::int32_t subtype, RE::TESObjectREFR* subject,
                       RE::TESObjectREFR* target, std::uint64_t a6, std::uint64_t a7, std::uint64_t a8,
                       std::uint64_t a9) {
    // The signed numbers are widened with their sign, so an index of -1 is recorded with all 64
    // bits set.
    Record(sites::kSayHello, {Arg(storyTeller), static_cast<std::uint64_t>(index), static_cast<std::uint64_t>(subtype),
                              Arg(subject), Arg(target), a6, a7, a8, a9});
    std::lock_guard lock(WorldMutex());
    // The hello is logged whatever result has been chosen for this function; without a chosen
    // result the answer is 1.
    S().heard.push_back({subject, target, index, subtype});
    return ChosenResult(sites::kSayHello).value_or(1);
}

// The story teller's routine: the hello goes through one of its two calls.
std::uint64_t HelloRoutine(void* storyTeller, std::int32_t index, std::int32_t subtype, RE::TESObjectREFR* subject,
                           RE::TESObjectREFR* target, bool second) {
    Record(kHelloRoutineId, {Arg(storyTeller), static_cast<std::uint64_t>(index), static_cast<std::uint64_t>(subtype),
                             Arg(subject), Arg(target), second});
    // The four fixed numbers arrive in SayHello as a6 to a9. They differ from each other, so its
    // record shows which argument came through in which place.
    return CallSite<std::uint64_t>(kHelloRoutineId, second ? kHelloCallSecond : kHelloCallFirst, storyTeller, index,
                                   subtype, subject, target, std::uint64_t{0x11}, std::uint64_t{0x22},
                                   std::uint64_t{0x33}, std::uint64_t{0x44});
}

// The game's reset of a speaker's face to its speaking archetype.
void ResetFaceToSpeaking(RE::Actor* actor, RE::BGSKeyword* archetype) {
    Record(sites::kResetFacialExpressionToSpeaking, {Arg(actor), Arg(archetype)});
    std::lock_guard lock(WorldMutex());
    // Each reset is appended, so the same archetype set twice shows up twice.
    S().faceResets[actor].push_back(archetype);
}

void BeginResponseImpl(RE::Actor* actor, RE::BGSKeyword* archetype) {
    Record(kBeginResponseId, {Arg(actor), Arg(archetype)});
    // Reaches ResetFaceToSpeaking through the call site and not directly, so whatever the site
    // calls is what runs.
    CallSite<void>(kBeginResponseId, kResetFaceCall, actor, archetype);
}

// The game's own IsInDialogueWithPlayer native.
bool VanillaIsInDialogueNative(void* vm, std::uint64_t stack, RE::TESObjectREFR* ref) {
    Record(sites::kIsInDialogueWithPlayerNative, {Arg(vm), stack, Arg(ref)});
    std::lock_guard lock(WorldMutex());
    return S().vanillaAnswer;
}

// The heads waiting since the last frame are attached now.
void AttachPendingHeads() {
    // Heads are picked out under the lock and attached after it is released. What an attachment
    // sets off can then schedule more heads without disturbing the walk over the pending list.
    std::vector<RE::Actor*> heads;
    {
        std::lock_guard lock(WorldMutex());
        auto& pending = S().pendingHeads;
        const int frame = frames::FramesRun();
        for (auto it = pending.begin(); it != pending.end();) {
            // A head scheduled in frame 7 stays while the frame count is 7 and is taken once it
            // reads 8.
            if (it->second < frame) {
                heads.push_back(it->first);
                // Erasing already yields the next entry, so only the other branch steps forward.
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto* actor : heads) {
        {
            std::lock_guard lock(WorldMutex());
            // Logged before the attachment, so code that reacts to it already finds the actor in
            // AttachedHeads.
            S().attachedHeads.push_back(actor);
        }
        world::AttachHead(actor);
    }
}

} // namespace

void SetDialogueTargetHandle(RE::Actor* actor, std::uint32_t handle) {
    actor->targetHandle = handle;
}

// The actor needs a process with high data. A null target is stored as handle 0.
void SetHeadTrackTarget(RE::Actor* actor, const RE::TESObjectREFR* target) {
    actor->currentProcess->high->headTrackTarget = target != nullptr ? world::HandleOf(target) : 0;
}

void SetSlot122(const RE::Actor* actor, void* answer) {
    std::lock_guard lock(WorldMutex());
    S().slot122[actor] = answer;
}

// An empty value removes the set angle, and the pair is measured from positions again.
void SetHeadingAngle(const RE::TESObjectREFR* ref, const RE::TESObjectREFR* other, std::optional<float> degrees) {
    std::lock_guard lock(WorldMutex());
    if (degrees) {
        S().angles[{ref, other}] = *degrees;
    } else {
        S().angles.erase({ref, other});
    }
}

std::uint64_t Greet(RE::TESObjectREFR* subject, RE::TESObjectREFR* target, std::int32_t subtype, std::int32_t index,
                    bool second) {
    using Fn = std::uint64_t (*)(void*, std::int32_t, std::int32_t, RE::TESObjectREFR*, RE::TESObjectREFR*, bool);
    void* storyTeller = *At<void*>(878850);
    // The routine takes index before subtype, the reverse of this function's own order. Both are
    // 32-bit integers, so the compiler would not notice a swap.
    return reinterpret_cast<Fn>(Address(kHelloRoutineId))(storyTeller, index, subtype, subject, target, second);
}

std::vector<Hello> HeardHellos() {
    std::lock_guard lock(WorldMutex());
    return S().heard;
}

void BeginResponse(RE::Actor* actor, RE::BGSKeyword* archetype) {
    using Fn = void (*)(RE::Actor*, RE::BGSKeyword*);
    reinterpret_cast<Fn>(Address(kBeginResponseId))(actor, archetype);
}

std::vector<RE::BGSKeyword*> FaceResets(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().faceResets.find(actor);
    return it == S().faceResets.end() ? std::vector<RE::BGSKeyword*>{} : it->second;
}

// Calls whatever native is registered for scripts at this moment, which need not be the game's
// own. No registration gives an empty result, kept apart from an answer of false.
std::optional<bool> ScriptIsInDialogueWithPlayer(RE::TESObjectREFR* ref) {
    const auto native = NativeTarget(kNativeRegistrationsId, kIsInDialogueRegistration);
    if (native == 0) {
        return std::nullopt;
    }
    auto* vm = static_cast<RE::BSScript::GameVM*>(world::GameVM());
    using Fn = bool (*)(void*, std::uint64_t, RE::TESObjectREFR*);
    return reinterpret_cast<Fn>(native)(vm != nullptr ? vm->impl : nullptr, 0x5C0FF, ref);
}

void SetVanillaInDialogueAnswer(bool answer) {
    std::lock_guard lock(WorldMutex());
    S().vanillaAnswer = answer;
}

std::vector<RE::Actor*> AttachedHeads() {
    std::lock_guard lock(WorldMutex());
    return S().attachedHeads;
}

void ScheduleHeadAttach(RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    // The current frame count is stored with the actor, which keeps the head back until a later
    // frame.
    S().pendingHeads.emplace_back(actor, frames::FramesRun());
}

// The handle is dropped first, while the actor's fields are still intact. The bytes are then
// overwritten so that a stale pointer reads a recognizable pattern. Poisoning has to come last,
// since the address sanitizer would report the overwrite itself. The memory is not given back here
// and no destructor runs.
void DeleteActor(RE::Actor* actor) {
    world::DropHandle(actor);
    std::memset(static_cast<void*>(actor), 0xDD, sizeof(RE::Actor));
#if defined(__SANITIZE_ADDRESS__)
    __asan_poison_memory_region(actor, sizeof(RE::Actor));
#endif
}

} // namespace game::talk

GAME_AREA(Conversation) {
    using namespace game::talk;
    game::SetVSlot(RE::kActorVTableId, RE::Actor::kGetCurrentAmmoSlot, &Slot122);
    game::DefineFunction(kHeadingAngleNativeId, &HeadingAngleNative);
    game::DefineFunction(kHelloRoutineId, &HelloRoutine);
    game::DefineFunction(game::sites::kSayHello, &SayHello);
    game::DefineFunction(kBeginResponseId, &BeginResponseImpl);
    game::DefineFunction(game::sites::kResetFacialExpressionToSpeaking, &ResetFaceToSpeaking);
    game::DefineFunction(game::sites::kIsInDialogueWithPlayerNative, &VanillaIsInDialogueNative);
    game::frames::OnFrame(&AttachPendingHeads);
}
