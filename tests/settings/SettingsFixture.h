#pragma once

// The plugin loaded into the simulated game with the settings files a test
// writes, and the settings log read back as the player would read it.

#include "GameFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace ktest {

class SettingsFixture : public GameFixture {
  protected:
    // Loads the plugin: its first reading of the settings files.
    void LoadWithSettings();
    // Reads the settings files again, as a game load does when so configured.
    void Reload();

    // Writes (or, for nullopt, removes) Data/SFSE/Plugins/<name>.
    void SetSettingsFile(const std::string& fileName, const std::optional<std::string>& content);

    // The log messages ("[level] [Function] text") written since the last
    // LoadWithSettings or Reload began.
    std::vector<std::string> NewMessages() const;
    // The lines of the last settings log block among them, header and footer
    // included, without the "[info] [ReloadSettings] " prefix.
    std::vector<std::string> NewBlock() const;
    // The value text of one key in that block, or "(missing)".
    std::string BlockValue(const std::string& key) const;

  private:
    std::size_t mark_ = 0;
};

// "[Settings]" and one "key=value" line per pair.
std::string SettingsText(const std::vector<std::pair<std::string, std::string>>& keys);

} // namespace ktest
