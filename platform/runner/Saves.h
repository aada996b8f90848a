#pragma once

// The runner's saves and load order: the default saves and plugin list it
// writes into a game folder, the plugins its game has loaded, the selection of
// a save in the load menu, and the diagnostic reports the plugin wrote.

#include <filesystem>
#include <string>

namespace runner {

// Writes the default saves and Plugins.txt where the game folder has none, and
// gives the game its load order: the official masters, a small, a medium and
// an overriding plugin. After boot, before the plugin loads.
std::string SetUpSaveGames();

// Why the save (a name with or without ".sfs") cannot be selected: empty when
// the save folder has it. After SetUpSaveGames.
std::string MissingSave(const std::string& name);

// Selects the save (a name with or without ".sfs") in the load menu, loads it,
// confirms a box the game shows, and prints what the game did.
void SelectSave(const std::string& name);

// The report files in Data\SFSE and the plugin's console lines about them.
void PrintReports(const std::filesystem::path& gameDir);

} // namespace runner
