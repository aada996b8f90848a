#pragma once

// Route plotting on the simulated game's star map: the player picks a
// destination system, and the game's route calculation (173763) checks the
// jump in order: within the grav drive's range (its code at +0x9F6), fuel
// enough (+0x751), every system on the way charted (+0x6E6). A check that
// fails gives the code its site loads; 0 lets the route be flown.

#include <cstdint>
#include <string>

namespace game::starmap {

inline constexpr std::uint64_t kCalcPlotRouteResultId = 173763;

// What the route calculation reads: the jump and what the ship has for it.
struct RoutePlan {
    float distance = 0.0F;   // light years to the destination
    float jumpRange = 0.0F;  // the grav drive's range
    float fuelNeeded = 0.0F; // the fuel the jump takes
    float fuel = 0.0F;       // the fuel aboard
    bool charted = true;     // every system on the way charted
};

struct Plot {
    std::uint32_t code = 0; // the calculation's result (0: the route can be flown)
    bool plotted = false;   // the star map shows the route, so the ship may jump
};

// The player plots a route to the destination on the star map.
Plot PlotRoute(const std::string& destination, const RoutePlan& plan);
// The destination of the route the star map shows (empty: none).
std::string PlottedRoute();

} // namespace game::starmap
