#pragma once

// Dialogue questions about an actor: what it said last and with which
// face-animation keyword, sending a face-animation event to its animation
// graph, whom it talks to, and whether a reference is in dialogue with the
// player.

#include <cstdint>
#include <string>

namespace RE {
struct Actor;
struct BGSKeyword;
struct TESObjectREFR;
struct TESTopicInfo;
} // namespace RE

// The topic info one of whose responses is what the actor said last.
RE::TESTopicInfo* GetLastSaidTopicInfo(RE::Actor* theActor);
// The anim-archetype keyword of the last response of that topic info.
RE::BGSKeyword* GetLastSaidTopicInfoAnimArchetypeKeyword(RE::Actor* theActor);
bool NotifyAnimationGraph(RE::Actor* theActor, std::string sEventName);
// Sends the keyword's editor ID as the event when it names a face animation.
bool SendAnimFaceEventFromKeyword(RE::Actor* theActor, RE::BGSKeyword* theKeyword);
RE::Actor* GetDialogueTarget(RE::Actor* theActor);
// In the shape of a game condition function: 1 or 0, -1 for missing input.
std::int32_t IsInDialogueWithPlayerConsole(RE::TESObjectREFR** thisRef, std::uint64_t param2, std::uint64_t param3,
                                           std::uint32_t* outResult);
bool IsInDialogueWithPlayer(RE::Actor* theActor);
