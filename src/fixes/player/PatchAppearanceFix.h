#pragma once

// The game loses the player's facial expression and NPCs' head tracking and make-up
// after loading screens and spacesuit changes. The fix patches their appearance again.

#include <chrono>
#include <cstdint>

namespace RE {
struct Actor;
} // namespace RE

namespace PatchAppearanceFix {

// Patches the actor now (iDelay 0) or queues a request; false when refused.
bool QueuePatchAppearance(RE::Actor* theActor, bool bDoUpdateChargen, bool bDoUpdateFull, bool bDoSkinToneUpdate,
                          std::int32_t iDelay, bool bIgnoreReserved);

// The per-frame step that carries out the appearance requests that are due.
void ApplyDelayedPatchAppearance(std::chrono::steady_clock::time_point now);

// Empties the reserved-actor list, unless another caller is walking it.
void TryToRemoveAllFromPatchAppearanceReserved();

} // namespace PatchAppearanceFix
