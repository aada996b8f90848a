#pragma once

// The runner's table of the game's code sites that the plugin changed at load,
// read from the simulated image, and the settings of a run with every fix on.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace runner {

// The bytes of every install site, read before the plugin loads.
std::vector<std::vector<std::uint8_t>> ReadInstallSites();
// One line per site whose bytes differ now: block, kind, "Starfield.exe + 0x...",
// the bytes before and after. Returns how many sites changed.
int PrintChangedSites(const std::vector<std::vector<std::uint8_t>>& before, std::ostream& out);

// The settings text with every fix and option switched on: each boolean key of
// the given text, and every key the install pass reads. The compatibility
// mode, which holds one hook back, and the debugging and logger keys stay off.
std::string AllOnSettings(const std::string& text);

} // namespace runner
