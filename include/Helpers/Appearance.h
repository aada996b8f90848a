#pragma once

// An actor's appearance and face: its face-animation data and facial morph
// weights, the keyword of its current face animation, its skin tone and face
// NPC, and the game's appearance updates.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace RE {
struct Actor;
struct BGSKeyword;
struct BSFaceGenAnimationData;
struct TESNPC;
struct TESObjectREFR;
} // namespace RE

RE::BSFaceGenAnimationData* GetActorFaceData(RE::Actor* theActor);
// The 101 morph weights with their names, in the game's order.
bool GetActorFacialMorphWeights(RE::Actor* theActor, std::vector<std::pair<std::string, float>>* outWeights);
// The keyword named like the actor's current face animation; its editor ID
// goes to outEditorID when given.
RE::BGSKeyword* FindFaceAnimKeyword(RE::Actor* theActor, std::string* outEditorID = nullptr);
// 0 to 8, or 0xFFFFFFFF when there is none.
std::uint32_t GetSkinToneIndex(RE::Actor* theActor);
RE::TESNPC* GetFaceNPC(RE::TESNPC* theNPC);
// The NPC's stored skin-tone byte as it is: scripts queue appearance work on
// their own threads while the main thread's skin-tone call writes it.
std::uint8_t ReadSkinToneByte(const RE::TESNPC* theNPC);

bool SetSkinTone(RE::Actor* theActor, std::uint8_t skinToneIndex);
bool UpdateAppearance(RE::Actor* theActor, bool param02, std::uint32_t flags, bool bRace);
bool UpdateChargenAppearance(RE::Actor* theActor);
bool ChangeAnimArchetype(RE::Actor* theActor, RE::BGSKeyword* animKeyword);
bool GetGraphVariableBool(RE::TESObjectREFR* theRef, std::string sVar);
