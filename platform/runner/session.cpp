// What the game does in a session, and what it tells about it.

#include "Session.h"

#include "Camera.h"
#include "Console.h"
#include "ConsoleOutput.h"
#include "Forms.h"
#include "Frames.h"
#include "Game.h"
#include "Host.h"
#include "KWinControl.h"
#include "ScriptObjects.h"
#include "StoryTeller.h"
#include "Ui.h"
#include "World.h"
#include "WorldEvents.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>

namespace runner {

namespace {

struct ConsoleRecord {
    std::string line;
    game::console::Run run;
};

struct FrameRecord {
    int frames = 0;
    // The game's runs through its per-frame call during the frames.
    std::uint64_t callRuns = 0;
};

// The console's command entries as the game had them before the plugin loaded.
std::map<const void*, std::vector<std::uint8_t>>& EntriesBeforeLoad() {
    // Keyed by the entry's address, with a copy of its raw bytes, so a later look at the same
    // address shows whether it was rewritten.
    static std::map<const void*, std::vector<std::uint8_t>> entries;
    return entries;
}

// Copies the entry as it lies in memory. Pointers are compared as addresses, so a changed string
// behind an unchanged pointer does not show.
std::vector<std::uint8_t> EntryBytes(const RE::Script::SCRIPT_FUNCTION* entry) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(entry);
    return std::vector<std::uint8_t>(p, p + sizeof(*entry));
}

// Whose handler ran: the plugin's when the entry the console found is one
// the plugin wrote (it differs from the game's entry before the load).
std::string HandlerOwner(const game::console::Run& run) {
    namespace console = game::console;
    auto* entries = console::Entries(run.table);
    const std::size_t count = console::Count(run.table);
    // A null table skips the loop and ends in the last answer below.
    for (std::size_t i = 0; entries != nullptr && i < count; ++i) {
        const auto& entry = entries[i];
        // Both the function and the name must match, as two commands may share one handler. The
        // null check comes before the comparison because a std::string must not be compared with a
        // null pointer.
        if (reinterpret_cast<std::uintptr_t>(entry.executeFunction) != run.executeFunction ||
            entry.functionName == nullptr || run.functionName != entry.functionName) {
            continue;
        }
        // An address that was not recorded belongs to an entry added later, or to a table that now
        // lies elsewhere.
        const auto before = EntriesBeforeLoad().find(&entry);
        if (before == EntriesBeforeLoad().end()) {
            return "a handler of an entry the game did not have before the load";
        }
        return before->second == EntryBytes(&entry) ? "the game's own handler"
                                                    : "the plugin's handler (the plugin wrote the entry)";
    }
    return "a handler of no entry of the console's tables";
}

// Gives an address as an offset from the image's base, so the text does not depend on where the
// image was loaded: base + 0x1234 becomes "Starfield.exe + 0x1234". The prefix takes 18 characters
// and a 64-bit number at most 16 digits, so 64 bytes are enough.
std::string SiteText(std::uintptr_t address) {
    char text[64];
    std::snprintf(text, sizeof(text), "Starfield.exe + 0x%llX",
                  static_cast<unsigned long long>(address - game::Image().base));
    return text;
}

// Where the game's per-frame node-scale call goes now.
std::string FrameCallTarget() {
    namespace frames = game::frames;
    const auto site = game::Address(frames::kPlayerNodeScaleId, frames::kFirstPersonCall);
    const auto* p = reinterpret_cast<const std::uint8_t*>(site);
    // 0xE8 is the x86 near call with a 32-bit relative target. With another opcode the next four
    // bytes could not be read as a displacement.
    if (p[0] != 0xE8) {
        return "nowhere (the call is gone)";
    }
    std::int32_t displacement;
    // The displacement starts one byte into the instruction and need not be aligned, hence memcpy.
    std::memcpy(&displacement, p + 1, sizeof(displacement));
    // The displacement is signed and counts from the end of the 5-byte call. A call at 0x1000 with
    // 0x20 reaches 0x1025; with -0x10 it reaches 0xFF5.
    const auto target = site + 5 + static_cast<std::intptr_t>(displacement);
    if (target == game::Address(frames::kUpdateFirstPersonNodeId)) {
        return "the game's own node update (no frame driver installed)";
    }
    // Any target other than the game's own routine is taken for the plugin's. The address told is
    // where the call lands, not where the jump there leads.
    return "the plugin's frame driver, through the jump at " + SiteText(target);
}

// What a scale typed in the console did, once the frames after it ran.
void PrintScales() {
    namespace frames = game::frames;
    auto* player = game::world::Player();
    // printf and std::cout take turns in these reports. Their order holds as long as the streams
    // stay synchronised with stdio, which is the default.
    std::printf("  after the frames: first-person node scale %f, third-person node scale %f, the player "
                "reference's own scale %f\n",
                static_cast<double>(frames::FirstPersonNode()->scale),
                static_cast<double>(frames::ThirdPersonNode()->scale),
                player != nullptr ? static_cast<double>(player->refScale) / 100.0 : 0.0);
    std::cout << "  actors the camera faded: " << game::camera::FadedActors() << "\n";
}

void PrintConsole(const std::vector<ConsoleRecord>& records) {
    std::cout << "\n== console ==\n";
    if (records.empty()) {
        std::cout << "  no lines typed (use --console \"LINE\")\n";
    }
    for (const auto& r : records) {
        std::cout << "  > " << r.line << "\n";
        // The handler is told only when a command was found and has a function. Printed lines
        // follow in either case, so what the console said about a line it could not run still
        // shows.
        if (r.run.found && r.run.executeFunction != 0) {
            std::cout << "    ran " << r.run.functionName
                      << (r.run.shortName.empty() ? "" : " (" + r.run.shortName + ")") << ": " << HandlerOwner(r.run)
                      << ", which answered " << (r.run.result ? "true" : "false") << "\n";
        }
        for (const auto& printed : r.run.printed) {
            std::cout << "    | " << printed << "\n";
        }
    }
    // The scales are read here, after the whole run, so they show the state after the last frame
    // and not right after a command.
    if (!records.empty()) {
        PrintScales();
    }
}

void PrintFrames(const FrameRecord& f, float scaleBefore) {
    namespace frames = game::frames;
    std::cout << "\n== frame driver ==\n";
    std::cout << "  frames run: " << f.frames << " (the game's clock advanced " << f.frames * frames::kFrameMs
              << " ms)\n";
    std::cout << "  the per-frame node-scale call at "
              << SiteText(game::Address(frames::kPlayerNodeScaleId, frames::kFirstPersonCall)) << " reaches "
              << FrameCallTarget() << "\n";
    std::cout << "  the game's node update ran " << game::Calls(frames::kUpdateFirstPersonNodeId) << " times\n";
    std::printf("  first-person node scale: %f before the frames, %f after\n", static_cast<double>(scaleBefore),
                static_cast<double>(frames::FirstPersonNode()->scale));
    std::cout << "  the game's code ran through that call " << f.callRuns << " times in the " << f.frames
              << " frames\n";
}

// Keeps the echo result beside the run, because PrintScriptLines needs it to explain a line that
// printed nothing.
struct ScriptRecord {
    std::string line;
    game::console::Run run;
    std::uint64_t echoResult = 0;
};

void PrintScriptLines(const std::vector<ScriptRecord>& records) {
    if (records.empty()) {
        return;
    }
    std::cout << "\n== console commands run by scripts (console closed) ==\n";
    for (const auto& r : records) {
        std::cout << "  script> " << r.line << "\n";
        // Dropping is inferred from the empty output, and the echo result is shown as evidence.
        if (r.run.printed.empty()) {
            std::cout << "    nothing printed: the line was dropped before the console showed it (its print call "
                         "answered "
                      << r.echoResult
                      << " without printing); with bDisableBackgroundConsoleCallLogging on, a script's console "
                         "lines are dropped while the console and the main menu are closed\n";
        }
        for (const auto& printed : r.run.printed) {
            std::cout << "    | " << printed << "\n";
        }
    }
}

// One stalled start-up. The stack ID leads back to the waiting script's result, and the start time
// is on the game's clock, so the wait told later is game time.
struct StalledQuest {
    std::uint32_t formID = 0;
    RE::TESQuest* quest = nullptr;
    std::uint32_t stackID = 0;
    std::uint64_t startNs = 0;
};

// Stalls the start-up of the quests with the given form IDs, creating those that do not exist. The
// cast does not check the type, so an ID already in use must be a quest's. The result keeps the
// order of the IDs, and an empty list gives an empty result.
std::vector<StalledQuest> StallQuests(const std::vector<std::uint32_t>& formIDs) {
    std::vector<StalledQuest> stalled;
    std::uint32_t stackID = 0x5000;
    for (const auto formID : formIDs) {
        auto* quest = reinterpret_cast<RE::TESQuest*>(game::forms::Find(formID));
        if (quest == nullptr) {
            char name[32];
            std::snprintf(name, sizeof(name), "StalledQuest%08X", formID);
            quest = game::world::CreateQuest(formID, name);
        }
        // The ID is raised before use, so the first quest waits on stack 0x5001 and the second on
        // 0x5002. Distinct stacks let PrintStalledQuests ask for each script's result separately.
        game::quests::StallInitialisation(quest, 0, ++stackID);
        stalled.push_back({formID, quest, stackID, game::NowNs()});
    }
    return stalled;
}

void PrintStalledQuests(const std::vector<StalledQuest>& stalled) {
    if (stalled.empty()) {
        return;
    }
    std::cout << "\n== stalled quests ==\n";
    // One snapshot of the quests still initialising serves the whole loop, and quests are matched
    // in it by pointer.
    const auto initialising = game::quests::Initialising(0);
    for (const auto& q : stalled) {
        const bool still = std::find(initialising.begin(), initialising.end(), q.quest) != initialising.end();
        // Whole milliseconds, rounded down: 1,999,999 ns prints as 1 ms.
        const auto waited = (game::NowNs() - q.startNs) / 1'000'000;
        std::printf("  quest %08X, waiting on stack %u: ", q.formID, q.stackID);
        if (still) {
            std::printf("still initialising after %llu ms\n", static_cast<unsigned long long>(waited));
            continue;
        }
        // Only a boolean true counts as received. No result, another type or false is told as
        // still waiting.
        const auto result = game::scripts::LatentResult(q.stackID);
        const char* script = result && result->type == RE::BSScript::Variable::kBool && result->value.b
                                 ? "received true"
                                 : "is still waiting";
        // The stage word tells a start-up the watchdog ended from one that ended in another way;
        // the quest being absent from the snapshot does not tell them apart.
        if (q.quest->stage == 0x0400) {
            std::printf("stopped by the plugin's watchdog (the quest's word at 0x114 holds 0x0400, which the "
                        "watchdog writes when it ends a start-up); its waiting script %s\n",
                        script);
        } else {
            std::printf("no longer initialising (the quest's word at 0x114 holds 0x%04X, not the watchdog's "
                        "0x0400); its waiting script %s\n",
                        q.quest->stage, script);
        }
    }
}

// "DataMenu/InventoryMenu": the outer menu, then the menus opened inside it.
std::vector<std::string> MenuPath(const std::string& entry) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // For "DataMenu/InventoryMenu" the first slash is at 8, which gives "DataMenu" and a new start
    // at 9; no slash follows, so the rest is "InventoryMenu". Even an empty entry gives one
    // (empty) name, so callers may rely on a path with at least one element when they use back()
    // or size() - 1.
    while (true) {
        const auto slash = entry.find('/', start);
        names.push_back(entry.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) {
            return names;
        }
        start = slash + 1;
    }
}

// The plugin's worker threads run beside the frames; one that is not waiting
// on the game's clock gets to finish what it does before the next frame, as a
// frame of the game takes far longer than that.
void LetAwakeWorkersFinish() {
    // The limit runs on the real clock, not the game's, so a worker that is blocked on something
    // else delays a frame by about five seconds at most and cannot hang the session.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // More running than sleeping threads means at least one is awake. The short sleep gives it the
    // processor while this thread polls.
    while (kwin::RunningThreads() > kwin::SleepingThreads() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PrintThreads() {
    const auto threads = kwin::ThreadsCreated();
    if (threads.empty()) {
        return;
    }
    std::cout << "\n== threads ==\n";
    // The stack size and flags are those of the first thread; the early return above makes sure
    // there is one.
    std::cout << "  the plugin started " << threads.size() << " thread(s) (stack " << threads[0].stackSize
              << " bytes, flags " << threads[0].flags << "); " << kwin::OpenThreadHandles() << " handle(s) left open, "
              << kwin::RunningThreads() << " still running, " << kwin::SleepingThreads()
              << " of them waiting on the game's clock\n";
}

// Tells the exit handler whether the process ended inside a session or after it. RunSession sets
// it before the first message and clears it after the last frame.
bool g_sessionRunning = false;
// Kept at file scope because a function given to std::atexit takes no arguments.
std::filesystem::path g_logFile;

// The game's process ends when the plugin ends it (a missing game object or
// command entry): what it wrote is then all there is to show.
void TellOfEndedGame() {
    // The handler also runs at a normal exit, where the flag is already clear and nothing is
    // printed.
    if (!g_sessionRunning) {
        return;
    }
    std::cout << "\n== the plugin ended the game process during the session ==\n";
    // If the log cannot be opened the loop reads no line, and the message boxes are still shown.
    std::ifstream in(g_logFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::cout << "  " << line << "\n";
    }
    for (const auto& box : kwin::MessageBoxes()) {
        std::cout << "  message box [" << box.caption << "] " << box.text << "\n";
    }
    std::cout.flush();
}

} // namespace

// Call this before the plugin loads. Called later, it would record the plugin's entries as the
// game's, and HandlerOwner would name the game for them. A repeated call overwrites the earlier
// copies.
void RememberConsoleEntries() {
    namespace console = game::console;
    for (const auto table : {console::Table::Console, console::Table::Script}) {
        auto* entries = console::Entries(table);
        for (std::size_t i = 0; entries != nullptr && i < console::Count(table); ++i) {
            EntriesBeforeLoad()[&entries[i]] = EntryBytes(&entries[i]);
        }
    }
}

// Plays one session: data-loaded message, optional world and stalled quests, the frames with their
// menus, happenings and typed lines, then the reports. Results are collected during the frames and
// mostly printed afterwards, so the reports show the final state.
void RunSession(const SessionOptions& options) {
    std::cout << "\n== session ==\n";
    g_logFile = options.logFile;
    // The flag, the log path and the exit handler must be in place before the message goes out,
    // since the plugin may end the process while it handles that message.
    g_sessionRunning = true;
    std::atexit(&TellOfEndedGame);
    const int delivered = host::SendMessage(2);
    std::cout << "  the host sent the data-loaded message to " << delivered << " listener(s)\n";

    const float scaleBefore = game::frames::FirstPersonNode()->scale;
    // With 30 frames, menus open before frame 10 runs, inner ones close after 15 frames and outer
    // ones after 20. With 2 frames the marks are 0 and 1; the midpoint 0 is not past the opening,
    // so the inner menus close at 1 together with the outer.
    const int openAt = options.frames / 3;
    const int closeAt = options.frames * 2 / 3;
    // A menu opened inside another closes half way, before the outer one.
    const int innerCloseAt = (openAt + closeAt) / 2 > openAt ? (openAt + closeAt) / 2 : closeAt;
    std::vector<ConsoleRecord> console;
    std::vector<ScriptRecord> scripts;
    FrameRecord record;
    if (!options.happenings.empty()) {
        // The happenings need this world, and the follower's watch and the closing summary are
        // tied to the same condition. Keep the three together.
        SetUpWorld(options.logFile, std::cout);
    }
    // The watchdog waits for a loaded save, which a save game loading through
    // the game gives it.
    if (!options.stalledQuests.empty()) {
        game::world::LoadSaveGame();
        std::cout << "  before the frames: a save game loads (the quest watchdog waits for one)\n";
    }
    const auto stalled = StallQuests(options.stalledQuests);
    // Prints the number of frames already run. At an opening that equals the loop's index; at a
    // closing the frame has been counted, so it is one more.
    auto change = [&](const std::string& name, bool open) {
        std::cout << "  frame " << record.frames << ": " << name << (open ? " opens" : " closes") << "\n";
        open ? game::ui::Open(name) : game::ui::Close(name);
    };
    auto menus = [&](bool open) {
        for (const auto& entry : options.menus) {
            const auto path = MenuPath(entry);
            if (open) {
                for (const auto& name : path) {
                    change(name, true);
                }
                continue;
            }
            // The inner menus already closed; the rest close from the inside out.
            for (std::size_t i = path.size() - 1; i-- > 0;) {
                // The index is lowered before the body runs, so a path of three closes element 1,
                // then 0, and skips 2, which innerMenus closed. A path of one never enters the
                // loop and is closed by the check below.
                change(path[i], false);
            }
            if (path.size() == 1) {
                change(path[0], false);
            }
        }
    };
    auto innerMenus = [&] {
        for (const auto& entry : options.menus) {
            if (const auto path = MenuPath(entry); path.size() > 1) {
                change(path.back(), false);
            }
        }
    };
    for (int frame = 0; frame < options.frames; ++frame) {
        // Menus open before the frame runs, so this frame already sees them open.
        if (frame == openAt) {
            menus(true);
        }
        for (const auto& happening : options.happenings) {
            if (happening.frame == frame) {
                Happen(happening, frame, std::cout);
            }
        }
        const auto frameCall = game::Address(game::frames::kPlayerNodeScaleId, game::frames::kFirstPersonCall);
        // Counts runs through the 5 bytes of the call just around RunFrame, so whatever the
        // console lines, menus and happenings run outside it is left out of the total.
        const auto before = game::Runs(frameCall, 5);
        game::frames::RunFrame();
        ++record.frames;
        record.callRuns += game::Runs(frameCall, 5) - before;
        // Lines are typed once, after the first frame, which leaves the remaining frames to show
        // their effect.
        if (frame == 0) {
            for (const auto& line : options.consoleLines) {
                console.push_back({line, game::console::Type(line)});
            }
            for (const auto& line : options.scriptLines) {
                auto run = game::console::Execute(line);
                // Read straight after its own line, before the next script line can replace the
                // last echo result.
                scripts.push_back({line, run, game::console::LastEchoResult()});
            }
        }
        // The second half covers runs too short for separate marks: with 1 frame both are 0, frame
        // + 1 never equals 0, and the menus close after the last frame instead.
        const bool closing = frame + 1 == closeAt || (closeAt <= openAt && frame + 1 == options.frames);
        // The inner menus must close before the outer ones, as menus(false) leaves out the last
        // element of a nested path. When both marks fall together, this order still holds.
        if (frame + 1 == innerCloseAt || (closing && innerCloseAt == closeAt)) {
            innerMenus();
        }
        if (closing) {
            menus(false);
        }
        // Comes before the follower is looked at, so that look includes what the workers did for
        // this frame.
        LetAwakeWorkersFinish();
        if (!options.happenings.empty()) {
            WatchFollower(frame, std::cout);
        }
    }
    // With no frames the loop never reaches frame 0, where the console lines would be typed, so
    // they are typed here.
    if (options.frames == 0 && !options.consoleLines.empty()) {
        for (const auto& line : options.consoleLines) {
            console.push_back({line, game::console::Type(line)});
        }
    }
    // From here on an exit is a normal one, and the exit handler stays silent even if a report
    // ends the process.
    g_sessionRunning = false;
    PrintConsole(console);
    PrintScriptLines(scripts);
    PrintStalledQuests(stalled);
    PrintFrames(record, scaleBefore);
    PrintThreads();
    if (!options.happenings.empty()) {
        PrintWorldSummary(std::cout);
    }
}

} // namespace runner
