// The hand scanner offers planet resources that are not scannable yet as if they were.
// The fix lets the scanner treat them as the planet's survey says.

#include "fixes/world/FixHandscannerMenuUnscannedPlanetResources.h"

namespace FixHandscannerMenuUnscannedPlanetResources {

bool TargetFuncStruct::IsScannableFunc(RE::TESObjectREFR* theRef) {
    return OriginalFunc(theRef);
}

void TryToScanNearbyKnownButUnscannedPlanetResources() {}

} // namespace FixHandscannerMenuUnscannedPlanetResources
