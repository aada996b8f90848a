// Settings files a player may leave in the game folder that are no plain
// settings files, each through the runner: the game ends at once, with the
// values or defaults and the lines the player needs to see.

#include "SettingsFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file left as the player left it, long before the game starts.
void Age(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

std::string Utf16WithMark(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

struct RunnerRun {
    int status = -1;
    std::string output;
    std::chrono::steady_clock::duration took{};
};

RunnerRun RunRunner(const fs::path& gameDir, const std::string& options = {}) {
    const auto output = gameDir.parent_path() / (gameDir.filename().string() + ".out");
    std::string command = std::string("\"") + KORRELIND_RUNNER + "\" --frames 1 --game-dir \"" + gameDir.string() +
                          "\" " + options + " > \"" + output.string() + "\" 2>&1";
#if defined(_WIN32)
    command = "\"" + command + "\"";
#else
    // A runner that waits for ever fails the test instead of holding the suite.
    command = "timeout 60 " + command;
#endif
    RunnerRun run;
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(command.c_str());
    run.took = std::chrono::steady_clock::now() - start;
#if defined(_WIN32)
    run.status = raw;
#else
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    run.output = ReadText(output);
    return run;
}

#if !defined(_WIN32)
// The runner started from here is held to the files' permissions even when
// the suite runs with the system's rights, as a player's game would be.
bool DropPermissionOverride() {
    if (::geteuid() != 0) {
        return true;
    }
    return ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
           ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}
#endif

constexpr const char* kCouldNotRead = "[ReloadSettings] Korrelind.ini couldn't be read. Using default settings...";

struct HostileCase {
    const char* name;
    // Lays the files out in the plugins folder; false when this system cannot.
    std::function<bool(const fs::path&)> prepare;
    std::vector<std::string> present; // lines the output holds
    std::vector<std::string> absent;  // and those it must not
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
    return out << c.name;
}

class HostileSettingsFile : public ktest::SettingsFixture, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSettingsFile, EndsAtOnceWithTheValuesOrTheDefaults) {
    const HostileCase& c = GetParam();
    const fs::path folder = gameDir_ / "hostile";
    const fs::path plugins = folder / "Data" / "SFSE" / "Plugins";
    fs::create_directories(plugins);
    if (!c.prepare(plugins)) {
        GTEST_SKIP() << "this system cannot lay out " << c.name;
    }
    const RunnerRun run = RunRunner(folder);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_LT(run.took, std::chrono::seconds(30));
    for (const auto& line : c.present) {
        EXPECT_THAT(run.output, HasSubstr(line));
    }
    for (const auto& line : c.absent) {
        EXPECT_THAT(run.output, Not(HasSubstr(line)));
    }
}

const std::string kFootIKOff = "[ReloadSettings] bFixFootIK = 0";
const std::string kFootIKDefault = "[ReloadSettings] bFixFootIK = 1";
const std::string kFlashlight900 = "[ReloadSettings] iFlashlightCheckTime = 900";
const std::string kFlashlightDefault = "[ReloadSettings] iFlashlightCheckTime = 1200";

std::vector<HostileCase> Cases() {
    std::vector<HostileCase> cases;
    cases.push_back({"Folder",
                     [](const fs::path& p) { return fs::create_directory(p / "Korrelind.ini"); },
                     {kCouldNotRead, kFootIKDefault},
                     {"KorrelindCustom.ini"}});
    cases.push_back({"Utf16WithByteOrderMark",
                     [](const fs::path& p) {
                         WriteBytes(p / "Korrelind.ini",
                                    Utf16WithMark("[Settings]\r\nbFixFootIK=0\r\niFlashlightCheckTime=900\r\n"));
                         return true;
                     },
                     {kFootIKOff, kFlashlight900},
                     {"couldn't be read"}});
    cases.push_back({
        "TenMegabytes",
            [](const fs::path& p) {
                std::string text = "[Settings]\niFlashlightCheckTime=900\n";
                const std::string filler(99, ';');
                while (text.size() < 10'000'000) {
                    text += filler + "\n";
                }
                // Far past any settings file's size: never read.
                text += "bFixFootIK=0\n";
                WriteBytes(p / "Korrelind.ini", text);
                Age(p / "Korrelind.ini");
                return true;
            },
#if defined(_WIN32)
            {kFlashlight900},
#else
            {kFlashlight900, kFootIKDefault},
#endif
        {
            "couldn't be read"
        }
    });
#if !defined(_WIN32)
    cases.push_back({"PipeAsMainFile",
                     [](const fs::path& p) { return ::mkfifo((p / "Korrelind.ini").c_str(), 0644) == 0; },
                     {kCouldNotRead, kFootIKDefault},
                     {}});
    cases.push_back({"PipeAsOverrideFile",
                     [](const fs::path& p) {
                         WriteBytes(p / "Korrelind.ini", "[Settings]\niFlashlightCheckTime=900\n");
                         return ::mkfifo((p / "KorrelindCustom.ini").c_str(), 0644) == 0;
                     },
                     {"will prefer settings defined in KorrelindCustom.ini", kFlashlight900},
                     {"couldn't be read"}});
    cases.push_back({"LinkLoop",
                     [](const fs::path& p) {
                         fs::create_symlink("Other.ini", p / "Korrelind.ini");
                         fs::create_symlink("Korrelind.ini", p / "Other.ini");
                         return true;
                     },
                     // The file system cannot tell what is there: counted as no file.
                     {"[ReloadSettings] Korrelindini doesn't exist. Using default settings...", kFootIKDefault},
                     {}});
    cases.push_back({"EndlessFile",
                     [](const fs::path& p) {
                         fs::create_symlink("/dev/zero", p / "Korrelind.ini");
                         return true;
                     },
                     {kCouldNotRead, kFootIKDefault},
                     {}});
    cases.push_back({"Unreadable",
                     [](const fs::path& p) {
                         WriteBytes(p / "Korrelind.ini", "[Settings]\nbFixFootIK=0\n");
                         fs::permissions(p / "Korrelind.ini", fs::perms::none);
                         return DropPermissionOverride();
                     },
                     {kCouldNotRead, kFootIKDefault},
                     {}});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSettingsFile, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the runner's own promises ----

class RunnerFolder : public ktest::SettingsFixture {};

// A log an earlier run left is never shown as this one's.
TEST_F(RunnerFolder, ShowsNoLogThisRunDidNotWrite) {
    const fs::path folder = gameDir_ / "old-log";
    const fs::path logs = folder / "Documents" / "My Games" / "Starfield" / "SFSE" / "Logs";
    fs::create_directories(logs);
    WriteBytes(logs / "Korrelind - SFSE Plugin by Tobrenwald.log", "a line of an earlier run\n");
    WriteBytes(folder / "NotAPlugin.dll", "not a module");
    const RunnerRun run = RunRunner(folder, "--plugin \"" + (folder / "NotAPlugin.dll").string() + "\"");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("a line of an earlier run")));
    EXPECT_THAT(run.output, HasSubstr("the plugin wrote no log file"));
}

// A mistake in the command ends the run before the game starts, with status 2
// and one line that names it, not with a session that hides it.
struct MistakeCase {
    const char* name;
    std::function<std::string(const fs::path&)> options; // given the game folder
    std::string line;                                    // the start of the one line printed
};

std::ostream& operator<<(std::ostream& out, const MistakeCase& c) {
    return out << c.name;
}

class RunnerMistake : public ktest::SettingsFixture, public testing::WithParamInterface<MistakeCase> {};

TEST_P(RunnerMistake, EndsWithStatusTwoAndOneLineBeforeTheGameStarts) {
    const MistakeCase& c = GetParam();
    const fs::path folder = gameDir_ / "mistake";
    fs::create_directories(folder);
    const RunnerRun run = RunRunner(folder, c.options(folder));
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(run.output.rfind("korrelind-game: " + c.line, 0), 0U) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

std::vector<MistakeCase> Mistakes() {
    return {
        {"UnknownOption", [](const fs::path&) { return std::string("--framez 3"); },
         "unknown option --framez; see --help"},
        {"UnknownMenu", [](const fs::path&) { return std::string("--menu EndGameCreditMenu"); },
         "--menu: EndGameCreditMenu is not a menu of the game"},
        {"UnknownInnerMenu", [](const fs::path&) { return std::string("--menu DataMenu/InventryMenu"); },
         "--menu: InventryMenu is not a menu of the game"},
        {"SaveThatIsNotThere", [](const fs::path&) { return std::string("--select-save NoSuchSave"); },
         "--select-save: no save NoSuchSave.sfs in "},
        {"PluginThatIsNotThere",
         [](const fs::path& folder) { return "--plugin \"" + (folder / "NoSuchPlugin.dll").string() + "\""; },
         "no plugin module at "},
        {"AllOnIntoAFolder",
         [](const fs::path& folder) {
             fs::create_directories(folder / "Data" / "SFSE" / "Plugins" / "Korrelind.ini");
             return std::string("--all-on");
         },
         "--all-on could not switch the options on: "},
    };
}

INSTANTIATE_TEST_SUITE_P(Commands, RunnerMistake, testing::ValuesIn(Mistakes()),
                         [](const auto& info) { return std::string(info.param.name); });

// The printed log can leave the settings log out; the log file keeps it, and
// each printed line ends once.
TEST_F(RunnerFolder, LeavesTheSettingsLogOutOfThePrintedLogOnly) {
    const fs::path folder = gameDir_ / "no-settings-log";
    const RunnerRun run = RunRunner(folder, "--no-settings-log");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("[ReloadSettings] bFixFootIK = 1")));
    EXPECT_THAT(run.output, HasSubstr("(182 lines of the settings log left out: --no-settings-log)"));
    EXPECT_THAT(run.output, HasSubstr("[SFSEPlugin_Load]"));
    EXPECT_THAT(run.output, Not(HasSubstr("\r\r")));
    const std::string log = ReadText(folder / "Documents" / "My Games" / "Starfield" / "SFSE" / "Logs" /
                                     "Korrelind - SFSE Plugin by Tobrenwald.log");
    EXPECT_THAT(log, HasSubstr("[ReloadSettings] bFixFootIK = 1"));
}

#if !defined(_WIN32)
// The game cannot start in a folder it cannot write: the runner says which
// folder and ends with its status for it, not with the game's abort.
TEST_F(RunnerFolder, ReadOnlyGameFolderIsNamedAndEndsWithStatusTwo) {
    const fs::path folder = gameDir_ / "read-only";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    ASSERT_TRUE(DropPermissionOverride());
    const RunnerRun run = RunRunner(folder);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_THAT(run.output, HasSubstr("the game folder cannot be written: " + (folder / "Data").string()));
    EXPECT_THAT(run.output, Not(HasSubstr("game image")));
}

// The save folder or the plugin list as a link to nothing or a link loop: the
// runner names the path before the game starts, which would end on its write.
TEST_F(RunnerFolder, ALinkLeadingNowhereForTheSavesIsNamedAndEndsWithStatusTwo) {
    struct Case {
        const char* name;
        fs::path link;
        bool loop;
    };
    const fs::path saves = fs::path("Documents") / "My Games" / "Starfield" / "Saves";
    const fs::path list = fs::path("AppData") / "Local" / "Starfield" / "Plugins.txt";
    const Case cases[] = {
        {"dangling-saves", saves, false},
        {"looping-saves", saves, true},
        {"dangling-list", list, false},
        {"looping-list", list, true},
        {"dangling-parent", fs::path("AppData") / "Local" / "Starfield", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = gameDir_ / c.name;
        const fs::path link = folder / c.link;
        fs::create_directories(link.parent_path());
        fs::create_symlink(c.loop ? link : folder / "nowhere", link);
        const RunnerRun run = RunRunner(folder);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_THAT(run.output, HasSubstr("the game folder holds a link that leads nowhere: " + link.string() + ": "));
        EXPECT_THAT(run.output, Not(HasSubstr("game image")));
    }
}
#endif

} // namespace
