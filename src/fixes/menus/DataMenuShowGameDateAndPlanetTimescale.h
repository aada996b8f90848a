#pragma once

// The data menu's clock shows neither the game's date nor how fast the
// planet's day runs. The option takes the game's own fill of those texts out
// of its code.

namespace DataMenuShowGameDateAndPlanetTimescale {

void ApplyOverrideGameDate();

} // namespace DataMenuShowGameDateAndPlanetTimescale
