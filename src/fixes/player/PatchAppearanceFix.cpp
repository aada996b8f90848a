// The game loses the player's facial expression and NPCs' head tracking and make-up
// after loading screens and spacesuit changes. The fix patches their appearance again.

#include "fixes/player/PatchAppearanceFix.h"

namespace PatchAppearanceFix {

bool QueuePatchAppearance(RE::Actor*, bool, bool, bool, std::int32_t, bool) {
    return false;
}

void ApplyDelayedPatchAppearance(std::chrono::steady_clock::time_point) {}

void TryToRemoveAllFromPatchAppearanceReserved() {}

} // namespace PatchAppearanceFix
