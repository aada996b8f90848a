#pragma once

// While photo mode is open the game keeps moving the actors' eyes, spoiling the pose.
// The fix holds the game's eye tracking still for as long as photo mode is open.

#include <cstdint>
#include <mutex>

namespace PhotoModeCode::FixPhotoModeEyeTracking {

// Whether "PhotoModeMenu" is open, as last reported; written under the mutex.
inline bool bPhotoModeMenuOpen = false;
inline std::recursive_mutex PhotoModeMenuOpenMutex;

struct TargetFuncStruct {
    static void EvaluateEyeTracking(std::uint64_t a1);
    static inline decltype(&EvaluateEyeTracking) OriginalFunc = nullptr;
};

// Photo mode opened (true) or closed.
void HandleOnPhotoModeOpenClose(bool bOpening);
} // namespace PhotoModeCode::FixPhotoModeEyeTracking
