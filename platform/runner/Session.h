#pragma once

// A session of the simulated game after the plugin is loaded: the host's
// data-loaded message, then frames, with console lines typed and menus opened
// and closed along the way, and the world's causes of the game's events done at
// chosen frames.

#include "Happenings.h"

#include <cstdint>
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
    // Run by a script after the first frame, with the console closed.
    std::vector<std::string> scriptLines;
    // Quests (form IDs) whose start-up script waits in a latent call that
    // never returns, from the first frame on.
    std::vector<std::uint32_t> stalledQuests;
    // Done at their frames, before the frame runs, in the order given.
    std::vector<Happening> happenings;
    // Printed, with the message boxes, when the plugin ends the game process
    // during the session.
    std::filesystem::path logFile;
};

void RunSession(const SessionOptions& options);
// Takes note of the console's command entries before the plugin loads, so the
// session can tell the entries the plugin wrote.
void RememberConsoleEntries();

} // namespace runner
