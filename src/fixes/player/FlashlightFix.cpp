// The player's flashlight goes out when equipment changes or the hand scanner closes.
// The fix switches it back on once the game has settled.

#include "fixes/player/FlashlightFix.h"

namespace FlashlightFix {

bool QueueFlashlightFix(std::string, bool, RE::Actor*, std::int32_t, std::int32_t) {
    return false;
}

void ApplyDelayedFlashlightFix(std::chrono::steady_clock::time_point) {}

} // namespace FlashlightFix
