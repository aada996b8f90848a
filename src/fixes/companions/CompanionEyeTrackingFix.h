#pragma once

// Companions stare past the player and the people they talk to. The fix turns their
// eyes and heads to whom they talk with.

#include <chrono>

namespace CompanionEyeTrackingFix {

// The per-frame step of the companions' eye tracking.
void ApplyCompanionEyeTrackingFix();

namespace HeadTrackEyeContact {
// The per-frame step of the head-track eye contact.
void ApplyHeadTrackEyeContact(std::chrono::steady_clock::time_point now);
} // namespace HeadTrackEyeContact

} // namespace CompanionEyeTrackingFix
