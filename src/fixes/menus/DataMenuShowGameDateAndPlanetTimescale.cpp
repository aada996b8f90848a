// The data menu's clock shows neither the game's date nor how fast the
// planet's day runs. The option takes the game's own fill of those texts out
// of its code.

#include "fixes/menus/DataMenuShowGameDateAndPlanetTimescale.h"

namespace DataMenuShowGameDateAndPlanetTimescale {

// Nothing writes the texts yet: with the option on, the data menu's clock
// texts stay as the menu has them.
void ApplyOverrideGameDate() {}

} // namespace DataMenuShowGameDateAndPlanetTimescale
