// The photo-mode menu's input events: the selected character may have changed,
// or its expression.

#include "Helpers/Logging.h"
#include "events/EventHandlers.h"
#include "fixes/companions/PhotoModeCode.h"
#include "settings/SettingsVariables.h"

#include <algorithm>

namespace Events {

// Handles two photo-mode input events, and does nothing for either while
// bFixPhotoModeFacialExpression is off. One refreshes the selected actor and allows the expression
// override if that actor is not on the allowed list yet; the other has the override evaluated.
void HandlePhotoMode_RefineSetting() {
    LOG_DEBUG("called");
    if (!bFixPhotoModeFacialExpression) {
        LOG_DEBUG("cannot apply PhotoMode facial expression fix | bFixPhotoModeFacialExpression [0]");
        return;
    }
    // The selection is refreshed before SelectedPhotoModeActor is read, or the check below could
    // judge the previous actor.
    PhotoModeCode::TryUpdateSelectedPhotoModeActor();
    const auto& allowed = PhotoModeCode::ExpressionOverrideAllowedActors;
    RE::Actor* selected = PhotoModeCode::SelectedPhotoModeActor;
    if (selected != nullptr && std::find(allowed.begin(), allowed.end(), selected) == allowed.end()) {
        PhotoModeCode::AllowPhotoModeFacialExpressionOverride();
    }
}

void HandlePhotoMode_StepperChanged() {
    LOG_DEBUG("called");
    if (!bFixPhotoModeFacialExpression) {
        LOG_DEBUG("cannot apply PhotoMode facial expression fix | bFixPhotoModeFacialExpression [0]");
        return;
    }
    EvaluatePhotoModeExpressionOverride();
}

} // namespace Events
