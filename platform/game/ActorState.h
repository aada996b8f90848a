#pragma once

// Actors' state as the game's natives and functions change and answer it:
// weapons drawn and sheathed, temporary references, actions the player
// performs, flashlights, talking, dialogue targets and the dialogue-with-
// player condition, animation graphs and their events and variables, face
// data with morph weights and running face animations, skin tones, appearance
// updates and anim archetypes. Tests and the runner set it up through these
// calls; the plugin reaches it through the game's identifiers and layouts.

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "RE/TESQuest.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game::actors {

// ---- the game's own layout of look-at and face data ----
struct FaceAnimation {
    void* pad00;           // 0x00
    FaceAnimation* next;   // 0x08
    std::uint32_t pad10;   // 0x10
    std::uint8_t flags;    // 0x14 0x02: skipped
    std::uint8_t pad15[3]; // 0x15
    char name[64];         // 0x18
};
static_assert(offsetof(FaceAnimation, flags) == 0x14 && offsetof(FaceAnimation, name) == 0x18);

struct FaceData {
    std::uint8_t pad000[0x18];
    float weights[101]; // 0x018
    std::uint8_t pad1AC[0x3B0 - 0x1AC];
    FaceAnimation* animations; // 0x3B0
};
static_assert(offsetof(FaceData, weights) == 0x18 && offsetof(FaceData, animations) == 0x3B0);

struct LookAt {
    std::uint8_t pad000[0x180];
    FaceData* faceData; // 0x180
};
static_assert(offsetof(LookAt, faceData) == 0x180);

struct LookAtLink {
    std::uint8_t pad00[0x20];
    LookAt* lookAt; // 0x20
};
static_assert(offsetof(LookAtLink, lookAt) == 0x20);

// ---- identifiers the area serves ----
inline constexpr std::uint64_t kDrawWeaponNativeId = 170420;
inline constexpr std::uint64_t kSheatheWeaponNativeId = 170516;
inline constexpr std::uint64_t kSetTemporaryReferenceId = 106946;
inline constexpr std::uint64_t kPerformActionNativeId = 170485;
inline constexpr std::uint64_t kSetFlashlightStateId = 153762;
inline constexpr std::uint64_t kFlashlightStateId = 881141;
inline constexpr std::uint64_t kIsTalkingNativeId = 170285;
inline constexpr std::uint64_t kGraphManagerQueryId = 152838;
inline constexpr std::uint64_t kNotifyGraphId = 152988;
inline constexpr std::uint64_t kDialogueTargetNativeId = 170434;
inline constexpr std::uint64_t kInDialogueWithPlayerConditionId = 108949;
inline constexpr std::uint64_t kSetSkinToneId = 146270;
inline constexpr std::uint64_t kUpdateAppearanceId = 151216;
inline constexpr std::uint64_t kUpdateChargenAppearanceId = 146273;
inline constexpr std::uint64_t kChangeAnimArchetypeId = 150497;
inline constexpr std::uint64_t kGraphVariableBoolId = 118424;

// ---- weapons, references, flashlights, actions ----
// The weapon-state bits (low three of the actor-state word).
void SetWeaponState(RE::Actor* actor, std::uint32_t state);
std::uint32_t WeaponState(const RE::Actor* actor);
// What the temporary-reference function last set (nullopt: never called).
std::optional<bool> TemporaryFlag(const RE::TESObjectREFR* ref);
// The flashlight byte the game keeps (1 on; other values mean off).
std::uint8_t& FlashlightByte();
// The actions performed through the action native, oldest first.
std::vector<std::pair<RE::Actor*, RE::TESForm*>> PerformedActions();

// ---- talking and dialogue ----
void SetTalking(RE::Actor* actor, bool talking);
void SetDialogueTarget(RE::Actor* actor, RE::Actor* target);
// What the condition function stores in its out value for the reference.
void SetInDialogueWithPlayerValue(const RE::TESObjectREFR* ref, std::uint32_t value);
// The last response the actor said, in its high-process data.
void SetLastSaid(RE::Actor* actor, const std::string& text);
struct Response {
    std::string text;
    RE::BGSKeyword* animArchetype = nullptr;
};
// A topic info with its responses in order (an empty text leaves that
// response's string without a pool entry).
RE::TESTopicInfo* CreateTopicInfo(std::uint32_t formID, const std::vector<Response>& responses);

// ---- animation graphs ----
// Without a graph the game's graph query (152838) answers null.
void SetHasGraph(RE::Actor* actor, bool hasGraph);
// The events the actor's graph received, oldest first.
std::vector<std::string> GraphEvents(const RE::Actor* actor);
// A boolean graph variable of the reference (nullopt: the query fails and
// writes nothing).
void SetGraphVariable(const RE::TESObjectREFR* ref, const std::string& name, std::optional<bool> value);

// ---- look-at and face data ----
// The chain process -> 0x08 -> 0x210 -> 0x20 to the look-at data, without
// face-animation data; the look-at data is returned.
LookAt* EnsureLookAtData(RE::Actor* actor);
// The face-animation data at the end of the chain, all weights 0.
FaceData* EnsureFaceData(RE::Actor* actor);
// Appends a running face animation (flags 0x02: one the game skips).
void AddFaceAnimation(RE::Actor* actor, const std::string& name, std::uint8_t flags = 0);

// ---- appearance ----
std::optional<RE::BGSKeyword*> AnimArchetype(const RE::Actor* actor);

} // namespace game::actors
