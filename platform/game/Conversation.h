#pragma once

// Conversations and greetings as the game runs them for actors near the
// player: whom an actor speaks to (the handle word at 0x294) and whom its head
// follows (high-process data 0x288), the actor's slot-122 query, the heading-
// angle native (172443), the story teller's hello routine (106675) that says a
// hello through its two calls of the say-hello function, the start of a
// spoken response (151259) that resets the speaker's face through its call at
// +0x78, scripts asking IsInDialogueWithPlayer through the native the engine
// registered at 172037 + 0x2EEB, a head attached again one frame after an
// appearance update (151216), and actors the game deletes.

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace game::talk {

inline constexpr std::uint64_t kHeadingAngleNativeId = 172443;
inline constexpr std::uint64_t kHelloRoutineId = 106675;
inline constexpr std::uint32_t kHelloCallFirst = 0xA3;
inline constexpr std::uint32_t kHelloCallSecond = 0x103;
inline constexpr std::uint64_t kBeginResponseId = 151259;
inline constexpr std::uint32_t kResetFaceCall = 0x78;
inline constexpr std::uint64_t kNativeRegistrationsId = 172037;
inline constexpr std::uint32_t kIsInDialogueRegistration = 0x2EEB;
// The actor table's slot 122 records its calls under this identifier.
inline constexpr std::uint64_t kSlot122RecordId = 90015001;

// ---- whom actors talk to and look at ----
// The actor's dialogue-target handle word (0x294) as the game keeps it.
void SetDialogueTargetHandle(RE::Actor* actor, std::uint32_t handle);
// The reference the actor's head follows (none: handle 0).
void SetHeadTrackTarget(RE::Actor* actor, const RE::TESObjectREFR* target);
// What the actor's slot-122 query answers (null unless set).
void SetSlot122(const RE::Actor* actor, void* answer);

// ---- greetings ----
// The heading angle the native answers for (ref, other); without one set it
// is measured from ref's heading (angle z) towards other, in degrees.
void SetHeadingAngle(const RE::TESObjectREFR* ref, const RE::TESObjectREFR* other, std::optional<float> degrees);
struct Hello {
    RE::TESObjectREFR* subject;
    RE::TESObjectREFR* target;
    std::int32_t index;
    std::int32_t subtype;
};
// The story teller greets: the routine reaches the say-hello function through
// its first call (second = false) or its second; the result is what reached
// the routine from that call.
std::uint64_t Greet(RE::TESObjectREFR* subject, RE::TESObjectREFR* target, std::int32_t subtype, std::int32_t index = 0,
                    bool second = false);
// Hellos the say-hello function said, oldest first.
std::vector<Hello> HeardHellos();

// ---- spoken responses and faces ----
// The actor begins a response with the archetype: the game resets its face to
// the speaking archetype through the call at +0x78.
void BeginResponse(RE::Actor* actor, RE::BGSKeyword* archetype);
// The face resets that reached the actor, oldest first.
std::vector<RE::BGSKeyword*> FaceResets(const RE::Actor* actor);

// ---- scripts ----
// A script calls IsInDialogueWithPlayer on the reference: the engine runs the
// native registered at the site; nullopt when nothing is registered there.
std::optional<bool> ScriptIsInDialogueWithPlayer(RE::TESObjectREFR* ref);
// What the game's own native answers (it records its calls under
// sites::kIsInDialogueWithPlayerNative).
void SetVanillaInDialogueAnswer(bool answer);

// ---- heads and deletion ----
// Heads attached again by the frame after an appearance update, in order.
std::vector<RE::Actor*> AttachedHeads();
// Called by the appearance update: the actor's head is attached again and
// the event raised in the next frame.
void ScheduleHeadAttach(RE::Actor* actor);
// The game deletes the actor: its handle names nothing and its object is
// overwritten, and poisoned in the sanitizer build, so that a read through a
// kept pointer is seen.
void DeleteActor(RE::Actor* actor);

} // namespace game::talk
