#pragma once

// While photo mode is open the game keeps moving the actors' eyes, spoiling the pose.
// The fix holds the game's eye tracking still for as long as photo mode is open.

#include <cstdint>

namespace PhotoModeCode::FixPhotoModeEyeTracking {

struct TargetFuncStruct {
    static void EvaluateEyeTracking(std::uint64_t a1);
    static inline decltype(&EvaluateEyeTracking) OriginalFunc = nullptr;
};

// Photo mode opened (true) or closed.
void HandleOnPhotoModeOpenClose(bool bOpening);
} // namespace PhotoModeCode::FixPhotoModeEyeTracking
