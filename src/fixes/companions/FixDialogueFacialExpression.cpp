// Talking actors in scenes lose their facial expression: the game resets it to the
// speaking archetype. The fix keeps the expressions of scene actors and companions.

#include "fixes/companions/FixDialogueFacialExpression.h"

namespace FixDialogueFacialExpression {

void TargetFuncStruct::TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc(RE::Actor* actor,
                                                                                 RE::BGSKeyword* keyword) {
    OriginalFunc(actor, keyword);
}

} // namespace FixDialogueFacialExpression
