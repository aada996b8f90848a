#pragma once

// The data menu shows neither the game's date nor how fast time passes on the planet.
// The option writes both into the data menu's clock.

namespace DataMenuShowGameDateAndPlanetTimescale {

// Writes the game date and the planet's time scale into the open data menu.
void ApplyOverrideGameDate();

} // namespace DataMenuShowGameDateAndPlanetTimescale
