#pragma once

// The ship crew's dialogue: the crew code (identifier 146839) says a line
// through its call at +0x11D to the game's nine-argument say function, which
// records each line it says, and first runs an indirect call at +0xF2 while the
// bytes there are still that call (41 FF D0). Also the actors' in-combat query
// (virtual slot 364 of the actor table).

#include "RE/Actor.h"
#include "RE/TESQuest.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace game::crew {

inline constexpr std::uint64_t kCrewDialogueId = 146839;
inline constexpr std::uint32_t kSayCallOffset = 0x11D;
inline constexpr std::uint32_t kIndirectCallOffset = 0xF2;
// What the crew code's indirect call reaches, and the in-combat slot's record.
inline constexpr std::uint64_t kIndirectCallTargetId = 90006001;
inline constexpr std::uint64_t kIsInCombatRecordId = 90006002;

// One line the crew code is asked to say, with the say function's other
// arguments as the crew code passes them.
struct Line {
    RE::TESObjectREFR* speaker = nullptr;
    std::int32_t type = 0;
    std::int32_t subtype = 0;
    RE::TESTopicInfo* topicInfo = nullptr;
    std::uint64_t a1 = 0x1A1;
    std::uint64_t a5 = 5;
    RE::TESObjectREFR* a6 = nullptr;
    char a7 = -7;
    std::uint64_t a9 = 9;
};

// Runs the crew code for the line, entering it through its own entry; the
// result is what the crew code's say call answered (0: not said).
std::uint64_t SayLine(const Line& line);

// The lines the game's say function said, oldest first, with its arguments.
struct Said {
    Line line;
};
std::vector<Said> SaidLines();
void ClearSaidLines();

// Runs inside the game's say function each time it says a line.
void SetSayProbe(std::function<void()> probe);

// The in-combat query's answer for the actor (the player, say).
void SetInCombat(const RE::Actor* actor, bool inCombat);

// A topic info whose parent (0x38) is the given form, or null.
RE::TESTopicInfo* CreateTopicInfo(std::uint32_t formID, RE::TESForm* parent);

} // namespace game::crew
