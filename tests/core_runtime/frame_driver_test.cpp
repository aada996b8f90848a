// The frame driver, through frames of the simulated game: the game's per-frame
// node-scale code reaches it at its hooked call, and what it does shows in the
// node, in the game's clock reads and in the game's own node update it calls.

#include "RuntimeFixture.h"

#include "ActorState.h"
#include "Animation.h"
#include "Crew.h"
#include "Events.h"
#include "EyeTracking.h"
#include "Frames.h"
#include "KWinControl.h"
#include "Ships.h"
#include "Ui.h"
#include "World.h"
#include "WorldEvents.h"

#include "core/RuntimeGuard.h"
#include "events/EventSinks.h"
#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"
#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "fixes/companions/EyeContactNPCHello.h"
#include "fixes/player/PlayerSetScaleFix.h"
#include "settings/SettingsVariables.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

using ktest::Runtime;
namespace frames = game::frames;

// The clock reads of one frame of the game.
std::uint64_t ClockReadsOfAFrame() {
    const auto before = game::ClockReads();
    frames::RunFrame();
    return game::ClockReads() - before;
}

class FrameDriver : public Runtime {
  protected:
    void Start(std::map<std::string, std::string> settings) {
        Load(settings);
        DataLoaded();
    }
};

TEST_F(FrameDriver, ThePlayersScaleGoesIntoTheNodeBeforeTheGamesUpdateSeesIt) {
    Start({{"bFixSetScalePlayer", "1"}});
    frames::SetGameScale(0.5F);
    PlayerSetScaleFix::fPlayerScale = 1.25F;
    frames::Run(3);
    EXPECT_EQ(frames::FirstPersonNode()->scale, 1.25F);
    EXPECT_EQ(frames::FirstPersonNode()->worldScale, 1.25F);
    const auto updates = frames::FirstPersonUpdates();
    ASSERT_EQ(updates.size(), 3u);
    for (const auto& update : updates) {
        EXPECT_EQ(update.scaleSeen, 1.25F);
    }
}

TEST_F(FrameDriver, WithTheScaleFixOffTheGameKeepsWritingItsOwnScale) {
    Start({{"bFixFlashlightUnEquip", "1"}});
    frames::SetGameScale(0.5F);
    PlayerSetScaleFix::fPlayerScale = 1.25F;
    frames::Run(2);
    EXPECT_EQ(frames::FirstPersonNode()->scale, 0.5F);
    const auto updates = frames::FirstPersonUpdates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].scaleSeen, 1.0F);
    EXPECT_EQ(updates[1].scaleSeen, 0.5F);
    // The driver ran all the same.
    EXPECT_EQ(ClockReadsOfAFrame(), 4u);
}

TEST_F(FrameDriver, DetailLineTellsWhatWasWritten) {
    Start({{"bFixSetScalePlayer", "1"}, {"bDebugLogging", "1"}});
    const auto node = reinterpret_cast<std::uint64_t>(frames::FirstPersonNode());
    frames::RunFrame();
    frames::SetFirstPersonNodePresent(false);
    PlayerSetScaleFix::fPlayerScale = 2.0F;
    frames::RunFrame();
    EXPECT_TRUE(LogHas(fmt::format("[info] [SetScalePlayerFunc1stP] called 1stP | param01 [{:X}] | param02 [1] | "
                                   "bPatched [1] | scale address [{:X}] | fOrigScale [1.000000]",
                                   node, node + 0x3C)))
        << LogText();
    EXPECT_TRUE(LogHas("[info] [SetScalePlayerFunc1stP] called 1stP | param01 [] | param02 [2] | bPatched [0] | scale "
                       "address [3C] | fOrigScale [-1.000000]"));
    // With no node the game passed, no node changed.
    EXPECT_EQ(frames::FirstPersonNode()->scale, 1.0F);

    bSetScaleLogForceDisabled = true;
    frames::RunFrame();
    EXPECT_EQ(LinesOf("SetScalePlayerFunc1stP").size(), 2u);
}

TEST_F(FrameDriver, WhileTheGuardHoldsOnlyTheFirstTimePointIsTaken) {
    Start({{"bFixSetScalePlayer", "1"}});
    // Free: four time points, one for each group of periodic steps.
    EXPECT_EQ(ClockReadsOfAFrame(), 4u);
    EXPECT_FALSE(bUnityInProcess);

    game::ui::Open("PlayBinkMenu");
    EXPECT_EQ(ClockReadsOfAFrame(), 1u);
    EXPECT_TRUE(bUnityInProcess);
    game::ui::Close("PlayBinkMenu");
    EXPECT_EQ(ClockReadsOfAFrame(), 4u);

    bUpdateTimeLogger = true;
    EXPECT_EQ(ClockReadsOfAFrame(), 5u);
    EXPECT_TRUE(LogHas("[info] [SetScalePlayerFunc1stP] function runtime: 0"));
    bLogging = false;
    EXPECT_EQ(ClockReadsOfAFrame(), 4u);
}

TEST_F(FrameDriver, TheGamesUpdateIsCalledEveryFrameWithItsArgumentsAndItsResultGoesBack) {
    Start({{"bFixSetScalePlayer", "1"}});
    game::SetResult(frames::kUpdateFirstPersonNodeId, 0xABCDEF);
    EXPECT_EQ(frames::RunFrame(), 0xABCDEFu);
    game::ui::Open("EndGameCreditsMenu");
    EXPECT_EQ(frames::RunFrame(), 0xABCDEFu);
    frames::SetFirstPersonNodePresent(false);
    EXPECT_EQ(frames::RunFrame(), 0xABCDEFu);
    const auto history = game::History(frames::kUpdateFirstPersonNodeId);
    ASSERT_EQ(history.size(), 3u);
    const auto node = reinterpret_cast<std::uint64_t>(frames::FirstPersonNode());
    EXPECT_EQ(history[0].args[0], node);
    EXPECT_EQ(history[1].args[0], node);
    EXPECT_EQ(history[2].args[0], 0u);
    for (std::size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i].args[1], i + 1);
    }
}

TEST_F(FrameDriver, TheLastActivatedActorExpiresAfter251MillisecondsAlsoWhileTheGuardHolds) {
    Start({{"bFixSetScalePlayer", "1"}, {"bEyeContactNPCHello", "1"}});
    auto* actor = game::world::CreateReference(0x0001C000, nullptr);
    auto& activated = EyeContactNPCHello::LastActivatedActor;
    // Activated ageMs before the next frame's first time point.
    auto activateAged = [&](std::int64_t ageMs) {
        activated.actor = actor;
        activated.time = std::chrono::steady_clock::time_point(
            std::chrono::nanoseconds(game::NowNs() + frames::kFrameMs * 1'000'000 - ageMs * 1'000'000));
    };
    struct Case {
        bool guardHolds;
        bool gate;
        std::int64_t ageMs;
        bool cleared;
    };
    const Case cases[] = {
        {false, true, 250, false}, {false, true, 251, true},   {true, true, 250, false},
        {true, true, 251, true},   {false, false, 400, false}, {true, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "guard " << c.guardHolds << " gate " << c.gate << " age " << c.ageMs);
        if (c.guardHolds) {
            game::ui::Open("PlayBinkMenu");
        } else {
            game::ui::Close("PlayBinkMenu");
        }
        bEyeContactNPCHello = c.gate;
        activateAged(c.ageMs);
        const auto time = activated.time.load();
        frames::RunFrame();
        EXPECT_EQ(bUnityInProcess, c.guardHolds);
        EXPECT_EQ(activated.actor.load(), c.cleared ? nullptr : actor);
        EXPECT_EQ(activated.time.load(), time);
    }
}

// ---- the order of the periodic steps ----

// The first call of the function made after the given place in the game's
// record of calls; 0 when there is none.
std::uint64_t FirstCallAfter(std::uint64_t id, std::uint64_t after) {
    for (const auto& call : game::History(id)) {
        if (call.sequence > after) {
            return call.sequence;
        }
    }
    return 0;
}

TEST_F(FrameDriver, OneFrameRunsTheStepsInTheirOrderAndTheGamesUpdateLast) {
    Start({{"bFixSetScalePlayer", "1"},
           {"bFixPlayerFacialExpression", "1"},
           {"bFixNPCHeadtrackingAndMakeup", "1"},
           {"iFixNPCMakeupTime", "5400"},
           {"bPlayerFacialExpressionFixLoadScreen", "0"},
           {"bFixFlashlightUnEquip", "1"},
           {"iFlashlightCheckTime", "0"},
           {"bCompanionDrawSheatheWeaponAfterPlayerDelay", "1"},
           {"bTestFixInfiniteQuestInitialization", "1"},
           {"bFixCompanionEyeTracking", "1"},
           {"bCompanionEyeTrackingFixHeadTrackEyeContact", "1"},
           {"bEyeContactNPCHello", "1"},
           {"bKeepVanillaSpaceshipDecoration", "1"},
           {"iSpaceshipDecorationShipInteriorEnterCheckDelay", "0"},
           {"bUseAnyWeaponInHandscanner", "1"},
           {"iUseAnyWeaponInHandscannerReloadHotkey", "52"},
           {"bFixDialogueEyeContact", "1"},
           {"bFixDialogueFacialExpression", "1"},
           {"bFixDialogueFacialExpressionCompanions", "1"},
           {"bFixSpaceshipCombatCrewDialogueCoolDown", "1"},
           {"bFixCameraActorCollision", "1"}});
    namespace world = game::world;
    // A human around the player whose skin tone a game load asks for.
    auto* human = world::CreateForm<RE::TESRace>(0x347D, 0x3D);
    auto* npc = world::CreateNPC(0x0100A301);
    world::SetRace(npc, human);
    npc->skinToneIndex = 4;
    auto* actor = world::CreateActor(0x0000A301, npc);
    world::SetLoaded(actor, true);
    world::LoadSaveGame();
    world::SetHighActorHandles({world::HandleOf(actor)});
    world::LoadSaveGame();
    // A companion in view, listed by the head-track eye contact in a frame once
    // the loading screen is 5 s past; its first look comes in the frame tested.
    game::AdvanceMs(5100);
    auto* companionBase = world::CreateNPC(0x0100A306);
    world::SetRace(companionBase, human);
    auto* companion = world::CreateActor(0x0000A306, companionBase);
    world::SetLoaded(companion, true);
    world::SetTeammate(companion, true);
    world::EnsureExtraDataList(companion);
    game::actors::EnsureLookAtData(companion);
    companion->currentProcess->high->eyeTrackHandle = 0x7306;
    game::eyes::AssignSlot(companion);
    game::eyes::Eyes(world::Player());
    world::SetHighActorHandles({world::HandleOf(actor), world::HandleOf(companion)});
    game::eyes::SetVisibleHighActors({world::HandleOf(companion)});
    frames::RunFrame();
    ASSERT_EQ(game::Calls(game::actors::kSetSkinToneId), 0) << "the skin tone is due in the frame tested";
    // The player boards the home ship: its decoration is looked at next frame.
    auto* interior = game::ships::CreateInteriorCell(0x0000A310);
    world::ChangeHomeShip(game::ships::CreateShip(0x0000A311, interior));
    world::MovePlayerIntoCell(interior);
    // In the hand scanner the player holds the reload key.
    game::ui::Open("MonocleMenu");
    kwin::SetKeyState(0x52, static_cast<short>(0x8000));
    // The player equips an item: a flashlight request.
    game::events::Send(static_cast<RE::BSTEventSource<Events::TESEquipEvent>*>(game::events::Source(107161)),
                       Events::TESEquipEvent{world::Player()});
    // A crew line said: its record ages by one tick a frame.
    game::crew::Line line;
    line.speaker = world::CreateActor(0x0000A302, world::CreateNPC(0x0100A302));
    line.type = 1;
    line.subtype = 10;
    line.topicInfo = game::crew::CreateTopicInfo(0x0000A303, world::CreateForm(0x0000A304, 0x4D));
    ASSERT_EQ(game::crew::SayLine(line), 1u);
    ASSERT_EQ(RecentShipDialogues.size(), 1u);
    // The player greets someone: the greeting's actor expires 251 ms later.
    auto* greeted = world::CreateActor(0x0000A305, world::CreateNPC(0x0100A305));
    world::Activate(greeted, world::Player());
    ASSERT_EQ(EyeContactNPCHello::LastActivatedActor.actor.load(), greeted);
    game::AdvanceMs(300);
    // The steps that call no game function show in what the game's calls on
    // either side of them see: the eye-tracking fix's frame count, the
    // greeting's actor and the crew list's age.
    struct Seen {
        std::int32_t eyeTrackingTicks;
        bool greeting;
        std::int32_t crewTicks;
    };
    std::map<std::uint64_t, Seen> seen;
    const std::uint64_t observed[] = {game::actors::kSetFlashlightStateId, game::eyes::kSetEyeTrackTargetId,
                                      game::animation::kSitStateNativeId};
    for (const auto id : observed) {
        game::WhileCalled(id, [id, &seen] {
            seen.emplace(id, Seen{CompanionEyeTrackingFix::TickCount,
                                  EyeContactNPCHello::LastActivatedActor.actor.load() != nullptr,
                                  RecentShipDialogues[0].elapsedTicks});
        });
    }
    const auto eyeTrackingTicks = CompanionEyeTrackingFix::TickCount;

    const auto start = game::CallSequence();
    frames::RunFrame();
    const std::vector<std::pair<const char*, std::uint64_t>> steps = {
        {"appearance", FirstCallAfter(game::actors::kSetSkinToneId, start)},
        {"flashlight", FirstCallAfter(game::actors::kSetFlashlightStateId, start)},
        {"head-track eye contact", FirstCallAfter(game::eyes::kSetEyeTrackTargetId, start)},
        {"ship decoration", FirstCallAfter(world::kShipOfInteriorId, start)},
        {"hand-scanner hot keys", FirstCallAfter(game::actors::kPerformActionNativeId, start)},
        {"camera collision", FirstCallAfter(game::animation::kSitStateNativeId, start)},
        {"the game's update", FirstCallAfter(frames::kUpdateFirstPersonNodeId, start)},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_NE(steps[i].second, 0u) << steps[i].first << " made no game call";
        if (i > 0) {
            EXPECT_LT(steps[i - 1].second, steps[i].second) << steps[i - 1].first << " before " << steps[i].first;
        }
    }
    // The eye-tracking fix before the head-track eye contact; after it the
    // greeting's expiry, then the crew list, before the camera collision.
    const auto& before = seen[game::actors::kSetFlashlightStateId];
    const auto& headTrack = seen[game::eyes::kSetEyeTrackTargetId];
    const auto& after = seen[game::animation::kSitStateNativeId];
    EXPECT_EQ(before.eyeTrackingTicks, eyeTrackingTicks);
    EXPECT_EQ(headTrack.eyeTrackingTicks, eyeTrackingTicks + 1);
    EXPECT_EQ(after.eyeTrackingTicks, eyeTrackingTicks + 1);
    EXPECT_TRUE(before.greeting);
    EXPECT_TRUE(headTrack.greeting);
    EXPECT_FALSE(after.greeting);
    EXPECT_EQ(before.crewTicks, 0);
    EXPECT_EQ(headTrack.crewTicks, 0);
    EXPECT_EQ(after.crewTicks, 1);
    for (const auto id : observed) {
        game::WhileCalled(id, nullptr);
    }
    kwin::SetKeyState(0x52, 0);
}

} // namespace
