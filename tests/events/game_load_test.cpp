// A save game loading in the simulated game runs the game-load handler: the
// resets of the per-save state, the re-resolve from the second load on, the
// settings reload switch, the saved player scale and the skin-tone refresh.

#include "EventsFixture.h"

#include "Helpers/Descriptions.h"
#include "Helpers/GameSettings.h"
#include "core/GameVariables.h"
#include "events/EventHandlers.h"
#include "events/EventSinks.h"
#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "fixes/companions/CompanionFacialExpressionFix.h"
#include "fixes/companions/EyeContactNPCHello.h"
#include "fixes/companions/FixDialogueEyeContact.h"
#include "fixes/companions/FixDialogueFacialExpression.h"
#include "fixes/companions/FixPhotoModeEyeTracking.h"
#include "fixes/companions/PhotoModeCode.h"
#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"
#include "fixes/menus/LoadingScreenOptions.h"
#include "fixes/player/MenuActorSpacesuitFix.h"
#include "fixes/player/PlayerSetScaleFix.h"
#include "fixes/world/FixHandscannerMenuUnscannedPlanetResources.h"
#include "core/RuntimeGuard.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
namespace world = game::world;

// The id under which game::At finds the slot where the game keeps its pointer to the player.
constexpr std::uint64_t kPlayerSingletonId = 865059;

class GameLoad : public ktest::EventsFixture {};

// Compares PlayerChar, the plugin's pointer, with the game's slot over two loads. After the first
// it still holds the old player although the slot has changed; after the second it follows the
// slot.
TEST_F(GameLoad, TheFirstLoadKeepsTheObjectsResolvedAtDataLoadAndTheSecondResolvesThemAgain) {
    Start();
    auto* stand = CreateNPCActor(0x0000B001);
    // A reference to the slot, so that assigning to it changes the pointer the game itself holds.
    // The old value is kept and put back at the end.
    auto& slot = *game::At<RE::PlayerCharacter*>(kPlayerSingletonId);
    RE::PlayerCharacter* const player = slot;
    auto* companion = CreateNPCActor(0x0000B002);
    EXPECT_FALSE(bTESLoadGameEventReceived);

    // The game's player pointer changes; only a re-resolve sees it. The maps
    // are filled while the game loads (the loading screen empties them
    // first), by game code that runs ahead of the plugin's sink.
    slot = static_cast<RE::PlayerCharacter*>(stand);
    // The hook stays in place, so it refills both maps during the second load too. They end up
    // empty there because the plugin's handler clears them after it; after the first load the
    // single entries are still present.
    game::events::SetOnEvent(game::events::BootSink(game::events::Kind::TESLoadGameEvent), [companion] {
        CompanionFacialExpressionFix::RegisteredActors[companion] = {};
        ActorsRecentlyAutoEquipped[companion] = {};
    });
    world::LoadSaveGame();
    EXPECT_TRUE(bTESLoadGameEventReceived);
    EXPECT_EQ(PlayerChar, player);
    EXPECT_EQ(CompanionFacialExpressionFix::RegisteredActors.size(), 1u);
    EXPECT_EQ(ActorsRecentlyAutoEquipped.size(), 1u);

    world::LoadSaveGame();
    EXPECT_EQ(PlayerChar, static_cast<RE::PlayerCharacter*>(stand));
    EXPECT_TRUE(CompanionFacialExpressionFix::RegisteredActors.empty());
    EXPECT_TRUE(ActorsRecentlyAutoEquipped.empty());
    slot = player;
}

TEST_F(GameLoad, AnObjectMissingAtALaterLoadShowsTheBoxAndEndsTheGame) {
    Start();
    // The first load keeps the objects from the data load, so a removed form would go unnoticed in
    // it. This load uses it up, and the one in the block below looks the form up again.
    world::LoadSaveGame();
    // The block runs in a child process that must end with code 0, so removing the form leaves
    // this process untouched. The text is matched against the child's stderr, which is why the
    // message box echo is switched on inside the block.
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            game::forms::Remove(0x0029FE18);
            world::LoadSaveGame();
        },
        ExitedWithCode(0),
        HasSubstr(std::string("[message box] ") + ktest::kCaption +
                  ": couldn't load variable [CantMoveClutterToCargoKeyword], shutting down"));
    EXPECT_TRUE(LogHas(
        "[error] [HandleTESLoadGameEvent] couldn't load variable [CantMoveClutterToCargoKeyword], shutting down"));
}

// One piece of per-save state: how a test fills it and whether it was reset.
struct Reset {
    const char* name;
    std::function<void(RE::Actor*)> fill;
    // Must be false right after fill. The test that uses the table asserts this first, so a check
    // that can't see its own fill is found out.
    std::function<bool()> wasReset;
};

// New per-save state that a load must clear belongs in this table; one test runs all of it. The
// values stored are arbitrary as far as the checks go, which ask only for null, false, zero or an
// empty container.
std::vector<Reset> Resets() {
    using namespace PhotoModeCode;
    return {
        {"modelActorRef", [](RE::Actor* a) { modelActorRef = a; }, [] { return modelActorRef == nullptr; }},
        {"bDataMenuSubmenuWasActive", [](RE::Actor*) { bDataMenuSubmenuWasActive = true; },
         [] { return !bDataMenuSubmenuWasActive; }},
        {"bPlayerWeaponDrawnAtDialogueOpen", [](RE::Actor*) { bPlayerWeaponDrawnAtDialogueOpen = true; },
         [] { return !bPlayerWeaponDrawnAtDialogueOpen; }},
        {"PhotoModeActorMorphMaps",
         [](RE::Actor* a) {
             PhotoModeActorMorphMaps[a] = {{"browLowererL", 0.5F}};
         },
         [] { return PhotoModeActorMorphMaps.empty(); }},
        {"ExpressionOverrideAllowedActors", [](RE::Actor* a) { ExpressionOverrideAllowedActors.push_back(a); },
         [] { return ExpressionOverrideAllowedActors.empty(); }},
        {"PhotoModeActorNames", [](RE::Actor* a) { PhotoModeActorNames["Sarah"] = a; },
         [] { return PhotoModeActorNames.empty(); }},
        {"SelectedPhotoModeActor", [](RE::Actor* a) { SelectedPhotoModeActor = a; },
         [] { return SelectedPhotoModeActor == nullptr; }},
        {"PhotoModeActors", [](RE::Actor* a) { PhotoModeActors.push_back(a); }, [] { return PhotoModeActors.empty(); }},
        {"TickCount", [](RE::Actor*) { CompanionEyeTrackingFix::TickCount = 77; },
         [] { return CompanionEyeTrackingFix::TickCount == 0; }},
        {"QueuedCompanions",
         [](RE::Actor* a) {
             CompanionEyeTrackingFix::QueuedCompanions.push_back({false, 0, 1, {}, a, 0});
         },
         [] { return CompanionEyeTrackingFix::QueuedCompanions.empty(); }},
        {"EyeTrackEntries", [](RE::Actor* a) { FixDialogueEyeContact::EyeTrackEntries.push_back({a}); },
         [] { return FixDialogueEyeContact::EyeTrackEntries.empty(); }},
        {"bBarterOrContainerMenuOpened", [](RE::Actor*) { FixDialogueEyeContact::bBarterOrContainerMenuOpened = true; },
         [] { return !FixDialogueEyeContact::bBarterOrContainerMenuOpened; }},
        {"SceneActors", [](RE::Actor* a) { FixDialogueFacialExpression::Companions::SceneActors.push_back({a}); },
         [] { return FixDialogueFacialExpression::Companions::SceneActors.empty(); }},
        {"RecentShipDialogues",
         [](RE::Actor*) {
             RecentShipDialogues.push_back({0x14, 3, 52, 0, {}});
         },
         [] { return RecentShipDialogues.empty(); }},
        {"bGravJumpAnimStarted", [](RE::Actor*) { LoadingScreenOptions::bGravJumpAnimStarted = true; },
         [] { return !LoadingScreenOptions::bGravJumpAnimStarted; }},
        {"bRecentQuickFade", [](RE::Actor*) { bRecentQuickFade = true; }, [] { return !bRecentQuickFade; }},
        {"bPhotoModeMenuOpen", [](RE::Actor*) { FixPhotoModeEyeTracking::bPhotoModeMenuOpen = true; },
         [] { return !FixPhotoModeEyeTracking::bPhotoModeMenuOpen; }},
        {"ScannedPlanetResources",
         [](RE::Actor*) { FixHandscannerMenuUnscannedPlanetResources::ScannedPlanetResources.emplace(0x1234, 1); },
         [] { return FixHandscannerMenuUnscannedPlanetResources::ScannedPlanetResources.empty(); }},
    };
}

TEST_F(GameLoad, EveryResetHappensWhateverTheSettings) {
    Start({{"bDebugLogging", "1"}});
    auto* actor = CreateNPCActor(0x0000B010);
    // The switches of the fixes that own the state, all on, then all off.
    Setting<bool>* const switches[] = {&bFixNPCHeadtrackingAndMakeup,
                                       &bFixCompanionEyeTracking,
                                       &bFixDialogueEyeContact,
                                       &bFixPhotoModeFacialExpression,
                                       &bFixSpaceshipCombatCrewDialogueCoolDown,
                                       &bFixDialogueFacialExpression,
                                       &bLoadingScreenOptions,
                                       &bFixHandscannerMenuUnscannedPlanetResources,
                                       &bFixMenuActorSpacesuit};
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "switches on" : "switches off");
        for (auto* s : switches) {
            *s = on;
        }
        // Set to false so that the true found after the load can only come from the load.
        bIsGameWorldBeingRendered = false;
        for (const auto& reset : Resets()) {
            // The whole table is filled before a single load, so one run of the handler has to
            // clear all of it. The assertion keeps the test from passing on state that was never
            // set.
            reset.fill(actor);
            ASSERT_FALSE(reset.wasReset()) << reset.name;
        }
        world::LoadSaveGame();
        for (const auto& reset : Resets()) {
            EXPECT_TRUE(reset.wasReset()) << reset.name;
        }
        EXPECT_TRUE(bIsGameWorldBeingRendered);
        const auto lines = NewLinesOf("HandleTESLoadGameEvent");
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), "[info] TESLoadGameEvent received; Game World is being rendered"),
            lines.end());
        // The refresh comes last in the handler's log, so the final line tells how far it got.
        // With the switches on it reaches the list of high actors, which is empty here; with them
        // off it stops at its own setting.
        EXPECT_EQ(lines.back(), on ? "[error] HighActorHandles.size == 0"
                                   : "[info] cannot apply NPC makeup and headtracking fix | "
                                     "bFixNPCHeadtrackingAndMakeup [0]");
    }
}

// Each lock is waited for: while another thread holds it the load stops
// before that reset, and goes on once the lock is given back.
TEST_F(GameLoad, EachLockIsWaitedForWhileAnotherThreadHoldsIt) {
    Start();
    struct LockCase {
        const char* name;
        // Points at the plugin's own mutex. It is recursive, so a thread that already owns it
        // would pass straight through; another thread has to hold it to make the load wait.
        std::recursive_mutex* lock;
        std::function<void()> fill;
        std::function<bool()> wasReset;
    };
    const LockCase cases[] = {
        {"RecentShipDialoguesLock", &SpaceshipCombatCrewDialogueCoolDownFix::RecentShipDialoguesLock,
         [] {
             RecentShipDialogues.push_back({0x14, 3, 60, 0, {}});
         },
         [] { return RecentShipDialogues.empty(); }},
        {"PhotoModeMenuOpenMutex", &PhotoModeCode::FixPhotoModeEyeTracking::PhotoModeMenuOpenMutex,
         [] { PhotoModeCode::FixPhotoModeEyeTracking::bPhotoModeMenuOpen = true; },
         [] { return !PhotoModeCode::FixPhotoModeEyeTracking::bPhotoModeMenuOpen; }},
        {"ScannedPlanetResourcesLock", &FixHandscannerMenuUnscannedPlanetResources::ScannedPlanetResourcesLock,
         [] { FixHandscannerMenuUnscannedPlanetResources::ScannedPlanetResources.emplace(7, 7); },
         [] { return FixHandscannerMenuUnscannedPlanetResources::ScannedPlanetResources.empty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        bIsGameWorldBeingRendered = false;
        std::atomic<bool> held{false};
        std::atomic<bool> resetWhileHeld{false};
        // The holder takes the lock, reports it, gives the load time to arrive and then checks the
        // state while it still owns the lock. If the load did not wait, the state would already be
        // cleared at that check and resetWhileHeld would be true.
        std::thread holder([&] {
            std::unique_lock lock(*c.lock);
            held = true;
            // The load runs its earlier steps meanwhile and then waits here;
            // the plugin's flags are the main thread's, so only the list is
            // looked at, under its lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            resetWhileHeld = c.wasReset();
        });
        // The load must not start before the lock is taken, or it could run through without
        // meeting it.
        while (!held) {
            std::this_thread::yield();
        }
        world::LoadSaveGame();
        // Joined before the results are read, and before the thread object goes out of scope,
        // where a thread not yet joined would end the program.
        holder.join();
        EXPECT_TRUE(bIsGameWorldBeingRendered);
        EXPECT_FALSE(resetWhileHeld);
        EXPECT_TRUE(c.wasReset());
    }
}

TEST_F(GameLoad, OnlyTheTextOneInTheOverrideFileElseTheMainFileReloadsTheSettings) {
    Start();
    struct Case {
        const char* custom; // null: the override file lacks the key
        const char* main;   // null: the main file lacks it
        bool preferCustom;
        bool reloads;
    };
    // With "0" over "1" the override file decides, although the main file says yes. A missing key
    // falls back to the main file. "true" and "01" do not count as on, because the text itself is
    // compared. The last case shows that the override file is still read with bPreferCustomINI at
    // 0.
    const Case cases[] = {
        {"0", "1", true, false},         {nullptr, "1", true, true},  {"1", "0", true, true},
        {"true", nullptr, true, false},  {"01", "1", true, false},    {nullptr, "true", true, false},
        {nullptr, nullptr, true, false}, {"1", nullptr, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.custom ? c.custom : "-") << " / " << (c.main ? c.main : "-") << " prefer "
                                        << c.preferCustom);
        std::string mainText = "[Settings]\nbPreferCustomINI=" + std::string(c.preferCustom ? "1" : "0") + "\n";
        if (c.main != nullptr) {
            mainText += std::string("bDebugReloadINIOnLoadGameEvent=") + c.main + "\n";
        }
        WriteSettings("Korrelind.ini", mainText);
        // The file is written even without the key, so that the key from the previous case does
        // not stay behind.
        WriteSettings("KorrelindCustom.ini",
                      c.custom != nullptr ? std::string("[Settings]\nbDebugReloadINIOnLoadGameEvent=") + c.custom + "\n"
                                          : std::string("[Settings]\n"));
        // The variable is set to the opposite of the expected outcome, so a handler that trusted
        // it and not the files would fail every case.
        bDebugReloadINIOnLoadGameEvent = !c.reloads;
        SkipLines();
        world::LoadSaveGame();
        const auto lines = NewLinesOf("HandleTESLoadGameEvent");
        const bool warned = std::find(lines.begin(), lines.end(), "[warning] reloading settings...") != lines.end();
        EXPECT_EQ(warned, c.reloads);
        // A reload reads the switch again with the files' own rules.
        if (!c.reloads) {
            // It was set to true above, so the load itself must have put it to false, without any
            // reload.
            EXPECT_FALSE(static_cast<bool>(bDebugReloadINIOnLoadGameEvent));
        }
    }
}

TEST_F(GameLoad, TheSavedScaleIsAppliedOnlyWhenSetAndDifferentFromThePlayers) {
    Start({{"bFixSetScalePlayer", "1"}});
    struct Case {
        float saved;
        std::uint16_t playerPercent;
        bool applies;
    };
    // The saved scale is a factor and refScale a percentage. A saved 0 means that none is set. 1.5
    // against 150 is equal, since 150 / 100 = 1.5, and nothing is applied. Against 100 it is 1.5
    // to 1.0 and the saved scale is applied, as is 0.75 against 1.2.
    const Case cases[] = {{0.0F, 150, false}, {1.5F, 150, false}, {1.5F, 100, true}, {0.75F, 120, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved << " " << c.playerPercent);
        fPlayerSetScaleSavedScale = c.saved;
        Player()->refScale = c.playerPercent;
        // A value the load must replace: it goes to 1.0 in each case, whether or not the saved
        // scale is applied.
        PlayerSetScaleFix::fPlayerScale = 3.0F;
        SkipLines();
        world::LoadSaveGame();
        EXPECT_EQ(PlayerSetScaleFix::fPlayerScale, 1.0F);
        const auto lines = NewLinesOf("HandleTESLoadGameEvent");
        const std::string line = fmt::format("[info] Player Scale [{:.6f}] and fPlayerSetScaleSavedScale are not "
                                             "equal, calling ApplySavedPlayerScale()",
                                             c.playerPercent / 100.0F);
        EXPECT_EQ(std::find(lines.begin(), lines.end(), line) != lines.end(), c.applies);
    }
    // Without the scale fix the player's scale is not touched.
    bFixSetScalePlayer = false;
    PlayerSetScaleFix::fPlayerScale = 3.0F;
    world::LoadSaveGame();
    EXPECT_EQ(PlayerSetScaleFix::fPlayerScale, 3.0F);
}

TEST_F(GameLoad, TheLastActivatedActorIsEmptiedOnlyOnce251MillisecondsHavePassed) {
    Start();
    auto* actor = CreateNPCActor(0x0000B020);
    const std::pair<std::uint64_t, bool> cases[] = {{200, false}, {250, false}, {251, true}, {400, true}};
    for (const auto& [ageMs, emptied] : cases) {
        SCOPED_TRACE(ageMs);
        // A new activation in each round sets the actor and starts its age from zero again, so
        // earlier rounds do not add up.
        world::Activate(actor, Player());
        ASSERT_EQ(EyeContactNPCHello::LastActivatedActor.actor.load(), actor);
        // Moves the simulated clock, so the ages are exact and the test does not wait. An age of
        // 250 still keeps the actor; it has to be more than that.
        game::AdvanceMs(ageMs);
        world::LoadSaveGame();
        EXPECT_EQ(EyeContactNPCHello::LastActivatedActor.actor.load(), emptied ? nullptr : actor);
    }
}

TEST_F(GameLoad, TheSkinToneRefreshSkipsWhatItMustAndCountsTheHighActors) {
    Start({{"bDebugLogging", "1"}, {"bFixNPCMakeupMod", "1"}, {"bFixCameraActorCollision", "1"}});
    auto* gone = CreateNPCActor(0x0000B031);
    // Taken before the handle is dropped, since it is the old number that goes on the list.
    const std::uint32_t goneHandle = world::HandleOf(gone);
    world::DropHandle(gone);
    auto* runtime = CreateNPCActor(0xFF000040);
    auto* noBase = world::CreateReference(0x0000B032, nullptr);
    // This one has a base object, so it passes the check that stops noBase, and is refused because
    // it is not an actor.
    auto* door = world::CreateReference(0x0000B033, static_cast<RE::TESBoundObject*>(world::CreateForm(0xB034, 29)));
    auto* teammate = CreateNPCActor(0x0000B035);
    world::SetTeammate(teammate, true);
    auto* npc = CreateNPCActor(0x0000B036);
    // The order counts: the expected lines below follow it, and handles[3], handles[4] and
    // handles[6] pick the runtime actor, the reference without a base and the door.
    const std::vector<std::uint32_t> handles = {0,
                                                1,
                                                goneHandle,
                                                world::HandleOf(runtime),
                                                world::HandleOf(noBase),
                                                world::HandleOf(Player()),
                                                world::HandleOf(door),
                                                world::HandleOf(teammate),
                                                world::HandleOf(npc)};
    world::SetHighActorHandles(handles);
    // The loading screen's close meets the same entries: the camera fix's reset
    // of faded neighbours takes only the actors among them.
    SetActorAlpha(npc, 0.05F);
    world::LoadSaveGame();
    EXPECT_EQ(
        LinesOf("ResetFadedNeighbours"),
        (std::vector<std::string>{"[warning] called SetActorAlpha on HighActor " + GetReferenceDescription(npc)}));
    float alpha = 0.0F;
    ASSERT_TRUE(GetActorAlpha(npc, &alpha));
    EXPECT_EQ(alpha, 1.0F);
    auto lines = NewLinesOf("HandleTESLoadGameEvent");
    // Steps before the refresh write lines under the same handler name. Everything up to and
    // including the first "called" is cut off, and the assertion guards the erase, which needs a
    // found position.
    const auto called = std::find(lines.begin(), lines.end(), "[info] called");
    ASSERT_NE(called, lines.end());
    lines.erase(lines.begin(), called + 1);
    // Nine handles give seven lines, one for each entry that is turned away here, and then the
    // summary. The teammate and the NPC write none. The summary counts all nine entries, the bad
    // ones too.
    const std::vector<std::string> expected = {
        "[warning] handle: 0 at (0) is out of range",
        "[warning] handle: 1 at (1) is out of range",
        fmt::format("[warning] Ref (handle: {}) is nullptr", goneHandle),
        fmt::format("[warning] Ref (handle: {}) is nullptr", handles[3]),
        fmt::format("[error] Ref (handle: {}) GetBaseObject() is nullptr", handles[4]),
        fmt::format("[info] Ref {}] PlayerRef or PlayerBase error", GetFormDescription(Player())),
        fmt::format("[error] Ref {}] (handle: {}) is not ACHR", GetFormDescription(door), handles[6]),
        // The teammate is left to the make-up fix; the NPC passes on to the appearance fix, which
        // refuses it: no save had loaded before this first one.
        "[info] all HighActors [9] | patched actors [0]",
    };
    // The utility functions' own lines in between are not the handler's.
    EXPECT_EQ(lines, expected);
}

TEST_F(GameLoad, NoProcessListsOrNoHighActorsEndTheRefreshWithOneLine) {
    Start();
    // The first load keeps the objects resolved at data load, a missing one too.
    ProcessListsSingleton = nullptr;
    world::LoadSaveGame();
    EXPECT_EQ(NewLinesOf("HandleTESLoadGameEvent").back(), "[error] ProcessListsSingleton is nullptr");
    world::SetHighActorHandles({});
    world::LoadSaveGame();
    // Nothing in the test put the pointer back; the second load did by resolving it again, and the
    // refresh then gets as far as the empty list.
    EXPECT_NE(ProcessListsSingleton, nullptr);
    EXPECT_EQ(NewLinesOf("HandleTESLoadGameEvent").back(), "[error] HighActorHandles.size == 0");
}

} // namespace
