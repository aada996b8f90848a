#pragma once

// Talking actors in scenes lose their facial expression: the game resets it to the
// speaking archetype. The fix keeps the expressions of scene actors and companions.

#include <chrono>
#include <cstdint>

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
// The per-frame step for talking companions' facial expressions.
void ApplySceneActorFix(std::chrono::steady_clock::time_point now);
} // namespace Companions

} // namespace FixDialogueFacialExpression
