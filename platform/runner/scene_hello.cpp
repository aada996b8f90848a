// Greetings through the game's story teller: Dex greets the player from
// several sides, facing the player or not, and once while the player sprints.
// Each line shows the two heading angles the game measures and whether the
// game heard the hello.

#include "ScenePeople.h"
#include "Scenes.h"

#include "Conversation.h"
#include "Frames.h"
#include "Game.h"
#include "WorldEvents.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace runner {

namespace {

namespace world = game::world;
namespace talk = game::talk;

// Calls the game's own heading-angle function through its address, with null and 0 in the two
// leading parameters. The order of the two references matters: PlayHello asks once from the
// player's side and once from Dex's to get the two angles it prints.
float Heading(RE::TESObjectREFR* ref, RE::TESObjectREFR* other) {
    using Fn = float (*)(void*, std::uint32_t, RE::TESObjectREFR*, RE::TESObjectREFR*);
    return reinterpret_cast<Fn>(game::Address(talk::kHeadingAngleNativeId))(nullptr, 0, ref, other);
}

void PlayHello(std::ostream& out) {
    world::LoadSaveGame();
    game::frames::Run(30);
    auto* player = world::Player();
    auto* dex = NewPerson(0xE201, "Dex", {}, false);
    player->position = {0.0f, 0.0f, 0.0f};
    player->angle.z = 0.0f;
    struct Place {
        const char* where;
        float x, y;
        bool facesPlayer;
        bool sprinting;
    };
    const Place places[] = {
        {"ahead, facing the player", 0.0f, 5.0f, true, false},
        {"ahead, turned away", 0.0f, 5.0f, false, false},
        {"ahead to the right", 3.0f, 4.0f, true, false},
        {"to the right", 5.0f, 0.0f, true, false},
        {"behind", 0.0f, -5.0f, true, false},
        {"ahead, facing the player, the player sprinting", 0.0f, 5.0f, true, true},
    };
    for (const auto& place : places) {
        dex->position = {place.x, place.y, 0.0f};
        // An angle of 0 looks along +y and grows towards +x, so x goes first in atan2. Both
        // coordinates are negated because the player stands at the origin. For Dex at (5, 0) this
        // gives -pi/2, which looks along -x, straight at the player.
        const float towardsPlayer = std::atan2(-place.x, -place.y);
        dex->angle.z = place.facesPlayer ? towardsPlayer : towardsPlayer + 3.14159265f;
        // Assigns the whole word, so the sprint bit of one row cannot carry over into the next.
        player->flags0F8 = place.sprinting ? 0x100u : 0u;
        // The list of heard hellos keeps growing over the scene, so a greeting counts as let
        // through when the list is exactly one longer than just before it.
        const auto heardBefore = talk::HeardHellos().size();
        talk::Greet(dex, player, 125);
        const bool heard = talk::HeardHellos().size() == heardBefore + 1;
        char line[200];
        std::snprintf(line, sizeof(line), "  Dex %s: player angle %.1f, Dex's angle %.1f: hello %s\n", place.where,
                      Heading(player, dex), Heading(dex, player), heard ? "let through" : "refused");
        out << line;
        game::frames::RunFrame();
    }
    player->flags0F8 = 0;
    // Dex still stands where the last row put him, ahead and facing the player at about -pi. Half
    // a turn more brings him to about 0, looking away. A different last row would change this
    // final case.
    dex->angle.z += 3.14159265f;
    const auto heardBefore = talk::HeardHellos().size();
    talk::Greet(dex, player, 124);
    out << "  Dex, turned away, says a line that is not a hello: "
        << (talk::HeardHellos().size() == heardBefore + 1 ? "let through" : "refused") << "\n";
}

} // namespace

} // namespace runner

RUNNER_SCENE("hello", "greetings at several angles and while the player sprints", runner::PlayHello)
