#pragma once

// A location keeps the level it got at the first visit, however strong the player has
// grown. The option has the game calculate the location's level anew on every visit.

#include <cstdint>

namespace RE {
struct BGSLocation;
} // namespace RE

namespace RecalculateLocationLevelAlways {

struct TargetFuncStruct {
    static void CalculateLocationLevelNative(std::uint64_t location);
    static inline decltype(&CalculateLocationLevelNative) OriginalFunc = nullptr;
};

// True when it set the location's level anew.
bool CalculateLocationLevel(RE::BGSLocation* theLocation);
} // namespace RecalculateLocationLevelAlways
