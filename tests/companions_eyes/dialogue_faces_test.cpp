// Faces in dialogue: a response beginning in the simulated game runs the
// game's reset of the speaker's face, which the fix holds back for actors in
// dialogue with the player; and companions who fall silent in a scene get the
// face of what they last said again, as the events their animation graphs
// receive show.

#include "EyesFixture.h"

#include "Forms.h"
#include "SpacesuitVisibility.h"

#include "core/RuntimeGuard.h"
#include "fixes/companions/FixDialogueFacialExpression.h"
#include "settings/SettingsVariables.h"

#include "RE/TESDataHandler.h"

#include <gmock/gmock.h>

namespace {

namespace world = game::world;
namespace eyes = game::eyes;
namespace frames = game::frames;
namespace talk = game::talk;
namespace actors = game::actors;
namespace scene = FixDialogueFacialExpression::Companions;

// ---- the game's face reset ----

struct ResetCase {
    const char* name;
    bool skipped;
    // Receives an actor for which every condition holds, breaks one of them and returns the actor
    // whose response begins, which may be another one or null. It is a plain function pointer, so
    // the lambdas below can capture nothing and work through the argument and globals.
    RE::Actor* (*arrange)(RE::Actor* npc);
};

class FaceReset : public ktest::EyesFixture, public testing::WithParamInterface<ResetCase> {};

// Each case starts from a state in which the reset would be held back and then breaks a single
// condition. A reset that runs can therefore be put down to that condition alone.
TEST_P(FaceReset, TheGamesResetIsSkippedOnlyWhenEveryConditionHolds) {
    const auto& c = GetParam();
    StartEyes({});
    auto* npc = NewHuman(0xC001);
    // Both sides need the value, the speaker and the player. The NotInDialogue case clears only
    // the speaker's and leaves the player's at 1.
    actors::SetInDialogueWithPlayerValue(npc, 1);
    actors::SetInDialogueWithPlayerValue(world::Player(), 1);
    auto* speaking = world::CreateKeyword(0xC0F0, "AnimFaceArchetypeSpeaking");
    RE::Actor* actor = c.arrange(npc);
    talk::BeginResponse(actor, speaking);
    // For the NullActor case the resets are looked up under null too: the fix passes the call on
    // to the game with the arguments it got.
    const auto resets = talk::FaceResets(actor);
    if (c.skipped) {
        EXPECT_TRUE(resets.empty());
        EXPECT_EQ(LinesWith("TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc",
                            "preventing facial expression reset for scene actor " +
                                GetReferenceDescription(actor, true, false, true, true)),
                  1);
    } else {
        ASSERT_EQ(resets.size(), 1u);
        EXPECT_EQ(resets[0], speaking);
    }
    // The entry line is expected in every case, the refused ones included. Without it, a reset
    // that ran because the fix was not reached at all would pass for one that the fix let through.
    EXPECT_EQ(LinesWith("TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc", "called | theActor "), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, FaceReset,
    testing::Values(ResetCase{"AllHold", true, [](RE::Actor* a) { return a; }},
                    ResetCase{"SwitchedOffSinceLoad", false,
                              [](RE::Actor* a) {
                                  // Cleared after StartEyes has applied the settings, so the case
                                  // passes only if the switch is read at each call and not just
                                  // once at load.
                                  bFixDialogueFacialExpression = false;
                                  return a;
                              }},
                    ResetCase{"NullActor", false, [](RE::Actor*) { return static_cast<RE::Actor*>(nullptr); }},
                    ResetCase{"Player", false, [](RE::Actor*) { return static_cast<RE::Actor*>(world::Player()); }},
                    ResetCase{"FaderOpen", false,
                              [](RE::Actor* a) {
                                  game::ui::Open("FaderMenu");
                                  return a;
                              }},
                    ResetCase{"WorldNotRendered", false,
                              [](RE::Actor* a) {
                                  bIsGameWorldBeingRendered = false;
                                  return a;
                              }},
                    ResetCase{"StatusByte", false,
                              [](RE::Actor* a) {
                                  eyes::SetMainStatus(1);
                                  return a;
                              }},
                    ResetCase{"NotInDialogue", false,
                              [](RE::Actor* a) {
                                  actors::SetInDialogueWithPlayerValue(a, 0);
                                  return a;
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- companions in scenes ----

class SceneFaces : public ktest::EyesFixture {
  protected:
    // Builds the chain from a spoken line to a face: the companion's last words match a response
    // text in a topic info, that info belongs to a quest the data handler lists, and the response
    // carries the happy archetype.
    void StartFix(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bFixDialogueFacialExpressionCompanions", "1");
        StartEyes(settings);
        happy_ = world::CreateKeyword(0xC100, "AnimFaceArchetypeHappy");
        // An archetype outside this list is refused when it is about to be applied, so the happy
        // one has to be in it for the face to come back.
        game::spacesuit::SetDontLoopEmotions({happy_});
        auto* info = actors::CreateTopicInfo(0xC101, {{"Good to see you.", happy_}});
        auto* quest = world::CreateQuest(0xC102, "SceneQuest");
        world::SetTopicInfos(quest, {info});
        world::SetDataHandlerArray(RE::TESDataHandler::kQuestsOffset, {quest});
        companion_ = NewTalkingCompanion(0xC001);
        actors::SetLastSaid(companion_, "Good to see you.");
        SetVisible({companion_});
        // The step keeps 70 ms between its runs. This moves the clock past that, so the first
        // frame a test runs also runs the step and queues the companion.
        game::AdvanceMs(100);
    }
    // Returns a companion that is already talking, since it is queued while it speaks and treated
    // once it has fallen silent. The caller still has to add it to the visible actors.
    RE::Actor* NewTalkingCompanion(std::uint32_t formID) {
        auto* actor = NewCompanion(formID, {3.0f, 0.0f, 0.0f});
        world::AddReferenceKeyword(actor, static_cast<RE::BGSKeyword*>(game::forms::Find(0x0025E194)));
        actors::SetTalking(actor, true);
        return actor;
    }
    int Lines(const std::string& text) const { return LinesWith("ApplySceneActorFix", text); }

    RE::BGSKeyword* happy_ = nullptr;
    RE::Actor* companion_ = nullptr;
};

TEST_F(SceneFaces, ASilentCompanionGetsTheFaceOfItsLastResponseTwoRunsAfterItsWait) {
    StartFix();
    frames::RunFrame();
    ASSERT_EQ(scene::SceneActors.size(), 1u);
    EXPECT_EQ(
        Lines("queuing scene actor fix for actor " + GetReferenceDescription(companion_, false, false, true, true)), 1);
    actors::SetTalking(companion_, false);
    // 733 ms and the 16 ms frame make 749, one short of the 750 ms wait. The step does run in that
    // frame, so its next run is five frames (80 ms) later.
    game::AdvanceMs(733);
    frames::RunFrame();
    EXPECT_EQ(Lines("storing response archetype"), 0) << "749 ms: the wait is not over";
    EXPECT_EQ(scene::SceneActors[0].applyArchetype, nullptr);
    // The work is spread over two runs: this one only stores the archetype, and the one five
    // frames later sends the event and drops the entry. Hence no graph event is expected in
    // between.
    frames::Run(5);
    EXPECT_EQ(scene::SceneActors[0].applyArchetype, happy_);
    EXPECT_TRUE(actors::GraphEvents(companion_).empty());
    frames::Run(5);
    EXPECT_TRUE(scene::SceneActors.empty());
    EXPECT_EQ(actors::GraphEvents(companion_), (std::vector<std::string>{"AnimFaceArchetypeHappy"}));
    EXPECT_EQ(Lines("applying scene actor fix for actor"), 1);
}

TEST_F(SceneFaces, TheStepRunsAtMostOnceEvery70Ms) {
    StartFix();
    frames::RunFrame();
    auto* late = NewTalkingCompanion(0xC002);
    SetVisible({companion_, late});
    // Four frames are 64 ms, so the step has not run again and cannot have seen the new companion.
    // The fifth makes 80 ms and queues it.
    frames::Run(4);
    EXPECT_EQ(scene::SceneActors.size(), 1u) << "64 ms after the last run";
    frames::RunFrame();
    EXPECT_EQ(scene::SceneActors.size(), 2u);
}

struct Refusal {
    // The name of the case. The three cases are no matching response, an archetype refused
    // although it is in the list, and one that is missing from the list.
    const char* name;
    std::uint32_t keywordID; // 0: nothing said is found
    bool inList;
};

class SceneFacesRefused : public SceneFaces, public testing::WithParamInterface<Refusal> {};

TEST_P(SceneFacesRefused, TheArchetypeIsStoredAndThenRefusedWithoutAFaceEvent) {
    const auto& r = GetParam();
    StartFix();
    if (r.keywordID == 0) {
        actors::SetLastSaid(companion_, "Something nobody wrote.");
    } else {
        // A form that already has this ID is used as it is, and a keyword is created only when
        // there is none.
        auto* keyword = game::forms::Find(r.keywordID) != nullptr
                            ? static_cast<RE::BGSKeyword*>(game::forms::Find(r.keywordID))
                            : world::CreateKeyword(r.keywordID, "AnimFaceArchetypeOther");
        auto* info = actors::CreateTopicInfo(0xC200, {{"Other words.", keyword}});
        auto* quest = world::CreateQuest(0xC201, "OtherQuest");
        world::SetTopicInfos(quest, {info});
        world::SetDataHandlerArray(RE::TESDataHandler::kQuestsOffset, {quest});
        if (r.inList) {
            game::spacesuit::SetDontLoopEmotions({happy_, keyword});
        }
        actors::SetLastSaid(companion_, "Other words.");
    }
    frames::RunFrame();
    actors::SetTalking(companion_, false);
    // The first frame after this is 816 ms past queueing and stores the archetype; the sixth, 80
    // ms later, refuses it and removes the entry. Ten frames cover both runs and end before a
    // third.
    game::AdvanceMs(800);
    frames::Run(10);
    EXPECT_TRUE(scene::SceneActors.empty());
    EXPECT_TRUE(actors::GraphEvents(companion_).empty());
    EXPECT_EQ(Lines("| ApplyArchetype is unsupported ["), 1);
    if (r.keywordID == 0) {
        EXPECT_EQ(Lines("| ApplyArchetype is nullptr (assuming Neutral)"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Archetypes, SceneFacesRefused,
                         testing::Values(Refusal{"NothingFoundIsNeutral", 0, false},
                                         Refusal{"Excluded", 0x00100286, true},
                                         Refusal{"NotInDontLoopEmotions", 0xC300, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFaces, AnIneligibleCompanionIsRemovedOnlyAfterItsWait) {
    StartFix();
    frames::RunFrame();
    world::SetTeammate(companion_, false);
    // 40 frames are 640 ms. The step runs every 80 ms here, so it sees the companion again at 720
    // ms, still too early, and removes it at 800 ms.
    frames::Run(40);
    ASSERT_EQ(scene::SceneActors.size(), 1u) << "640 ms of its 750 ms wait";
    frames::Run(10);
    EXPECT_TRUE(scene::SceneActors.empty());
    EXPECT_EQ(Lines("removing actor " + GetReferenceDescription(companion_, false, false, true, true) +
                    " | IsSupportedActor [4]"),
              1);
}

TEST_F(SceneFaces, ACompanionDeletedWhileListedGoesInTheNextRun) {
    StartFix();
    frames::RunFrame();
    ASSERT_EQ(scene::SceneActors.size(), 1u);
    const auto handle = Handle(companion_);
    talk::DeleteActor(companion_);
    // Keeps the stale handle among the visible actors, so the step meets it there as well as in
    // its own list and must not queue it again. Unlike an ineligible companion, a deleted one goes
    // without its wait: five frames are enough.
    game::eyes::SetVisibleHighActors({handle});
    frames::Run(5);
    EXPECT_TRUE(scene::SceneActors.empty());
    EXPECT_EQ(Lines("removing actor (handle: " + std::to_string(handle) + ") | IsSupportedActor [1]"), 1);
}

TEST_F(SceneFaces, NothingActsWhileTheFaderIsOpenAndTheListKeepsItsEntries) {
    StartFix();
    frames::RunFrame();
    actors::SetTalking(companion_, false);
    game::ui::Open("FaderMenu");
    // Far more than the 750 ms wait, so only the open menu can be what keeps the archetype from
    // being stored. The entry stays listed throughout.
    game::AdvanceMs(2000);
    frames::Run(10);
    ASSERT_EQ(scene::SceneActors.size(), 1u);
    EXPECT_EQ(scene::SceneActors[0].applyArchetype, nullptr);
}

} // namespace
