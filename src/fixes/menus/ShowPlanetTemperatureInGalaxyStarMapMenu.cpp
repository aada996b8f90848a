// The star map describes a planet's temperature only by a word. The feature shows the
// planet's temperature in degrees instead, optionally after the game's word.

#include "fixes/menus/ShowPlanetTemperatureInGalaxyStarMapMenu.h"

namespace ShowPlanetTemperatureInGalaxyStarMapMenu {

RE::BGSKeyword* TargetFuncStruct::TargetFunc(std::uint32_t planetFormID, std::uint32_t a2) {
    return OriginalFuncTargetFunc(planetFormID, a2);
}

bool TargetFuncStruct::TargetFunc2(std::uint32_t* target, const char* text, std::uint64_t a3) {
    return OriginalFuncTargetFunc2(target, text, a3);
}

} // namespace ShowPlanetTemperatureInGalaxyStarMapMenu
