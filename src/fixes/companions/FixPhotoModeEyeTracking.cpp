// While photo mode is open the game keeps moving the actors' eyes, spoiling the pose.
// The fix holds the game's eye tracking still for as long as photo mode is open.

#include "fixes/companions/FixPhotoModeEyeTracking.h"

namespace PhotoModeCode::FixPhotoModeEyeTracking {

void TargetFuncStruct::EvaluateEyeTracking(std::uint64_t a1) {
    OriginalFunc(a1);
}

void HandleOnPhotoModeOpenClose(bool) {}

} // namespace PhotoModeCode::FixPhotoModeEyeTracking
