// The game's dispatch reaches each of the plugin's sinks when the game raises
// the event from its cause in the world, in order behind the game's own sink.

#include "EventsFixture.h"

#include "Ships.h"

#include <functional>

namespace {

using game::events::Kind;
namespace world = game::world;

// The tests share one table of world actions and the objects those actions need.
// StartWithEverySink must run before any cause happens, because the lambdas in the table read the
// members through this when they are called, and until then the members are null.
class Dispatch : public ktest::EventsFixture {
  protected:
    // Every sink registered, whatever its gate.
    void StartWithEverySink() {
        // Some sinks are registered only if their setting is on when the data loads. The reload
        // test below shows it: started with only the photo-mode fix on, PhotoMode_RefineSetting
        // has two sinks but SaveLoadEvent just the game's own.
        Start({{"bModIndexFeedbackPauseMenu", "1"},
               {"bFixPhotoModeFacialExpression", "1"},
               {"bFixCompanionTeleportInPlayerView", "1"}});
        cell_ = world::CreateForm<RE::TESObjectCELL>(0x0000A001, 60);
        location_ = world::CreateForm(0x0000A002, 104);
        ship_ = world::CreateReference(0x0000A003, nullptr);
        npc_ = CreateNPCActor(0x0000A004);
        item_ = static_cast<RE::TESBoundObject*>(world::CreateForm(0x0000A005, RE::kARMO));
        world::AddItem(Player(), item_, 0);
    }

    // One kind, an action that raises it, and the class name expected right behind the game's
    // sink. An action has to work more than once: one test runs each of them twice and expects a
    // fresh dispatch both times.
    struct Cause {
        Kind kind;
        std::function<void()> happen;
        const char* sinkClass;
    };

    // What in the world makes the game raise each event.
    std::vector<Cause> Causes() {
        // TESLoadGameEvent and SaveLoadEvent have the same cause, since one load raises both. A
        // single action can therefore move the counts of more than one kind, which is why the
        // tests look up dispatches and received events by kind.
        return {
            {Kind::TESLoadGameEvent, [] { world::LoadSaveGame(); }, "Events::Korrelind_TESLoadGameEventClass"},
            {Kind::PlayerSetWeaponStateEvent, [] { RunWeaponNative(game::actors::kDrawWeaponNativeId, Player()); },
             "Events::Korrelind_PlayerSetWeaponStateEventClass"},
            {Kind::TESEquipEvent, [this] { world::Equip(Player(), item_, true); },
             "Events::Korrelind_TESEquipEventClass"},
            {Kind::BGSLocationLoadedEvent, [this] { world::LoadLocation(location_); },
             "Events::Korrelind_BGSLocationLoadedEventClass"},
            {Kind::TESActivateEvent, [this] { world::Activate(npc_, Player()); },
             "Events::Korrelind_TESActivateEventClass"},
            {Kind::HomeShipSetEvent, [this] { world::ChangeHomeShip(ship_); },
             "Events::Korrelind_HomeShipSetEventClass"},
            {Kind::PlayerModifiedShipEvent, [] { world::ModifyPlayerShip(); },
             "Events::Korrelind_PlayerModifiedShipEventClass"},
            {Kind::ShipEditor_OnExitConfirmSaveAndExit, [] { world::ConfirmShipEditorSaveAndExit(); },
             "Events::Korrelind_ShipEditor_OnExitConfirmSaveAndExitClass"},
            {Kind::TESCellFullyLoadedEvent, [this] { world::MovePlayerIntoCell(cell_); },
             "Events::Korrelind_TESCellFullyLoadedEventClass"},
            {Kind::SaveLoadEvent, [] { world::LoadSaveGame(); }, "Events::Korrelind_SaveLoadEventClass"},
            {Kind::ReferenceSet3d, [this] { world::Load3D(npc_); }, "Events::Korrelind_ReferenceSet3dClass"},
            {Kind::ActorHeadAttachedEvent, [this] { world::AttachHead(npc_); },
             "Events::Korrelind_ActorHeadAttachedEventClass"},
            {Kind::GravJumpEvent, [this] { world::GravJump(ship_, 1, location_); },
             "Events::Korrelind_Spaceship_GravJumpEventClass"},
            {Kind::FirstThirdPersonSwitch, [] { world::SwitchCameraPerson(true); },
             "Events::Korrelind_FirstThirdPersonSwitchClass"},
            {Kind::PhotoMode_RefineSetting, [] { world::PhotoModeRefineSetting(); },
             "Events::Korrelind_PhotoMode_RefineSettingClass"},
            {Kind::PhotoMode_StepperChanged, [] { world::PhotoModeStepperChange(); },
             "Events::Korrelind_PhotoMode_StepperChangedClass"},
            {Kind::TESPlayerFollowerWarpEvent,
             [this] {
                 world::WarpFollowers({{npc_, 0.1F}});
             },
             "Events::Korrelind_TESPlayerFollowerWarpEventClass"},
            {Kind::MenuOpenCloseEvent, [] { game::ui::Open("PauseMenu"); },
             "Events::Korrelind_MenuOpenCloseEventClass"},
        };
    }

    RE::TESObjectCELL* cell_ = nullptr;
    RE::TESForm* location_ = nullptr;
    RE::TESObjectREFR* ship_ = nullptr;
    RE::Actor* npc_ = nullptr;
    RE::TESBoundObject* item_ = nullptr;
};

TEST_F(Dispatch, EachCauseReachesTheGamesSinkThenThePluginsAndTheGamesSinkSeesTheEvent) {
    StartWithEverySink();
    const auto causes = Causes();
    // Fails when a kind exists without an entry in the table, so a new kind does not go untested
    // unnoticed.
    ASSERT_EQ(causes.size(), game::events::kKindCount);
    for (const auto& cause : causes) {
        SCOPED_TRACE(game::events::Name(cause.kind));
        // Both counts are taken just before the cause, because an earlier entry may already have
        // raised this kind. The load for TESLoadGameEvent, for example, has also raised
        // SaveLoadEvent before that entry's turn comes.
        const int before = game::events::Received(game::events::BootSink(cause.kind));
        const int dispatches = DispatchCount(cause.kind);
        cause.happen();
        EXPECT_GT(DispatchCount(cause.kind), dispatches);
        // The list is in call order, so this checks the position of the plugin's sink as well as
        // its presence, and that nothing else was reached.
        EXPECT_EQ(LastReached(cause.kind), (std::vector<std::string>{"the game's sink", cause.sinkClass}));
        EXPECT_GT(game::events::Received(game::events::BootSink(cause.kind)), before);
    }
    // The game's sink got the world's facts in the game's layout.
    using game::events::LastEventAs;
    const auto activate = LastEventAs<game::events::ActivateData>(game::events::BootSink(Kind::TESActivateEvent));
    EXPECT_EQ(activate.objectActivated, npc_);
    EXPECT_EQ(activate.actionRef, Player());
    const auto jump = LastEventAs<game::events::GravJumpData>(game::events::BootSink(Kind::GravJumpEvent));
    EXPECT_EQ(jump.ship, ship_);
    EXPECT_EQ(jump.state, 1);
    EXPECT_EQ(jump.location, location_);
    const auto equip = LastEventAs<game::events::EquipData>(game::events::BootSink(Kind::TESEquipEvent));
    EXPECT_EQ(equip.actor, Player());
    // The equip event carries the item as a form id, not as a pointer like the actor, so the id is
    // compared.
    EXPECT_EQ(equip.baseObject, item_->formID);
    EXPECT_TRUE(equip.equipped);
    EXPECT_EQ(LastEventAs<game::events::CellData>(game::events::BootSink(Kind::TESCellFullyLoadedEvent)).cell, cell_);
}

// For each kind the order becomes game, plugin, game. The first run shows that the plugin's sink
// lets the event on, the second that a stop from the first sink ends the dispatch before the two
// behind it.
TEST_F(Dispatch, AGameSinkBehindThePluginsStillGetsEachEventAndOneAnsweringStopAheadKeepsThePluginsUncalled) {
    StartWithEverySink();
    for (const auto& cause : Causes()) {
        SCOPED_TRACE(game::events::Name(cause.kind));
        auto* behind = game::events::AddGameSink(cause.kind);
        cause.happen();
        EXPECT_EQ(LastReached(cause.kind),
                  (std::vector<std::string>{"the game's sink", cause.sinkClass, "the game's sink"}));
        // Read after the first run as the mark for the second: the count must be above zero now
        // and must not move once the sink ahead answers stop.
        const int received = game::events::Received(behind);
        EXPECT_GT(received, 0);

        game::events::SetAnswersStop(game::events::BootSink(cause.kind), true);
        cause.happen();
        EXPECT_EQ(LastReached(cause.kind), (std::vector<std::string>{"the game's sink"}));
        EXPECT_EQ(game::events::Received(behind), received);
        // The answer is put back before the next cause, since a later cause can raise the same
        // kind again, as the two load events share one action.
        game::events::SetAnswersStop(game::events::BootSink(cause.kind), false);
    }
}

TEST_F(Dispatch, TheGamesSinksAreRegisteredAtBootAheadOfThePluginsAndASettingsReloadChangesNoRegistration) {
    // Load stops short of the data-load step, which is where the plugin adds its sinks. DataLoaded
    // is called separately below so that the state in between can be looked at.
    Load({{"bFixPhotoModeFacialExpression", "1"}});
    // Before the data loaded only the game's own sinks are there.
    for (std::size_t i = 0; i < game::events::kKindCount; ++i) {
        const auto kind = static_cast<Kind>(i);
        const auto sinks = game::events::Sinks(game::events::SourceOf(kind));
        ASSERT_EQ(sinks.size(), 1u) << game::events::Name(kind);
    }
    DataLoaded();
    // Counting the calls of the game's add function as well as the sinks also catches a sink that
    // is added a second time without the list growing.
    const int registrations = game::Calls(RE::kAddEventSinkId);
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < game::events::kKindCount; ++i) {
        counts.push_back(game::events::Sinks(game::events::SourceOf(static_cast<Kind>(i))).size());
    }
    EXPECT_EQ(counts[static_cast<std::size_t>(Kind::PhotoMode_RefineSetting)], 2u);
    EXPECT_EQ(counts[static_cast<std::size_t>(Kind::SaveLoadEvent)], 1u);

    // The reload switches the photo-mode fix off and both mod-index menus on.
    WriteSettings("KorrelindCustom.ini", "[Settings]\nbDebugReloadINIOnLoadGameEvent=1\n"
                                         "bFixPhotoModeFacialExpression=0\nbModIndexFeedbackPauseMenu=1\n"
                                         "bFixCompanionTeleportInPlayerView=1\n");
    // Two loads, because the first load of a session and the later ones differ in the handler:
    // only from the second on does it resolve its objects again.
    world::LoadSaveGame();
    world::LoadSaveGame();
    EXPECT_TRUE(LogHas("[warning] [HandleTESLoadGameEvent] reloading settings..."));
    // Shows that the reload really took the new values. Without it the unchanged counts below
    // would prove nothing.
    EXPECT_FALSE(bFixPhotoModeFacialExpression);
    EXPECT_EQ(game::Calls(RE::kAddEventSinkId), registrations);
    for (std::size_t i = 0; i < game::events::kKindCount; ++i) {
        EXPECT_EQ(game::events::Sinks(game::events::SourceOf(static_cast<Kind>(i))).size(), counts[i])
            << game::events::Name(static_cast<Kind>(i));
    }
    // The sink stays and its handler reads the setting at each event.
    SkipLines();
    bDebugLogging = true;
    world::PhotoModeRefineSetting();
    // The value in brackets is what the handler read at this event: 0, from the reloaded file,
    // although its sink was registered while the setting was 1.
    EXPECT_EQ(NewLinesOf("HandlePhotoMode_RefineSetting"),
              (std::vector<std::string>{
                  "[info] called",
                  "[info] cannot apply PhotoMode facial expression fix | bFixPhotoModeFacialExpression [0]"}));
}

TEST_F(Dispatch, MenuQueriesOfTheHandlersLeaveThePoolAsItWas) {
    Start({{"bModIndexFeedbackMainMenu", "1"}, {"bModIndexFeedbackPauseMenu", "1"}});
    // Each name once, so the pool holds the game's own entries for them.
    for (const char* menu : {"MainMenu", "PauseMenu", "FaderMenu"}) {
        game::ui::Open(menu);
        game::ui::Close(menu);
    }
    const int mainMenu = world::PoolCount("MainMenu");
    const int pauseMenu = world::PoolCount("PauseMenu");
    const int faderMenu = world::PoolCount("FaderMenu");
    // Each round makes one load and one weapon call, so drawing and sheathing get twenty rounds
    // each. A leak of one pool entry per round would show as forty.
    for (int i = 0; i < 40; ++i) {
        world::LoadSaveGame();
        RunWeaponNative(i % 2 == 0 ? game::actors::kDrawWeaponNativeId : game::actors::kSheatheWeaponNativeId,
                        Player());
    }
    // At least three menu queries a round, 40 times 3 being 120, so that the equal counts below
    // come from queries that were really made.
    EXPECT_GE(game::Calls(RE::kIsMenuOpenId), 120);
    EXPECT_EQ(world::PoolCount("MainMenu"), mainMenu);
    EXPECT_EQ(world::PoolCount("PauseMenu"), pauseMenu);
    EXPECT_EQ(world::PoolCount("FaderMenu"), faderMenu);
}

TEST_F(Dispatch, EverySinkAnswersContinueEvenWhenItsHandlerDoesNothing) {
    // Every gate off: no sink's handler does anything, and each lets the event on.
    Start({{"bModIndexFeedbackPauseMenu", "1"},
           {"bFixPhotoModeFacialExpression", "1"},
           {"bFixCompanionTeleportInPlayerView", "1"},
           {"bKeepVanillaSpaceshipDecoration", "0"},
           {"bRecalculateLocationLevelAlways", "0"}});
    // The bound i + 1 leaves out the kind with the highest value.
    for (std::size_t i = 0; i + 1 < game::events::kKindCount; ++i) {
        const auto kind = static_cast<Kind>(i);
        auto* behind = game::events::AddGameSink(kind);
        // Without a cause: the dispatch's own check, with event data all zero
        // (no reference, no cell, no actor), as large as the largest layout.
        const std::uint64_t nothing[4] = {};
        game::events::Raise(kind, game::events::SourceOf(kind), nothing);
        EXPECT_EQ(game::events::Received(behind), 1) << game::events::Name(kind);
    }
}

TEST_F(Dispatch, AnEventSentOnASourceIsRecordedAsThatSourcesEvent) {
    StartWithEverySink();
    // The start itself may have dispatched events; clearing them makes the count of two and the
    // indexes below exact.
    game::events::ClearDispatches();
    // The simulated ships area sends its events by type, not by kind.
    game::ships::RaiseHomeShipSet(ship_);
    game::ships::RaisePlayerModifiedShip();
    const auto dispatches = game::events::Dispatches();
    ASSERT_EQ(dispatches.size(), 2u);
    EXPECT_EQ(dispatches[0].kind, Kind::HomeShipSetEvent);
    EXPECT_EQ(dispatches[0].reached,
              (std::vector<std::string>{"the game's sink", "Events::Korrelind_HomeShipSetEventClass"}));
    EXPECT_EQ(dispatches[1].kind, Kind::PlayerModifiedShipEvent);
    EXPECT_EQ(game::events::KindOf(game::events::SourceOf(Kind::MenuOpenCloseEvent)), Kind::MenuOpenCloseEvent);
}

} // namespace
