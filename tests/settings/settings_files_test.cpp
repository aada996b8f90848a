// Which settings files are read, what the log says about them, the logging
// switches, and what a reload leaves in the settings variables.

#include "SettingsFixture.h"

#include "settings/Settings.h"
#include "settings/SettingsVariables.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using ktest::SettingsFixture;
using ktest::SettingsText;
using ::testing::Contains;
using ::testing::Not;

// Compared with whole messages, level and function name included, so a change to either in the log
// breaks the match just as a change of wording does.
constexpr const char* kNoMainLine = "[warning] [ReloadSettings] Korrelindini doesn't exist. Using default settings...";
constexpr const char* kCustomUsedLine =
    "[info] [ReloadSettings] Korrelind.ini setting 'bPreferCustomINI' is true; will "
    "prefer settings defined in KorrelindCustom.ini";
constexpr const char* kCustomMissingLine =
    "[error] [ReloadSettings] Korrelind.ini setting 'bPreferCustomINI' is true but KorrelindCustom.ini doesn't exist; "
    "ignoring setting and using the default INI";

// ---- which files take part ----

struct FilesCase {
    const char* name;
    // For both files nullopt means that the file is absent, which is not the same as a file
    // without keys.
    std::optional<std::string> main;
    std::optional<std::string> custom;
    std::vector<std::string> written;
    std::vector<std::string> notWritten;
    // Key and value text as the settings log block prints them, not as the file spells them:
    // "true" for bPreferCustomINI is expected back as "0".
    std::vector<std::pair<std::string, std::string>> values;
};

// Each case differs from its neighbours in one circumstance of the two files. In
// OverrideWinsWhereItHasText the override's 700 beats 900, its blank iFixNPCMakeupTime leaves the
// main file's 10 standing, and bFixFootIK, given only in the override, becomes 0. In the last case
// 99999999999 does not fit an int, so the key ends at its default 1200 and not at the main file's
// 900.
const FilesCase kFilesCases[] = {
    {"NoFileAtAll",
     std::nullopt,
     std::nullopt,
     {kNoMainLine},
     {kCustomMissingLine},
     {{"iFlashlightCheckTime", "1200"}}},
    {"OverrideWithoutMainIsNotRead",
     std::nullopt,
     SettingsText({{"iFlashlightCheckTime", "900"}}),
     {kNoMainLine},
     {kCustomUsedLine, kCustomMissingLine},
     {{"iFlashlightCheckTime", "1200"}, {"bPreferCustomINI", "1"}}},
    {"MainAloneWithOverridePreferredByDefault",
     SettingsText({{"iFlashlightCheckTime", "900"}}),
     std::nullopt,
     {kCustomMissingLine},
     {kNoMainLine, kCustomUsedLine},
     {{"iFlashlightCheckTime", "900"}}},
    {"OverrideWinsWhereItHasText",
     SettingsText({{"bPreferCustomINI", "1"}, {"iFlashlightCheckTime", "900"}, {"iFixNPCMakeupTime", "10"}}),
     SettingsText({{"iFlashlightCheckTime", "700"}, {"iFixNPCMakeupTime", ""}, {"bFixFootIK", "0"}}),
     {kCustomUsedLine},
     {kCustomMissingLine},
     {{"iFlashlightCheckTime", "700"}, {"iFixNPCMakeupTime", "10"}, {"bFixFootIK", "0"}}},
    {"OverrideSwitchedOffInMain",
     SettingsText({{"bPreferCustomINI", "0"}, {"iFlashlightCheckTime", "900"}}),
     SettingsText({{"iFlashlightCheckTime", "700"}}),
     {},
     {kCustomUsedLine, kCustomMissingLine},
     {{"iFlashlightCheckTime", "900"}, {"bPreferCustomINI", "0"}}},
    {"OnlyExactlyOneSwitchesTheOverrideOn",
     SettingsText({{"bPreferCustomINI", "true"}, {"iFlashlightCheckTime", "900"}}),
     SettingsText({{"iFlashlightCheckTime", "700"}}),
     {},
     {kCustomUsedLine, kCustomMissingLine},
     {{"iFlashlightCheckTime", "900"}, {"bPreferCustomINI", "0"}}},
    {"PreferSwitchInOverrideHasNoEffect",
     SettingsText({{"bPreferCustomINI", "0"}}),
     SettingsText({{"bPreferCustomINI", "1"}, {"iFlashlightCheckTime", "700"}}),
     {},
     {kCustomUsedLine},
     {{"iFlashlightCheckTime", "1200"}, {"bPreferCustomINI", "0"}}},
    {"FailedConversionInOverrideSetsTheFallback",
     SettingsText({{"iFlashlightCheckTime", "900"}}),
     SettingsText({{"iFlashlightCheckTime", "99999999999"}}),
     {kCustomUsedLine, "[error] [ReloadSettingsInternal] std::stoi exception at setting iFlashlightCheckTime for input "
                       "string: 99999999999"},
     {},
     {{"iFlashlightCheckTime", "1200"}}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FilesCase. A failure then shows the case's name and not a dump of the object's bytes.
void PrintTo(const FilesCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsFiles : public SettingsFixture, public ::testing::WithParamInterface<FilesCase> {};

TEST_P(SettingsFiles, ReadsTheFilesThatTakePart) {
    const FilesCase& c = GetParam();
    // Both files are laid out before the load, since the load is the reading under test.
    SetSettingsFile("Korrelind.ini", c.main);
    SetSettingsFile("KorrelindCustom.ini", c.custom);
    LoadWithSettings();

    const auto messages = NewMessages();
    for (const auto& line : c.written) {
        EXPECT_THAT(messages, Contains(line));
    }
    for (const auto& line : c.notWritten) {
        EXPECT_THAT(messages, Not(Contains(line)));
    }
    for (const auto& [key, value] : c.values) {
        // Taken from the log, so a key that is missing from the block fails here as well, with
        // "(missing)" as its value.
        EXPECT_EQ(BlockValue(key), value) << key;
    }
    // The block has the same length whichever files took part. The count includes header and
    // footer and is repeated in LoggingSwitches and in the runner's --no-settings-log test, so a
    // change to the number of logged lines has to reach all of them.
    EXPECT_EQ(NewBlock().size(), 182u) << LogText();
}

// The names become part of the test names, so GoogleTest needs them unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFiles, ::testing::ValuesIn(kFilesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the logging switches across readings ----

// Stands for the whole 182-line settings log in an expected sequence.
constexpr const char* kBlock = "BLOCK";

// One reading of the main file and the state expected after it.
struct ReadingStep {
    std::optional<std::string> main;
    // The complete list in order, with the settings block folded into kBlock. An empty list means
    // that the reading must log nothing of its own.
    std::vector<std::string> lines;
    bool logging;
    bool debugLogging;
};

struct SwitchCase {
    const char* name;
    // Run in order on one loaded plugin, so each step starts from the switches the step before it
    // left.
    std::vector<ReadingStep> steps;
};

// With bPreferCustomINI left at its default of 1 and no KorrelindCustom.ini present, each reading
// with logging on would add the missing-override error to the expected lines. The added text lands
// in the [Settings] section and must consist of whole lines, each with its own line break.
std::string Quiet(const std::string& more = "") {
    return "[Settings]\nbPreferCustomINI=0\n" + more;
}

const std::string kOn = "[info] [ReloadSettings] logging has been turned on";
const std::string kOff = "[info] [ReloadSettings] logging has been turned off";
const std::string kDebugOn = "[info] [ReloadSettings] debug logging has been turned on";
const std::string kDebugOff = "[info] [ReloadSettings] debug logging has been turned off";

// Logging is on before the first reading. Turning it off is announced last, after the block
// (kBlock, kOff); turning it on is announced first (kOn, kBlock). Debug logging announces its
// changes even while logging is off, and when it comes on in the reading that turns logging off,
// no block is expected. Messages from during the reading follow the old state: deleting the main
// file while logging is off gives kOn and kBlock but not kNoMainLine, which came up too early to
// be logged.
const SwitchCase kSwitchCases[] = {
    {"LoggingOffFromTheFirstReading",
     {
         {Quiet("bLogging=0\n"), {kBlock, kOff}, false, false},
         {Quiet("bLogging=0\n"), {}, false, false},
         {Quiet("bLogging=0\nbDebugLogging=1\n"), {kDebugOn}, false, true},
         {Quiet("bLogging=0\n"), {kDebugOff}, false, false},
         {Quiet(), {kOn, kBlock}, true, false},
     }},
    {"LoggingOffAndDebugOnInOneReading", {{Quiet("bLogging=0\nbDebugLogging=1\n"), {kDebugOn, kOff}, false, true}}},
    {"DebugLoggingOnAndOff",
     {
         {Quiet("bDebugLogging=1\n"), {kDebugOn, kBlock}, true, true},
         {Quiet(), {kBlock, kDebugOff}, true, false},
     }},
    {"MainDeletedWhileLoggingOn",
     {
         {Quiet(), {kBlock}, true, false},
         {std::nullopt, {kNoMainLine, kBlock}, true, false},
     }},
    {"MainDeletedWhileLoggingOff",
     {
         {Quiet("bLogging=0\n"), {kBlock, kOff}, false, false},
         {std::nullopt, {kOn, kBlock}, true, false},
     }},
    {"ErrorsOfAReadingFollowLoggingAsItWasBefore",
     {
         {Quiet("bLogging=0\niFlashlightCheckTime=99999999999\n"),
          {"[error] [ReloadSettingsInternal] std::stoi exception at setting iFlashlightCheckTime for input string: "
           "99999999999",
           kBlock, kOff},
          false,
          false},
         {Quiet("bLogging=0\niFlashlightCheckTime=99999999999\n"), {}, false, false},
     }},
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class LoggingSwitches : public SettingsFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(LoggingSwitches, WriteTheirLinesWheneverTheyChange) {
    // Only the first step may load the plugin. The later ones must be reloads, or the switches
    // would not carry over from step to step.
    bool first = true;
    int stepNumber = 0;
    for (const auto& step : GetParam().steps) {
        SCOPED_TRACE("reading " + std::to_string(++stepNumber));
        SetSettingsFile("Korrelind.ini", step.main);
        if (first) {
            LoadWithSettings();
            first = false;
        } else {
            Reload();
        }
        // The messages of this reading cut down to the form of step.lines: the settings functions'
        // own lines, with the block as one entry.
        std::vector<std::string> seen;
        for (const auto& message : NewMessages()) {
            // A block line is either a "key = value" line or one of those naming the reloaded
            // settings. The on and off announcements have the same prefix but neither text, so
            // they stay separate entries.
            const bool inBlock =
                message.rfind("[info] [ReloadSettings] ", 0) == 0 &&
                (message.find(" = ") != std::string::npos || message.find("reloaded settings") != std::string::npos);
            // Only the settings functions' own lines: the install pass that
            // follows the first reading logs its own.
            const auto function = message.substr(message.find("] [") + 3);
            // Comparing only the start of the name also lets ReloadSettingsInternal through, whose
            // conversion errors are among the expected lines.
            const bool fromSettings = function.rfind("ReloadSettings", 0) == 0 ||
                                      function.rfind("DoesPluginINIExist", 0) == 0 ||
                                      function.rfind("GetPluginINIValue", 0) == 0;
            if (!fromSettings) {
                continue;
            }
            if (!inBlock) {
                seen.push_back(message);
            } else if (message.find("reloaded settings >>>>>") != std::string::npos) {
                // Only the one line with this marker adds an entry and the rest of the block is
                // dropped, so a block written twice would show up as two entries.
                seen.push_back(kBlock);
            }
        }
        // Comparing the whole list catches a wrong order and any additional line, which a search
        // for single messages would miss.
        EXPECT_EQ(seen, step.lines);
        if (std::find(step.lines.begin(), step.lines.end(), kBlock) != step.lines.end()) {
            EXPECT_EQ(NewBlock().size(), 182u);
            EXPECT_EQ(BlockValue("bLogging"), step.logging ? "1" : "0");
            EXPECT_EQ(BlockValue("bDebugLogging"), step.debugLogging ? "1" : "0");
        }
        // Checked after each reading, because for a step that logs nothing the variables are the
        // only evidence that the switches were read.
        EXPECT_EQ(bLogging, step.logging);
        EXPECT_EQ(bDebugLogging, step.debugLogging);
    }
    // A failed conversion keeps its fallback even when no line tells of it.
    EXPECT_EQ(iFlashlightCheckTime, 1200);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoggingSwitches, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what a reload leaves in the variables ----

// A value of the key's kind that is not its default, and its text.
std::pair<SettingValue, std::string> OtherValue(const SettingKey& key) {
    switch (key.kind) {
    case SettingKind::Boolean: {
        const bool value = !std::get<bool>(key.defaultValue);
        return {value, value ? "1" : "0"};
    }
    case SettingKind::Integer:
    case SettingKind::UncheckedInteger: {
        // A default of 1200, for example, gives 1207 with the text "1207".
        const std::int32_t value = std::get<std::int32_t>(key.defaultValue) + 7;
        return {value, std::to_string(value)};
    }
    case SettingKind::HotKey:
        // Hot keys are written in hexadecimal without a prefix: the text "41" has to come back as
        // 0x41, which is 65. The value is fixed, so it differs from the default only while no hot
        // key defaults to 0x41.
        return {std::int32_t{0x41}, "41"};
    case SettingKind::Float: {
        // 1.25 has an exact binary form and fits the four decimals of the text: a default of 0.5
        // gives 1.75 and "1.7500".
        const float value = std::get<float>(key.defaultValue) + 1.25f;
        return {value, fmt::format("{:.4f}", value)};
    }
    case SettingKind::Double:
    case SettingKind::SignedDouble: {
        const double value = std::get<double>(key.defaultValue) + 1.25;
        return {value, fmt::format("{:.4f}", value)};
    }
    }
    return {};
}

// Copies what the variable holds at the moment of the call, so call it after the reading whose
// result is wanted.
SettingValue VariableValue(const SettingKey& key) {
    return std::visit([](const auto* variable) { return SettingValue{*variable}; }, key.variable);
}

// Fractions pass through text with four decimals and need a tolerance. The one for double is far
// below the fourth decimal, so a double default with more decimals than that would fail here. The
// other kinds must match exactly, including the type held.
void ExpectValue(const SettingKey& key, const SettingValue& expected) {
    const SettingValue actual = VariableValue(key);
    if (std::holds_alternative<float>(expected)) {
        EXPECT_NEAR(std::get<float>(actual), std::get<float>(expected), 1e-4) << key.name;
    } else if (std::holds_alternative<double>(expected)) {
        EXPECT_NEAR(std::get<double>(actual), std::get<double>(expected), 1e-9) << key.name;
    } else {
        EXPECT_EQ(actual, expected) << key.name;
    }
}

// The first reading moves each key off its default, so that a key the second reading fails to
// reset stands out. The variables are checked and not the log, because flipping bLogging turns
// logging off.
TEST_F(SettingsFixture, ReloadLeavesEveryKeyAtTheNewReading) {
    std::string everyKeyChanged = "[Settings]\n";
    for (const auto& key : SettingKeys()) {
        everyKeyChanged += std::string(key.name) + "=" + OtherValue(key).second + "\n";
    }
    SetSettingsFile("Korrelind.ini", everyKeyChanged);
    LoadWithSettings();
    for (const auto& key : SettingKeys()) {
        ExpectValue(key, OtherValue(key).first);
    }

    SetSettingsFile("Korrelind.ini", Quiet());
    Reload();
    for (const auto& key : SettingKeys()) {
        if (std::string_view(key.name) == "bAllowSearchFaceNPC") {
            // The one key a reading without it leaves as it was.
            EXPECT_TRUE(bAllowSearchFaceNPC);
        } else if (std::string_view(key.name) == "bPreferCustomINI") {
            // Quiet sets this key to 0 itself, so its default of 1 is not what the reading leaves.
            EXPECT_FALSE(bPreferCustomINI);
        } else {
            ExpectValue(key, key.defaultValue);
        }
    }

    // Shows that the key skipped above still follows the file once the file names it, so it is
    // kept and not stuck.
    SetSettingsFile("Korrelind.ini", Quiet("bAllowSearchFaceNPC=0\n"));
    Reload();
    EXPECT_FALSE(bAllowSearchFaceNPC);
}

// Both values differ from the defaults, so a reading that stored a default first and the file's
// value afterwards could be noticed by the second thread.
TEST_F(SettingsFixture, ThreadsReadingDuringAReloadSeeOnlyReadValues) {
    // The player switched the fix off: a hook on another game thread must never
    // find it on while the settings are read again.
    SetSettingsFile("Korrelind.ini", Quiet("bFixFootIK=0\nfFootIKFixMaxDistance=12.5\n"));
    LoadWithSettings();
    // Has to hold before the thread starts, otherwise the thread would count the starting state as
    // a sighting.
    ASSERT_FALSE(bFixFootIK);

    std::atomic<bool> stop{false};
    std::atomic<int> sawDefault{0};
    std::thread hook([&] {
        while (!stop.load()) {
            // 12.5 has an exact binary form, so the direct comparison is sound.
            if (bFixFootIK || fFootIKFixMaxDistance != 12.5f) {
                sawDefault.fetch_add(1);
            }
        }
    });
    // A default that shows only for a moment is caught only if the thread looks just then; many
    // readings in a row give it more chances. Nothing here may leave the test early, since
    // destroying a thread that was not joined ends the process.
    for (int i = 0; i < 30; ++i) {
        ReloadSettings();
    }
    // The flag must be set before the join, or the thread would loop for ever and the join never
    // return.
    stop.store(true);
    hook.join();
    EXPECT_EQ(sawDefault.load(), 0);
}

// ---- the two file functions ----

TEST_F(SettingsFixture, FileFunctionsAnswerForTheSettingsFolderAndAGivenOne) {
    WriteSettings("Korrelind.ini", "[Settings]\nbFixFootIK = 0 \n");
    WriteGameFile("Data/Other/Mine.ini", "[Settings]\nbFixFootIK=1\n");
    std::filesystem::create_directories(gameDir_ / "Data/SFSE/Plugins/AFolder.ini");

    EXPECT_TRUE(DoesPluginINIExist("Korrelind", ""));
    EXPECT_FALSE(DoesPluginINIExist("KorrelindCustom", ""));
    EXPECT_FALSE(DoesPluginINIExist("", ""));
    EXPECT_TRUE(DoesPluginINIExist("Mine", ".\\Data\\Other\\"));
    EXPECT_FALSE(DoesPluginINIExist("Mine", ""));
    // Anything at the path counts, a folder too; it simply holds no keys.
    EXPECT_TRUE(DoesPluginINIExist("AFolder", ""));
    EXPECT_EQ(GetPluginINIValue("AFolder", "Settings", "bFixFootIK", ""), "");

    // The file has blanks on both sides of the value, and they are not part of the answer.
    EXPECT_EQ(GetPluginINIValue("Korrelind", "Settings", "bFixFootIK", ""), "0");
    EXPECT_EQ(GetPluginINIValue("Mine", "Settings", "bFixFootIK", ".\\Data\\Other\\"), "1");
    // A missing key, section or file gives the same empty text, so the answer alone does not tell
    // which of them was missing.
    EXPECT_EQ(GetPluginINIValue("Korrelind", "Settings", "iFlashlightCheckTime", ""), "");
    EXPECT_EQ(GetPluginINIValue("Korrelind", "Other", "bFixFootIK", ""), "");
    EXPECT_EQ(GetPluginINIValue("Korrelind", "", "bFixFootIK", ""), "");
    EXPECT_EQ(GetPluginINIValue("Korrelind", "Settings", "", ""), "");
    EXPECT_EQ(GetPluginINIValue("", "Settings", "bFixFootIK", ""), "");
    EXPECT_EQ(GetPluginINIValue("KorrelindCustom", "Settings", "bFixFootIK", ""), "");
}

TEST_F(SettingsFixture, APathBeyondTheReadersBufferCountsAsAbsent) {
    // The folder given in full, so that the system's reader, which opens no
    // file whose full path reaches MAX_PATH (260), can open the longest path
    // the 255-byte buffer holds with its zero: 254 characters.
    const std::string folder = (gameDir_ / "Data" / "SFSE" / "Plugins").string() + "\\";
    // Keeps the subtraction below from wrapping round, as it is unsigned. A folder of 100
    // characters leaves 150 for the name, and 100 + 150 + 4 for ".ini" makes 254.
    ASSERT_LT(folder.size(), 200u) << folder;
    const std::string fits(254 - folder.size() - 4, 'k');
    const std::string tooLong = fits + "k";
    // Both files really exist, so the longer path can be reported absent only because of its
    // length.
    WriteSettings(fits + ".ini", "[Settings]\nbFixFootIK=0\n");
    WriteSettings(tooLong + ".ini", "[Settings]\nbFixFootIK=0\n");

    EXPECT_TRUE(DoesPluginINIExist(fits, folder));
    EXPECT_EQ(GetPluginINIValue(fits, "Settings", "bFixFootIK", folder), "0");
    EXPECT_FALSE(DoesPluginINIExist(tooLong, folder));
    EXPECT_EQ(GetPluginINIValue(tooLong, "Settings", "bFixFootIK", folder), "");
}

#if !defined(_WIN32)
TEST_F(SettingsFixture, AFileSystemErrorCountsAsAbsentAndIsNoException) {
    // A link to itself cannot be followed: the query fails with an error that
    // is not "not found".
    std::error_code ec;
    std::filesystem::create_symlink("Korrelind.ini", gameDir_ / "Data/SFSE/Plugins/Korrelind.ini", ec);
    ASSERT_FALSE(ec) << ec.message();

    EXPECT_FALSE(DoesPluginINIExist("Korrelind", ""));
    EXPECT_EQ(GetPluginINIValue("Korrelind", "Settings", "bFixFootIK", ""), "");
    // Loading must get through the same error and treat the main file as missing.
    LoadWithSettings();
    EXPECT_THAT(NewMessages(), Contains(kNoMainLine));
}

TEST_F(SettingsFixture, ALinkWhoseTargetIsGoneStillExists) {
    std::error_code ec;
    std::filesystem::create_symlink("Gone.ini", gameDir_ / "Data/SFSE/Plugins/Korrelind.ini", ec);
    ASSERT_FALSE(ec) << ec.message();

    // The link itself counts as something at the path, unlike the self-referring link above, where
    // the query fails.
    EXPECT_TRUE(DoesPluginINIExist("Korrelind", ""));
    // Nothing can be read through it: every key keeps its default.
    EXPECT_EQ(GetPluginINIValue("Korrelind", "Settings", "bFixFootIK", ""), "");
    LoadWithSettings();
    // The file counts as present, so the log does not report it missing although no value came
    // from it.
    EXPECT_THAT(NewMessages(), Not(Contains(kNoMainLine)));
}
#endif

} // namespace
