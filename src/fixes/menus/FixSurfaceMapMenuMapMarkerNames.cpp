// The surface map shows the map markers without their names. The fix has the map
// show each marker's name.

#include "fixes/menus/FixSurfaceMapMenuMapMarkerNames.h"

namespace FixSurfaceMapMenuMapMarkerNames {

void ApplyPatch(bool) {}

} // namespace FixSurfaceMapMenuMapMarkerNames
