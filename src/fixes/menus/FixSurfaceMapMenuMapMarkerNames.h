#pragma once

// The surface map shows a marker's name only in cases where the game's test
// of it is backwards. The fix turns the test around in the game's code, and
// can turn it back when a settings reload at game load switches it off.

namespace FixSurfaceMapMenuMapMarkerNames {

// Whether the plugin believes its bytes are in the game's code.
extern bool bPreviouslyApplied;

// Makes the game's code match bFixSurfaceMapMenuMapMarkerNames; the argument is
// not read.
void ApplyPatch(bool bApply);

} // namespace FixSurfaceMapMenuMapMarkerNames
