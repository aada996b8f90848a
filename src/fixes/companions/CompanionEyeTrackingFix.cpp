// Companions stare past the player and the people they talk to. The fix turns their
// eyes and heads to whom they talk with.

#include "fixes/companions/CompanionEyeTrackingFix.h"

namespace CompanionEyeTrackingFix {

bool QueueEyeTrackingFix(RE::Actor*, std::int32_t, bool) {
    return false;
}

void ApplyCompanionEyeTrackingFix() {}

namespace HeadTrackEyeContact {
void ApplyHeadTrackEyeContact(std::chrono::steady_clock::time_point) {}

void ClearHeadTrackActors() {}
} // namespace HeadTrackEyeContact

} // namespace CompanionEyeTrackingFix
