#pragma once

// Companions stare past the player and the people they talk to. The fix turns their
// eyes and heads to whom they talk with.

#include <chrono>

namespace RE {
struct Actor;
} // namespace RE

namespace CompanionEyeTrackingFix {

// The per-frame step of the companions' eye tracking.
void ApplyCompanionEyeTrackingFix();

// Queues the companion for the given phase (1 or 2); false when refused.
bool QueueEyeTrackingFix(RE::Actor* theActor, int iPendingAction, bool bUpdated);

namespace HeadTrackEyeContact {
// When the last loading screen closed; the scan waits a while after it.
inline std::chrono::steady_clock::time_point LoadingMenuTime{};

// The per-frame step of the head-track eye contact.
void ApplyHeadTrackEyeContact(std::chrono::steady_clock::time_point now);
// Forgets every listed head-track actor.
void ClearHeadTrackActors();
} // namespace HeadTrackEyeContact

} // namespace CompanionEyeTrackingFix
