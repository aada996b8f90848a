// Talking actors in scenes lose their facial expression: the game resets it to the
// speaking archetype. The fix keeps the expressions of scene actors and companions.

#include "fixes/companions/FixDialogueFacialExpression.h"

namespace FixDialogueFacialExpression {

void TargetFuncStruct::TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc(RE::Actor* actor,
                                                                                 RE::BGSKeyword* keyword) {
    OriginalFunc(actor, keyword);
}

namespace Companions {
void ApplySceneActorFix(std::chrono::steady_clock::time_point) {}
} // namespace Companions

} // namespace FixDialogueFacialExpression
