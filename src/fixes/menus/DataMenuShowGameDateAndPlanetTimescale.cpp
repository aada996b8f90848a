// The data menu shows neither the game's date nor how fast time passes on the planet.
// The option writes both into the data menu's clock.

#include "fixes/menus/DataMenuShowGameDateAndPlanetTimescale.h"

namespace DataMenuShowGameDateAndPlanetTimescale {

void ApplyOverrideGameDate() {}

} // namespace DataMenuShowGameDateAndPlanetTimescale
