// The companions' eyes after their 3D is set and a loading screen: one in the
// player's sight, one out of it; then, once the loading screen is long gone,
// companions whose heads follow the player look them in the eyes.

#include "ScenePeople.h"
#include "Scenes.h"

#include "EyeTracking.h"
#include "Frames.h"
#include "Ui.h"
#include "WorldEvents.h"

#include <ostream>
#include <string>
#include <vector>

namespace runner {

namespace {

namespace world = game::world;
namespace eyes = game::eyes;

// The counters hold the totals seen after the previous frame, so a difference means something
// happened in the frame just run. They start at zero, which means calls made during the set-up are
// reported with the first frame.
struct Watched {
    const char* name;
    RE::Actor* actor;
    int phase1 = 0;
    int phase2 = 0;
    int looks = 0;
    int updates = 0;
    int skinTones = 0;
};

// Both companions are registered as high and visible actors, and they stand mirrored at x 2 and x
// -2. Line of sight is granted to Nia alone, so differences between the two come down to that.
void PlayCompanions(std::ostream& out) {
    world::LoadSaveGame();
    auto* nia = NewPerson(0xE001, "Nia", {2.0f, 3.0f, 0.0f}, true);
    auto* ryn = NewPerson(0xE002, "Ryn", {-2.0f, 3.0f, 0.0f}, true);
    const std::vector<std::uint32_t> handles = {world::HandleOf(nia), world::HandleOf(ryn)};
    world::SetHighActorHandles(handles);
    eyes::SetVisibleHighActors(handles);
    eyes::Eyes(world::Player());
    eyes::SetDetectionLOS(world::Player(), nia, true);
    out << "  Nia and Ryn follow the player; Nia stands in the player's sight\n";

    // The loading screen opens and closes, and the 3D is set, before any frame of the loop runs,
    // so their effects show up from the first frame on.
    game::ui::Open("LoadingMenu");
    game::ui::Close("LoadingMenu");
    out << "  frame " << game::frames::FramesRun() << ": a loading screen closes\n";
    world::Load3D(nia);
    world::Load3D(ryn);
    out << "  frame " << game::frames::FramesRun() << ": the game sets Nia's and Ryn's 3D\n";

    std::vector<Watched> watched = {{"Nia", nia}, {"Ryn", ryn}};
    for (int frame = 1; frame <= 420; ++frame) {
        // Changed before RunFrame, so frame 150 already runs without line of sight. The printed
        // number is the game's own count plus one, as FramesRun counts finished frames; it need
        // not equal the loop's counter.
        if (frame == 150) {
            eyes::SetDetectionLOS(world::Player(), nia, false);
            out << "  frame " << game::frames::FramesRun() + 1 << ": Nia steps out of the player's sight\n";
        }
        game::frames::RunFrame();
        for (auto& w : watched) {
            // These are running totals for this actor. Several calls within one frame therefore
            // print a single line, while the summary at the end counts each of them.
            const int phase1 = CallsWith(eyes::kPhase1NativeId, w.actor, 2);
            const int phase2 = CallsWith(eyes::kPhase2NativeId, w.actor, 2);
            const int looks = EyeTargetsSet(w.actor);
            if (phase1 != w.phase1) {
                out << "  frame " << game::frames::FramesRun() << ": " << w.name << "'s eye tracking, phase 1\n";
            }
            if (phase2 != w.phase2) {
                out << "  frame " << game::frames::FramesRun() << ": " << w.name << "'s eye tracking, phase 2\n";
            }
            if (looks != w.looks) {
                // The target is compared with the player's eyes, not with the player actor,
                // because that is the object a look at the player is aimed at.
                const bool atPlayer = eyes::EyeTarget(w.actor) == eyes::Eyes(world::Player());
                out << "  frame " << game::frames::FramesRun() << ": eye target set: " << w.name << " looks "
                    << (atPlayer ? "at the player" : "elsewhere") << "\n";
            }
            const int updates = CallsWith(game::actors::kUpdateAppearanceId, w.actor, 0);
            const int skinTones = CallsWith(game::actors::kSetSkinToneId, w.actor, 0);
            if (updates != w.updates) {
                out << "  frame " << game::frames::FramesRun() << ": " << w.name << "'s appearance updated\n";
            }
            if (skinTones != w.skinTones) {
                out << "  frame " << game::frames::FramesRun() << ": " << w.name
                    << "'s new head attached, skin tone restored\n";
            }
            // Stored after the comparisons above; moving these up would make each change look like
            // none.
            w.updates = updates;
            w.skinTones = skinTones;
            w.phase1 = phase1;
            w.phase2 = phase2;
            w.looks = looks;
        }
    }
    for (const auto& w : watched) {
        out << "  " << w.name << ": " << w.phase1 << " phase-1 and " << w.phase2 << " phase-2 calls, " << w.looks
            << " eye targets set\n";
    }
    // The lists are global, so they are emptied to keep this scene's companions out of whatever
    // runs next.
    world::SetHighActorHandles({});
    eyes::SetVisibleHighActors({});
}

} // namespace

} // namespace runner

// This stands outside the namespace, hence the runner:: qualifier; it still reaches into the
// unnamed namespace because both are in the same source file.
RUNNER_SCENE("companions", "companions' eye tracking after their 3D is set and a loading screen, then their looks",
             runner::PlayCompanions)
