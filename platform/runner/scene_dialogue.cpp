// NPCs in dialogue near the player: Ada talks to Bo, Cy to the player, and the
// companion Nia speaks a line in a scene. Each frame shows whose eyes the game
// was told to move, whose face the game's reset left alone, and the face the
// companion got back; a barter menu with Ada closes after she fell silent.

#include "ScenePeople.h"
#include "Scenes.h"

#include "ActorState.h"
#include "Conversation.h"
#include "SpacesuitVisibility.h"
#include "EyeTracking.h"
#include "Frames.h"
#include "Ui.h"
#include "WorldEvents.h"

#include "RE/TESDataHandler.h"

#include <ostream>
#include <string>
#include <vector>

namespace runner {

namespace {

namespace world = game::world;
namespace eyes = game::eyes;
namespace actors = game::actors;
namespace talk = game::talk;

// looks is the total of eye targets set as of the previous frame. After the loop it holds the
// final total for the summary.
struct Speaker {
    const char* name;
    RE::Actor* actor;
    int looks = 0;
};

// Points both the dialogue target and the head tracking at the same partner. The loop later
// silences a speaker through SetTalking alone, so Ada keeps both targets after she stops talking.
void Talk(RE::Actor* speaker, RE::Actor* target, bool talking) {
    actors::SetTalking(speaker, talking);
    actors::SetDialogueTarget(speaker, target);
    talk::SetHeadTrackTarget(speaker, target);
}

// Each person covers a different case: Ada talks to an NPC, Bo listens, Cy is in dialogue with the
// player, and Nia is a companion. Nia is put in the visible list but not among the high actor
// handles, where the other three are.
void PlayDialogue(std::ostream& out) {
    world::LoadSaveGame();
    auto* ada = NewPerson(0xE101, "Ada", {4.0f, 4.0f, 0.0f}, false);
    auto* bo = NewPerson(0xE102, "Bo", {6.0f, 4.0f, 0.0f}, false);
    auto* cy = NewPerson(0xE103, "Cy", {0.0f, 3.0f, 0.0f}, false);
    auto* nia = NewPerson(0xE104, "Nia", {-2.0f, 2.0f, 0.0f}, true);
    world::SetHighActorHandles({world::HandleOf(ada), world::HandleOf(bo), world::HandleOf(cy)});
    eyes::SetVisibleHighActors({world::HandleOf(nia)});
    Talk(ada, bo, true);
    Talk(cy, world::Player(), true);
    actors::SetInDialogueWithPlayerValue(cy, 1);

    // What Nia says in her scene, with the face it carries.
    auto* warm = world::CreateKeyword(0xE1F0, "AnimFaceArchetypeFriendly");
    game::spacesuit::SetDontLoopEmotions({warm});
    // The spoken line and its face are tied together by text: this response carries the warm
    // keyword, and SetLastSaid below gives Nia the same sentence. Keep the two strings identical
    // when changing either. The quest makes the response reachable from the data handler's quest
    // array.
    auto* info = actors::CreateTopicInfo(0xE1F1, {{"Good to have you back.", warm}});
    auto* quest = world::CreateQuest(0xE1F2, "NiaScene");
    world::SetTopicInfos(quest, {info});
    world::SetDataHandlerArray(RE::TESDataHandler::kQuestsOffset, {quest});
    actors::SetLastSaid(nia, "Good to have you back.");
    actors::SetTalking(nia, true);
    out << "  Ada talks to Bo, Cy to the player, Nia speaks a line in a scene\n";

    auto* speaking = world::CreateKeyword(0xE1F3, "AnimFaceArchetypeSpeaking");
    // Bo is left out because he never speaks here; just Ada's and Cy's eye targets are tracked.
    std::vector<Speaker> speakers = {{"Ada", ada}, {"Cy", cy}};
    std::size_t niaEvents = 0;
    std::string lastSet;
    // The events are spaced out so their effects can be told apart: responses at 20, Nia silent at
    // 30, Ada silent at 80, the menu at 150. Ada has thus been silent for 70 frames when the menu
    // opens. Each event is applied before RunFrame and so counts for that same frame.
    for (int frame = 1; frame <= 300; ++frame) {
        const int now = game::frames::FramesRun() + 1;
        if (frame == 20) {
            talk::BeginResponse(cy, speaking);
            talk::BeginResponse(bo, speaking);
            // An empty list of resets means the face was kept. It is read straight after
            // BeginResponse, before a frame runs.
            out << "  frame " << now << ": Cy (in dialogue with the player) and Bo begin a response: "
                << "Cy's face " << (talk::FaceResets(cy).empty() ? "kept" : "reset") << ", Bo's face "
                << (talk::FaceResets(bo).empty() ? "kept" : "reset") << "\n";
        }
        if (frame == 30) {
            actors::SetTalking(nia, false);
            out << "  frame " << now << ": Nia falls silent\n";
        }
        if (frame == 80) {
            actors::SetTalking(ada, false);
            out << "  frame " << now << ": Ada falls silent\n";
        }
        if (frame == 150) {
            game::ui::Open("BarterMenu");
            game::ui::Close("BarterMenu");
            out << "  frame " << now << ": a barter menu opens and closes\n";
        }
        game::frames::RunFrame();
        // Built anew each frame from the speakers whose total changed during it. A line is printed
        // when this set differs from the previous frame's, so a steady state prints once: "Ada,
        // Cy" followed by "Cy" would mean Ada's targets stopped. lastSet starts empty, so nobody
        // being moved at first prints nothing.
        std::string set;
        for (auto& s : speakers) {
            const int looks = EyeTargetsSet(s.actor);
            if (looks != s.looks) {
                set += std::string(set.empty() ? "" : ", ") + s.name;
            }
            s.looks = looks;
        }
        if (set != lastSet) {
            out << "  frame " << game::frames::FramesRun()
                << ": eye targets set each frame from now: " << (set.empty() ? "nobody" : set) << "\n";
            lastSet = set;
        }
        const auto events = actors::GraphEvents(nia);
        // Compares the list's length with the last one seen and prints its newest entry; if
        // several events arrive in one frame, the earlier ones are not shown.
        if (events.size() != niaEvents) {
            out << "  frame " << game::frames::FramesRun() << ": face restored: Nia gets " << events.back() << "\n";
            niaEvents = events.size();
        }
    }
    for (const auto& s : speakers) {
        // Ada's partner is Bo and Cy's is the player, so the expected eyes depend on the speaker.
        // A speaker added to the list would be compared with the player.
        out << "  " << s.name << ": " << s.looks << " eye targets set, eyes on "
            << (eyes::EyeTarget(s.actor) == eyes::Eyes(s.actor == ada ? bo : world::Player()) ? "their partner"
                                                                                              : "something else")
            << "\n";
    }
    // Leaves no actors of this scene in the global lists for a later one.
    world::SetHighActorHandles({});
    eyes::SetVisibleHighActors({});
}

} // namespace

} // namespace runner

RUNNER_SCENE("dialogue", "NPCs talking near the player, faces in dialogue and a scene, a barter menu",
             runner::PlayDialogue)
