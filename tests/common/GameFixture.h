#pragma once

// A fresh game folder, a fresh simulated game and the plugin loaded into it
// through the host, as in the game. One per test process.

#include "Game.h"
#include "Host.h"
#include "KWinControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern "C" bool SFSEPlugin_Load(const SFSE::LoadInterface* loadInterface);

namespace ktest {

// The plugin as the test program links it.
host::PluginModule LinkedPlugin();

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the game folder (relative path, '/' separators).
    void WriteGameFile(const std::string& relative, const std::string& content);
    // Writes Data/SFSE/Plugins/<name> with the given text.
    void WriteSettings(const std::string& fileName, const std::string& content);

    // Boots the simulated game in the game folder (once per test process).
    void BootGame(game::BootOptions options = {});
    // Boots when needed, then loads the plugin through the host.
    host::LoadReport LoadPlugin(const host::Options& options = {});

    std::filesystem::path LogPath() const;
    std::string LogText() const;
    // The log's lines without the time stamp, logger and location prefix:
    // "[level] message".
    std::vector<std::string> LogMessages() const;
    bool LogHas(const std::string& message) const;
    // The messages written since *seen, which then counts them all.
    std::vector<std::string> LogMessagesSince(std::size_t* seen) const;

    std::filesystem::path gameDir_;

  private:
    std::filesystem::path previousDir_;
    // The folder belongs to the process that started this one (a death test's).
    bool sharedDir_ = false;
};

// Waits in real time, up to 10 s, until the condition holds (a worker of the
// plugin runs on its own thread); false when it never did.
template <class Condition> bool WaitFor(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// "[level] text" for each line of a log written with the kit's pattern.
std::vector<std::string> ParseLogMessages(const std::string& text);

} // namespace ktest
