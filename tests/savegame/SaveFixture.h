#pragma once

// The plugin loaded into the simulated game with the save reader's lines on,
// and the game's save folder and plugin list at hand.

#include "GameFixture.h"
#include "SaveFiles.h"

#include "settings/SettingsVariables.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ktest {

class SaveFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
        bLogging = true;
        bSaveGameCodeLogger = true;
    }

    // The log lines written since the last call.
    std::vector<std::string> NewLines() { return LogMessagesSince(&seen_); }
    void SkipLines() { NewLines(); }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static bool HasPart(const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

  private:
    std::size_t seen_ = 0;
};

} // namespace ktest
