// The delayed flashlight fix: requests queued by the equipment and menu
// handlers, carried out by the frame driver through the game's own flashlight
// function with the state the game keeps.

#include "../core_runtime/RuntimeFixture.h"

#include "ActorState.h"
#include "Events.h"
#include "Frames.h"
#include "Ui.h"
#include "World.h"

#include "Helpers/Descriptions.h"
#include "core/RuntimeGuard.h"
#include "events/EventSinks.h"
#include "fixes/player/FlashlightFix.h"
#include "settings/SettingsVariables.h"

namespace {

namespace world = game::world;
namespace actors = game::actors;
namespace frames = game::frames;
using FlashlightFix::FlashlightRequests;

// Queues flashlight requests through game events, menus or direct calls and runs frames until they
// are applied, refused or erased. StartFix brings the runtime into a state where queueing is
// allowed, and the tests then take single conditions away. The pending work sits in the shared
// list FlashlightRequests, which both the queueing call and the frame walk read and clean up. Time
// is the game's simulated clock, moved by frames of 16 ms or by AdvanceMs, so the delay of 1200 ms
// is met at the 75th frame.
constexpr std::uint64_t kSetFlashlightState = actors::kSetFlashlightStateId;

class Flashlight : public ktest::Runtime {
  protected:
    void StartFix(std::map<std::string, std::string> settings = {}) {
        // emplace does not overwrite a key that is already there, so a test that passes 0 keeps
        // the fix switched off.
        settings.emplace("bFixFlashlightUnEquip", "1");
        Load(settings);
        DataLoaded();
        // Queueing and applying both depend on these two states: without a loaded save the call is
        // refused, and without a rendered world a queued request is erased.
        bIsGameWorldBeingRendered = true;
        bSaveLoadedOnce = true;
    }
    // Calls the fix directly and returns whether it took the request. The caller's name has to be
    // non-empty and ends up in the log lines.
    static bool Queue(const std::string& caller = "HandlePlayerTESEquipEvent") {
        return FlashlightFix::QueueFlashlightFix(caller, false, nullptr, 0, 0);
    }
    static std::string Player() { return GetFormDescription(world::Player()); }
    // The game's events that queue the fix: an item equipped on an actor, and
    // the player's weapon drawn or holstered.
    static void Equipped(RE::TESObjectREFR* actor) {
        game::events::Send(static_cast<RE::BSTEventSource<Events::TESEquipEvent>*>(game::events::Source(107161)),
                           Events::TESEquipEvent{actor});
    }
    static void WeaponStateChanged() {
        game::events::Send(
            static_cast<RE::BSTEventSource<Events::PlayerSetWeaponStateEvent>*>(game::events::Source(138719)),
            Events::PlayerSetWeaponStateEvent{});
    }
    // Counts calls that reached the game's function, so a request that was merely logged or erased
    // does not show here.
    static int Applied() { return game::Calls(kSetFlashlightState); }
};

TEST_F(Flashlight, BeforeTheFirstSaveEveryCallIsRefused) {
    StartFix({{"bDebugLogging", "1"}});
    // StartFix has just set this to true; it is taken back so that the menu's handler runs into
    // the refusal.
    bSaveLoadedOnce = false;
    game::ui::Open("MonocleMenu");
    EXPECT_TRUE(FlashlightRequests.empty());
    EXPECT_EQ(LinesOf("QueueFlashlightFix"),
              (std::vector<std::string>{"[info] cannot queue delayed flashlight fix | first save game hasn't been "
                                        "loaded yet | called by [HandleMonocleMenuOpenClose]"}));
}

TEST_F(Flashlight, TwoCallsHalfASecondApartMakeOneRequestDoneTheDelayAfterTheSecond) {
    StartFix();
    game::actors::FlashlightByte() = 1;
    WeaponStateChanged();
    EXPECT_TRUE(
        LogHas("[info] [QueueFlashlightFix] queued delayed flashlight fix for actor " + Player() +
               " | with requiredTime [1200] | forced state [-1] | called by [HandlePlayerSetWeaponStateEvent]"));
    game::AdvanceMs(500);
    // Another actor's equipment is no concern of the fix.
    Equipped(world::CreateActor(0x8001, world::CreateNPC(0x8002)));
    EXPECT_EQ(CountOf("[info] [QueueFlashlightFix] updated delayed flashlight fix queue for already queued actor " +
                      Player() + " instead of readding to queue | called by [HandlePlayerTESEquipEvent]"),
              0);
    Equipped(world::Player());
    EXPECT_TRUE(LogHas("[info] [QueueFlashlightFix] updated delayed flashlight fix queue for already queued actor " +
                       Player() + " instead of readding to queue | called by [HandlePlayerTESEquipEvent]"));
    EXPECT_EQ(FlashlightRequests.size(), 1u);
    // The second call has restarted the delay. Counted from the first call, the request would be
    // due 700 ms from here, at frame 44, and the check for 0 would fail.
    frames::Run(74); // 1184 ms after the second call
    EXPECT_EQ(Applied(), 0);
    frames::RunFrame();
    ASSERT_EQ(Applied(), 1);
    EXPECT_EQ(game::History(kSetFlashlightState)[0].args[0], game::Arg(world::Player()));
    EXPECT_TRUE(FlashlightRequests.empty());
    EXPECT_EQ(LinesOf("ApplyDelayedFlashlightFix"),
              (std::vector<std::string>{
                  "[info] applying delayed flashlight fix for actor " + Player() + " after requested time [1200]...",
                  "[info] applied delayed flashlight fix for [1] actors with total run count [1], exit count [0] and "
                  "remove exit count [1] | requests array size [0]"}));
}

TEST_F(Flashlight, ACallAfterTheDelayLeavesTheDueRequestForTheNextFrame) {
    StartFix();
    Equipped(world::Player());
    // This moves the clock past the 1200 ms without running a frame, so the request is due but
    // still in the list when the next call comes.
    game::AdvanceMs(1300);
    EXPECT_TRUE(Queue("ShouldHidePlayerSpacesuitFunc"));
    EXPECT_TRUE(LogHas("[info] [QueueFlashlightFix] dropped delayed flashlight fix queue for already queued actor " +
                       Player() + " | called by [ShouldHidePlayerSpacesuitFunc]"));
    EXPECT_EQ(FlashlightRequests.size(), 1u);
    // One frame is enough because the late call did not restart the delay; otherwise another 75
    // frames would be needed.
    frames::RunFrame();
    EXPECT_EQ(Applied(), 1);
}

class GameState : public Flashlight, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(GameState, IsAppliedAgainAsTheGameReportsIt) {
    StartFix({{"iFlashlightCheckTime", "0"}});
    game::actors::FlashlightByte() = GetParam();
    Queue();
    // A check time of 0: carried out at the first frame after queueing.
    frames::RunFrame();
    ASSERT_EQ(Applied(), 1);
    // Just the value 1 counts as on. A byte of 2 is passed on as 0, and the byte itself then reads
    // 0 as well.
    EXPECT_EQ(game::History(kSetFlashlightState)[0].args[1], GetParam() == 1 ? 1u : 0u);
    EXPECT_EQ(game::actors::FlashlightByte(), GetParam() == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Lights, GameState, ::testing::Values(0, 1, 2));

TEST_F(Flashlight, TheMainMenuErasesAQueuedRequest) {
    StartFix();
    Equipped(world::Player());
    ASSERT_EQ(FlashlightRequests.size(), 1u);
    game::ui::Open("MainMenu");
    frames::RunFrame();
    EXPECT_TRUE(FlashlightRequests.empty());
    EXPECT_EQ(LinesOf("ApplyDelayedFlashlightFix"),
              (std::vector<std::string>{"[error] request can't be processed (0) if the Game World is not rendered, "
                                        "erasing"}));
    // 100 frames are 1600 ms, more than the delay, so a request that had survived the menu would
    // have been applied by now.
    frames::Run(100);
    EXPECT_EQ(Applied(), 0);
}

TEST_F(Flashlight, DamagedEntriesAreErasedByEitherWalk) {
    StartFix();
    FlashlightRequests.push_back(nullptr);
    // A request made this way has no actor, which is the second kind of damage the walks look for.
    FlashlightRequests.push_back(std::make_unique<FlashlightFix::FlashlightRequest>());
    EXPECT_TRUE(Queue());
    EXPECT_EQ(LinesOf("QueueFlashlightFix").front(), "[error] request at (0) is nullptr, erasing");
    // The logged position is the one before anything was erased: the entry is reported as 1
    // although the removal of entry 0 has moved it to the front.
    EXPECT_EQ(LinesOf("QueueFlashlightFix")[1], "[error] request->theActor at (1) is nullptr, erasing");
    // What remains is the player's request, which the same call added after cleaning the list.
    ASSERT_EQ(FlashlightRequests.size(), 1u);
    FlashlightRequests.insert(FlashlightRequests.begin(), nullptr);
    FlashlightRequests.push_back(std::make_unique<FlashlightFix::FlashlightRequest>());
    // With 5000 ms to go this entry is not due, so its removal in the next frame comes from the
    // missing actor and not from the elapsed time.
    FlashlightRequests.back()->requiredTime = 5000;
    frames::RunFrame();
    EXPECT_EQ(LinesOf("ApplyDelayedFlashlightFix"),
              (std::vector<std::string>{"[error] request at (0) is nullptr, erasing",
                                        "[error] request->theActor at (2) is nullptr, erasing"}));
    EXPECT_EQ(FlashlightRequests.size(), 1u);
    // Together with the frame above these are 76 frames or 1216 ms, enough for the intact request
    // between the two damaged ones.
    frames::Run(75);
    EXPECT_EQ(LinesOf("ApplyDelayedFlashlightFix").back(),
              "[info] applied delayed flashlight fix for [1] actors with total run count [1], exit count [0] and "
              "remove exit count [1] | requests array size [0]");
}

TEST_F(Flashlight, SwitchedOffNothingIsQueuedOrApplied) {
    StartFix({{"bFixFlashlightUnEquip", "0"}, {"bDebugLogging", "1"}});
    EXPECT_FALSE(Queue());
    EXPECT_TRUE(LogHas("[info] [QueueFlashlightFix] cannot queue delayed flashlight fix | bFixFlashlightUnEquip [0] | "
                       "called by [HandlePlayerTESEquipEvent]"));
    // The request is put into the list by hand because Queue refuses it. It must stay there
    // untouched: with the fix off, the frames neither apply nor erase it.
    FlashlightRequests.push_back(std::make_unique<FlashlightFix::FlashlightRequest>());
    FlashlightRequests.back()->theActor = world::Player();
    frames::Run(10);
    EXPECT_EQ(FlashlightRequests.size(), 1u);
    EXPECT_EQ(Applied(), 0);
}

TEST_F(Flashlight, RefusedWhileTheGuardHoldsOrWithoutACaller) {
    StartFix({{"bDebugLogging", "1"}});
    game::ui::Open("PlayBinkMenu");
    EXPECT_FALSE(Queue());
    EXPECT_TRUE(LogHas("[info] [QueueFlashlightFix] cannot queue delayed flashlight fix | UnityInProcess | called by "
                       "[HandlePlayerTESEquipEvent]"));
    // The menu has to be closed first, or the next refusal would come from the guard and not from
    // the empty caller name.
    game::ui::Close("PlayBinkMenu");
    EXPECT_FALSE(Queue(""));
    EXPECT_TRUE(LogHas("[error] [QueueFlashlightFix] parameter sCaller is empty"));
    EXPECT_TRUE(FlashlightRequests.empty());
}

TEST_F(Flashlight, TheHandScannerQueuesTheFixWhenItOpensAndWhenItCloses) {
    StartFix();
    game::ui::Open("MonocleMenu");
    EXPECT_TRUE(LogHas("[info] [QueueFlashlightFix] queued delayed flashlight fix for actor " + Player() +
                       " | with requiredTime [1200] | forced state [-1] | called by [HandleMonocleMenuOpenClose]"));
    frames::Run(10);
    game::ui::Close("MonocleMenu");
    EXPECT_TRUE(LogHas("[info] [QueueFlashlightFix] updated delayed flashlight fix queue for already queued actor " +
                       Player() + " instead of readding to queue | called by [HandleMonocleMenuOpenClose]"));
    frames::Run(75);
    // Opening and closing share one request, so the game's function is called once, 75 frames
    // after the closing.
    EXPECT_EQ(Applied(), 1);
}

} // namespace
