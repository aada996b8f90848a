#pragma once

// The plugin loaded into a booted simulated game, with every log line on, for
// tests of the utility library through the game's own functions and layouts.

#include "GameFixture.h"
#include "Forms.h"
#include "World.h"

#include "settings/SettingsVariables.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ktest {

class HelperFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
        bLogging = true;
        bDebugLogging = true;
    }

    // The log lines written since the last call.
    std::vector<std::string> NewLines() {
        const auto all = LogMessages();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())),
                                       all.end());
        seen_ = all.size();
        return fresh;
    }
    void SkipLines() { NewLines(); }

    static std::string Hex(const void* p) {
        std::string text = fmt::format("{:X}", reinterpret_cast<std::uintptr_t>(p));
        return text;
    }

  private:
    std::size_t seen_ = 0;
};

} // namespace ktest
