// Companions draw and sheathe after the player: the player's weapon-state
// change reaches the feature, the game's companion code (run each frame) shows
// the state the feature put into the game's float and code, and the frame
// driver carries out the delayed change.

#include "CompanionFixture.h"

#include "KWinControl.h"

#include "fixes/companions/CompanionDrawSheatheWeaponAfterPlayer.h"
#include "settings/SettingsVariables.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using ::testing::HasSubstr;
namespace world = game::world;
namespace actors = game::actors;
namespace companions = game::companions;
namespace frames = game::frames;
namespace weapons = CompanionDrawSheatheWeaponAfterPlayer;

// What the float and the code bytes say together, as read by State(). Other stands for a mix that
// matches none of the three, such as a change of one without its partner.
enum class Switch { Game, Drawn, Sheathed, Other };

// Function names as they stand in the log tags, used to pick out the lines of one function.
constexpr const char* kHandler = "HandleCompanionDrawSheatheWeaponAfterPlayerFeature";
constexpr const char* kApply = "ApplyCompanionDrawSheatheWeaponAfterPlayer";

class CompanionWeapons : public ktest::CompanionFixture {
  protected:
    // Leaves the companion as the single follower and the clock a full second past the data-load
    // time, so that a draw right after this call changes the companions at once. emplace lets a
    // caller's own setting win.
    void StartFeature(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bCompanionDrawSheatheWeaponAfterPlayerDelay", "1");
        Start(settings);
        companion_ = NewActor(0x5001, {5.0F, 0.0F, 0.0F});
        companions::SetFollowers({companion_});
        // The data-load time point counts as the last dialogue close.
        game::AdvanceMs(1000);
    }

    // The player draws or holsters, and the game tells the plugin.
    static void PlayerWeapon(bool drawn) {
        // The state must be set before the event is raised: the event carries no argument, so the
        // direction of the change has to be read from the player.
        actors::SetWeaponState(world::Player(), drawn ? 1 : 0);
        RaiseWeaponStateEvent();
    }

    static std::uintptr_t Site() { return game::Address(companions::kCompanionCodeId, companions::kWeaponJumpOffset); }
    // Reads the switch itself, so a change shows here at once, while CompanionDrawn() follows when
    // the game's companion code next runs in a frame.
    static Switch State() {
        const float value = companions::WeaponFloat();
        const auto bytes = game::ReadImage(Site(), 2);
        const std::vector<std::uint8_t> jump = {0x76, 0x24};
        const std::vector<std::uint8_t> nops = {0x90, 0x90};
        // Game and Sheathed share the same jump bytes and differ just in the float. The floats are
        // stored values, not computed ones, so an exact comparison is right.
        if (value == companions::kGameWeaponFloat && bytes == jump) {
            return Switch::Game;
        }
        // Drawn needs both halves: the float raised and the jump overwritten.
        if (value == 28.575F && bytes == nops) {
            return Switch::Drawn;
        }
        if (value == 0.0F && bytes == jump) {
            return Switch::Sheathed;
        }
        return Switch::Other;
    }
    bool CompanionDrawn() const { return actors::WeaponState(companion_) != 0; }
    // Filters on the text because the same function also logs when it exits early, for example for
    // an open FavoritesMenu, and those lines are not changes.
    int Applied() const {
        int n = 0;
        for (const auto& line : LinesOf(kApply)) {
            n += line.find("applying companion") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    RE::Actor* companion_ = nullptr;
};

// A frame is 16 ms, so 62 frames make 992 ms, just short of the 1000 ms delay, and the 63rd makes
// 1008 ms and carries the change out.
TEST_F(CompanionWeapons, ADrawSheathesTheCompanionsAtOnceAndThePlayersStateFollowsAfterTheDelay) {
    StartFeature();
    // The game's own behaviour: the companion draws with the player.
    actors::SetWeaponState(world::Player(), 1);
    // Run before the event is raised, so it shows the undelayed behaviour and does not count
    // towards the wait.
    frames::RunFrame();
    EXPECT_TRUE(CompanionDrawn());

    RaiseWeaponStateEvent();
    // No frame has run since the event: the hold is put in place by the event itself.
    EXPECT_EQ(State(), Switch::Sheathed);
    EXPECT_TRUE(LogHas("[info] [HandleCompanionDrawSheatheWeaponAfterPlayerFeature] player drew their weapon | "
                       "iCompanionDrawWeaponAfterPlayerDelay [1000] | halting companion weapon draw..."));
    EXPECT_TRUE(LogHas("[info] [QueueCompanionDrawWeaponAfterPlayer] queued companion [draw] weapon after player "
                       "feature with requiredTime [1000] | called by [HandlePlayerSetWeaponStateEvent]"));
    frames::Run(62); // 992 ms
    EXPECT_FALSE(CompanionDrawn());
    EXPECT_EQ(Applied(), 0);
    frames::RunFrame();
    EXPECT_EQ(State(), Switch::Drawn);
    EXPECT_TRUE(CompanionDrawn());
    // Compares the whole list of lines, so a second change or an early exit would fail here too.
    EXPECT_EQ(LinesOf(kApply), (std::vector<std::string>{"[info] applying companion [draw] weapon after player "
                                                         "feature after requested time [1000] (to bIsDrawnWeapon: "
                                                         "1)..."}));
    EXPECT_FALSE(weapons::DrawRequest.pending);
    // Another 3200 ms without a second change shows that a request is used up once it is carried
    // out.
    frames::Run(200);
    EXPECT_EQ(Applied(), 1);
}

// The draw comes at 0 ms and the holster at 160 ms with a delay of 2500, so both are due from 2660
// ms. Frame 166 ends at 2656 ms and frame 167 at 2672 ms, which is where the single change is
// made.
TEST_F(CompanionWeapons, DrawThenHolsterMakesOneChangeWhenBothAreDueToThePlayersStateThen) {
    StartFeature();
    PlayerWeapon(true);
    frames::Run(10); // 160 ms
    PlayerWeapon(false);
    // An event sets the companions to the opposite of the player's new state until the delay is
    // over, so a holster makes them draw for the time being.
    EXPECT_EQ(State(), Switch::Drawn);
    frames::RunFrame();
    EXPECT_TRUE(CompanionDrawn());
    EXPECT_TRUE(weapons::DrawRequest.pending);
    EXPECT_TRUE(weapons::SheatheRequest.pending);
    // The draw is due long before the holster; nothing happens until both are.
    frames::Run(155); // 166 frames after the draw: 2656 ms, 2496 ms after the holster
    EXPECT_EQ(Applied(), 0);
    EXPECT_TRUE(CompanionDrawn());
    frames::RunFrame();
    // One line for both requests, giving the holster's time and the player's state at that moment,
    // 0, rather than a draw followed by a sheathe.
    EXPECT_EQ(LinesOf(kApply),
              (std::vector<std::string>{"[info] applying companion [draw/sheathe] weapon after player feature after "
                                        "requested time [2500] (to bIsDrawnWeapon: 0)..."}));
    EXPECT_EQ(State(), Switch::Sheathed);
    EXPECT_FALSE(CompanionDrawn());
    EXPECT_FALSE(weapons::DrawRequest.pending);
    EXPECT_FALSE(weapons::SheatheRequest.pending);
}

struct HeldBack {
    const char* name;
    // Runs after StartFeature and before the player draws, to bring about the situation under
    // test.
    std::function<void()> before;
    bool noImmediateChange;
    // Whether the companions are expected to be sheathed at once; the request is expected in
    // either case.
    bool immediate;
};

class NoImmediateChange : public CompanionWeapons, public ::testing::WithParamInterface<HeldBack> {};

TEST_P(NoImmediateChange, OnlyTheRequestIsQueued) {
    StartFeature();
    GetParam().before();
    actors::SetWeaponState(world::Player(), 1);
    if (GetParam().noImmediateChange) {
        // The loading screen's closing asks for no immediate change.
        weapons::HandleCompanionDrawSheatheWeaponAfterPlayerFeature(true);
    } else {
        RaiseWeaponStateEvent();
    }
    // Game means that neither the float nor the code was touched, so companions go on behaving as
    // the game has them until the request is due.
    EXPECT_EQ(State(), GetParam().immediate ? Switch::Sheathed : Switch::Game);
    EXPECT_TRUE(weapons::DrawRequest.pending);
    EXPECT_TRUE(LogHas("[info] [QueueCompanionDrawWeaponAfterPlayer] queued companion [draw] weapon after player "
                       "feature with requiredTime [1000] | called by [HandlePlayerSetWeaponStateEvent]"));
    game::ui::Close("FaderMenu");
    // 63 frames are 1008 ms, past the delay of 1000: holding back the immediate change does not
    // hold back the delayed one.
    frames::Run(63);
    EXPECT_EQ(State(), Switch::Drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoImmediateChange,
                         ::testing::Values(HeldBack{"FaderMenuOpen", [] { game::ui::Open("FaderMenu"); }, false, false},
                                           HeldBack{"LoadingScreenClosing", [] {}, true, false},
                                           HeldBack{"DialogueClosed999msAgo",
                                                    [] {
                                                        // This case and the next mark the boundary: 999 ms
                                                        // after the close the immediate change is still held
                                                        // back, and at exactly 1000 ms it is made.
                                                        RecordDialogueMenuCloseTime();
                                                        game::AdvanceMs(999);
                                                    },
                                                    false, false},
                                           HeldBack{"DialogueClosed1000msAgo",
                                                    [] {
                                                        RecordDialogueMenuCloseTime();
                                                        game::AdvanceMs(1000);
                                                    },
                                                    false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second draw at 496 ms starts the wait afresh but keeps the stored 1000 ms, so the change
// falls 63 frames later. An unrestarted wait would have ended 32 frames after the second draw, and
// a delay of 200 after 13.
TEST_F(CompanionWeapons, ARepeatedDrawRestartsTheWaitWithTheDelayOfTheFirstQueueing) {
    StartFeature();
    PlayerWeapon(true);
    frames::Run(31); // 496 ms
    // Changed while a request is pending, to show that the request holds its own copy of the
    // delay.
    iCompanionDrawWeaponAfterPlayerDelay = 200;
    PlayerWeapon(true);
    EXPECT_TRUE(LogHas("[info] [QueueCompanionDrawWeaponAfterPlayer] updated companion draw weapon after player "
                       "feature | called by [HandlePlayerSetWeaponStateEvent]"));
    frames::Run(62); // 992 ms after the second event
    EXPECT_EQ(Applied(), 0);
    frames::RunFrame();
    EXPECT_EQ(LinesOf(kApply), (std::vector<std::string>{"[info] applying companion [draw] weapon after player "
                                                         "feature after requested time [1000] (to bIsDrawnWeapon: "
                                                         "1)..."}));
    // The new delay serves the next request.
    PlayerWeapon(true);
    // The earlier request has been carried out, so this draw queues a new one, which takes the
    // setting as it is now.
    EXPECT_EQ(weapons::DrawRequest.delay, 200);
}

// The menu is tried at both ends: open when the event comes, it stops the request from being
// queued; open when the request falls due, it merely postpones it.
TEST_F(CompanionWeapons, AnOpenFavoritesMenuRefusesTheEventAndHoldsADueRequest) {
    StartFeature();
    game::ui::Open("FavoritesMenu");
    PlayerWeapon(true);
    EXPECT_EQ(LinesOf(kHandler), (std::vector<std::string>{"[info] cannot apply companion draw weapon after player "
                                                           "feature | FavoritesMenu"}));
    EXPECT_EQ(State(), Switch::Game);
    EXPECT_FALSE(weapons::DrawRequest.pending);

    game::ui::Close("FavoritesMenu");
    PlayerWeapon(true);
    // Stops at 992 ms, one frame before the request is due, so the menu is open for the first
    // frame that could carry it out.
    frames::Run(62);
    game::ui::Open("FavoritesMenu");
    frames::Run(3);
    // One line for each of the three frames, which shows that the request is tried again every
    // frame.
    EXPECT_EQ(CountOf("[info] [ApplyCompanionDrawSheatheWeaponAfterPlayer] exiting due to FavoritesMenu"), 3);
    EXPECT_EQ(State(), Switch::Sheathed);
    game::ui::Close("FavoritesMenu");
    // The delay has long passed, so the first frame without the menu is enough.
    frames::RunFrame();
    EXPECT_EQ(State(), Switch::Drawn);
    EXPECT_EQ(Applied(), 1);
}

struct DialogueHold {
    const char* name;
    // Value for the setting that makes due requests wait for dialogues. With it off, the same
    // situations must not hold anything back.
    bool waitSetting;
    // Gets the companion, because one kind of hold is the companion's own talking; the others
    // ignore the argument.
    std::function<void(RE::Actor*)> hold;
    // Not called for the cases that expect no hold, since the test returns before it.
    std::function<void(RE::Actor*)> release;
    bool held;
};

class DialogueWait : public CompanionWeapons, public ::testing::WithParamInterface<DialogueHold> {};

TEST_P(DialogueWait, HoldsADueRequestUntilTheDialogueIsOver) {
    const auto& c = GetParam();
    StartFeature({{"bCompanionDrawSheatheWeaponWaitUntilDialoguesFinished", c.waitSetting ? "1" : "0"}});
    PlayerWeapon(true);
    // 960 ms, so the hold begins before the request is due; the five frames after it reach 1040
    // ms, past the delay.
    frames::Run(60);
    c.hold(companion_);
    frames::Run(5);
    EXPECT_EQ(State(), c.held ? Switch::Sheathed : Switch::Drawn);
    if (!c.held) {
        return;
    }
    // A further draw does not refresh a request that is due and held.
    PlayerWeapon(true);
    // The log is checked because DialogueJustClosed moves the clock on by 1000 ms on release,
    // where even a refreshed request would be due and the change alone would prove nothing.
    EXPECT_FALSE(LogHas("[info] [QueueCompanionDrawWeaponAfterPlayer] updated companion draw weapon after player "
                        "feature | called by [HandlePlayerSetWeaponStateEvent]"));
    c.release(companion_);
    // One frame is enough after the release, as the wait was over before the hold ended.
    frames::RunFrame();
    EXPECT_EQ(State(), Switch::Drawn);
    EXPECT_EQ(Applied(), 1);
}

// DialogueJustClosed holds without an open menu: the close is recorded at 960 ms and the five
// frames cover just 80 ms of the second that must follow it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogueWait,
    ::testing::Values(DialogueHold{"CompanionTalking", true, [](RE::Actor* a) { actors::SetTalking(a, true); },
                                   [](RE::Actor* a) { actors::SetTalking(a, false); }, true},
                      DialogueHold{"DialogueMenuOpen", true, [](RE::Actor*) { game::ui::Open("DialogueMenu"); },
                                   [](RE::Actor*) { game::ui::Close("DialogueMenu"); }, true},
                      DialogueHold{"DialogueJustClosed", true, [](RE::Actor*) { RecordDialogueMenuCloseTime(); },
                                   [](RE::Actor*) { game::AdvanceMs(1000); }, true},
                      DialogueHold{"TalkingWithTheWaitOff", false, [](RE::Actor* a) { actors::SetTalking(a, true); },
                                   [](RE::Actor*) {}, false},
                      DialogueHold{"DialogueMenuWithTheWaitOff", false,
                                   [](RE::Actor*) { game::ui::Open("DialogueMenu"); }, [](RE::Actor*) {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    // Runs after StartFeature, so the feature has started normally and meets the obstacle at run
    // time.
    std::function<void()> setUp;
    // The expected log text without its level, which the test puts in front.
    const char* line;
};

class Refusals : public CompanionWeapons, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, QueueNothingAndChangeNothing) {
    StartFeature({{"bDebugLogging", "1"}});
    GetParam().setUp();
    PlayerWeapon(true);
    // The list must hold exactly this one line, so going on past the refusal and logging more
    // would fail, even with debug logging on.
    EXPECT_EQ(LinesOf(kHandler), (std::vector<std::string>{std::string("[info] ") + GetParam().line}));
    EXPECT_FALSE(weapons::DrawRequest.pending);
    EXPECT_EQ(State(), Switch::Game);
}

// Each case blocks the handler for a different reason, and the line names that reason, so a
// refusal on the wrong ground is caught as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(Refusal{"FeatureOff", [] { bCompanionDrawSheatheWeaponAfterPlayerDelay = false; },
                              "cannot apply companion draw weapon after player feature | "
                              "bCompanionDrawSheatheWeaponAfterPlayerDelay [0]"},
                      Refusal{"WorldNotRendered", [] { bIsGameWorldBeingRendered = false; },
                              "cannot apply companion draw weapon after player feature | !bIsGameWorldBeingRendered"},
                      Refusal{"VideoPlaying", [] { game::ui::Open("PlayBinkMenu"); },
                              "cannot handle companion draw sheathe weapon after player feature | UnityInProcess"}),
    [](const auto& info) { return std::string(info.param.name); });

// Switching the feature off neither drops the request nor undoes the hold: the companions stay
// sheathed. The time still counts, so after 1600 ms switched off the first frame switched on makes
// the change.
TEST_F(CompanionWeapons, SwitchedOffThePendingRequestWaitsAndIsCarriedOutWhenOnAgain) {
    StartFeature();
    PlayerWeapon(true);
    bCompanionDrawSheatheWeaponAfterPlayerDelay = false;
    frames::Run(100);
    EXPECT_EQ(State(), Switch::Sheathed);
    EXPECT_TRUE(weapons::DrawRequest.pending);
    bCompanionDrawSheatheWeaponAfterPlayerDelay = true;
    frames::RunFrame();
    EXPECT_EQ(State(), Switch::Drawn);
}

// Both draws ask for the sheathed state. The second is written although nothing differs, so the
// success line must appear twice.
TEST_F(CompanionWeapons, SettingTheSameStateAgainWritesItAgain) {
    StartFeature({{"bDebugLogging", "1"}});
    PlayerWeapon(true);
    frames::Run(10);
    PlayerWeapon(true);
    EXPECT_EQ(CountOf("[info] [SetCompanionWeaponState] successfully set to [sheathe]"), 2);
    EXPECT_EQ(State(), Switch::Sheathed);
}

// The float and the code must change together or not at all. For a sheathe the bytes stay the
// same, so a float set to 0 despite the failed write would show as Sheathed instead of Game.
TEST_F(CompanionWeapons, AFailedWriteLeavesFloatAndCodeAgreeingAndSaysSo) {
    StartFeature({{"bDebugLogging", "1"}});
    // Makes a single call fail, which is why the delayed change further down can succeed.
    kwin::FailNextVirtualProtect();
    PlayerWeapon(true);
    EXPECT_TRUE(LogHas("[error] [SetCompanionWeaponState] write bytes error at SetCompanionWeaponState"));
    EXPECT_FALSE(LogHas("[info] [SetCompanionWeaponState] successfully set to [sheathe]"));
    EXPECT_EQ(State(), Switch::Game);
    // The request is queued all the same, and a later change goes through.
    EXPECT_TRUE(weapons::DrawRequest.pending);
    // Goes from the untouched game state straight to Drawn, which shows that the failed hold is
    // not needed for the later change.
    frames::Run(63);
    EXPECT_EQ(State(), Switch::Drawn);
}

// A first byte that is neither the jump's nor a nop means the code is not what the feature knows,
// and the game is ended rather than overwriting it.
TEST_F(CompanionWeapons, UnknownBytesAtTheCompanionCodeEndTheGameWithTheBox) {
    StartFeature();
    WriteCode(Site(), {0x74, 0x24});
    // The statement runs in a child process, since it ends the process. The matcher looks at the
    // child's error output, so the message box text has to be echoed there.
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            PlayerWeapon(true);
        },
        ::testing::ExitedWithCode(0), HasSubstr("signature mismatch at SetCompanionWeaponState 02"));
    // Checked in the parent, which shares no memory with the child, so the line must have been
    // written out before the exit.
    EXPECT_TRUE(LogHas("[error] [SetCompanionWeaponState] signature mismatch at SetCompanionWeaponState 02"));
}

} // namespace
