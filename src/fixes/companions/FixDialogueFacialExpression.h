#pragma once

// Talking actors in scenes lose their facial expression: the game resets it to the
// speaking archetype. The fix keeps the expressions of scene actors and companions.

#include <chrono>
#include <cstdint>
#include <vector>

namespace RE {
struct Actor;
struct BGSKeyword;
} // namespace RE

namespace FixDialogueFacialExpression {

struct TargetFuncStruct {
    static void TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc(RE::Actor* actor, RE::BGSKeyword* keyword);
    static inline decltype(&TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc) OriginalFunc = nullptr;
};

namespace Companions {
// A companion in a scene whose expression the fix keeps.
struct SceneActorEntry {
    RE::Actor* actor = nullptr;
    bool bIsTalking = false;
    RE::BGSKeyword* applyArchetype = nullptr;
    std::chrono::steady_clock::time_point lastTalkTime{};
    // The handle word when listed: an actor deleted while listed (a fast travel
    // in between) is told by it before its pointer is read.
    std::uint32_t actorHandle = 0;
};

inline std::vector<SceneActorEntry> SceneActors;

// 0 for an actor whose face the step keeps, else the first reason it does not (1 to 6).
std::int32_t IsSupportedActor(RE::Actor* theActor);

// The per-frame step for talking companions' facial expressions.
void ApplySceneActorFix(std::chrono::steady_clock::time_point now);
} // namespace Companions

} // namespace FixDialogueFacialExpression
