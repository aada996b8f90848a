#pragma once

// The hand scanner stops offering plants and creatures the game reports as known but
// whose reference it never marked scanned. The fix marks them scanned.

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

// The (planet key, base form ID) pairs the fix marked scanned; the game-load
// handler empties it under the lock.
inline std::multimap<std::uint32_t, std::uint32_t> ScannedPlanetResources;
inline std::recursive_mutex ScannedPlanetResourcesLock;

bool IsUnscannedPlanetResource(RE::TESObjectREFR* theRef, bool bFloraOnly);
// The caller holds the lock.
void SetScannedAndTrack(RE::TESObjectREFR* theRef, std::uint32_t baseFormID, std::uint32_t planetKey,
                        bool bSkipTracking);
// After a loading screen: marks the nearby known resources scanned.
void TryToScanNearbyKnownButUnscannedPlanetResources();

} // namespace FixHandscannerMenuUnscannedPlanetResources
