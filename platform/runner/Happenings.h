#pragma once

// What the runner makes happen in the game's world at chosen frames: a save
// game loading (--load-game), the cause of one of the game's events (--event)
// and a line of the ship's crew (--crew-line). Each is done the way the world
// does it, so the game raises its events itself; the runner then prints each
// event the game raised, the sinks its dispatch reached and what the plugin
// logged meanwhile.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace runner {

struct Happening {
    enum class What { LoadGame, Event, CrewLine };
    What what = What::Event;
    int frame = 0;
    // The game's name of the event (What::Event).
    std::string event;
    // The crew line's dialogue type and subtype (What::CrewLine).
    int type = 0;
    int subtype = 0;
};

// "FRAME", "NAME@FRAME", "TYPE:SUBTYPE@FRAME". Empty when parsed, else what
// is wrong with the text.
std::string ParseLoadGame(const std::string& text, Happening& out);
std::string ParseEvent(const std::string& text, Happening& out);
std::string ParseCrewLine(const std::string& text, Happening& out);

// The event names --event takes, with what makes the game raise each.
struct EventCause {
    std::string name;
    std::string cause;
};
const std::vector<EventCause>& EventCauses();

// The world the happenings play in: a home ship with its interior, a
// follower, an NPC of a plugin, an item the player carries, a crew member.
// Built once, before the first frame; the log file is the plugin's.
void SetUpWorld(const std::filesystem::path& logFile, std::ostream& out);

// Does it at the frame and prints what the game and the plugin did.
void Happen(const Happening& happening, int frame, std::ostream& out);

// After each frame: any change of the follower's weapon state.
void WatchFollower(int frame, std::ostream& out);
// After the frames: the follower's weapon state and the crew lines' count.
void PrintWorldSummary(std::ostream& out);

} // namespace runner
