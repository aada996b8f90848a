#pragma once

// Companions stare past the player and the people they talk to. The fix turns their
// eyes and heads to whom they talk with.

#include <chrono>
#include <cstdint>
#include <vector>

namespace RE {
struct Actor;
} // namespace RE

namespace CompanionEyeTrackingFix {

// A companion waiting for its eye tracking to be repaired.
struct QueuedCompanion {
    bool bUpdated = false;
    std::int32_t ticks = 0;
    std::int32_t pendingQueueAction = 0;
    std::chrono::steady_clock::time_point addedToQueueTime{};
    RE::Actor* actor = nullptr;
    // The actor's reference handle when it was queued: a temporary follower
    // may be deleted while it waits, and only the handle tells.
    std::uint32_t actorHandle = 0;
};

inline std::vector<QueuedCompanion> QueuedCompanions;
inline std::int32_t TickCount = 0;

// Adds a request; false when it refuses.
bool QueueEyeTrackingFix(RE::Actor* theActor, std::int32_t pendingQueueAction, bool bUpdated);

// The per-frame step of the companions' eye tracking.
void ApplyCompanionEyeTrackingFix();

namespace HeadTrackEyeContact {
// A companion whose eyes the fix points at the player now and then.
struct HeadTrackActor {
    RE::Actor* actor = nullptr;
    // The handle word when listed: it tells a deleted actor, or an object that
    // now stands for another reference, before anything else is read.
    std::uint32_t actorHandle = 0;
    bool bFirstPass = true;
    bool bHadDetectionLOS = false;
    std::int32_t iSetEyeTrackCalls = 0;
    std::chrono::steady_clock::time_point lastSetEyeTargetTime{};
    std::int64_t coolingOffTime = 0;
};

inline std::vector<HeadTrackActor> HeadTrackActors;
// When the last pass ran.
inline std::chrono::steady_clock::time_point LastScanTime{};
// When the last loading screen closed; the scan waits a while after it.
inline std::chrono::steady_clock::time_point LoadingMenuTime{};

// 1 for an entry still worth its eye contact, else the reason it is not (0 to -6).
int IsHeadTrackCandidate(const HeadTrackActor& entry);

// The per-frame step of the head-track eye contact.
void ApplyHeadTrackEyeContact(std::chrono::steady_clock::time_point now);
// Forgets every listed head-track actor.
void ClearHeadTrackActors();
} // namespace HeadTrackEyeContact

} // namespace CompanionEyeTrackingFix
