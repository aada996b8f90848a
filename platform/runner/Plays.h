#pragma once

// Scenes the runner plays after its session, each printing what the player
// sees: a grav jump of the home ship with its fades, fast travel to a near or
// a distant marker from the hand scanner or the surface map, and the star
// map's panel of a planet.

#include <ostream>
#include <string>
#include <vector>

namespace runner {

// The names the runner's --play option takes.
const std::vector<std::string>& PlayNames();
bool IsPlay(const std::string& name);
void RunPlays(const std::vector<std::string>& plays, std::ostream& out);

} // namespace runner
