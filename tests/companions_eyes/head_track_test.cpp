// Companions in view whose heads follow nobody or the player get their eyes
// pointed at the player now and then: the game's frames run the step, and the
// game's eye-tracking slots show where the companions' eyes go.

#include "EyesFixture.h"

#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "fixes/companions/FixDialogueEyeContact.h"
#include "settings/SettingsVariables.h"

#include <gmock/gmock.h>

namespace {

namespace world = game::world;
namespace eyes = game::eyes;
namespace frames = game::frames;
namespace talk = game::talk;
namespace ht = CompanionEyeTrackingFix::HeadTrackEyeContact;

// Tests run simulated frames and watch the list of head-track actors, the SetEyeTarget calls made
// for a companion and the log. A frame adds 16 ms and the step runs again once at least 126 ms
// have passed, so frames::Run(8), which is 128 ms, stands for one run of the step. The usual order
// is StartFix, then ListedCompanion, whose frame only lists the companion, then further runs that
// look, wait or drop the entry. The removal tests at the end reuse this fixture with a table of
// changes made to a companion already listed.
class HeadTrack : public ktest::EyesFixture {
  protected:
    void StartFix(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bFixCompanionEyeTracking", "1");
        settings.emplace("bCompanionEyeTrackingFixHeadTrackEyeContact", "1");
        settings.emplace("bCompanionEyeTrackingFixHeadTrackEyeContactLogging", "1");
        StartEyes(settings);
        eyes::Eyes(world::Player());
        // The start's own frame ran the step; the next frame may run it again.
        game::AdvanceMs(200);
    }
    // A companion in view, listed by the step's first run.
    RE::Actor* ListedCompanion(std::uint32_t formID) {
        auto* companion = NewCompanion(formID);
        SetVisible({companion});
        frames::RunFrame();
        EXPECT_EQ(ht::HeadTrackActors.size(), 1u);
        EXPECT_EQ(EyeTargetCalls(companion), 0);
        return companion;
    }
    RE::NiAVObject* PlayerEyes() { return eyes::Eyes(world::Player()); }
    int Lines(const std::string& text) const { return LinesWith("ApplyHeadTrackEyeContact", text); }
};

TEST_F(HeadTrack, AListedCompanionGetsItsFirstLookInTheNextRunAtLeast126MsLater) {
    StartFix();
    auto* companion = NewCompanion(0xA001);
    SetVisible({companion});
    frames::RunFrame();
    ASSERT_EQ(ht::HeadTrackActors.size(), 1u);
    EXPECT_EQ(Lines("queuing headtrack actor fix for actor " + GetDescription(companion)), 1);
    EXPECT_EQ(EyeTargetCalls(companion), 0) << "the run that listed does no list pass";

    // The frame adds its own 16 ms before the step looks at the clock: 109 + 16 = 125, one short
    // of 126. The second frame reaches 141 and the step runs.
    game::AdvanceMs(109);
    frames::RunFrame();
    EXPECT_EQ(EyeTargetCalls(companion), 0) << "125 ms after the last run";
    frames::RunFrame();
    EXPECT_EQ(EyeTargetCalls(companion), 1);
    EXPECT_EQ(Tracked(companion), PlayerEyes());
    // The entry keeps its own count of looks, which later decides when it is dropped.
    EXPECT_EQ(ht::HeadTrackActors[0].iSetEyeTrackCalls, 1);
    EXPECT_EQ(Lines("called SetEyeTarget for headtrack actor " + GetDescription(companion)), 1);
}

// The head-track eye contact is a part of the companion eye-tracking fix: on
// its own key alone the frames never run it.
TEST_F(HeadTrack, WithEyeTrackingOffNoFrameLooksAtThePlayer) {
    StartEyes({{"bFixCompanionEyeTracking", "0"},
               {"bCompanionEyeTrackingFixHeadTrackEyeContact", "1"},
               {"bFixFlashlightUnEquip", "1"}});
    eyes::Eyes(world::Player());
    auto* companion = NewCompanion(0xA00F);
    SetVisible({companion});
    // Each turn passes 216 ms, well over the 126 ms between runs, so the absence of looks cannot
    // come from the timing.
    for (int i = 0; i < 10; ++i) {
        game::AdvanceMs(200);
        frames::RunFrame();
    }
    EXPECT_TRUE(ht::HeadTrackActors.empty());
    EXPECT_EQ(game::Calls(eyes::kSetEyeTrackTargetId), 0);
    // The same frames with the fix on do look: the world above was one to look in.
    bFixCompanionEyeTracking = true;
    // The switch is set in the running plugin without a new start, and the frames pick it up. More
    // than one frame is needed, since the run that lists a companion does not look yet.
    for (int i = 0; i < 3; ++i) {
        game::AdvanceMs(200);
        frames::RunFrame();
    }
    EXPECT_GT(EyeTargetCalls(companion), 0);
}

TEST_F(HeadTrack, NothingRunsWithin5001MsOfALoadingScreenOrWhileTheStatusByteIsSet) {
    StartFix();
    auto* companion = ListedCompanion(0xA002);
    game::ui::Open("LoadingMenu");
    game::ui::Close("LoadingMenu");
    // The loading screen itself empties the list, before any further frame runs.
    EXPECT_TRUE(ht::HeadTrackActors.empty());
    EXPECT_EQ(LinesWith("ClearHeadTrackActors", "clearing all (1 headtrack actors"), 1);

    // 5,000 ms later the step still stands still; the next frame passes 5,001.
    game::AdvanceMs(5000 - 16);
    // This frame adds the 16 ms held back above and lands on exactly 5,000; the one after it lands
    // on 5,016.
    frames::RunFrame();
    EXPECT_TRUE(ht::HeadTrackActors.empty());
    frames::RunFrame();
    ASSERT_EQ(ht::HeadTrackActors.size(), 1u);

    eyes::SetMainStatus(1);
    // Twenty frames are 320 ms, enough for two runs if the status byte did not hold the step back.
    frames::Run(20);
    EXPECT_EQ(EyeTargetCalls(companion), 0) << "not even the list pass";
    eyes::SetMainStatus(0);
    // One frame is enough once the byte is cleared, because the gap since the last run is long
    // over. The entry survived the pause, so this run looks at once.
    frames::RunFrame();
    EXPECT_EQ(EyeTargetCalls(companion), 1);
}

TEST_F(HeadTrack, ACompanionKeepingItsEyesOnThePlayerGetsTenLooksAndIsThenDroppedAndListedAgain) {
    StartFix({{"iCompanionEyeTrackingFixHeadTrackEyeContactEyeContactTimeMin", "100"},
              {"iCompanionEyeTrackingFixHeadTrackEyeContactEyeContactTimeMax", "100"}});
    auto* companion = ListedCompanion(0xA003);
    // Eight frames of 16 ms are 128 ms, just over the 126 ms gap, which gives exactly one run and
    // the first look.
    frames::Run(8);
    ASSERT_EQ(EyeTargetCalls(companion), 1);
    EXPECT_EQ(ht::HeadTrackActors[0].coolingOffTime, 100) << "Min equal to Max, no draw";
    // A run every 128 ms, each past the 100 ms wait, while its eyes stay on the player.
    frames::Run(8 * 9);
    EXPECT_EQ(EyeTargetCalls(companion), 10);
    EXPECT_THAT(LinesOf("ApplyHeadTrackEyeContact"),
                testing::Contains(testing::HasSubstr("data | coolingOffTime: 100 | iSetEyeTrackCalls: 10 | "
                                                     "bHasDetectionLOS: 0 | bHadDetectionLOS: 0 | bGainedLOS: 0")));
    // The eleventh run finds the count at 10 and drops the entry without another look, so the
    // number of calls stays at 10.
    frames::Run(8);
    EXPECT_TRUE(ht::HeadTrackActors.empty());
    EXPECT_EQ(EyeTargetCalls(companion), 10);
    EXPECT_EQ(Lines("removing headtrack actor " + FormIDToHexString(0xA003) + " due to iSetEyeTrackCalls [10]"), 1);
    // Dropping and listing again take two runs: the one before left the list empty, and this one
    // finds the companion still in view.
    frames::Run(8);
    EXPECT_EQ(Lines("queuing headtrack actor fix for actor"), 2) << "the next scan lists it again";
}

TEST_F(HeadTrack, ACompanionLookingElsewhereIsLookedAtAgainOnlyWhenItGainsSight) {
    // With a wait of 1 ms every run 128 ms later is past it, so a missing look below is due to
    // where the eyes are and not to the cooling off.
    StartFix({{"iCompanionEyeTrackingFixHeadTrackEyeContactEyeContactTimeMin", "1"},
              {"iCompanionEyeTrackingFixHeadTrackEyeContactEyeContactTimeMax", "1"}});
    auto* companion = ListedCompanion(0xA004);
    frames::Run(8);
    ASSERT_EQ(EyeTargetCalls(companion), 1);
    auto* elsewhere = world::SetLoaded(world::CreateReference(0xA0FF, nullptr), true);
    // The companion's slot now points at another reference, so its eyes no longer count as being
    // on the player. Three runs then pass without a look.
    eyes::Targets()[slots_.at(companion)] = elsewhere;
    frames::Run(8 * 3);
    EXPECT_EQ(EyeTargetCalls(companion), 1);
    // The change from no sight to sight is what brings the look. Sight was false in the runs
    // before, so the next run sees it gained.
    eyes::SetDetectionLOS(companion, world::Player(), true);
    frames::Run(8);
    EXPECT_EQ(EyeTargetCalls(companion), 2);
    // bHadDetectionLOS is already 1 here because the data is logged after the entry took over the
    // new state; bGainedLOS still tells that the change came in this run. The line is expected
    // once, as sight is gained once.
    EXPECT_EQ(Lines("bHasDetectionLOS: 1 | bHadDetectionLOS: 1 | bGainedLOS: 1"), 1);

    // Saccades hold the eyes still, even on the player.
    eyes::Saccades()[slots_.at(companion)] = {0.0f, 0.5f, 0.0f};
    // Three runs pass the 1 ms wait and would look again, but a single component other than zero
    // in the saccade data is enough to stop them.
    frames::Run(8 * 3);
    EXPECT_EQ(EyeTargetCalls(companion), 2);
    EXPECT_GE(Lines("exiting due to SaccadeData [0.000000,0.500000,0.000000] at actor"), 1);
}

TEST_F(HeadTrack, ReversedBoundsDrawBetweenThem) {
    StartFix({{"iCompanionEyeTrackingFixHeadTrackEyeContactEyeContactTimeMin", "2800"},
              {"iCompanionEyeTrackingFixHeadTrackEyeContactEyeContactTimeMax", "1500"}});
    ListedCompanion(0xA005);
    frames::Run(8);
    // Min is above Max here. The wait must still fall within 1500 to 2800, both ends included, so
    // the bounds have to be put in order before the draw.
    const auto drawn = ht::HeadTrackActors.at(0).coolingOffTime;
    EXPECT_GE(drawn, 1500);
    EXPECT_LE(drawn, 2800);
}

TEST_F(HeadTrack, CompanionsInDialogueTalkingOrFollowingSomeoneElseAreNotListed) {
    StartFix();
    auto* inDialogue = NewCompanion(0xA006);
    auto* talking = NewCompanion(0xA007);
    auto* following = NewCompanion(0xA008);
    auto* onPlayer = NewCompanion(0xA009);
    auto* busy = NewCompanion(0xA00A);
    auto* stranger = NewHuman(0xA00B);
    // Each actor from here on carries one reason to be left out: dialogue with the player,
    // talking, a head following someone else, or slot 122 being set. The stranger is no companion
    // and the player is in the visible list too. Only a head that follows the player is accepted.
    game::actors::SetInDialogueWithPlayerValue(inDialogue, 1);
    game::actors::SetTalking(talking, true);
    talk::SetHeadTrackTarget(following, stranger);
    talk::SetHeadTrackTarget(onPlayer, world::Player());
    talk::SetSlot122(busy, busy);
    SetVisible({inDialogue, talking, following, onPlayer, busy, stranger, world::Player()});
    frames::RunFrame();
    ASSERT_EQ(ht::HeadTrackActors.size(), 1u);
    EXPECT_EQ(ht::HeadTrackActors[0].actor, onPlayer);
}

TEST_F(HeadTrack, ACompanionTheDialogueEyeContactFollowsIsLeftToIt) {
    // Equal bounds make the transition times fixed: the start takes no time and the finish takes
    // 2000 ms, so the steps below can be timed exactly.
    StartFix({{"bFixDialogueEyeContact", "1"},
              {"iFixDialogueEyeContactTransitionTimeStartMin", "0"},
              {"iFixDialogueEyeContactTransitionTimeStartMax", "0"},
              {"iFixDialogueEyeContactTransitionTimeFinishMin", "2000"},
              {"iFixDialogueEyeContactTransitionTimeFinishMax", "2000"}});
    auto* companion = NewCompanion(0xA00C);
    SetVisible({companion});
    SetHighActors({companion});
    // Talking to the player with its head on the player is what makes the dialogue eye contact
    // take up the companion in the next frame.
    game::actors::SetTalking(companion, true);
    game::actors::SetDialogueTarget(companion, world::Player());
    talk::SetHeadTrackTarget(companion, world::Player());
    frames::RunFrame();
    ASSERT_EQ(FixDialogueEyeContact::EyeTrackEntries.size(), 1u);

    // Silent, its head still on the player, it is finishing its dialogue eye contact.
    game::actors::SetTalking(companion, false);
    // 200 ms is past the gap of the head-track step but well within the 2000 ms finish. The step
    // could list the companion now, and only the dialogue entry keeps it from doing so.
    game::AdvanceMs(200);
    frames::RunFrame();
    EXPECT_EQ(FixDialogueEyeContact::EyeTrackEntries.size(), 1u);
    EXPECT_TRUE(ht::HeadTrackActors.empty());

    // Together with the time already passed this is beyond the 2000 ms finish, so the dialogue
    // entry ends in this frame. The next 200 ms give the head-track step another run with nothing
    // in its way.
    game::AdvanceMs(2000);
    frames::RunFrame();
    EXPECT_TRUE(FixDialogueEyeContact::EyeTrackEntries.empty());
    game::AdvanceMs(200);
    frames::RunFrame();
    EXPECT_EQ(ht::HeadTrackActors.size(), 1u) << "listed once the dialogue eye contact let go";
}

// ---- why a listed companion goes ----

struct Change {
    const char* name;
    // The code expected in the removal line. The value 1 means the entry is still valid and stays.
    int code;
    // True when the handle no longer leads to the companion. The log can then name only the
    // handle's number instead of the form ID.
    bool stale;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the companion
    // and a second actor are handed in.
    void (*apply)(RE::Actor* companion, RE::Actor* other);
};

class HeadTrackRemoval : public HeadTrack, public testing::WithParamInterface<Change> {};

TEST_P(HeadTrackRemoval, TheEntryIsDroppedWithItsCodeInTheNextListPass) {
    const auto& change = GetParam();
    StartFix();
    auto* companion = ListedCompanion(0xA010);
    auto* other = NewHuman(0xA011);
    // Read before the change, since deleting the actor or dropping its handle may leave nothing to
    // read it from afterwards.
    const auto handle = Handle(companion);
    change.apply(companion, other);
    frames::Run(8);
    // A listed companion that starts talking keeps its entry and gets its look, although a talking
    // one would not have been listed in the first place.
    if (change.code == 1) {
        ASSERT_EQ(ht::HeadTrackActors.size(), 1u);
        EXPECT_EQ(EyeTargetCalls(companion), 1);
        return;
    }
    EXPECT_TRUE(ht::HeadTrackActors.empty());
    const std::string name = change.stale ? "(handle: " + std::to_string(handle) + ")" : FormIDToHexString(0xA010);
    EXPECT_EQ(Lines("removing invalid [" + std::to_string(change.code) + "] headtrack actor " + name), 1) << LogText();
    // No actor at all was given an eye target: an entry is checked before the look, so an invalid
    // one is dropped without touching the eyes.
    EXPECT_EQ(game::Calls(eyes::kSetEyeTrackTargetId), 0);
}

// Code 0 covers both a handle that leads nowhere and a companion that is no teammate any more; the
// stale flag tells them apart by the name in the log. Code -3 likewise stands for dialogue with
// the player and for slot 122. The other negative codes have one cause each in this table.
INSTANTIATE_TEST_SUITE_P(
    Codes, HeadTrackRemoval,
    testing::Values(
        Change{"Deleted", 0, true, [](RE::Actor* a, RE::Actor*) { talk::DeleteActor(a); }},
        Change{"NoLongerTeammate", 0, false, [](RE::Actor* a, RE::Actor*) { world::SetTeammate(a, false); }},
        Change{"AnotherReference", 0, true, [](RE::Actor* a, RE::Actor*) { world::DropHandle(a); }},
        Change{"NoLoadedData", -1, false, [](RE::Actor* a, RE::Actor*) { a->loadedData = nullptr; }},
        Change{"NoEyeTrackHandle", -2, false,
               [](RE::Actor* a, RE::Actor*) { a->currentProcess->high->eyeTrackHandle = 0; }},
        Change{"InDialogue", -3, false,
               [](RE::Actor* a, RE::Actor*) { game::actors::SetInDialogueWithPlayerValue(a, 1); }},
        Change{"Slot122", -3, false, [](RE::Actor* a, RE::Actor*) { talk::SetSlot122(a, a); }},
        Change{"NotHuman", -4, false,
               [](RE::Actor* a, RE::Actor*) { world::SetRace(static_cast<RE::TESNPC*>(a->baseObject), nullptr); }},
        Change{"FollowsSomeoneElse", -5, false, [](RE::Actor* a, RE::Actor* o) { talk::SetHeadTrackTarget(a, o); }},
        Change{"OutOfView", -6, false, [](RE::Actor*, RE::Actor*) { game::eyes::SetVisibleHighActors({}); }},
        Change{"TalkingAloneStays", 1, false, [](RE::Actor* a, RE::Actor*) { game::actors::SetTalking(a, true); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
