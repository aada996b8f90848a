// The settings log block, the shipped default settings file, and the runner
// that places it into a game folder.

#include "DefaultSettingsLog.h"
#include "SettingsFixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using ktest::SettingsFixture;

// A file that cannot be opened gives an empty string, not an error, so a caller that needs the
// file must check for that. Binary mode keeps every byte, so comparisons of whole files are exact.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> DefaultBlock() {
    return {kDefaultSettingsLog.begin(), kDefaultSettingsLog.end()};
}

TEST_F(SettingsFixture, WithoutSettingsFilesTheLogShowsEveryDefault) {
    LoadWithSettings();
    EXPECT_EQ(NewBlock(), DefaultBlock());
}

TEST_F(SettingsFixture, ShippedSettingsFileHoldsEveryKeyOnceAtItsDefault) {
    const std::string shipped = ReadText(std::filesystem::path(KORRELIND_DIST_DIR) / "Korrelind.ini");
    ASSERT_FALSE(shipped.empty());

    std::map<std::string, int> keys;
    std::vector<std::string> sections;
    std::istringstream lines(shipped);
    std::string line;
    while (std::getline(lines, line)) {
        // The text was read in binary, so with CRLF line ends a blank line would still hold a
        // carriage return and be counted as a key.
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            sections.push_back(line);
            continue;
        }
        // A key written twice counts 2 and fails against the map of ones below. A line without '='
        // goes in whole and shows up as an unexpected key.
        ++keys[line.substr(0, line.find('='))];
    }
    EXPECT_THAT(sections, ::testing::ElementsAre("[Settings]"));
    std::map<std::string, int> expected;
    // The first and last lines frame the block and hold no key. The bound i + 1 < size cannot wrap
    // below zero on an empty block.
    for (std::size_t i = 1; i + 1 < kDefaultSettingsLog.size(); ++i) {
        const std::string_view entry = kDefaultSettingsLog[i];
        expected[std::string(entry.substr(0, entry.find(" = ")))] = 1;
    }
    EXPECT_EQ(keys, expected);

    // The key count ignores values, so the shipped text is also loaded and must log the same block
    // as no file at all.
    WriteSettings("Korrelind.ini", shipped);
    LoadWithSettings();
    EXPECT_EQ(NewBlock(), DefaultBlock());
}

// ---- through the runner ----

std::string RunRunner(const std::filesystem::path& gameDir) {
    const auto output = gameDir.parent_path() / (gameDir.filename().string() + ".out");
    const std::string command = std::string("\"") + KORRELIND_RUNNER + "\" --frames 1 --game-dir \"" +
                                gameDir.string() + "\" > \"" + output.string() + "\" 2>&1";
    // EXPECT, because ASSERT cannot be used in a function that returns a value; a failed run
    // prints its captured output.
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadText(output);
    return ReadText(output);
}

TEST_F(SettingsFixture, RunnerPlacesTheDefaultFileAndKeepsAGameFoldersOwn) {
    const auto folder = gameDir_ / "runner-game";
    const auto plugins = folder / "Data" / "SFSE" / "Plugins";

    std::string out = RunRunner(folder);
    EXPECT_THAT(out, ::testing::HasSubstr("placed the default Korrelind.ini"));
    EXPECT_EQ(ReadText(plugins / "Korrelind.ini"),
              ReadText(std::filesystem::path(KORRELIND_DIST_DIR) / "Korrelind.ini"));
    EXPECT_THAT(out, ::testing::HasSubstr("[ReloadSettings] bFixFootIK = 1"));
    EXPECT_THAT(out, ::testing::HasSubstr("KorrelindCustom.ini doesn't exist"));

    // Both streams are temporaries, closed and flushed before the runner starts. The custom file's
    // 700 replaces 900, while bFixFootIK, named only in the main file, stays 0.
    std::ofstream(plugins / "Korrelind.ini", std::ios::trunc) << "[Settings]\nbFixFootIK=0\niFlashlightCheckTime=900\n";
    std::ofstream(plugins / "KorrelindCustom.ini") << "[Settings]\niFlashlightCheckTime=700\n";
    out = RunRunner(folder);
    EXPECT_THAT(out, ::testing::HasSubstr("the game folder's own"));
    EXPECT_THAT(out, ::testing::HasSubstr("will prefer settings defined in KorrelindCustom.ini"));
    EXPECT_THAT(out, ::testing::HasSubstr("[ReloadSettings] bFixFootIK = 0"));
    EXPECT_THAT(out, ::testing::HasSubstr("[ReloadSettings] iFlashlightCheckTime = 700"));
    EXPECT_EQ(ReadText(plugins / "Korrelind.ini"), "[Settings]\nbFixFootIK=0\niFlashlightCheckTime=900\n");
}

} // namespace
