#pragma once

// The hand scanner puts the weapon away, so the player cannot strike or reload while
// scanning. The feature gives two hot keys for that.

#include <chrono>

namespace AnyWeaponInHandscanner {

// The per-frame check of the hand scanner's hot keys.
void EvaluateUseAnyWeaponInHandscannerHotkeys(std::chrono::steady_clock::time_point now);

} // namespace AnyWeaponInHandscanner
