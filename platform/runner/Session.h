#pragma once

// A session of the simulated game after the plugin is loaded: the host's
// data-loaded message, then frames, with console lines typed and menus opened
// and closed along the way.

#include <filesystem>
#include <string>
#include <vector>

namespace runner {

struct SessionOptions {
    int frames = 60;
    // Typed into the console after the first frame, in order.
    std::vector<std::string> consoleLines;
    // Opened a third of the way through the frames, closed at two thirds. A
    // path "Outer/Inner" opens both; the inner one closes half way.
    std::vector<std::string> menus;
    // Printed, with the message boxes, when the plugin ends the game process
    // during the session.
    std::filesystem::path logFile;
};

void RunSession(const SessionOptions& options);

} // namespace runner
