#pragma once

// The game loses the player's facial expression and NPCs' head tracking and make-up
// after loading screens and spacesuit changes. The fix patches their appearance again.

#include <chrono>

namespace PatchAppearanceFix {

// The per-frame step that carries out the appearance requests that are due.
void ApplyDelayedPatchAppearance(std::chrono::steady_clock::time_point now);

} // namespace PatchAppearanceFix
