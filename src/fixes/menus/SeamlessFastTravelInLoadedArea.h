#pragma once

// Fast travel to a place in the area already loaded still shows a loading screen.
// The feature moves the player and the teammates there directly.

#include <cstdint>
#include <vector>

namespace RE {
struct Actor;
struct PlayerCharacter;
struct TESObjectREFR;
} // namespace RE

namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea {

// True when the player was moved; false lets the game's own fast travel run.
bool SeamlessFastTravel(RE::PlayerCharacter* player, std::uint32_t targetMapMarkerHandle, bool fromMonocle);
// Whether the target lies in the area loaded around the player.
bool CanBeMovedToWithoutLoadScreen(RE::PlayerCharacter* player, RE::TESObjectREFR* target);
// Places the teammate behind the player; the second argument is not read.
void TeleportCompanion(RE::Actor* companion, RE::Actor* playerActor, bool randomOffset);

struct TargetFuncStruct {
    static std::uint64_t FastTravelFuncMonocleMenu(RE::PlayerCharacter* player, std::uint32_t markerHandle,
                                                   std::uint8_t a3, std::uint8_t a4, std::uint8_t a5);
    static std::uint64_t FastTravelFuncSurfaceMapMenu(RE::PlayerCharacter* player, std::uint32_t markerHandle,
                                                      std::uint8_t a3, std::uint8_t a4, std::uint8_t a5);
    static inline decltype(&FastTravelFuncMonocleMenu) OriginalFunc = nullptr;
};
} // namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea
