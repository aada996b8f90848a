#pragma once

// The hand scanner offers planet resources that are not scannable yet as if they were.
// The fix lets the scanner treat them as the planet's survey says.

#include <cstdint>
#include <map>
#include <mutex>

namespace RE {
struct TESObjectREFR;
} // namespace RE

namespace FixHandscannerMenuUnscannedPlanetResources {

struct TargetFuncStruct {
    static bool IsScannableFunc(RE::TESObjectREFR* theRef);
    static inline decltype(&IsScannableFunc) OriginalFunc = nullptr;
};

// The references the fix marked scanned, and the lock over them.
inline std::map<std::uint32_t, std::uint32_t> ScannedReferences;
inline std::recursive_mutex ScannedReferencesLock;

// Marks the known planet resources around the player that the game does not count as scanned.
void TryToScanNearbyKnownButUnscannedPlanetResources();
} // namespace FixHandscannerMenuUnscannedPlanetResources
