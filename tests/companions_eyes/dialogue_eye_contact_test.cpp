// Talking actors near the player keep their eyes on whom they talk to: the
// game's frames run the step, and the game's eye-tracking slots give the
// timeline of where the speaker's eyes go.

#include "EyesFixture.h"

#include "fixes/companions/FixDialogueEyeContact.h"
#include "settings/SettingsVariables.h"

#include <gmock/gmock.h>

namespace {

namespace world = game::world;
namespace eyes = game::eyes;
namespace frames = game::frames;
namespace talk = game::talk;
namespace actors = game::actors;
namespace fix = FixDialogueEyeContact;

// Places a speaker at the origin and a listener 5 units away among the high actors, and fixes the
// two delays at 800 and 2,000 ms. Frames last 16 ms, so one frame lists an entry, 50 more wait and
// the next promotes it. That is why many tests run 52 frames after Talk: the entry is then active
// and has had its first eye call.
class DialogueEyes : public ktest::EyesFixture {
  protected:
    void StartFix(std::map<std::string, std::string> settings = {}) {
        // emplace leaves a key that is already present alone, so the values a test passes win over
        // these. Equal minimum and maximum leave the random delays a single possible value, which
        // makes the frame counts in the tests exact.
        settings.emplace("bFixDialogueEyeContact", "1");
        settings.emplace("bFixDialogueEyeContactLogger", "1");
        settings.emplace("iFixDialogueEyeContactTransitionTimeStartMin", "800");
        settings.emplace("iFixDialogueEyeContactTransitionTimeStartMax", "800");
        settings.emplace("iFixDialogueEyeContactTransitionTimeFinishMin", "2000");
        settings.emplace("iFixDialogueEyeContactTransitionTimeFinishMax", "2000");
        StartEyes(settings);
        speaker_ = NewHuman(0xB001);
        listener_ = NewHuman(0xB002, {5.0f, 0.0f, 0.0f});
        // Both have to be in this list: a speaker outside it is not considered, and a target
        // outside it is refused unless it is the player.
        SetHighActors({speaker_, listener_});
    }
    // The speaker talks to the target and its head follows it.
    static void Talk(RE::Actor* speaker, RE::Actor* target) {
        // A listing needs all three to agree. A test that wants one condition broken calls Talk
        // first and then undoes just that part.
        actors::SetTalking(speaker, true);
        actors::SetDialogueTarget(speaker, target);
        talk::SetHeadTrackTarget(speaker, target);
    }
    int Lines(const std::string& text) const { return LinesWith("UpdateEyeTrack", text); }

    RE::Actor* speaker_ = nullptr;
    RE::Actor* listener_ = nullptr;
};

TEST_F(DialogueEyes, ASpeakerWaitsThenLooksWhileTalkingThenFinishesAndExpires) {
    StartFix();
    Talk(speaker_, listener_);
    frames::RunFrame();
    ASSERT_EQ(fix::EyeTrackEntries.size(), 1u);
    EXPECT_EQ(fix::EyeTrackEntries[0].targetActor, listener_);
    EXPECT_EQ(Lines("adding eyetrack actor | New | eyeTrackHandle [" + std::to_string(0x7000 + 0xB001) +
                    "] | iRandoms [800|2000] | actor "),
              1);

    // Waiting: 800 ms from listing, the eyes untouched.
    frames::Run(50);
    // 50 frames bring the entry to exactly 800 ms, which is not yet enough. The next frame, at 816
    // ms, promotes it.
    EXPECT_EQ(EyeTargetCalls(speaker_), 0);
    frames::RunFrame();
    EXPECT_EQ(Lines("promoting eyetrack actor"), 1);
    EXPECT_EQ(EyeTargetCalls(speaker_), 1) << "in dialogue in the frame it was promoted";
    EXPECT_EQ(Tracked(speaker_), eyes::Eyes(listener_));
    frames::Run(5);
    EXPECT_EQ(EyeTargetCalls(speaker_), 6);

    // Finishing: the eyes stay on the listener for 2,000 ms after the talk.
    actors::SetTalking(speaker_, false);
    // 124 frames are 1,984 ms since the last frame in dialogue, and each of them still sets the
    // eyes. The 125th reaches exactly 2,000 ms and expires the entry before any eye call, so the
    // finish limit is inclusive while the start delay has to be exceeded.
    frames::Run(124);
    EXPECT_EQ(EyeTargetCalls(speaker_), 6 + 124);
    EXPECT_EQ(Lines("updating eyetrack actor | Finishing (1984)"), 1);
    frames::RunFrame();
    EXPECT_TRUE(fix::EyeTrackEntries.empty());
    EXPECT_EQ(EyeTargetCalls(speaker_), 6 + 124);
    EXPECT_EQ(Lines("removing eyetrack actor | Expired (2000)"), 1);
}

TEST_F(DialogueEyes, AStartDelayOutlastingTheFinishTimeExpiresInThePromotingFrameWithoutAnEyeCall) {
    StartFix({{"iFixDialogueEyeContactTransitionTimeStartMin", "2500"},
              {"iFixDialogueEyeContactTransitionTimeStartMax", "2500"}});
    Talk(speaker_, listener_);
    frames::RunFrame();
    actors::SetTalking(speaker_, false);
    // The entry was last in dialogue when it was listed, and waiting does not refresh that time.
    // The next frame is 2,516 ms later: past the 2,500 ms start delay, so it is promoted, and past
    // the 2,000 ms finish time, so the same frame removes it.
    game::AdvanceMs(2500);
    frames::RunFrame();
    EXPECT_EQ(Lines("promoting eyetrack actor"), 1);
    EXPECT_EQ(Lines("removing eyetrack actor | Expired (2516)"), 1);
    EXPECT_EQ(EyeTargetCalls(speaker_), 0);
}

TEST_F(DialogueEyes, WithAStartMaximumOfZeroTheEyesAreSetAtOnceAndOnlyASuccessIsListed) {
    StartFix(
        {{"iFixDialogueEyeContactTransitionTimeStartMin", "0"}, {"iFixDialogueEyeContactTransitionTimeStartMax", "0"}});
    Talk(speaker_, listener_);
    // A listener without eyes makes the immediate attempt fail. Nothing is listed then, so the
    // following frame tries again from the start instead of carrying a failed entry along.
    eyes::SetHasEyes(listener_, false);
    frames::RunFrame();
    EXPECT_TRUE(fix::EyeTrackEntries.empty());
    EXPECT_EQ(Lines("SetEyeTarget error: could not update eyetrack actor | New | eyeTrackHandle ["), 1);
    eyes::SetHasEyes(listener_, true);
    frames::RunFrame();
    ASSERT_EQ(fix::EyeTrackEntries.size(), 1u);
    // The entry is listed as already promoted, because with no start delay there is no waiting
    // stage to pass through.
    EXPECT_FALSE(fix::EyeTrackEntries[0].bNew);
    EXPECT_EQ(Tracked(speaker_), eyes::Eyes(listener_));
    // The eye-track flag is set off and on first: the readiness test was run.
    EXPECT_EQ(eyes::EyeTrackFlags(speaker_), (std::vector<bool>{false, true}));
}

TEST_F(DialogueEyes, ATargetExactly20AwayIsInRangeAndTheNextStepIsNot) {
    StartFix();
    listener_->position = {20.0f, 0.0f, 0.0f};
    Talk(speaker_, listener_);
    frames::RunFrame();
    EXPECT_EQ(fix::EyeTrackEntries.size(), 1u);
    // The distance is checked again for an entry already listed, not just on listing. 20.0 passes
    // and 20.01 fails, so the limit itself is in range.
    listener_->position = {20.01f, 0.0f, 0.0f};
    frames::RunFrame();
    EXPECT_TRUE(fix::EyeTrackEntries.empty());
    EXPECT_EQ(Lines("removing eyetrack actor | Invalid [2]"), 1);
}

TEST_F(DialogueEyes, ASpeakerTalkingToThePlayerIsListedWithoutThePlayerAmongTheHighActors) {
    StartFix();
    Talk(speaker_, world::Player());
    // The 52nd frame is the first one in dialogue, so exactly one line with the camera flag at 0
    // exists when it is counted below.
    frames::Run(52);
    ASSERT_EQ(fix::EyeTrackEntries.size(), 1u);
    EXPECT_EQ(Tracked(speaker_), eyes::Eyes(world::Player()));
    EXPECT_EQ(Lines("bShouldTargetWorldCam [0]"), 1);
    eyes::SetCameraStates({0});
    frames::RunFrame();
    EXPECT_EQ(Lines("updating eyetrack actor | In Dialogue | bShouldTargetWorldCam [1]"), 1);
}

TEST_F(DialogueEyes, AClosedBarterMenuHoldsEveryActiveEntryInDialogueForOneRun) {
    StartFix();
    Talk(speaker_, listener_);
    frames::Run(52);
    actors::SetTalking(speaker_, false);
    // These ten frames log Finishing from 16 to 160 ms, which supplies the first of the two
    // "Finishing (16)" lines counted at the end. The closing bracket in that text keeps "(160)"
    // from matching.
    frames::Run(10);
    const int inDialogue = Lines("| In Dialogue |");
    // Opening and closing the menu between two frames is enough. The next frame treats the silent
    // speaker as in dialogue and renews its time, and the frame after that is back to finishing,
    // 16 ms on.
    game::ui::Open("BarterMenu");
    game::ui::Close("BarterMenu");
    frames::RunFrame();
    EXPECT_EQ(Lines("| In Dialogue |"), inDialogue + 1);
    frames::RunFrame();
    EXPECT_EQ(Lines("| In Dialogue |"), inDialogue + 1);
    EXPECT_EQ(Lines("updating eyetrack actor | Finishing (16)"), 2) << "measured from the refreshed time";
}

TEST_F(DialogueEyes, TheFaderMenuEmptiesTheListAndLeavesTheEyesAsTheGameHasThem) {
    StartFix();
    Talk(speaker_, listener_);
    frames::Run(52);
    ASSERT_EQ(fix::EyeTrackEntries.size(), 1u);
    // The count is taken before the menu opens, so the check below shows that emptying the list
    // makes no further eye call, not even one to reset the eyes.
    const int calls = EyeTargetCalls(speaker_);
    game::ui::Open("FaderMenu");
    frames::Run(3);
    EXPECT_TRUE(fix::EyeTrackEntries.empty());
    EXPECT_EQ(EyeTargetCalls(speaker_), calls);
    EXPECT_EQ(Tracked(speaker_), eyes::Eyes(listener_));
}

TEST_F(DialogueEyes, AChangedTargetIsRemovedWithCodeTwoAndListedAgainInTheSameFrame) {
    StartFix();
    auto* other = NewHuman(0xB003, {0.0f, 5.0f, 0.0f});
    SetHighActors({speaker_, listener_, other});
    Talk(speaker_, listener_);
    frames::Run(3);
    // The entry still holds the old listener, so it no longer matches the speaker's dialogue
    // target. Removal comes before listing within a frame, which lets the new target be listed at
    // once, with a wait of its own.
    Talk(speaker_, other);
    frames::RunFrame();
    EXPECT_EQ(Lines("removing eyetrack actor | Invalid [2]"), 1);
    ASSERT_EQ(fix::EyeTrackEntries.size(), 1u);
    EXPECT_EQ(fix::EyeTrackEntries[0].targetActor, other);
    EXPECT_EQ(Lines("adding eyetrack actor | New"), 2);
}

TEST_F(DialogueEyes, ActorsThatDoNotQualifyAreNotListed) {
    StartFix();
    auto* silent = NewHuman(0xB004);
    auto* lookingElsewhere = NewHuman(0xB005);
    // With the listener at 5 units, this actor is 35 away from it, beyond the limit of 20.
    auto* farAway = NewHuman(0xB006, {40.0f, 0.0f, 0.0f});
    auto* outsider = NewHuman(0xB007);
    auto* noEyes = NewHuman(0xB008);
    SetHighActors({speaker_, listener_, silent, lookingElsewhere, farAway, noEyes, world::Player()});
    Talk(silent, listener_);
    actors::SetTalking(silent, false);
    Talk(lookingElsewhere, listener_);
    // Its dialogue target is still the listener, but its head now follows the player, and that
    // mismatch is enough to refuse it.
    talk::SetHeadTrackTarget(lookingElsewhere, world::Player());
    Talk(farAway, listener_);
    Talk(outsider, listener_);
    Talk(noEyes, listener_);
    noEyes->currentProcess->high->eyeTrackHandle = 0xFFFFFFFF;
    Talk(world::Player(), listener_);
    frames::RunFrame();
    EXPECT_TRUE(fix::EyeTrackEntries.empty());
    // Here the speaker qualifies and its target is only 5 units away, so the target's absence from
    // the high actors is the one thing that refuses it.
    Talk(listener_, outsider);
    frames::RunFrame();
    EXPECT_TRUE(fix::EyeTrackEntries.empty()) << "a target outside the high actors";
}

// ---- the actor or its target deleted while listed ----

class DialogueEyesDeleted : public DialogueEyes, public testing::WithParamInterface<bool> {};

TEST_P(DialogueEyesDeleted, TheEntryGoesInTheNextFrameWithCodeOneBeforeAnythingIsReadThroughIt) {
    const bool target = GetParam();
    StartFix();
    Talk(speaker_, listener_);
    frames::Run(52);
    ASSERT_EQ(fix::EyeTrackEntries.size(), 1u);
    // The handles are read before the deletion because the log names a deleted actor by handle,
    // and the actor must not be read through its pointer afterwards.
    const auto speakerHandle = Handle(speaker_);
    const auto listenerHandle = Handle(listener_);
    // Counts eye calls for every actor, so a call made for the wrong one after the deletion would
    // show as well.
    const int calls = game::Calls(eyes::kSetEyeTrackTargetId);
    talk::DeleteActor(target ? listener_ : speaker_);
    frames::RunFrame();
    EXPECT_TRUE(fix::EyeTrackEntries.empty());
    EXPECT_EQ(game::Calls(eyes::kSetEyeTrackTargetId), calls);
    const std::string expected = target ? "| targetactor (handle: " + std::to_string(listenerHandle) + ")"
                                        : "| actor (handle: " + std::to_string(speakerHandle) + ")";
    EXPECT_EQ(Lines("removing eyetrack actor | Invalid [1]"), 1);
    EXPECT_EQ(Lines(expected), 1) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Deleted, DialogueEyesDeleted, testing::Bool(),
                         [](const auto& info) { return info.param ? "Target" : "Speaker"; });

} // namespace
