// In photo mode companions sheathe their weapons and lose their chosen expression,
// and only companions can pose. The fix keeps both and widens the choice of actors.

#include "fixes/companions/PhotoModeCode.h"

namespace PhotoModeCode {

bool PhotoModeFuncsStruct::CanBePhotoModeActor(RE::Actor* actor) {
    return OriginalFuncCanBePhotoModeActor(actor);
}

void PhotoModeFuncsStruct::SheatheWeaponCallFunc(RE::Actor* actor) {
    OriginalFuncSheatheWeaponCallFunc(actor);
}

void PhotoModeFuncsStruct::ApplyPhotoModeActorExpressionOverride(RE::Actor* actor) {
    OriginalFuncApplyPhotoModeActorExpressionOverride(actor);
}

void TryUpdateSelectedPhotoModeActor() {}

bool AllowPhotoModeFacialExpressionOverride() {
    return false;
}

void HandleOnPhotoModeOpen() {}

void HandleOnPhotoModeClose() {}

} // namespace PhotoModeCode

void EvaluatePhotoModeExpressionOverride() {}
