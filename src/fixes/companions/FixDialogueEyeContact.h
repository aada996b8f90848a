#pragma once

// Actors in dialogue look away from the one they speak to. The fix keeps the
// speakers' eyes on each other.

#include <chrono>
#include <cstdint>
#include <vector>

namespace RE {
struct Actor;
} // namespace RE

namespace FixDialogueEyeContact {

// One actor in dialogue whose eyes the fix keeps on its target.
struct EyeTrackEntry {
    RE::Actor* actor = nullptr;
    std::uint32_t actorHandle = 0;
    std::uint32_t eyeTrackHandle = 0;
    RE::Actor* targetActor = nullptr;
    std::uint32_t targetActorHandle = 0;
    std::int32_t iTransitionTimeStart = 0;
    std::int32_t iTransitionTimeFinish = 0;
    bool bNew = true;
    std::chrono::steady_clock::time_point lastInDialogueTime{};
};

inline std::vector<EyeTrackEntry> EyeTrackEntries;
// A barter or container menu closed since the step last ran.
inline bool bBarterOrContainerMenuOpened = false;

// 0 for an entry still to be followed, else the first reason it is not (1 to 5).
std::int32_t IsDialogueEyeTrackEntryValid(const EyeTrackEntry* entry);

// The per-frame step of the dialogue eye contact.
void UpdateEyeTrack(std::chrono::steady_clock::time_point now);

} // namespace FixDialogueEyeContact
