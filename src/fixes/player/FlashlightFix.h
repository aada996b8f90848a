#pragma once

// The player's flashlight goes out when equipment changes or the hand scanner closes.
// The fix switches it back on once the game has settled.

#include <chrono>
#include <cstdint>
#include <string>

namespace RE {
struct Actor;
} // namespace RE

namespace FlashlightFix {

// Queues a flashlight request for the player; false when refused.
bool QueueFlashlightFix(std::string sCaller, bool bFlag = false, RE::Actor* theActor = nullptr, std::int32_t iDelay = 0,
                        std::int32_t iForcedState = -1);

// The per-frame step that carries out the flashlight requests that are due.
void ApplyDelayedFlashlightFix(std::chrono::steady_clock::time_point now);

} // namespace FlashlightFix
