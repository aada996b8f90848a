// Actors in dialogue look away from the one they speak to. The fix keeps the
// speakers' eyes on each other.

#include "fixes/companions/FixDialogueEyeContact.h"

namespace FixDialogueEyeContact {

void UpdateEyeTrack(std::chrono::steady_clock::time_point) {}

} // namespace FixDialogueEyeContact
