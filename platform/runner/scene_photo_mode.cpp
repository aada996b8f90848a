// The player opens photo mode with two companions and a stranger around: the
// game lists the characters it admits and puts weapons away, the player steps
// to a companion and gives her an expression, frames pass with the menu open,
// and the menu closes. The scene tells whom the game admitted, the companions'
// flag bits, the weapons, the faces and how many eye evaluations ran.

#include "Scenes.h"

#include "ActorState.h"
#include "Forms.h"
#include "Frames.h"
#include "Game.h"
#include "PhotoMode.h"
#include "World.h"

#include "RE/TESNPC.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace actors = game::actors;
namespace frames = game::frames;
namespace photo = game::photo;
namespace world = game::world;

constexpr std::uint32_t kHumanRace = 0x347D;

// The first four fields come from the table in PlayPhotoMode. The actor is filled in there once it
// exists, and NameOf and the reports depend on that.
struct Person {
    const char* name;
    float distance;
    bool teammate;
    bool weaponDrawn;
    RE::Actor* actor = nullptr;
};

// The two actor flags the photo-mode fix sets while photo mode holds a
// companion: bit 27 of the word at 0xF8 set, bit 26 of the word at 0x208 clear.
std::string PhotoModeMarks(const RE::Actor* actor) {
    // The two marks have opposite senses: held means the first bit is set and the second is clear.
    // With 0xF8 at 0 and 0x208 at 0x4000000 the text is "not held by photo mode"; if just one of
    // them changes, it is "half held".
    const bool f8 = (actor->flags0F8 & 0x8000000u) != 0;
    const bool clear208 = (actor->flags208 & 0x4000000u) == 0;
    const char* state = f8 && clear208     ? "held by photo mode"
                        : !f8 && !clear208 ? "not held by photo mode"
                                           : "half held";
    return std::string(state) + " (bit 27 at 0xF8 " + (f8 ? "set" : "clear") + ", bit 26 at 0x208 " +
           (clear208 ? "clear" : "set") + ")";
}

// Compares pointers. The player is tested first because people does not list him, and a reference
// that matches nobody becomes "?".
std::string NameOf(const std::vector<Person>& people, const RE::TESObjectREFR* ref) {
    if (ref == world::Player()) {
        return "Player";
    }
    for (const auto& person : people) {
        if (person.actor == ref) {
            return person.name;
        }
    }
    return "?";
}

// Adds up running totals for the player and the people listed. A single call says little; the
// caller subtracts an earlier sum to get the moves of a period.
int EyeMovesOfAll(const std::vector<Person>& people) {
    int moves = photo::EyeMoves(world::Player());
    for (const auto& person : people) {
        moves += photo::EyeMoves(person.actor);
    }
    return moves;
}

void PlayPhotoMode(std::ostream& out) {
    // Uses the race form when the game data already has it and creates it otherwise, so the scene
    // does not depend on earlier setup. The player and the four people share this one race.
    auto* human = game::forms::Find(kHumanRace);
    if (human == nullptr) {
        human = world::CreateForm(kHumanRace, 12);
    }
    world::SetRace(reinterpret_cast<RE::TESNPC*>(world::Player()->baseObject), static_cast<RE::TESRace*>(human));
    actors::EnsureFaceData(world::Player());
    photo::SetLanguage("en");

    // The rows let teammate status and distance be told apart: Vasco is nearer than Barrett but no
    // teammate, while Sam is a teammate farther off than both. Sam is also the one whose weapon
    // starts put away.
    std::vector<Person> people = {{"Sarah", 3.0F, true, true},
                                  {"Barrett", 19.5F, true, true},
                                  {"Sam", 25.0F, true, false},
                                  {"Vasco", 6.0F, false, true}};
    // The player is in the nearby list but not among the high actor handles, which take just the
    // four people.
    std::vector<RE::TESObjectREFR*> nearby = {world::Player()};
    std::vector<std::uint32_t> handles;
    std::uint32_t formID = 0x00F70001;
    // Taken by reference because the loop stores the new actor in the table; with a copy, the
    // actor pointers read later would still be null.
    for (auto& person : people) {
        auto* npc = world::CreateNPC(formID + 0x1000);
        world::SetRace(npc, static_cast<RE::TESRace*>(human));
        world::SetFullName(npc, person.name);
        // The ID moves on here, after the base form has used it: Sarah's base is 0x00F71001 and
        // her actor 0x00F70001, and Barrett's are 0x00F71002 and 0x00F70002.
        person.actor = world::CreateActor(formID++, npc);
        person.actor->position = {person.distance, 0.0F, 0.0F};
        // Starts with bit 26 set, the state PhotoModeMarks reads as not held, so a later clear bit
        // shows that something changed it.
        person.actor->flags208 = 0x4000000;
        world::SetTeammate(person.actor, person.teammate);
        world::SetLoaded(person.actor, true);
        actors::EnsureFaceData(person.actor);
        actors::SetWeaponState(person.actor, person.weaponDrawn ? 1 : 0);
        nearby.push_back(person.actor);
        handles.push_back(world::HandleOf(person.actor));
    }
    actors::SetWeaponState(world::Player(), 1);
    world::SetHighActorHandles(handles);
    photo::SetNearby(nearby);

    out << "  around the player: Sarah (teammate, 3 m), Barrett (teammate, 19.5 m), Sam (teammate, 25 m), Vasco "
           "(not a teammate, 6 m)\n";
    frames::Run(2);
    // Taken before the menu opens, so evaluations from the two warm-up frames drop out of both
    // results below.
    const int before = EyeMovesOfAll(people);
    photo::Open();
    out << "  photo mode opens; the game admitted:";
    for (auto* ref : photo::Characters()) {
        out << " " << NameOf(people, ref);
    }
    out << "\n";
    for (const auto& person : people) {
        out << "  " << person.name << ": " << PhotoModeMarks(person.actor) << ", weapon "
            << (actors::WeaponState(person.actor) != 0 ? "drawn" : "away") << "\n";
    }
    out << "  Player: weapon " << (actors::WeaponState(world::Player()) != 0 ? "drawn" : "away") << "\n";

    // Stepping comes before the expression is chosen, so that the expression is picked with the
    // newly shown character selected. The faces of the others are printed too, to show whether it
    // reached anyone else.
    photo::StepCharacter();
    out << "  the Character entry shows " << NameOf(people, photo::SelectedCharacter()) << "\n";
    photo::ChooseExpression("Happy");
    out << "  the Expression entry shows Happy; faces:";
    out << " Player [" << photo::Face(world::Player()) << "]";
    for (const auto& person : people) {
        out << " " << person.name << " [" << photo::Face(person.actor) << "]";
    }
    out << "\n";

    frames::Run(3);
    // Read before Close, so that evaluations during closing fall into the second figure.
    const int whileOpen = EyeMovesOfAll(people) - before;
    photo::Close();
    frames::Run(1);
    // Takes off both the baseline and the share already counted. With 10 before, 12 while open and
    // a total of 25, one frame after closing accounts for 3.
    const int afterClose = EyeMovesOfAll(people) - before - whileOpen;
    out << "  eye evaluations that ran in 3 frames with the menu open: " << whileOpen << "\n";
    out << "  eye evaluations that ran in 1 frame after it closed: " << afterClose << "\n";
    for (const auto& person : people) {
        out << "  after close " << person.name << ": " << PhotoModeMarks(person.actor) << "\n";
    }
}

} // namespace

RUNNER_SCENE("photo-mode", "open photo mode, step to a companion, give her an expression, close", PlayPhotoMode);
