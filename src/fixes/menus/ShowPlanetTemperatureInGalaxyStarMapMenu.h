#pragma once

// The star map describes a planet's temperature only by a word. The feature shows the
// planet's temperature in degrees instead, optionally after the game's word.

#include <cstdint>

namespace RE {
struct BGSKeyword;
} // namespace RE

namespace ShowPlanetTemperatureInGalaxyStarMapMenu {

struct TargetFuncStruct {
    static RE::BGSKeyword* TargetFunc(std::uint32_t planetFormID, std::uint32_t a2);
    static bool TargetFunc2(std::uint32_t* target, const char* text, std::uint64_t a3);
    static inline decltype(&TargetFunc) OriginalFuncTargetFunc = nullptr;
    static inline decltype(&TargetFunc2) OriginalFuncTargetFunc2 = nullptr;
};
} // namespace ShowPlanetTemperatureInGalaxyStarMapMenu
