// Fast travel to a place in the area already loaded still shows a loading screen.
// The feature moves the player and the teammates there directly.

#include "fixes/menus/SeamlessFastTravelInLoadedArea.h"

namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea {

std::uint64_t TargetFuncStruct::FastTravelFuncMonocleMenu(RE::PlayerCharacter* player, std::uint32_t markerHandle,
                                                          std::uint8_t a3, std::uint8_t a4, std::uint8_t a5) {
    return OriginalFunc(player, markerHandle, a3, a4, a5);
}

std::uint64_t TargetFuncStruct::FastTravelFuncSurfaceMapMenu(RE::PlayerCharacter* player, std::uint32_t markerHandle,
                                                             std::uint8_t a3, std::uint8_t a4, std::uint8_t a5) {
    return OriginalFunc(player, markerHandle, a3, a4, a5);
}

} // namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea
