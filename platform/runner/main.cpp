// korrelind-game: runs the plugin in the simulated game and tells what it did.

#include "Game.h"
#include "Happenings.h"
#include "Host.h"
#include "KWinControl.h"
#include "Saves.h"
#include "Plays.h"
#include "Scenes.h"
#include "Session.h"
#include "sites_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Filled by Parse and then read by main, which keeps it const. Each default is the value used when
// its option is absent, and the vectors keep repeated options in command-line order.
struct Args {
    // Relative until main resolves it against the directory the program was started from, before
    // that directory is changed.
    std::filesystem::path gameDir = "korrelind-game-folder";
    int frames = 60;
    // Empty means no --plugin was given: main then searches with DefaultPluginPath and words its
    // not-found message differently.
    std::string plugin;
    std::vector<std::string> consoleLines;
    std::vector<std::string> scriptLines;
    std::vector<std::uint32_t> stalledQuests;
    std::vector<std::string> menus;
    std::string selectSave;
    std::vector<std::string> plays;
    std::vector<std::string> scenes;
    // --load-game, --event and --crew-line share this one list, so their order on the command line
    // is kept across the three options.
    std::vector<runner::Happening> happenings;
    bool help = false;
    bool allOn = false;
    // Affects the printed copy of the log alone; PrintLog skips the lines while reading and leaves
    // the file as it is.
    bool settingsLog = true;
    // Doubles as the success flag: empty means the command line was accepted. Parse stops at the
    // first mistake, so it holds one message, which main prints before returning 2.
    std::string error;
};

const char* kUsage = R"(korrelind-game: loads the Korrelind plugin into a simulated Starfield 1.14.74.0
and shows what it did: its log, the message boxes it showed, and whether the
script-extender host kept or dropped it.

usage: korrelind-game [options]
  --game-dir DIR   the game folder to run in (created when missing; default
                   ./korrelind-game-folder). The game runs with this folder as
                   its working directory, as Starfield does.
  --frames N       how many frames the game runs after loading (default 60)
  --plugin PATH    the plugin module to load (default: the one built beside
                   this program)
  --console LINE   types LINE into the game's console after the first frame
                   (repeatable, typed in order), e.g. --console "player.SetScale 2"
  --script-console LINE
                   a script runs LINE as a console command after the first
                   frame, with the console closed (repeatable)
  --stall-quest ID a quest (hexadecimal form ID, created when missing) whose
                   start-up script waits in a latent call that never returns;
                   with bTestFixInfiniteQuestInitialization on, the plugin
                   stops it after iTestInfiniteQuestInitializationTimeout ms
                   (run enough frames: 16 ms each)
  --menu NAME      opens the menu NAME a third of the way through the frames
                   and closes it at two thirds (repeatable), e.g.
                   --menu EndGameCreditsMenu
  --menu OUTER/INNER
                   opens OUTER, then INNER inside it; INNER closes half way,
                   OUTER at two thirds, e.g. --menu DataMenu/InventoryMenu or,
                   with iMenuActorSpacesuitFixDelay set, the delayed patch of
                   --menu DataMenu/SpaceshipEditorMenu
  --select-save NAME
                   after the frames, selects the save NAME (one of the
                   default saves OfficialMasters, MissingPlugin and
                   InactivePlugin the runner writes, or any .sfs of the save
                   folder) in the load menu, loads it, answers yes to a box
                   the game shows, and tells what the game did
  --play NAME      plays a scene after the session and prints what the player
                   sees (repeatable): grav-jump, near-travel-handscanner,
                   near-travel-surfacemap, distant-travel-handscanner,
                   distant-travel-surfacemap, star-map
  --load-game FRAME
                   a save game loads at that frame (before it runs): the
                   save-load event, LoadingMenu opens, the game-loaded event,
                   LoadingMenu closes (repeatable)
  --event NAME@FRAME
                   at that frame, does in the game's world what makes the
                   game raise the event NAME (listed below), e.g.
                   --event PlayerSetWeaponStateEvent@10 (repeatable). For each
                   --load-game, --event and --crew-line the runner prints
                   every event the game raised, the sinks its dispatch
                   reached and what the plugin logged; the follower's weapon
                   is watched each frame
  --crew-line TYPE:SUBTYPE@FRAME
                   at that frame a crew member says a line of that dialogue
                   type and subtype through the game's crew code, e.g.
                   --crew-line 1:10@20; the runner tells whether it was let
                   through or blocked (repeatable)
  --scene NAME     plays one of the scenes listed below after the session and
                   prints, as it goes, what the game and the plugin did
                   (repeatable)
  --all-on         switch every fix and option on in the game folder's
                   Korrelind.ini before the load (the compatibility mode,
                   which holds one hook back, and the debugging and logger
                   keys stay off)
  --no-settings-log
                   leaves the settings log (the 182 lines from "reloaded
                   settings >>>>>" to "<<<<< reloaded settings") out of the
                   printed plugin log; the log file keeps it
  --help           this text

Exit status: 0 when the host kept the plugin and the game ended normally,
1 when the plugin was dropped, 2 for a mistake found before the game starts:
an option the runner does not know or a value it cannot use, a --menu name
that is no menu of the game, a --select-save name with no save, a --plugin
file that does not exist, a game folder that cannot be written or whose save
folder or Plugins.txt is a link that leads nowhere, or an --all-on that could
not write the settings file.
)";

// The game's menus by the names its interface opens them with.
const char* const kMenus[] = {
    "BarterMenu",     "BSMissionMenu",      "Console",    "ContainerMenu",  "CursorMenu",          "DataMenu",
    "DialogueMenu",   "EndGameCreditsMenu", "FaderMenu",  "FavoritesMenu",  "GalaxyStarMapMenu",   "HUDMenu",
    "InventoryMenu",  "LoadingMenu",        "MainMenu",   "MessageBoxMenu", "MonocleMenu",         "PauseMenu",
    "PhotoModeMenu",  "PlayBinkMenu",       "PowersMenu", "SkillsMenu",     "SpaceshipEditorMenu", "StatusMenu",
    "SurfaceMapMenu", "TakeoffMenu",
};

// Joins the table into one comma-separated line for the --menu error message, so a menu added to
// kMenus shows up there without further work.
std::string MenuNames() {
    std::string text;
    for (const char* name : kMenus) {
        text += (text.empty() ? "" : ", ") + std::string(name);
    }
    return text;
}

// The first name of a menu path that is no menu of the game; empty when all are.
std::string UnknownMenu(const std::string& path) {
    std::size_t start = 0;
    // Takes one name per turn. For "DataMenu/InventoryMenu" the first slash is at 8, so the name
    // is characters 0 to 7 and start becomes 9; the next search finds no slash, the rest is the
    // last name, and the loop ends.
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (std::find(std::begin(kMenus), std::end(kMenus), name) == std::end(kMenus)) {
            // An empty step in the path would come back as an empty string, which callers read as
            // "all known". Parse therefore refuses empty paths, outer slashes and double slashes
            // before it calls this.
            return name;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return {};
}

// Walks the arguments once, left to right, and stops at the first error. Checks that need a single
// option are made on the spot; the one that compares two options waits until the loop is over.
Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Hands out the word after the option and moves i past it, so the loop does not read it as
        // an option. The word is taken whatever it looks like: "--frames --help" gives --frames
        // the value "--help", which it then rejects. At the end of the list it sets the error and
        // returns null, so each caller tests the pointer first.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                a.error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "--game-dir") {
            if (const char* v = value("--game-dir")) {
                a.gameDir = v;
            }
        } else if (arg == "--frames") {
            if (const char* v = value("--frames")) {
                char* end = nullptr;
                const long n = std::strtol(v, &end, 10);
                // end == v catches text with no digits and *end catches trailing characters such
                // as "60x". A number too large for long is clamped by strtol to its maximum, which
                // the upper limit then refuses, so the cast to int below cannot overflow.
                if (end == v || *end != '\0' || n < 0 || n > 10'000'000) {
                    a.error = "--frames takes a whole number from 0 to 10000000";
                } else {
                    a.frames = static_cast<int>(n);
                }
            }
        } else if (arg == "--console") {
            if (const char* v = value("--console")) {
                a.consoleLines.emplace_back(v);
            }
        } else if (arg == "--script-console") {
            if (const char* v = value("--script-console")) {
                a.scriptLines.emplace_back(v);
            }
        } else if (arg == "--stall-quest") {
            if (const char* v = value("--stall-quest")) {
                char* end = nullptr;
                // Base 16 accepts the ID with or without a leading 0x: "1A2B" and "0x1A2B" both
                // give 6699. Parsing into 64 bits lets the check below see values beyond FFFFFFFF
                // instead of losing their upper bits in the cast.
                const unsigned long long id = std::strtoull(v, &end, 16);
                if (end == v || *end != '\0' || id == 0 || id > 0xFFFFFFFFULL) {
                    a.error = "--stall-quest takes a hexadecimal form ID from 1 to FFFFFFFF";
                } else {
                    a.stalledQuests.push_back(static_cast<std::uint32_t>(id));
                }
            }
        } else if (arg == "--menu") {
            if (const char* v = value("--menu")) {
                const std::string path = v;
                // These shapes would yield an empty name, which UnknownMenu cannot report, so they
                // have to be caught before it is called.
                if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos) {
                    a.error = "--menu takes a menu name or a path of names, as DataMenu/InventoryMenu";
                } else if (const std::string unknown = UnknownMenu(path); !unknown.empty()) {
                    a.error = "--menu: " + unknown + " is not a menu of the game (" + MenuNames() + ")";
                } else {
                    a.menus.push_back(path);
                }
            }
        } else if (arg == "--select-save") {
            if (const char* v = value("--select-save")) {
                a.selectSave = v;
            }
        } else if (arg == "--play") {
            if (const char* v = value("--play")) {
                // Stored before the name is checked, which does no harm: an unknown name sets the
                // error, and main returns before it reads the list. --scene works the same way.
                a.plays.push_back(v);
                if (!runner::IsPlay(v)) {
                    a.error = std::string("--play takes one of the scene names, not ") + v;
                }
            }
        } else if (arg == "--scene") {
            if (const char* v = value("--scene")) {
                a.scenes.push_back(v);
                if (!runner::IsScene(v)) {
                    a.error = std::string("--scene takes one of the scene names, not ") + v;
                }
            }
        } else if (arg == "--load-game" || arg == "--event" || arg == "--crew-line") {
            if (const char* v = value(arg.c_str())) {
                runner::Happening happening;
                // The runner's parsers fill in the happening and return the error text, empty on
                // success, so their result can go straight into a.error. The happening is stored
                // in either case, since main leaves on an error before using it.
                a.error = arg == "--load-game" ? runner::ParseLoadGame(v, happening)
                          : arg == "--event"   ? runner::ParseEvent(v, happening)
                                               : runner::ParseCrewLine(v, happening);
                a.happenings.push_back(happening);
            }
        } else if (arg == "--all-on") {
            a.allOn = true;
        } else if (arg == "--no-settings-log") {
            a.settingsLog = false;
        } else if (arg == "--plugin") {
            if (const char* v = value("--plugin")) {
                a.plugin = v;
            }
        } else {
            a.error = "unknown option " + arg;
        }
        // One check after the whole chain serves every option. Because of the break, a --help that
        // follows a mistake is not reached, while one that precedes it still wins in main.
        if (!a.error.empty()) {
            break;
        }
    }
    // Done after the loop because --frames may come later on the command line than the happening
    // it has to cover.
    for (const auto& happening : a.happenings) {
        // Frames count from 0, so with 60 frames a happening at 59 is accepted and one at 60 is
        // refused. Testing a.error first keeps the earliest message.
        if (a.error.empty() && happening.frame >= a.frames) {
            a.error = "frame " + std::to_string(happening.frame) +
                      " of --load-game, --event or --crew-line is past "
                      "the last frame (" +
                      std::to_string(a.frames - 1) + "; set --frames)";
        }
    }
    return a;
}

// Gives the folder of the running executable, from which the default plugin and settings are
// found, so the search does not depend on where the user started the program.
std::filesystem::path ProgramDir(const char* argv0) {
#if defined(_WIN32)
    (void)argv0;
    char buffer[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return std::filesystem::path(buffer).parent_path();
#else
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        // Used when the /proc link cannot be read: argv0 is then taken relative to the current
        // working directory.
        self = std::filesystem::absolute(argv0);
    }
    return self.parent_path();
#endif
}

std::string DefaultPluginPath(const char* argv0) {
#if defined(_WIN32)
    const char* name = "Korrelind.dll";
#else
    const char* name = "Korrelind.so";
#endif
    // The first existing candidate wins, so a module beside the program is preferred to one in a
    // build tree. From a program in build/platform/runner the second candidate is build/src; the
    // third serves a program one level below the folder that holds src.
    for (const auto& candidate : {ProgramDir(argv0) / name, ProgramDir(argv0) / ".." / ".." / "src" / name,
                                  ProgramDir(argv0) / ".." / "src" / name}) {
        if (std::filesystem::exists(candidate)) {
            // Collapses the ".." steps, so the path that main prints and loads is the plain one.
            return std::filesystem::weakly_canonical(candidate).string();
        }
    }
    // Nothing was found, yet a path is still returned: main finds no file there and names this
    // place in its "build it first" message.
    return (ProgramDir(argv0) / name).string();
}

// The shipped default settings file: the build copies it beside this program;
// a runner started from elsewhere finds it in the source tree.
std::filesystem::path DefaultSettingsFile(const char* argv0) {
    const auto beside = ProgramDir(argv0) / "Korrelind.ini";
    std::error_code ec;
    if (std::filesystem::exists(beside, ec)) {
        return beside;
    }
#if defined(KORRELIND_DIST_DIR)
    // Returned without a look at whether the file exists; a missing one shows up when
    // PlaceSettings tries to copy it.
    return std::filesystem::path(KORRELIND_DIST_DIR) / "Korrelind.ini";
#else
    return beside;
#endif
}

// A game folder without a settings file gets the default one, as an install
// would; one that has its own keeps it untouched.
std::string PlaceSettings(const std::filesystem::path& gameDir, const char* argv0) {
    const auto folder = gameDir / "Data" / "SFSE" / "Plugins";
    const auto target = folder / "Korrelind.ini";
    std::error_code ec;
    std::string text;
    if (std::filesystem::exists(target, ec)) {
        text = "the game folder's own Data/SFSE/Plugins/Korrelind.ini";
    } else {
        const auto source = DefaultSettingsFile(argv0);
        std::filesystem::create_directories(folder, ec);
        if (!ec) {
            // Without an overwrite option copy_file fails when the target exists, so even here a
            // settings file already in place is not replaced.
            std::filesystem::copy_file(source, target, ec);
        }
        // ec holds the failure of whichever step went wrong, creating the folder or copying the
        // file. The text has to be built before the next exists call, which sets ec anew.
        text = ec ? "none (cannot place " + source.string() + ": " + ec.message() + ")"
                  : "placed the default Korrelind.ini into Data/SFSE/Plugins";
    }
    if (std::filesystem::exists(folder / "KorrelindCustom.ini", ec)) {
        text += ", with KorrelindCustom.ini beside it";
    }
    return text;
}

// The log is read as bytes and each line printed once with this system's own
// line end: the log's CR LF, written as it stands through the text-mode
// output, would end every line in CR CR LF on Windows.
void PrintLog(const std::filesystem::path& path, bool settingsLog) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cout << "  (the plugin wrote no log file at " << path.string() << " in this run)\n";
        return;
    }
    std::string line;
    bool inSettingsLog = false;
    int leftOut = 0;
    // Resetting the count gives each settings block its own note when the log holds more than one.
    auto sayLeftOut = [&] {
        std::cout << "  (" << leftOut << " lines of the settings log left out: --no-settings-log)\n";
        leftOut = 0;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The line with the opening mark starts the skipping, and inSettingsLog carries it on over
        // the lines that follow, which have no mark of their own.
        if (!settingsLog && (inSettingsLog || line.find("] reloaded settings >>>>>") != std::string::npos)) {
            // Becomes false on the closing line, which is itself still counted and skipped. A
            // block of 182 lines, both marks included, is thus reported as 182 and printing
            // resumes on the line after it.
            inSettingsLog = line.find("] <<<<< reloaded settings") == std::string::npos;
            ++leftOut;
            if (!inSettingsLog) {
                sayLeftOut();
            }
            continue;
        }
        std::cout << "  " << line << "\n";
    }
    // The log ended inside a settings block, so no closing line has reported the count yet.
    if (leftOut != 0) {
        sayLeftOut();
    }
}

// The one place that spells out this path: main removes the old log, hands the path to the session
// and prints the new log through it, and UnwritableFolder tests its parent folder.
std::filesystem::path LogFile(const std::filesystem::path& gameDir) {
    return gameDir / "Documents" / "My Games" / "Starfield" / "SFSE" / "Logs" /
           "Korrelind - SFSE Plugin by Tobrenwald.log";
}

// The folders the game writes at start (its address library), the plugin's
// log goes to and the Windows profile folders: the first that cannot be
// written, with the reason; empty when all can. The game cannot start
// without them, so this is asked before it starts.
std::string UnwritableFolder(const std::filesystem::path& gameDir) {
    const std::filesystem::path folders[] = {gameDir / "Data" / "SFSE" / "Plugins", LogFile(gameDir).parent_path(),
                                             gameDir / "AppData" / "Local"};
    for (const auto& folder : folders) {
        std::error_code ec;
        // Has a lasting effect: the folders stay behind for the later steps. Folders that already
        // exist are no error.
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return folder.string() + ": " + ec.message();
        }
        // A folder that exists may still refuse new files, so a real file is written instead of
        // judging by permissions.
        const auto probe = folder / ".korrelind-game-write-test";
        bool written = false;
        {
            std::ofstream out(probe, std::ios::binary | std::ios::trunc);
            // The flush pushes the byte out of the stream's buffer, so a write that fails is
            // noticed here and not later in the destructor, where it would be lost.
            written = static_cast<bool>(out << "x" << std::flush);
        }
        // The outcome of the removal is not looked at; the answer rests on written.
        std::filesystem::remove(probe, ec);
        if (!written) {
            return folder.string() + ": cannot create a file there";
        }
    }
    return {};
}

// Where the game keeps its saves and its plugin list, a link that leads
// nowhere (to nothing, or round in a loop) at any step of the path: the first
// such path with the reason, empty when there is none. The game writes there
// before the plugin looks, and would end on the first write.
std::string BrokenLink(const std::filesystem::path& gameDir) {
    const std::filesystem::path paths[] = {gameDir / "Documents" / "My Games" / "Starfield" / "Saves",
                                           gameDir / "AppData" / "Local" / "Starfield" / "Plugins.txt"};
    for (const auto& full : paths) {
        std::filesystem::path path = gameDir;
        // Rebuilds the path one step at a time from the game folder: Documents, then Documents/My
        // Games, and so on. This way the message names the link that is broken and not the full
        // path behind it.
        for (const auto& part : full.lexically_relative(gameDir)) {
            path /= part;
            std::error_code ec;
            // symlink_status looks at the entry itself without following it. Ordinary folders
            // pass, and so do steps that do not exist yet, since a missing folder is not a broken
            // link.
            if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::symlink) {
                continue;
            }
            // status follows the link to its end. A loop comes back as an error and a dangling
            // link as a target that is not found; either counts as broken, and the system's
            // message is used when there is one.
            const auto target = std::filesystem::status(path, ec);
            if (ec || target.type() == std::filesystem::file_type::not_found) {
                return path.string() + ": " + (ec ? ec.message() : std::string("a link to nothing"));
            }
        }
    }
    return {};
}

// Every fix and option on, written over the game folder's settings file; the
// reason when it could not be written, else empty.
std::string SwitchEverythingOn(const std::filesystem::path& gameDir) {
    const auto path = gameDir / "Data" / "SFSE" / "Plugins" / "Korrelind.ini";
    std::string text;
    std::error_code ec;
    // Asked first because on some systems a folder can be opened as an input stream, and the
    // trouble would then show only as an unclear read or write failure.
    if (std::filesystem::is_directory(path, ec)) {
        return path.string() + " is a folder";
    }
    // Binary mode keeps the file's line ends as they are. The stream lives only inside this if, so
    // it is closed before the same file is opened for writing. When there is no file, text stays
    // empty and AllOnSettings works from that.
    if (std::ifstream in(path, std::ios::binary); in) {
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
    }
    std::filesystem::create_directories(path.parent_path(), ec);
    // Opening with trunc empties the file at once, so the old text must already be in memory.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!(out << runner::AllOnSettings(text) << std::flush)) {
        return "cannot write " + path.string();
    }
    return {};
}

// Built from the runner's own table of events, so the help text follows that table.
std::string EventUsage() {
    std::string text = "\nEvents (--event NAME@FRAME) and what the runner does to raise each:\n";
    for (const auto& cause : runner::EventCauses()) {
        text += "  " + cause.name + "\n      " + cause.cause + "\n";
    }
    return text;
}

std::string SceneUsage() {
    const auto scenes = runner::SceneList();
    if (scenes.empty()) {
        return {};
    }
    std::string text = "\nScenes (--scene NAME):\n";
    for (const auto& scene : scenes) {
        // Pads names so the summaries line up: a name of 10 characters gets 7 spaces, making 17 in
        // all. From 16 characters on a single space is used, so names longer than that push their
        // summary to the right.
        text += "  " + scene.name + std::string(scene.name.size() < 16 ? 17 - scene.name.size() : 1, ' ') +
                scene.summary + "\n";
    }
    return text;
}

void Section(const char* title) {
    std::cout << "\n== " << title << " ==\n";
}

} // namespace

// Runs in a fixed order: check everything that can be checked, prepare the game folder, boot the
// game, load the plugin, play the session, then report. Mistakes found before the load return 2;
// after it the status depends only on whether the host kept the plugin.
int main(int argc, char** argv) {
    const Args args = Parse(argc, argv);
    // Tested before the error, so "--help --bogus" prints the help and returns 0.
    if (args.help) {
        std::cout << kUsage << EventUsage() << SceneUsage();
        return 0;
    }
    if (!args.error.empty()) {
        std::cerr << "korrelind-game: " << args.error << "; see --help\n";
        return 2;
    }
    // Absolute, since the game runs in its own folder.
    const std::string pluginPath =
        args.plugin.empty() ? DefaultPluginPath(argv[0]) : std::filesystem::absolute(args.plugin).string();
    // The error-code form turns a path that cannot be examined into "no plugin" instead of an
    // exception. A folder at that path is refused as well.
    if (std::error_code exists; !std::filesystem::is_regular_file(pluginPath, exists)) {
        std::cerr << "korrelind-game: no plugin module at " << pluginPath
                  << (args.plugin.empty() ? " (build it first)" : " (--plugin)") << "\n";
        return 2;
    }

    std::error_code ec;
    std::filesystem::create_directories(args.gameDir, ec);
    if (ec) {
        std::cerr << "korrelind-game: cannot create " << args.gameDir.string() << ": " << ec.message() << "\n";
        return 2;
    }
    // Has to come before the change of directory. A relative "g" given in /home/u means /home/u/g;
    // resolved afterwards it would become /home/u/g/g.
    const auto gameDir = std::filesystem::absolute(args.gameDir);
    std::filesystem::current_path(gameDir);
    if (const std::string unwritable = UnwritableFolder(gameDir); !unwritable.empty()) {
        std::cerr << "korrelind-game: the game folder cannot be written: " << unwritable << "\n";
        return 2;
    }
    if (const std::string broken = BrokenLink(gameDir); !broken.empty()) {
        std::cerr << "korrelind-game: the game folder holds a link that leads nowhere: " << broken << "\n";
        return 2;
    }
    // The log shown at the end is this run's: one left by an earlier run goes
    // first (the plugin would truncate it at its start anyway).
    std::filesystem::remove(LogFile(gameDir), ec);
    if (ec) {
        std::cerr << "korrelind-game: cannot remove the earlier log " << LogFile(gameDir).string() << ": "
                  << ec.message() << "\n";
        return 2;
    }

    const std::string settings = PlaceSettings(gameDir, argv[0]);
    // Follows PlaceSettings so that the options are switched on in the default file's text. The
    // other way round it would start from an empty text, and PlaceSettings would then keep that
    // result as the folder's own file.
    if (args.allOn) {
        if (const std::string failed = SwitchEverythingOn(gameDir); !failed.empty()) {
            std::cerr << "korrelind-game: --all-on could not switch the options on: " << failed << "\n";
            return 2;
        }
    }

    kwin::SetMessageBoxEcho(false);
    game::BootOptions boot;
    boot.gameDir = gameDir;
    game::Boot(boot);
    // Comes before the check of --select-save, because the default saves written here are among
    // the names the user may give.
    const std::string saves = runner::SetUpSaveGames();
    if (!args.selectSave.empty()) {
        if (const std::string missing = runner::MissingSave(args.selectSave); !missing.empty()) {
            std::cerr << "korrelind-game: --select-save: " << missing << "\n";
            return 2;
        }
    }

    std::cout << "Korrelind in the simulated Starfield 1.14.74.0\n";
    std::cout << "  game folder: " << gameDir.string() << "\n";
    std::cout << "  plugin:      " << pluginPath << "\n";
    std::cout << "  settings:    " << settings << "\n";
    if (args.allOn) {
        std::cout << "  --all-on:    every fix and option switched on in Data/SFSE/Plugins/Korrelind.ini\n";
    }
    std::cout << "  game image:  Starfield.exe at 0x" << std::hex << game::Image().base << std::dec << " ("
              << game::Image().size / 1024 << " KiB)\n";
    std::cout << "  saves:       " << saves << "\n";

    // The baseline for PrintChangedSites. It must be read before the module is opened and loaded,
    // or changes made by then would be part of the baseline and go unreported.
    const auto sitesBefore = runner::ReadInstallSites();
    runner::RememberConsoleEntries();
    const host::PluginModule plugin = host::OpenPlugin(pluginPath);
    host::Configure({});
    const host::LoadReport report = host::Load(plugin);
    // Decides both whether the game is played and which exit status is returned.
    const bool kept = report.outcome == host::Outcome::Loaded;

    // A dropped plugin skips the session, the save, the plays and the scenes, yet the sections
    // below are still printed, since the log and the message boxes can tell why it was dropped.
    if (kept) {
        runner::SessionOptions session;
        session.frames = args.frames;
        session.consoleLines = args.consoleLines;
        session.menus = args.menus;
        session.scriptLines = args.scriptLines;
        session.stalledQuests = args.stalledQuests;
        session.happenings = args.happenings;
        session.logFile = LogFile(gameDir);
        runner::RunSession(session);
        // After RunSession has returned, so the save is loaded once the requested frames are over.
        if (!args.selectSave.empty()) {
            runner::SelectSave(args.selectSave);
        }
        runner::PrintReports(gameDir);
        runner::RunPlays(args.plays, std::cout);
        runner::RunScenes(args.scenes, std::cout);
    }

    Section("code sites the plugin changed");
    // Compares against the baseline after all play is over, so changes made during the session
    // count too, not just those made at load.
    const int changed = runner::PrintChangedSites(sitesBefore, std::cout);
    std::cout << "  " << changed << " sites changed\n";

    Section("plugin log");
    // Read from the file this late so that lines logged during the session, the plays and the
    // scenes are included.
    PrintLog(LogFile(gameDir), args.settingsLog);

    Section("message boxes");
    const auto boxes = kwin::MessageBoxes();
    if (boxes.empty()) {
        std::cout << "  none\n";
    }
    for (const auto& box : boxes) {
        std::cout << "  [" << box.caption << "] " << box.text << "\n";
    }

    Section("result");
    std::cout << "  the host " << host::OutcomeText(report.outcome) << " the plugin";
    // A reason is printed only for a dropped plugin, even if the report carries one for a plugin
    // that was kept.
    if (!report.reason.empty() && !kept) {
        std::cout << ": " << report.reason;
    }
    std::cout << "\n";
    if (kept) {
        std::cout << "  the game ran " << args.frames << " frames\n";
    }
    return kept ? 0 : 1;
}
