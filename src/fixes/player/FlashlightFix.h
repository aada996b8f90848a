#pragma once

// The player's flashlight goes out when equipment changes or the hand scanner closes.
// The fix switches it back on once the game has settled.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace RE {
struct Actor;
} // namespace RE

namespace FlashlightFix {

struct FlashlightRequest {
    std::int32_t requiredTime = 0; // milliseconds the request waits
    std::chrono::steady_clock::time_point queuedTime{};
    std::int32_t forcedState = 0; // -1: the game's current state; 1: on
    RE::Actor* theActor = nullptr;
};

// In queueing order; holds at most one usable request, the player's.
extern std::vector<std::unique_ptr<FlashlightRequest>> FlashlightRequests;

// Queues, or restarts the wait of, the player's request. Only sCaller is read:
// every request is the player's, with iFlashlightCheckTime and the game's state.
bool QueueFlashlightFix(std::string sCaller, bool bFlag = false, RE::Actor* theActor = nullptr,
                        std::int32_t requiredTime = 0, std::int32_t forcedState = -1);

// The per-frame step that carries out the flashlight requests that are due.
void ApplyDelayedFlashlightFix(std::chrono::steady_clock::time_point now);

} // namespace FlashlightFix
