#pragma once

// The game loses the player's facial expression and NPCs' head tracking and make-up
// after loading screens and spacesuit changes. The fix patches their appearance again.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Set while an operation works on the reserved list. Taken by an exchange,
// since the script engine's thread reaches the list too: whoever finds it set
// gives up instead of waiting.
extern std::atomic<bool> ReservedLock;

namespace RE {
struct Actor;
} // namespace RE

namespace PatchAppearanceFix {

struct PatchAppearanceRequest {
    std::int32_t iDelay = 0; // milliseconds, counted from queuedTime
    bool bDoUpdateFull = false;
    bool bDoUpdateChargen = false;
    bool bDoSkinToneUpdate = false;
    std::chrono::steady_clock::time_point queuedTime{};
    RE::Actor* theActor = nullptr;
    // The actor's handle when queued: a load may free the actor while the
    // request waits, and then the handle no longer names it.
    std::uint32_t handle = 0;
};

// In queueing order. The script engine's thread appends while the frame step
// erases, so both hold the lock; it is recursive because a patch may reach
// the game's spacesuit code, whose hook queues again.
extern std::vector<std::unique_ptr<PatchAppearanceRequest>> PatchAppearanceRequests;
extern std::recursive_mutex PatchAppearanceRequestsLock;

// Patches the actor now (iDelay 0) or queues a request; false when refused.
bool QueuePatchAppearance(RE::Actor* theActor, bool bDoUpdateChargen, bool bDoUpdateFull, bool bDoSkinToneUpdate,
                          std::int32_t iDelay, bool bIgnoreReserved);

// The patch itself, for an actor that passed QueuePatchAppearance's checks;
// releases the actor's reservation at its end.
void PatchAppearanceInternal(RE::Actor* theActor, bool bDoUpdateChargen, bool bDoUpdateFull, bool bDoSkinToneUpdate,
                             std::int32_t iSkinToneIndex);

// The actors whose appearance patch is under way, by form ID, in the order
// they were added; each at most once, never 0.
extern std::vector<std::uint32_t> PatchAppearanceReserved;

void TryToAddToPatchAppearanceReserved(std::uint32_t actorFormID);
void TryToRemoveFromPatchAppearanceReserved(std::uint32_t actorFormID);
void TryToRemoveAllFromPatchAppearanceReserved();
// False for 0 and while the list is busy.
bool IsPatchAppearanceReserved(std::uint32_t actorFormID);

// The per-frame step that carries out the appearance requests that are due.
void ApplyDelayedPatchAppearance(std::chrono::steady_clock::time_point now);

} // namespace PatchAppearanceFix
