// The star map's route plotting: the game's route calculation decides, and
// the map shows only a route it let through.

#include "StarMapRoutes.h"

#include "Game.h"

#include <mutex>

namespace game::starmap {

namespace {

std::string& Shown() {
    static std::string destination;
    return destination;
}

} // namespace

Plot PlotRoute(const std::string& destination, const RoutePlan& plan) {
    using Fn = std::uint32_t (*)(const RoutePlan*);
    Plot plot;
    plot.code = reinterpret_cast<Fn>(Address(kCalcPlotRouteResultId))(&plan);
    plot.plotted = plot.code == 0;
    std::lock_guard lock(WorldMutex());
    Shown() = plot.plotted ? destination : std::string();
    return plot;
}

std::string PlottedRoute() {
    std::lock_guard lock(WorldMutex());
    return Shown();
}

} // namespace game::starmap
