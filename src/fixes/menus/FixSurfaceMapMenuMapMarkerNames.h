#pragma once

// The surface map shows the map markers without their names. The fix has the map
// show each marker's name.

namespace FixSurfaceMapMenuMapMarkerNames {

// Applies or reverts the patch to match its setting (bApply is not read).
void ApplyPatch(bool bApply);

} // namespace FixSurfaceMapMenuMapMarkerNames
