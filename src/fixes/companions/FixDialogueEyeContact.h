#pragma once

// Actors in dialogue look away from the one they speak to. The fix keeps the
// speakers' eyes on each other.

#include <chrono>

namespace FixDialogueEyeContact {

// The per-frame step of the dialogue eye contact.
void UpdateEyeTrack(std::chrono::steady_clock::time_point now);

} // namespace FixDialogueEyeContact
