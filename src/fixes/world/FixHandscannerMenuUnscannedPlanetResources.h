#pragma once

// The hand scanner offers planet resources that are not scannable yet as if they were.
// The fix lets the scanner treat them as the planet's survey says.

#include <cstdint>

namespace RE {
struct TESObjectREFR;
} // namespace RE

namespace FixHandscannerMenuUnscannedPlanetResources {

struct TargetFuncStruct {
    static bool IsScannableFunc(RE::TESObjectREFR* theRef);
    static inline decltype(&IsScannableFunc) OriginalFunc = nullptr;
};

// Marks the known planet resources around the player that the game does not count as scanned.
void TryToScanNearbyKnownButUnscannedPlanetResources();
} // namespace FixHandscannerMenuUnscannedPlanetResources
