#pragma once

// Companions lose their facial expression, and put their spacesuits on and off at the
// wrong moments, when the game decides whether their spacesuit shows. The fix takes
// that decision over for companions.

#include <chrono>
#include <cstdint>
#include <map>

namespace RE {
struct Actor;
} // namespace RE

namespace CompanionFacialExpressionFix {

// What the fix knows of one companion.
struct RegisteredActor {
    bool bSuitShown = false;
    std::chrono::steady_clock::time_point fixQueuedTime{};
    bool bFixPending = false;
    std::chrono::steady_clock::time_point lastFixTime{};
};

inline std::map<RE::Actor*, RegisteredActor> RegisteredActors;
} // namespace CompanionFacialExpressionFix

// When each companion last put on its helmet or backpack by itself.
inline std::map<RE::Actor*, std::chrono::steady_clock::time_point> ActorsRecentlyAutoEquipped;

namespace CompanionFacialExpressionFix {

namespace VFunc {
struct VFuncStruct {
    // Slot 308 of the actor's virtual table.
    static std::uint64_t GetDesiredSpacesuitVisibility(RE::Actor* actor);
    // The entry the slot held before; the game's function is reached through
    // the game-object cache instead.
    static inline std::uintptr_t OriginalFunc = 0;
};
} // namespace VFunc

// False when the slot could not be written.
bool InstallGetDesiredSpacesuitVisibilityVFunc();

} // namespace CompanionFacialExpressionFix
