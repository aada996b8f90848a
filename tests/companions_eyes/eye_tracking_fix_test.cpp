// A companion's 3D set, a loading screen or a game load in the simulated game
// starts the eye-tracking repair; the game's frames run its two phases, and
// the game's phase natives, appearance update and skin tone show what it did.

#include "EyesFixture.h"

#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "settings/SettingsVariables.h"

#include <gmock/gmock.h>

namespace {

namespace world = game::world;
namespace eyes = game::eyes;
namespace frames = game::frames;
namespace fix = CompanionEyeTrackingFix;
using ::testing::HasSubstr;

// Phase 1 and phase 2 are observed through the calls the game's natives receive. An entry acts
// only when enough frames have been counted for it and its time has passed, so tests that are not
// about the time jump the clock and then count frames.
class EyeTrackingRepair : public ktest::EyesFixture {
  protected:
    void StartFix(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bFixCompanionEyeTracking", "1");
        StartEyes(settings);
    }
    // The companion is the third argument of both phase natives, hence index 2. For phase 1 the
    // player follows it at index 3.
    static int Phase1(const RE::Actor* a) { return CallsFor(eyes::kPhase1NativeId, a, 2); }
    static int Phase2(const RE::Actor* a) { return CallsFor(eyes::kPhase2NativeId, a, 2); }
    // Frames until the companion's phase-1 call, at most limit.
    static int FramesUntilPhase1(const RE::Actor* a, int limit) {
        // Counts from 1 and gives -1 if the limit is reached first. It looks at the total number
        // of calls, so a companion whose phase 1 had already run would give 1 at once.
        for (int n = 1; n <= limit; ++n) {
            frames::RunFrame();
            if (Phase1(a) > 0) {
                return n;
            }
        }
        return -1;
    }
};

TEST_F(EyeTrackingRepair, WithTheDefaultsPhaseOneRunsAtTheFourthCallPastItsTimeAndPhaseTwoElevenCallsLater) {
    StartFix();
    auto* companion = NewCompanion(0x9001);
    const int ticksBefore = fix::TickCount;
    // The counter goes up in every frame, queue or not, because it also measures how long ago a
    // game was loaded.
    frames::Run(3);
    EXPECT_EQ(fix::TickCount, ticksBefore + 3) << "an empty queue only counts";

    world::Load3D(companion);
    ASSERT_EQ(fix::QueuedCompanions.size(), 1u);
    // Moves past the 1,200 ms wait, which leaves the frame count as the only thing holding phase 1
    // back: three frames are counted and the fourth acts.
    game::AdvanceMs(1300);
    EXPECT_EQ(FramesUntilPhase1(companion, 10), 4);
    ASSERT_EQ(Phase1(companion), 1);
    const auto call = game::History(eyes::kPhase1NativeId).back();
    EXPECT_EQ(call.args[3], game::Arg(world::Player()));
    EXPECT_EQ(call.args[4], 0u);
    ASSERT_EQ(fix::QueuedCompanions.size(), 1u);
    // The companion is queued again for phase 2 in the same call, and that call already counts a
    // tick for the new entry. This is why eleven further frames are enough below, where an entry
    // queued from outside needs twelve.
    EXPECT_EQ(fix::QueuedCompanions[0].pendingQueueAction, 2);
    EXPECT_EQ(fix::QueuedCompanions[0].ticks, 1) << "counted once in the call that ran phase 1";

    // Ten more calls count its ticks; the eleventh runs it once its time is past.
    game::AdvanceMs(1100);
    int calls = 0;
    // The limit of 20 ends the loop if phase 2 does not come, and the count check then fails
    // instead of the test hanging.
    while (Phase2(companion) == 0 && calls < 20) {
        frames::RunFrame();
        ++calls;
    }
    EXPECT_EQ(calls, 11);
    EXPECT_TRUE(fix::QueuedCompanions.empty());
    // Without the update switch the repair consists of the two phase calls alone and leaves the
    // appearance as it is.
    EXPECT_EQ(game::Calls(game::actors::kUpdateAppearanceId), 0);
    EXPECT_THAT(LinesOf("ApplyCompanionEyeTrackingFix"),
                testing::Contains(HasSubstr("applying companion eye tracking fix (02) for companion")));
}

TEST_F(EyeTrackingRepair, PhaseOneWaitsForMoreThanItsTimeEvenAfterItsTicks) {
    StartFix();
    auto* companion = NewCompanion(0x9002);
    world::Load3D(companion);
    // 1,200 ms after queueing is not more than 1,200: 75 frames of 16 ms.
    frames::Run(75);
    EXPECT_EQ(Phase1(companion), 0);
    // The ticks are long since sufficient, so it is the time alone that holds phase 1 back here.
    // The 76th frame, at 1,216 ms, is the first past it.
    EXPECT_EQ(fix::QueuedCompanions[0].ticks, 3) << "ticks stop growing once past their threshold";
    frames::RunFrame();
    EXPECT_EQ(Phase1(companion), 1) << LogText();
}

TEST_F(EyeTrackingRepair, ASecondRequestIsRefusedAndDoesNotRestartTheWait) {
    StartFix();
    auto* companion = NewCompanion(0x9003);
    world::Load3D(companion);
    frames::Run(2);
    const auto queuedAt = fix::QueuedCompanions[0].addedToQueueTime;
    // Another 3D load while the companion is queued must leave the entry untouched. If it
    // restarted the wait, a companion whose 3D kept reloading would have its repair put off each
    // time.
    world::Load3D(companion);
    EXPECT_FALSE(fix::QueueEyeTrackingFix(companion, 1, false));
    ASSERT_EQ(fix::QueuedCompanions.size(), 1u);
    EXPECT_EQ(fix::QueuedCompanions[0].ticks, 2);
    EXPECT_EQ(fix::QueuedCompanions[0].addedToQueueTime, queuedAt);
    EXPECT_EQ(CountOf("[info] [QueueEyeTrackingFix] queuing companion " + GetDescription(companion) +
                      " with pendingQueueAction: 1"),
              1);
}

TEST_F(EyeTrackingRepair, ACompanionInViewWaitsUntilOutOfSightOrTheFaderOpens) {
    StartFix();
    auto* first = NewCompanion(0x9004);
    auto* second = NewCompanion(0x9005);
    eyes::SetDetectionLOS(world::Player(), first, true);
    eyes::SetDetectionLOS(world::Player(), second, true);
    world::Load3D(first);
    world::Load3D(second);
    game::AdvanceMs(1300);
    frames::Run(10);
    EXPECT_EQ(Phase1(first) + Phase1(second), 0);
    // Waiting in view does not use up or reset the ticks, so the entry is ready and acts in the
    // first frame in which nothing holds it back.
    EXPECT_EQ(fix::QueuedCompanions[0].ticks, 3);
    EXPECT_GE(LinesWith("ApplyCompanionEyeTrackingFix", "skipping queued companion"), 2);

    eyes::SetDetectionLOS(world::Player(), first, false);
    frames::RunFrame();
    EXPECT_EQ(Phase1(first), 1);
    EXPECT_EQ(Phase1(second), 0);

    // The second companion is still in the player's line of sight; only the menu has changed.
    game::ui::Open("FaderMenu");
    frames::RunFrame();
    EXPECT_EQ(Phase1(second), 1) << "with the screen faded the view does not count";
}

TEST_F(EyeTrackingRepair, WithSeveralCompanionsPhaseTwoIsQueuedForTheOneWhosePhaseOneRanWithItsFlag) {
    // A load window of 0 ticks lets phase 1 update the appearance from the start, so the entries
    // that follow carry the updated flag.
    StartFix({{"bCompanionEyeTrackingFixUseUpdate", "1"}, {"iCompanionEyeTrackingFixLoadGameEventTicks", "0"}});
    auto* waiting = NewCompanion(0x9006);
    auto* ready = NewCompanion(0x9007);
    auto* last = NewCompanion(0x9008);
    // The first entry stays in place while the two behind it are removed and queued again during
    // the same pass. An index or reference that slipped at that point would give the flag or the
    // phase to the wrong companion.
    eyes::SetDetectionLOS(world::Player(), waiting, true);
    world::Load3D(waiting);
    world::Load3D(ready);
    world::Load3D(last);
    game::AdvanceMs(1300);
    frames::Run(4);
    ASSERT_EQ(fix::QueuedCompanions.size(), 3u);
    EXPECT_EQ(fix::QueuedCompanions[0].actor, waiting);
    EXPECT_EQ(fix::QueuedCompanions[0].pendingQueueAction, 1);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(fix::QueuedCompanions[i].pendingQueueAction, 2);
        EXPECT_TRUE(fix::QueuedCompanions[i].bUpdated);
        // One tick, not two: the pass that queued an entry for phase 2 counts it just once, even
        // though the queue changed under it.
        EXPECT_EQ(fix::QueuedCompanions[i].ticks, 1);
    }
    EXPECT_EQ(fix::QueuedCompanions[1].actor, ready);
    EXPECT_EQ(fix::QueuedCompanions[2].actor, last);
    EXPECT_EQ(CallsFor(game::actors::kUpdateAppearanceId, ready, 0), 1);
    EXPECT_EQ(CallsFor(game::actors::kUpdateAppearanceId, waiting, 0), 0);
}

// ---- why a queued companion goes ----

struct Defect {
    const char* name;
    // The end of the expected log line. The text for a null actor is also what tells the test to
    // expect a handle in place of a description.
    const char* reason;
    bool useUpdate;
    // Breaks one condition after the companion has been queued, which shows that the checks are
    // made in the frame and not only on queueing.
    void (*spoil)(RE::Actor*);
};

class EyeTrackingRemoval : public EyeTrackingRepair, public testing::WithParamInterface<Defect> {};

TEST_P(EyeTrackingRemoval, TheCompanionIsRemovedWithItsReasonInTheNextFrame) {
    const auto& defect = GetParam();
    StartFix({{"bCompanionEyeTrackingFixUseUpdate", defect.useUpdate ? "1" : "0"}});
    auto* companion = NewCompanion(0x9010);
    ASSERT_TRUE(fix::QueueEyeTrackingFix(companion, 1, false));
    // Taken before the companion is spoiled, since a deleted actor or a dropped handle can no
    // longer be asked for it.
    const auto handle = Handle(companion);
    defect.spoil(companion);
    frames::RunFrame();
    EXPECT_TRUE(fix::QueuedCompanions.empty());
    // The reason is compared as a string because == on two char pointers would compare addresses.
    // In the other cases the description is built after the spoiling, from the same state the log
    // line was written from.
    const std::string expected = std::string(defect.reason) == " --> nullptr"
                                     ? "(handle: " + std::to_string(handle) + ") --> nullptr"
                                     : GetDescription(companion) + defect.reason;
    EXPECT_EQ(CountOf("[info] [ApplyCompanionEyeTrackingFix] removing queued companion " + expected), 1) << LogText();
    EXPECT_EQ(game::Calls(eyes::kPhase1NativeId), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, EyeTrackingRemoval,
    testing::Values(Defect{"Deleted", " --> nullptr", false, [](RE::Actor* a) { game::talk::DeleteActor(a); }},
                    Defect{"HandleDropped", " --> nullptr", false, [](RE::Actor* a) { world::DropHandle(a); }},
                    Defect{"NotTeammate", " --> not teammate", false,
                           [](RE::Actor* a) { world::SetTeammate(a, false); }},
                    Defect{"NoBase", " --> baseID", false, [](RE::Actor* a) { a->baseObject = nullptr; }},
                    Defect{"NotHuman", " --> not HumanRace", false,
                           [](RE::Actor* a) { world::SetRace(static_cast<RE::TESNPC*>(a->baseObject), nullptr); }},
                    Defect{"No3D", " --> not 3D loaded", false, [](RE::Actor* a) { a->loadedData->data3D = nullptr; }},
                    Defect{"Dead", " --> dead", false, [](RE::Actor* a) { game::actors::SetDead(a); }},
                    Defect{"SkinTone", " --> unknown SkinToneIndex", true,
                           [](RE::Actor* a) { static_cast<RE::TESNPC*>(a->baseObject)->skinToneIndex = 9; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EyeTrackingRepair, ThePlayerANullRequestAndAnUnknownActionAreRemoved) {
    StartFix();
    // Queueing accepts all three requests and returns true, even for null. They are sorted out
    // when the queue is next worked through, each with its own reason and without waiting for its
    // time.
    ASSERT_TRUE(fix::QueueEyeTrackingFix(world::Player(), 1, false));
    ASSERT_TRUE(fix::QueueEyeTrackingFix(nullptr, 1, false));
    auto* companion = NewCompanion(0x9011);
    ASSERT_TRUE(fix::QueueEyeTrackingFix(companion, 7, false));
    frames::RunFrame();
    EXPECT_TRUE(fix::QueuedCompanions.empty());
    EXPECT_EQ(LinesWith("ApplyCompanionEyeTrackingFix", " --> refID"), 1);
    EXPECT_EQ(
        LinesWith("ApplyCompanionEyeTrackingFix", "removing queued companion !!! ERROR: nullptr form !!! --> nullptr"),
        1);
    EXPECT_EQ(LinesWith("ApplyCompanionEyeTrackingFix", "because pendingQueuedAction is unknown: 7"), 1);
}

TEST_F(EyeTrackingRepair, WithoutTheUpdateSwitchASkinToneAboveEightIsFixedLikeAnyOther) {
    StartFix();
    auto* companion = NewCompanion(0x9012);
    // The skin tone matters only when the appearance is updated, as it must be given back
    // afterwards. The SkinTone removal case covers the same check with the switch on.
    static_cast<RE::TESNPC*>(companion->baseObject)->skinToneIndex = 12;
    world::Load3D(companion);
    game::AdvanceMs(1300);
    frames::Run(4);
    EXPECT_EQ(Phase1(companion), 1);
}

TEST_F(EyeTrackingRepair, TheWorldNoLongerRenderedEmptiesTheQueue) {
    StartFix();
    auto* companion = NewCompanion(0x9013);
    world::Load3D(companion);
    // Empties the whole queue with one line instead of giving a reason for each companion, and the
    // wait does not matter.
    bIsGameWorldBeingRendered = false;
    frames::RunFrame();
    EXPECT_TRUE(fix::QueuedCompanions.empty());
    EXPECT_EQ(
        CountOf("[info] [ApplyCompanionEyeTrackingFix] removing all queued companions --> !bIsGameWorldBeingRendered"),
        1);
}

// ---- with the appearance update ----

TEST_F(EyeTrackingRepair, WithTheUpdateTheSkinToneIsRestoredWhenTheNewHeadIsAttached) {
    StartFix({{"bCompanionEyeTrackingFixUseUpdate", "1"}});
    auto* companion = NewCompanion(0x9014);
    static_cast<RE::TESNPC*>(companion->baseObject)->skinToneIndex = 5;
    world::LoadSaveGame();
    // Set by hand after the load because the queue is emptied in any frame that finds it false.
    bIsGameWorldBeingRendered = true;
    world::Load3D(companion);

    // Within the first 100 calls after the load phase 1 makes no update.
    game::AdvanceMs(1300);
    frames::Run(4);
    ASSERT_EQ(Phase1(companion), 1);
    EXPECT_EQ(CallsFor(game::actors::kUpdateAppearanceId, companion, 0), 0);
    // The load restarted the count, so it stands at 4 after four frames, well inside the window of
    // 100, and phase 1 runs without the update.
    EXPECT_EQ(LinesWith("ApplyCompanionEyeTrackingFix", "[bUpdate: 0] [bLoadGameTicks: 4]"), 1);
    frames::Run(20);
    game::AdvanceMs(1100);
    frames::RunFrame();
    EXPECT_TRUE(fix::QueuedCompanions.empty());

    // Past them, phase 1 updates the appearance; the game attaches the new
    // head a frame later and the fix gives the skin tone back.
    frames::Run(100);
    world::Load3D(companion);
    game::AdvanceMs(1300);
    frames::Run(4);
    ASSERT_EQ(CallsFor(game::actors::kUpdateAppearanceId, companion, 0), 1);
    const auto update = game::History(game::actors::kUpdateAppearanceId).back();
    EXPECT_EQ(update.args[2], 0u) << "flags 0";
    ASSERT_EQ(fix::QueuedCompanions.size(), 1u);
    EXPECT_TRUE(fix::QueuedCompanions[0].bUpdated);
    const int skinTonesBefore = game::Calls(game::actors::kSetSkinToneId);
    frames::RunFrame();
    ASSERT_EQ(game::talk::AttachedHeads().size(), 1u);
    EXPECT_EQ(game::Calls(game::actors::kSetSkinToneId), skinTonesBefore + 1);
    // The tone given back is the 5 set on the base at the start. It is restored when the head
    // arrives, not when the update is requested, and the entry goes at that moment without its
    // phase 2 wait.
    EXPECT_EQ(game::History(game::actors::kSetSkinToneId).back().args[1], 5u);
    EXPECT_TRUE(fix::QueuedCompanions.empty());
}

TEST_F(EyeTrackingRepair, AnUpdatedPhaseTwoRepeatsUntilTheHeadIsAttached) {
    StartFix({{"bCompanionEyeTrackingFixUseUpdate", "1"}, {"iCompanionEyeTrackingFixLoadGameEventTicks", "0"}});
    auto* companion = NewCompanion(0x9015);
    ASSERT_TRUE(fix::QueueEyeTrackingFix(companion, 2, true));
    game::AdvanceMs(1100);
    // Queued directly for phase 2, the entry starts at zero ticks: eleven frames are counted and
    // the twelfth makes the call.
    frames::Run(12);
    EXPECT_EQ(Phase2(companion), 1);
    frames::Run(3);
    // Because the entry is marked as updated, a phase 2 call does not end it. It calls once more
    // in each frame, three here, until the head is attached.
    EXPECT_EQ(Phase2(companion), 4);
    world::AttachHead(companion);
    frames::Run(2);
    EXPECT_EQ(Phase2(companion), 4);
    EXPECT_TRUE(fix::QueuedCompanions.empty());
}

TEST_F(EyeTrackingRepair, TheCallCountStaysAtItsHighestValue) {
    StartFix({{"bCompanionEyeTrackingFixUseUpdate", "1"}});
    // One below the highest value, so the first of the three frames reaches 65,535 and the other
    // two must leave it there. If it wrapped to 0, the fix would behave as if a game had just been
    // loaded and phase 1 would skip the update.
    fix::TickCount = 65534;
    frames::Run(3);
    EXPECT_EQ(fix::TickCount, 65535);
    // A request then still updates the appearance: the window after a load stays shut.
    auto* companion = NewCompanion(0x9016);
    world::Load3D(companion);
    game::AdvanceMs(1300);
    frames::Run(4);
    EXPECT_EQ(CallsFor(game::actors::kUpdateAppearanceId, companion, 0), 1);
    EXPECT_EQ(LinesWith("ApplyCompanionEyeTrackingFix", "[bUpdate: 1] [bLoadGameTicks: 65535]"), 1);
}

} // namespace
