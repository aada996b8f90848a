// The handlers of the loading screen, the title menu and dialogue as the player
// meets them: load doors, the title menu after the credits or without a player,
// a conversation entered with a weapon drawn; and the sink's own checks.

#include "MenuFixture.h"

#include "ActorState.h"
#include "Frames.h"
#include "Scenes.h"
#include "Ui.h"
#include "World.h"

#include "KWinControl.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "events/EventHandlers.h"
#include "events/EventSinks.h"
#include "fixes/companions/CompanionDrawSheatheWeaponAfterPlayer.h"
#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "fixes/companions/CompanionFacialExpressionFix.h"
#include "fixes/companions/FixDialogueEyeContact.h"
#include "settings/SettingsVariables.h"

#include <cstring>
#include <string>

namespace {

using ktest::MenuEvents;

// The whole line with the function's name in it, as CountOf needs it; LinesOf takes that name as
// its key and gives the line back without it.
constexpr const char* kFirstClosing =
    "[info] [HandleLoadingMenuOpenClose] first loaded game | setting bSaveLoadedOnce to true";

class LoadingMenu : public MenuEvents {
  protected:
    // Null until StartWith has run, so a test calls that before its first door. The cell is made
    // after Start, once the plugin and the game's data are loaded.
    RE::TESObjectCELL* exterior_ = nullptr;
    void StartWith(std::map<std::string, std::string> settings = {}) {
        Start(std::move(settings));
        exterior_ = game::scenes::CreateCell(0x0000A001, false);
    }
};

TEST_F(LoadingMenu, TheFirstLoadDoorMarksASaveLoadedAndQueuesNoFaceFix) {
    StartWith({{"bFixPlayerFacialExpression", "1"}, {"bPlayerFacialExpressionFixLoadScreen", "1"}});
    // Set by hand, since the test itself sends no load-game event. While it is false, a later door
    // gives a warning instead of the face fix, so leaving it false would hide why nothing is
    // queued here.
    bTESLoadGameEventReceived = true;
    game::scenes::PassLoadDoor(exterior_);
    EXPECT_TRUE(bSaveLoadedOnce);
    EXPECT_EQ(CountOf(kFirstClosing), 1);
    // Being the handler's last line, it shows that the first closing ended without a word about
    // the face fix, although both switches are on.
    EXPECT_EQ(LinesOf("HandleLoadingMenuOpenClose").back(),
              "[info] first loaded game | setting bSaveLoadedOnce to true");

    // Later doors queue the player's face fix with the load-screen delay.
    const auto mark = Mark();
    game::scenes::PassLoadDoor(exterior_);
    EXPECT_EQ(CountOf(kFirstClosing), 1);
    // This door's opening finds bSaveLoadedOnce already set by the first closing, so it removes
    // the reserved actors. An opening before that only logs that it cannot.
    EXPECT_EQ(CountSince(mark, "[info] [HandleLoadingMenuOpenClose] removing all reserved actors"), 1);
    const std::string face = "[info] [HandleLoadingMenuOpenClose] applying facial expression fix for actor [";
    int faceLines = 0;
    for (const auto& line : Since(mark)) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test; the actor's details after the bracket are left open.
        if (line.rfind(face, 0) == 0) {
            ++faceLines;
            EXPECT_NE(line.find(" with delay [450]..."), std::string::npos) << line;
        }
    }
    // Needed beside the check in the loop, which would pass unnoticed if no face line had been
    // written at all.
    EXPECT_EQ(faceLines, 1);
}

TEST_F(LoadingMenu, TheFaceFixWarningsSayWhichSwitchHeldItBack) {
    struct Case {
        const char* facial;
        const char* loadScreen;
        bool gameLoaded;
        const char* warning;
    };
    // The first two cases turn off one switch each with the game loaded; the third has both
    // switches on and lacks only the load-game event, which gives a warning of its own. The values
    // printed in each warning must be those set for the case.
    const Case cases[] = {
        {"1", "0", true,
         "[warning] [HandleLoadingMenuOpenClose] cannot apply player facial expression fix | "
         "bFixPlayerFacialExpression [1] | bPlayerFacialExpressionFixLoadScreen [0]"},
        {"0", "1", true,
         "[warning] [HandleLoadingMenuOpenClose] cannot apply player facial expression fix | "
         "bFixPlayerFacialExpression [0] | bPlayerFacialExpressionFixLoadScreen [1]"},
        {"1", "1", false,
         "[warning] [HandleLoadingMenuOpenClose] cannot apply player facial expression fix | first TESLoadGameEvent "
         "hasn't been received yet | bFixPlayerFacialExpression [1] | bPlayerFacialExpressionFixLoadScreen [1]"},
    };
    // One process per plugin load: the cases share it and set the switches as
    // the settings reader would.
    StartWith();
    // Uses up the first closing, which takes its own path and queues no face fix, so each case
    // below meets the handler as a later door does.
    game::scenes::PassLoadDoor(exterior_);
    for (const auto& c : cases) {
        bFixPlayerFacialExpression = std::strcmp(c.facial, "1") == 0;
        bPlayerFacialExpressionFixLoadScreen = std::strcmp(c.loadScreen, "1") == 0;
        bTESLoadGameEventReceived = c.gameLoaded;
        const auto mark = Mark();
        game::scenes::PassLoadDoor(exterior_);
        // The mark is taken anew for each case, so a warning from an earlier case cannot satisfy
        // this count.
        EXPECT_EQ(CountSince(mark, c.warning), 1) << c.warning;
        EXPECT_EQ(CountSince(mark, "applying facial expression fix"), 0) << c.warning;
    }
}

TEST_F(LoadingMenu, AnOpeningBeforeAnySaveEmptiesTheFaceMapsButNotTheReservedActors) {
    StartWith();
    auto* actor = game::world::CreateActor(0x00F00D11, game::world::CreateNPC(0x00F00D10));
    // Both maps get an entry directly, with no fix run, so that finding them empty can only be the
    // work of the opening; the loading menu is not closed in this test.
    CompanionFacialExpressionFix::RegisteredActors[actor] = {};
    ActorsRecentlyAutoEquipped[actor] = WinServices::SteadyNow();
    game::ui::Open("LoadingMenu");
    EXPECT_TRUE(CompanionFacialExpressionFix::RegisteredActors.empty());
    EXPECT_TRUE(ActorsRecentlyAutoEquipped.empty());
    EXPECT_TRUE(LogHas("[info] [HandleLoadingMenuOpenClose] cannot remove reserved actors | first save game hasn't "
                       "been loaded yet"));
    EXPECT_FALSE(LogHas("[info] [HandleLoadingMenuOpenClose] removing all reserved actors"));
}

TEST_F(LoadingMenu, CompanionsAreQueuedAndTheHeadTrackWaitRestartsWithEyeTracking) {
    for (const char* eyeTracking : {"1", "0"}) {
        SCOPED_TRACE(eyeTracking);
        // Each switch setting in turn on one loaded plugin.
        if (std::strcmp(eyeTracking, "1") == 0) {
            StartWith({{"bFixCompanionEyeTracking", "1"}, {"bCompanionEyeTrackingFixHeadTrackEyeContact", "1"}});
        } else {
            // The plugin is loaded once, in the first pass, so the second changes the variable
            // directly. The head-track switch stays on: turning off eye tracking alone must stop
            // both the queueing and the restart.
            bFixCompanionEyeTracking = false;
        }
        auto* companion = game::world::CreateActor(eyeTracking[0] == '1' ? 0x00F00D21 : 0x00F00D23,
                                                   game::world::CreateNPC(0x00F00D20));
        // The companion is given all three marks before the door: loaded, a teammate, and listed
        // among the high actors. Each pass uses an actor with its own form ID.
        game::world::SetLoaded(companion, true);
        game::world::SetTeammate(companion, true);
        game::world::SetHighActorHandles({game::world::HandleOf(companion)});
        const auto before = CompanionEyeTrackingFix::HeadTrackEyeContact::LoadingMenuTime;
        // Moves the clock away from the saved time. If before is T, a restarted wait reads at
        // least T + 100 ms and an untouched one still reads T, so the two outcomes cannot be
        // confused.
        game::AdvanceMs(100);
        const auto mark = Mark();
        game::scenes::PassLoadDoor(exterior_);
        const int queued = CountSince(mark, " for eye tracking fix [HandleLoadingMenuOpenClose]");
        if (bFixCompanionEyeTracking) {
            // In the first pass this is also the first door since the plugin loaded, so companions
            // are queued even then, unlike the player's face fix.
            EXPECT_EQ(queued, 1);
            EXPECT_EQ(CompanionEyeTrackingFix::HeadTrackEyeContact::LoadingMenuTime, WinServices::SteadyNow());
        } else {
            EXPECT_EQ(queued, 0);
            EXPECT_EQ(CompanionEyeTrackingFix::HeadTrackEyeContact::LoadingMenuTime, before);
        }
    }
}

TEST_F(LoadingMenu, TheDetailSwitchFollowsThePlayersWeapon) {
    StartWith({{"bEngineLoadOptimizer", "1"}});
    // Refers to the game's own flag through the plugin's pointer: writing it plays the game's
    // part, and reading it shows what the handler left there.
    bool& lodSwitch = *LODPatchesGameFlag;
    struct Step {
        std::uint32_t weapon;
        bool switchBefore;
        bool switchAfter;
    };
    // State 0, holstered, ends with the switch on, while 3 and 1 end with it off. The first two
    // steps make the handler turn the switch over; the last two start at the wanted value and must
    // stay there.
    const Step steps[] = {{3, true, false}, {0, false, true}, {0, true, true}, {1, false, false}};
    for (const auto& step : steps) {
        game::actors::SetWeaponState(game::world::Player(), step.weapon);
        lodSwitch = step.switchBefore;
        game::scenes::PassLoadDoor(exterior_);
        EXPECT_EQ(lodSwitch, step.switchAfter) << step.weapon << " " << step.switchBefore;
    }
}

TEST_F(LoadingMenu, TheDetailSwitchIsReadAsTheGamesByte) {
    StartWith({{"bEngineLoadOptimizer", "1"}});
    // Read as a byte because 2 is no valid value for a bool. The volatile access makes the test
    // fetch what is in memory after each door.
    auto* flag = reinterpret_cast<volatile std::uint8_t*>(game::Address(872673));
    // With weapon state 0 the byte must go from 2 to 1, so a handler that took any nonzero byte as
    // already on would fail; with state 3 it must go from 2 to 0.
    for (const auto& [weapon, wanted] : {std::pair{0u, 1}, std::pair{3u, 0}}) {
        game::actors::SetWeaponState(game::world::Player(), weapon);
        *flag = 2;
        game::scenes::PassLoadDoor(exterior_);
        EXPECT_EQ(*flag, wanted) << weapon;
    }
}

TEST_F(LoadingMenu, TheDetailSwitchIsWrittenOnlyWhenItDiffers) {
    StartWith({{"bEngineLoadOptimizer", "1"}});
    // Holstered asks for the switch to be on, which it already is, so no write is due.
    game::actors::SetWeaponState(game::world::Player(), 0);
    *LODPatchesGameFlag = true;
    // The game's page is made read-only: a write of the same value would fault.
    DWORD previous = 0;
    // Protection works by whole pages, so the single byte asked for here covers everything else on
    // its page until it is restored.
    ASSERT_TRUE(VirtualProtect(LODPatchesGameFlag, 1, PAGE_READONLY, &previous));
    game::scenes::PassLoadDoor(exterior_);
    DWORD readOnly = 0;
    // Restores the page and hands back the protection it had until now; that value shows the page
    // was still read-only after the door, so the check was not bypassed by a change of protection.
    ASSERT_TRUE(VirtualProtect(LODPatchesGameFlag, 1, previous, &readOnly));
    EXPECT_EQ(readOnly, static_cast<DWORD>(PAGE_READONLY));
    EXPECT_TRUE(*LODPatchesGameFlag);
}

TEST_F(LoadingMenu, TheDetailSwitchIsLeftAloneWithoutItsPatches) {
    StartWith({{"bEngineLoadOptimizer", "1"}, {"bEngineLoadOptimizerLODPatches", "0"}});
    // A drawn weapon would turn the switch off if the patches were on, so a flag that stays true
    // shows that the second setting alone holds the handler back.
    game::actors::SetWeaponState(game::world::Player(), 3);
    *LODPatchesGameFlag = true;
    game::scenes::PassLoadDoor(exterior_);
    EXPECT_TRUE(*LODPatchesGameFlag);
}

TEST_F(LoadingMenu, TheDialogueEyeContactListIsForgotten) {
    StartWith({{"bFixDialogueEyeContact", "1"}});
    // Gets the first closing out of the way, so the list is filled and then forgotten on a later
    // loading screen.
    game::scenes::PassLoadDoor(exterior_);
    FixDialogueEyeContact::EyeTrackEntries.push_back({});
    game::ui::Open("BarterMenu");
    game::ui::Close("BarterMenu");
    // The flag outlasts the barter menu's closing. It is asserted here so that finding it false
    // after the door means it was reset, not that it was never set.
    ASSERT_TRUE(FixDialogueEyeContact::bBarterOrContainerMenuOpened);
    game::scenes::PassLoadDoor(exterior_);
    EXPECT_TRUE(FixDialogueEyeContact::EyeTrackEntries.empty());
    EXPECT_FALSE(FixDialogueEyeContact::bBarterOrContainerMenuOpened);
}

class TitleMenu : public MenuEvents {};

TEST_F(TitleMenu, OpeningHidesTheWorldEachTime) {
    Start();
    bIsGameWorldBeingRendered = true;
    for (int i = 0; i < 2; ++i) {
        game::ui::Open("MainMenu");
        EXPECT_FALSE(bIsGameWorldBeingRendered);
        game::ui::Close("MainMenu");
    }
    // The flag is set to true only before the loop, so in the second round it is false already;
    // this count is what shows that the second opening was handled too.
    EXPECT_EQ(CountOf("[info] [HandleMainMenuOpenClose] MainMenu opened; Game World is not rendered"), 2);
}

TEST_F(TitleMenu, ClosingFindsThePlayerAgainUnlessTheGuardHolds) {
    Start();
    auto* player = game::world::Player();
    // The cache holds another actor; the closing reads the game's player anew.
    auto* other = reinterpret_cast<RE::PlayerCharacter*>(
        game::world::CreateActor(0x00F00D31, game::world::CreateNPC(0x00F00D30)));
    // Within ten seconds of the credits the player is left as it was.
    game::ui::Open("EndGameCreditsMenu");
    // The wait runs from this closing: 9,000 ms later the guard still holds, and the 1,001 ms
    // added below make 10,001, just past the ten seconds.
    game::ui::Close("EndGameCreditsMenu");
    game::ui::Open("MainMenu");
    PlayerChar = other;
    game::AdvanceMs(9'000);
    game::ui::Close("MainMenu");
    EXPECT_EQ(PlayerChar, other);
    EXPECT_EQ(CountOf("[info] [HandleMainMenuOpenClose] updating PlayerChar address..."), 0);

    game::AdvanceMs(1'001);
    game::ui::Open("MainMenu");
    game::ui::Close("MainMenu");
    EXPECT_EQ(PlayerChar, player);
    EXPECT_EQ(CountOf("[info] [HandleMainMenuOpenClose] updating PlayerChar address..."), 1);
}

TEST_F(TitleMenu, ClosingWithoutAPlayerHoldsTheFixesStillAndCrashesNothing) {
    Start({{"bFixHandscannerMenuUnscannedPlanetResources", "1"}});
    *game::At<RE::PlayerCharacter*>(865059) = nullptr;
    // The cached pointer is cleared as well as the game's own, because the guard's error line is
    // about PlayerChar; the closing then stops at the guard and never reaches the update.
    PlayerChar = nullptr;
    game::ui::Open("MainMenu");
    game::ui::Close("MainMenu");
    EXPECT_EQ(PlayerChar, nullptr);
    EXPECT_TRUE(LogHas("[error] [UnityInProcess] PlayerChar is nullptr"));
    EXPECT_FALSE(LogHas("[info] [HandleMainMenuOpenClose] updating PlayerChar address..."));
    // The frames and the next loading screen run without a player.
    bIsGameWorldBeingRendered = true;
    game::frames::Run(3);
    game::ui::Open("LoadingMenu");
    game::ui::Close("LoadingMenu");
    // Set at the end of the first loading screen, so it shows the handler ran that far without a
    // player instead of giving up early.
    EXPECT_TRUE(bSaveLoadedOnce);
}

class Dialogue : public MenuEvents {};

TEST_F(Dialogue, AWeaponTheGameHolsteredIsDrawnOnceAfterTheTalk) {
    Start({{"bDrawForceHolsteredWeaponOnDialogueExit", "1"}, {"bCompanionDrawSheatheWeaponAfterPlayerDelay", "1"}});
    auto* player = game::world::Player();
    game::actors::SetWeaponState(player, 3);
    // The handler has to note the weapon before the game lowers it: the state reads 0 right after
    // this call, yet the flag says it was drawn.
    game::scenes::BeginDialogue();
    EXPECT_EQ(game::actors::WeaponState(player), 0U) << "the game holstered it";
    EXPECT_TRUE(bPlayerWeaponDrawnAtDialogueOpen);
    // Moves the clock so that the close time checked below cannot be mistaken for the moment the
    // talk began.
    game::AdvanceMs(700);
    game::scenes::EndDialogue();
    EXPECT_EQ(game::actors::WeaponState(player), 3U);
    EXPECT_EQ(game::Calls(game::actors::kDrawWeaponNativeId), 1);
    EXPECT_FALSE(bPlayerWeaponDrawnAtDialogueOpen);
    EXPECT_EQ(DialogueMenuCloseTime, WinServices::SteadyNow());
    EXPECT_EQ(CountOf("[info] [HandleDialogueMenuOpenClose] drawing force holstered weapon on dialogue exit..."), 1);

    // A second talk begun with the weapon holstered draws nothing.
    game::actors::SetWeaponState(player, 0);
    game::scenes::BeginDialogue();
    game::scenes::EndDialogue();
    EXPECT_EQ(game::actors::WeaponState(player), 0U);
    // The count runs on from the first talk, so a total still at 1 means the second talk added no
    // call.
    EXPECT_EQ(game::Calls(game::actors::kDrawWeaponNativeId), 1);
}

TEST_F(Dialogue, WithoutTheOptionNothingIsDrawnNorTimed) {
    Start({{"bEngineLoadOptimizer", "1"}, {"bCompanionDrawSheatheWeaponAfterPlayerDelay", "1"}});
    auto* player = game::world::Player();
    game::actors::SetWeaponState(player, 3);
    // Saved beforehand instead of assuming a starting value; the 700 ms that follow would show up
    // if the closing wrote a new time.
    const auto closeTime = DialogueMenuCloseTime;
    game::scenes::BeginDialogue();
    game::AdvanceMs(700);
    game::scenes::EndDialogue();
    EXPECT_EQ(game::actors::WeaponState(player), 0U);
    EXPECT_EQ(game::Calls(game::actors::kDrawWeaponNativeId), 0);
    EXPECT_EQ(DialogueMenuCloseTime, closeTime);
    // One call for the opening and one for the closing: the handler was reached both times, so the
    // unchanged weapon and time are its own decision.
    EXPECT_EQ(CountOf("[info] [HandleDialogueMenuOpenClose] called"), 2);
}

class Sink : public MenuEvents {};

TEST_F(Sink, AnEventWithoutANameComparesAsTheEmptyText) {
    Start();
    ktest::LaterMenuSink later;
    // Start has already registered the plugin's sink, so this one comes after it; the single event
    // it sees shows that the plugin's sink let the event through.
    later.Register();
    // Sent as a bare event because Open takes a menu name. Value-initialised, it carries no name
    // and counts as a closing, hence the 0 and the empty brackets in the log.
    const RE::MenuOpenCloseEvent unnamed{};
    game::events::Send(game::ui::Interface()->GetMenuOpenCloseSource(), unnamed);
    EXPECT_TRUE(LogHas("[info] [ProcessEvent] MenuOpenCloseEvent | RECEIVED: abOpening [0] | MenuName []"));
    ASSERT_EQ(later.seen.size(), 1U);
    EXPECT_EQ(later.seen[0].name, "");
}

TEST_F(Sink, EveryEventAsksForTheDataMenuAndGivesItsNameBack) {
    Start();
    // The pool's entry for the text stays put; each query makes the name and
    // gives it back.
    const auto* entry = game::world::Intern("DataMenu");
    // Counts the releases whose first argument is this very entry, so names of other menus given
    // back in the meantime do not disturb the number.
    auto dataMenuReleases = [entry] {
        int n = 0;
        for (const auto& call : game::History(RE::detail::kFixedStringReleaseId)) {
            n += call.args[0] == game::Arg(entry) ? 1 : 0;
        }
        return n;
    };
    // The game keeps the names of its menus' events once it made them.
    game::ui::Open("DataMenu");
    game::ui::Close("DataMenu");
    // Both baselines are taken after one full opening and closing, so the names the game keeps for
    // its own events are already in them.
    const int releasesBefore = dataMenuReleases();
    const int poolBefore = game::world::PoolCount("DataMenu");
    const char* menus[] = {"FavoritesMenu", "LoadingMenu", "DataMenu", "InventoryMenu", "PauseMenu"};
    for (const char* menu : menus) {
        game::ui::Open(menu);
    }
    for (const char* menu : menus) {
        game::ui::Close(menu);
    }
    // Five openings and five closings make ten events, with one release for each, including the
    // data menu's own two.
    EXPECT_EQ(dataMenuReleases() - releasesBefore, 10);
    // The releases alone would not reveal a name taken twice and given back once; an unchanged
    // count shows that taking and giving back balance.
    EXPECT_EQ(game::world::PoolCount("DataMenu"), poolBefore);
}

} // namespace
