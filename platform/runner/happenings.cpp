// The runner's happenings: the world's causes of the game's events, done at
// chosen frames, and what the game's dispatch and the plugin made of them.

#include "Happenings.h"

#include "ActorState.h"
#include "CompanionWeapons.h"
#include "Crew.h"
#include "Events.h"
#include "Game.h"
#include "Ships.h"
#include "Ui.h"
#include "World.h"
#include "WorldEvents.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

namespace runner {

namespace {

namespace world = game::world;
namespace events = game::events;

// A whole number of at most max written in decimal digits alone.
std::optional<int> Number(const std::string& text, long max) {
    // Tested before strtol, which would accept a sign, leading spaces or trailing text, so "+5"
    // and "5x" are refused here. Eight digits give at most 99999999, which fits a 32-bit long;
    // leading zeros count toward the eight.
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long n = std::strtol(text.c_str(), nullptr, 10);
    return n <= max ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
}

// The limit itself has eight digits, the longest text Number accepts, so raising it needs a longer
// limit there too.
std::optional<int> Frame(const std::string& text) {
    return Number(text, 10'000'000);
}

// The world the happenings play in.
struct World {
    std::filesystem::path logFile;
    // Bytes of the log already handed out by NewLogLines. It moves by whole lines, so it rests at
    // the start of a line.
    std::streamoff logRead = 0;
    RE::TESObjectREFR* ship = nullptr;
    RE::TESObjectCELL* shipInterior = nullptr;
    RE::TESForm* location = nullptr;
    // Null until SetUpWorld has run; WatchFollower and PrintWorldSummary then print nothing.
    RE::Actor* follower = nullptr;
    RE::Actor* settler = nullptr;
    RE::Actor* crewMember = nullptr;
    RE::TESForm* crewTopic = nullptr;
    RE::TESBoundObject* item = nullptr;
    // The runner's own record, flipped by the cause of TESEquipEvent and not read back from the
    // game.
    bool itemEquipped = false;
    bool firstPerson = true;
    // The weapon state last noted. WatchFollower prints only when the game's state differs from
    // it.
    std::optional<bool> followerDrawn;
    // Form ID for the next crew line's topic info; it goes up by one with each line, so no two
    // lines share one.
    std::uint32_t nextTopicInfo = 0x00F60100;
    int linesSaid = 0;
    int linesBlocked = 0;
};

// The one world that all the functions here share, made at the first call. The causes reach it
// through this function too, since they take no arguments.
World& W() {
    static World w;
    return w;
}

const char* Drawn(bool drawn) {
    return drawn ? "drawn" : "sheathed";
}

// Any weapon state other than zero counts as drawn, for the player here and for the follower
// below.
bool PlayerDrawn() {
    return game::actors::WeaponState(world::Player()) != 0;
}

// The plugin's log lines written since the last call.
std::vector<std::string> NewLogLines() {
    std::vector<std::string> lines;
    std::ifstream in(W().logFile, std::ios::binary);
    if (!in) {
        return lines;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A log shorter than what was already read has been started anew, so reading begins again at
    // its top.
    if (size < W().logRead) {
        W().logRead = 0;
    }
    in.seekg(W().logRead);
    std::string line;
    while (std::getline(in, line)) {
        // getline reaches the end of the file only when it found no newline. Leaving before
        // logRead moves makes the next call begin at this same line.
        if (in.eof()) {
            // A line still being written: read it whole next time.
            break;
        }
        // The 1 is for the newline getline removed. A carriage return is still in the line at this
        // point and is counted with it, which is why it is dropped only afterwards: "abc" with a
        // Windows line end moves the position by 4 + 1 = 5. Binary mode keeps these counts equal
        // to the bytes in the file.
        W().logRead += static_cast<std::streamoff>(line.size()) + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Empties the game's record after printing, so a dispatch is shown under one line of output only.
void PrintDispatches(std::ostream& out) {
    for (const auto& dispatch : events::Dispatches()) {
        out << "    event " << events::Name(dispatch.kind) << " reached ";
        if (dispatch.reached.empty()) {
            out << "no sink";
        }
        for (std::size_t i = 0; i < dispatch.reached.size(); ++i) {
            out << (i == 0 ? "" : ", ") << dispatch.reached[i];
        }
        out << "\n";
    }
    events::ClearDispatches();
}

// "[time] [logger] [level] [file:line] [function] text" as "[level] [function]
// text": the whole lines follow in the log at the end.
std::string Short(const std::string& line) {
    std::size_t at = 0;
    std::string level;
    // Each group must open where the last one ended, or the line is returned whole. Group 2, the
    // third, is the level and is kept with its brackets: "[t] [n] [info] [a.cpp:5] hello" becomes
    // "[info] hello". The position can reach the line's end but not pass it, so compare does not
    // throw.
    for (int group = 0; group < 4; ++group) {
        const auto close = line.find("] ", at);
        if (line.compare(at, 1, "[") != 0 || close == std::string::npos) {
            return line;
        }
        if (group == 2) {
            level = line.substr(at, close + 1 - at);
        }
        at = close + 2;
    }
    return level + " " + line.substr(at);
}

void PrintLog(std::ostream& out) {
    for (const auto& line : NewLogLines()) {
        out << "    log | " << Short(line) << "\n";
    }
}

// Calls the game's function straight at its address. The cast fixes its signature, so an
// identifier passed here must belong to a function taking these three arguments; the first two are
// given as null and 0.
void RunWeaponNative(std::uint64_t nativeId, RE::Actor* actor) {
    using Native = void (*)(void*, std::uint32_t, RE::Actor*);
    reinterpret_cast<Native>(game::Address(nativeId))(nullptr, 0, actor);
}

// One row behind --event: the name to match, the text that EventCauses lists, and the action.
struct Cause {
    const char* event;
    const char* text;
    // Does it; answers what happened, for the frame's line.
    std::function<std::string()> happen;
};

// Built once and never changed, so the pointers CauseOf returns stay valid. The actions read W()
// when they run, not when the table is built; parsing can therefore use the table before
// SetUpWorld, but running most actions needs the world in place.
const std::vector<Cause>& Causes() {
    static const std::vector<Cause> causes = {
        {"TESLoadGameEvent", "a save game loads (as --load-game)",
         [] {
             world::LoadSaveGame();
             return std::string("a save game loads");
         }},
        {"SaveLoadEvent", "a save game loads (as --load-game)",
         [] {
             world::LoadSaveGame();
             return std::string("a save game loads");
         }},
        {"PlayerSetWeaponStateEvent", "the player draws his weapon, or holsters it when drawn (the script natives)",
         [] {
             // Read before the native runs, as the native may change the state; the same answer
             // then picks the native and words the line.
             const bool draw = !PlayerDrawn();
             RunWeaponNative(draw ? game::actors::kDrawWeaponNativeId : game::actors::kSheatheWeaponNativeId,
                             world::Player());
             return std::string(draw ? "the player draws his weapon" : "the player holsters his weapon");
         }},
        {"TESEquipEvent", "the player puts on his suit, or takes it off when worn",
         [] {
             // Flipped first, because the new value is both what Equip is told to do and what the
             // line reports.
             W().itemEquipped = !W().itemEquipped;
             world::Equip(world::Player(), W().item, W().itemEquipped);
             return std::string(W().itemEquipped ? "the player puts on his suit" : "the player takes off his suit");
         }},
        {"BGSLocationLoadedEvent", "the home ship's location loads",
         [] {
             world::LoadLocation(W().location);
             return std::string("the home ship's location loads");
         }},
        {"TESActivateEvent", "the player activates the settler",
         [] {
             world::Activate(W().settler, world::Player());
             return std::string("the player activates the settler");
         }},
        {"HomeShipSetEvent", "the player makes his ship the home ship again",
         [] {
             world::ChangeHomeShip(W().ship);
             return std::string("the player makes his ship the home ship");
         }},
        {"PlayerModifiedShipEvent", "the player modifies his ship",
         [] {
             world::ModifyPlayerShip();
             return std::string("the player modifies his ship");
         }},
        {"ShipEditor_OnExitConfirmSaveAndExit", "the player confirms the ship editor's save and exit",
         [] {
             // The confirmation and the item mover run while the menu is open, and closing it
             // comes last, in the order the returned line tells.
             game::ui::Open("SpaceshipEditorMenu");
             world::ConfirmShipEditorSaveAndExit();
             game::ships::RunExitItemMover();
             game::ui::Close("SpaceshipEditorMenu");
             return std::string("in the ship editor, the player confirms save and exit; the editor closes");
         }},
        {"TESCellFullyLoadedEvent", "the player boards the home ship: its interior cell loads",
         [] {
             world::MovePlayerIntoCell(W().shipInterior);
             return std::string("the player boards the home ship; its interior cell loads");
         }},
        {"ReferenceSet3d", "the follower's 3D is built and set",
         [] {
             world::Load3D(W().follower);
             return std::string("the follower's 3D is set");
         }},
        {"ActorHeadAttachedEvent", "the settler's head is attached again",
         [] {
             world::AttachHead(W().settler);
             return std::string("the settler's head is attached");
         }},
        {"GravJumpEvent", "the home ship grav-jumps",
         [] {
             world::GravJump(W().ship, 1, W().location);
             return std::string("the home ship grav-jumps");
         }},
        {"FirstThirdPersonSwitch", "the camera switches to third person, or back to first",
         [] {
             // Flipped first, since the call takes the view to change to. The record starts as
             // first person, so the first switch goes to third.
             W().firstPerson = !W().firstPerson;
             world::SwitchCameraPerson(W().firstPerson);
             return std::string(W().firstPerson ? "the camera switches to first person"
                                                : "the camera switches to third person");
         }},
        {"PhotoMode_RefineSetting", "in photo mode, a refine setting changes",
         [] {
             world::PhotoModeRefineSetting();
             return std::string("in photo mode, a refine setting changes");
         }},
        {"PhotoMode_StepperChanged", "in photo mode, a stepper changes",
         [] {
             world::PhotoModeStepperChange();
             return std::string("in photo mode, a stepper changes");
         }},
        {"TESPlayerFollowerWarpEvent", "the game warps the follower next to the player (0.1 units away)",
         [] {
             // One pair of follower and distance; the 0.1 is also quoted in the text above.
             world::WarpFollowers({{W().follower, 0.1F}});
             return std::string("the game warps the follower next to the player");
         }},
    };
    return causes;
}

// The name must match exactly, case included. Null means there is no such cause; ParseEvent
// reports that as an error, so Happen can use the result without a check.
const Cause* CauseOf(const std::string& event) {
    for (const auto& cause : Causes()) {
        if (event == cause.event) {
            return &cause;
        }
    }
    return nullptr;
}

std::string SayCrewLine(int type, int subtype) {
    game::crew::Line line;
    line.speaker = W().crewMember;
    line.type = type;
    line.subtype = subtype;
    line.topicInfo = game::crew::CreateTopicInfo(W().nextTopicInfo++, W().crewTopic);
    // The list of said lines tells the outcome: if it grows during SayLine, from 2 to 3 for
    // instance, the game said the line; if it stays at 2, the line was blocked.
    const auto before = game::crew::SaidLines().size();
    game::crew::SayLine(line);
    const bool said = game::crew::SaidLines().size() > before;
    // The conditional picks one of the two counters itself, not a copy, so the increment lands in
    // the world's count.
    ++(said ? W().linesSaid : W().linesBlocked);
    return "the crew member says a line [type " + std::to_string(type) + ", subtype " + std::to_string(subtype) +
           "]: " + (said ? "let through (the game said it)" : "blocked (the game's say function never ran)");
}

} // namespace

std::string ParseLoadGame(const std::string& text, Happening& out) {
    const auto frame = Frame(text);
    if (!frame) {
        return "--load-game takes a frame, a whole number from 0 to 10000000";
    }
    // Reached only after the text has parsed, so a failed parse leaves out as it was. The reset
    // clears what an earlier use left in the other fields; the two parsers below do the same.
    out = {};
    out.what = Happening::What::LoadGame;
    out.frame = *frame;
    return {};
}

std::string ParseEvent(const std::string& text, Happening& out) {
    // Splits at the last @, so "TESEquipEvent@30" gives that name and frame 30. Without an @ the
    // frame stays empty, and the function returns before the name is cut.
    const auto at = text.rfind('@');
    const auto frame = at == std::string::npos ? std::nullopt : Frame(text.substr(at + 1));
    if (!frame) {
        return "--event takes NAME@FRAME, as TESPlayerFollowerWarpEvent@30";
    }
    const std::string name = text.substr(0, at);
    if (CauseOf(name) == nullptr) {
        return "--event knows no event " + name + (name == "MenuOpenCloseEvent" ? " (menus open with --menu)" : "");
    }
    out = {};
    out.what = Happening::What::Event;
    out.frame = *frame;
    out.event = name;
    return {};
}

std::string ParseCrewLine(const std::string& text, Happening& out) {
    const auto colon = text.find(':');
    const auto at = text.rfind('@');
    const char* usage = "--crew-line takes TYPE:SUBTYPE@FRAME, as 1:10@20";
    // An @ before the colon, as in "1@10:20", has to be refused here, because the subtype's length
    // below would wrap around. In "1:10@20" the colon is at 1 and the @ at 4, so the subtype is 4
    // - 1 - 1 = 2 characters, "10".
    if (colon == std::string::npos || at == std::string::npos || at < colon) {
        return usage;
    }
    const auto type = Number(text.substr(0, colon), 0xFFFF);
    const auto subtype = Number(text.substr(colon + 1, at - colon - 1), 0xFFFF);
    const auto frame = Frame(text.substr(at + 1));
    if (!type || !subtype || !frame) {
        return usage;
    }
    out = {};
    out.what = Happening::What::CrewLine;
    out.frame = *frame;
    out.type = *type;
    out.subtype = *subtype;
    return {};
}

// Copies the names and texts out of the table and leaves the actions behind. The list is built
// once, so the returned reference stays valid.
const std::vector<EventCause>& EventCauses() {
    static const std::vector<EventCause> list = [] {
        std::vector<EventCause> causes;
        for (const auto& cause : Causes()) {
            causes.push_back({cause.event, cause.text});
        }
        return causes;
    }();
    return list;
}

// Has to run before the first Happen, whose causes use the ship, the actors and the item made
// here. The log path is stored first because NewLogLines reads it.
void SetUpWorld(const std::filesystem::path& logFile, std::ostream& out) {
    auto& w = W();
    w.logFile = logFile;
    // The lines are dropped on purpose: the call only moves the reading position past the whole
    // lines already in the log.
    NewLogLines();

    auto* player = world::Player();
    // Made before the ship, which takes the cell as its interior.
    w.shipInterior = game::ships::CreateInteriorCell(0x00F60002);
    w.ship = game::ships::CreateShip(0x00F60001, w.shipInterior);
    world::SetFullName(w.ship, "Frontier");
    world::SetHomeShip(w.ship);
    w.location = world::CreateForm(0x00F60003, 104);

    auto* followerBase = world::CreateNPC(0x00F60011);
    world::SetFullName(followerBase, "Sarah");
    w.follower = world::CreateActor(0x00F60010, followerBase);
    world::SetFullName(w.follower, "Sarah");
    // The 5 units along x, like the names, form IDs and skin tone below, are repeated in the text
    // printed at the end; change them together.
    w.follower->position = {player->position.x + 5.0F, player->position.y, player->position.z};
    game::companions::SetFollowers({w.follower});

    auto* settlerBase = world::CreateNPC(0x00F60021);
    auto* plugin = world::CreateFile("Makeover.esp");
    world::SetFormFiles(settlerBase, plugin, plugin);
    settlerBase->skinToneIndex = 3;
    world::SetFullName(settlerBase, "Settler");
    w.settler = world::CreateActor(0x00F60020, settlerBase);
    world::SetFullName(w.settler, "Settler");
    world::SetLoaded(w.settler, true);

    w.crewMember = world::CreateActor(0x00F60030, world::CreateNPC(0x00F60031));
    world::SetFullName(w.crewMember, "Crew member");
    w.crewTopic = world::CreateForm(0x00F60032, 0x4D);

    w.item = static_cast<RE::TESBoundObject*>(world::CreateForm(0x00F60040, RE::kARMO));
    world::SetFullName(w.item, "Spacesuit");
    world::AddItem(player, w.item, 0);

    // The starting point for WatchFollower, so its first call reports a change since now and not
    // the state itself.
    w.followerDrawn = game::actors::WeaponState(w.follower) != 0;
    // Drops any events the set-up raised, so they are not printed as the effect of a later
    // happening.
    events::ClearDispatches();
    out << "  the world: home ship Frontier (00F60001) with its interior cell 00F60002 and location 00F60003; "
           "follower Sarah (00F60010) 5 units away, weapon "
        << Drawn(*w.followerDrawn) << "; settler (00F60020) of Makeover.esp, skin tone 3; crew member (00F60030); "
        << "the player carries a spacesuit (00F60040), his weapon " << Drawn(PlayerDrawn()) << "\n";
}

void Happen(const Happening& happening, int frame, std::ostream& out) {
    // Dispatches and log lines left from earlier frames are discarded here and on the next line,
    // so what is printed below came from this happening.
    events::ClearDispatches();
    NewLogLines();
    std::string what;
    switch (happening.what) {
    case Happening::What::LoadGame:
        world::LoadSaveGame();
        what = "a save game loads";
        break;
    case Happening::What::Event:
        // Used without a null check: the name must be one from the table, as ParseEvent makes
        // sure.
        what = CauseOf(happening.event)->happen();
        break;
    case Happening::What::CrewLine:
        what = SayCrewLine(happening.type, happening.subtype);
        break;
    }
    // Printed after the act, because its wording, such as drawn or holstered, is known only then.
    out << "  frame " << frame << ": " << what << "\n";
    PrintDispatches(out);
    PrintLog(out);
}

void WatchFollower(int frame, std::ostream& out) {
    auto& w = W();
    if (w.follower == nullptr) {
        return;
    }
    const bool drawn = game::actors::WeaponState(w.follower) != 0;
    // An unchanged state prints nothing and leaves the dispatches and log lines waiting for the
    // next call that prints or clears them.
    if (w.followerDrawn && *w.followerDrawn == drawn) {
        return;
    }
    w.followerDrawn = drawn;
    out << "  frame " << frame << ": the follower Sarah " << (drawn ? "draws" : "sheathes")
        << " her weapon (the player's is " << Drawn(PlayerDrawn()) << ")\n";
    // Shows all that was dispatched or logged since the last print or clear, which can include
    // more than the change of weapon.
    PrintDispatches(out);
    PrintLog(out);
}

void PrintWorldSummary(std::ostream& out) {
    const auto& w = W();
    if (w.follower == nullptr) {
        return;
    }
    out << "\n== the world after the frames ==\n";
    out << "  the player's weapon: " << Drawn(PlayerDrawn())
        << "; the follower Sarah's weapon: " << Drawn(game::actors::WeaponState(w.follower) != 0) << "\n";
    out << "  the follower stands at (" << w.follower->position.x << ", " << w.follower->position.y << ", "
        << w.follower->position.z << "), the player at (" << world::Player()->position.x << ", "
        << world::Player()->position.y << ", " << world::Player()->position.z << ")\n";
    // Without any crew line tried, the count is left out.
    if (w.linesSaid + w.linesBlocked > 0) {
        out << "  crew lines: " << w.linesSaid << " let through, " << w.linesBlocked << " blocked\n";
    }
}

} // namespace runner
