#pragma once

// Fast travel to a place in the area already loaded still shows a loading screen.
// The feature moves the player and the teammates there directly.

#include <cstdint>

namespace RE {
struct PlayerCharacter;
} // namespace RE

namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea {

struct TargetFuncStruct {
    static std::uint64_t FastTravelFuncMonocleMenu(RE::PlayerCharacter* player, std::uint32_t markerHandle,
                                                   std::uint8_t a3, std::uint8_t a4, std::uint8_t a5);
    static std::uint64_t FastTravelFuncSurfaceMapMenu(RE::PlayerCharacter* player, std::uint32_t markerHandle,
                                                      std::uint8_t a3, std::uint8_t a4, std::uint8_t a5);
    static inline decltype(&FastTravelFuncMonocleMenu) OriginalFunc = nullptr;
};
} // namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea
