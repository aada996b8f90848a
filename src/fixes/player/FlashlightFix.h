#pragma once

// The player's flashlight goes out when equipment changes or the hand scanner closes.
// The fix switches it back on once the game has settled.

#include <chrono>

namespace FlashlightFix {

// The per-frame step that carries out the flashlight requests that are due.
void ApplyDelayedFlashlightFix(std::chrono::steady_clock::time_point now);

} // namespace FlashlightFix
