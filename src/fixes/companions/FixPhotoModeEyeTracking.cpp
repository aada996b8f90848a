// While photo mode is open the game keeps moving the actors' eyes, spoiling the pose.
// The fix holds the game's eye tracking still for as long as photo mode is open.

#include "fixes/companions/FixPhotoModeEyeTracking.h"

#include "Helpers/Logging.h"
#include "settings/SettingsVariables.h"

namespace PhotoModeCode::FixPhotoModeEyeTracking {

void TargetFuncStruct::EvaluateEyeTracking(std::uint64_t a1) {
    if (!bFixPhotoModeEyeTracking) {
        OriginalFunc(a1);
        return;
    }
    // A busy lock lets the evaluation run: the game's frame never waits here.
    std::unique_lock lock(PhotoModeMenuOpenMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        OriginalFunc(a1);
        return;
    }
    const bool blocked = bPhotoModeMenuOpen;
    // The game's evaluation runs unlocked, so the menu dispatcher never waits on it.
    lock.unlock();
    if (blocked) {
        LOG_INFO("blocking Eye Tracking update");
        return;
    }
    OriginalFunc(a1);
}

void HandleOnPhotoModeOpenClose(bool bOpening) {
    LOG_INFO("called");
    std::lock_guard lock(PhotoModeMenuOpenMutex);
    bPhotoModeMenuOpen = bOpening;
}

} // namespace PhotoModeCode::FixPhotoModeEyeTracking
