#pragma once

// The guard that holds the periodic fixes still while the game shows its
// credits or a video, for ten seconds after the credits menu opened or closed,
// or while a game object they rely on is missing; and the plugin's one
// conversion from two time points to whole milliseconds.

#include "core/RelaxedAtomic.h"

#include <chrono>
#include <cstdint>

// ---- state flags ----
extern bool bGameDataLoaded;
// Read by hooks on the game's other threads: relaxed atomics.
extern RelaxedAtomic<bool> bIsGameWorldBeingRendered;
extern bool bSaveLoadedOnce;
// The guard's answer of this frame.
extern bool bUnityInProcess;
extern RelaxedAtomic<bool> bFaderMenuOpen;

// When "EndGameCreditsMenu" last opened or closed; the clock's epoch until then.
extern std::chrono::steady_clock::time_point LastEndGameCreditsMenuOpenCloseTime;

// (later - earlier) in whole milliseconds, truncated toward zero.
std::int64_t GetElapsedMilliseconds(std::chrono::steady_clock::time_point earlier,
                                    std::chrono::steady_clock::time_point later);

bool IsRequiredTimeHasElapsedSinceLastEndGameCreditsMenuOpenClose(std::chrono::steady_clock::time_point now);

// True when the fixes must stand still now.
bool UnityInProcess(std::chrono::steady_clock::time_point now);
