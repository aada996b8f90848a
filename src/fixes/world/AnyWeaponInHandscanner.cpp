// The hand scanner puts the weapon away, so the player cannot strike or reload while
// scanning. The feature gives two hot keys for that.

#include "fixes/world/AnyWeaponInHandscanner.h"

namespace AnyWeaponInHandscanner {

void EvaluateUseAnyWeaponInHandscannerHotkeys(std::chrono::steady_clock::time_point) {}

} // namespace AnyWeaponInHandscanner
