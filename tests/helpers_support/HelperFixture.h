#pragma once

// The plugin loaded into a booted simulated game, with every log line on, for
// tests of the utility library through the game's own functions and layouts.

#include "GameFixture.h"
#include "Forms.h"
#include "World.h"

#include "settings/SettingsVariables.h"
#include "WinServices.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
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
    std::vector<std::string> NewLines() { return LogMessagesSince(&seen_); }
    void SkipLines() { NewLines(); }

    // The values at the very end of a readable page with no access after it,
    // so that a read past the last value faults.
    template <class T> static T* GuardedArray(const std::vector<T>& values) {
        constexpr std::size_t kPage = 0x1000;
        auto* pages =
            static_cast<std::uint8_t*>(VirtualAlloc(nullptr, 2 * kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD previous = 0;
        EXPECT_TRUE(VirtualProtect(pages + kPage, kPage, PAGE_NOACCESS, &previous));
        auto* data = reinterpret_cast<T*>(pages + kPage - values.size() * sizeof(T));
        if (!values.empty()) {
            std::memcpy(static_cast<void*>(data), values.data(), values.size() * sizeof(T));
        }
        return data;
    }

    static std::string Hex(const void* p) {
        std::string text = fmt::format("{:X}", reinterpret_cast<std::uintptr_t>(p));
        return text;
    }

  private:
    std::size_t seen_ = 0;
};

} // namespace ktest
