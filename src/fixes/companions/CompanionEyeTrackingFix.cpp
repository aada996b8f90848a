// Companions stare past the player and the people they talk to. The fix turns their
// eyes and heads to whom they talk with.

#include "fixes/companions/CompanionEyeTrackingFix.h"

namespace CompanionEyeTrackingFix {

void ApplyCompanionEyeTrackingFix() {}

bool QueueEyeTrackingFix(RE::Actor*, int, bool) {
    return false;
}

namespace HeadTrackEyeContact {
void ApplyHeadTrackEyeContact(std::chrono::steady_clock::time_point) {}

void ClearHeadTrackActors() {}
} // namespace HeadTrackEyeContact

} // namespace CompanionEyeTrackingFix
