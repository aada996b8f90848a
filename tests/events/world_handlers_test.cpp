// The world, ship and save-load events as the game raises them: the player
// boarding his home ship, the home ship changing, the ship editor's save and
// exit, a save loaded from the main or pause menu; and the small tests the
// sinks themselves make: activations, locations, the camera's person.

#include "EventsFixture.h"

#include "Animation.h"
#include "Camera.h"
#include "EyeTracking.h"
#include "KWinControl.h"
#include "Ships.h"
#include "WinServices.h"

#include "Helpers/GameSettings.h"
#include "RE/BGSLocation.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "fixes/companions/EyeContactNPCHello.h"
#include "fixes/companions/PhotoModeCode.h"
#include "fixes/player/CameraActorCollisionFix.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"

#include <chrono>

namespace {

namespace world = game::world;
namespace ships = game::ships;
namespace decoration = KeepVanillaSpaceshipDecoration;

// Each test begins with StartShips, which leaves the player owning home_, nothing armed and the
// log read up to its end. interior_ is the cell inside home_, otherInterior_ the one inside
// other_.
class ShipEvents : public ktest::EventsFixture {
  protected:
    // The feature on at load (so its switch is checked), the player's home ship
    // with its interior, and another ship.
    void StartShips(std::map<std::string, std::string> settings = {}) {
        // emplace leaves a key that is already there, so a test can pass its own value for the
        // switch. It has to happen before Start, which takes the settings.
        settings.emplace("bKeepVanillaSpaceshipDecoration", "1");
        Start(settings);
        interior_ = ships::CreateInteriorCell(0x0000D001);
        home_ = ships::CreateShip(0x0000D002, interior_);
        otherInterior_ = ships::CreateInteriorCell(0x0000D003);
        other_ = ships::CreateShip(0x0000D004, otherInterior_);
        // Done through the event, so its handler runs and writes lines. The two lines below clear
        // the flag and the log, so that what a test sees is its own doing.
        world::ChangeHomeShip(home_);
        decoration::bShipInteriorCheckPending = false;
        SkipLines();
    }
    // The game's misc-item cargo transfer: 1 on, 0 off.
    static std::uint8_t Transfer() { return *game::At<const std::uint8_t>(ships::kExitItemMoverId, 0x4F); }
    // In the ship editor (which stays open: its closing switches the transfer
    // on again), the player confirms save and exit.
    static void ConfirmInEditor() {
        // The menu has to be open first: without it the handler logs an error and leaves the
        // transfer on. A caller closes the menu when it is done.
        game::ui::Open("SpaceshipEditorMenu");
        world::ConfirmShipEditorSaveAndExit();
    }

    RE::TESObjectCELL* interior_ = nullptr;
    RE::TESObjectREFR* home_ = nullptr;
    RE::TESObjectCELL* otherInterior_ = nullptr;
    RE::TESObjectREFR* other_ = nullptr;
};

// Only the start of the message, cut at the bracket, so that the test doesn't depend on the delay
// printed behind it.
constexpr const char* kArmed =
    "[info] Player's Homeship Interior Cell has been fully loaded | queuing decoration check with delay [";

TEST_F(ShipEvents, OnlyTheHomeShipsInteriorWhereThePlayerStandsArmsTheDecorationCheck) {
    StartShips();
    world::MovePlayerIntoCell(interior_);
    // Before the first save loaded the world is not rendered: nothing armed.
    EXPECT_FALSE(decoration::bShipInteriorCheckPending);
    // The load is what marks the world as rendered; from here on a result of not armed is due to
    // the case itself.
    world::LoadSaveGame();
    SkipLines();

    struct Case {
        const char* name;
        std::function<void()> happen;
    };
    auto* plainCell = world::CreateForm<RE::TESObjectCELL>(0x0000D005, 60);
    // Between them the entries break each condition for arming: the loaded cell is the home ship's
    // interior, the player stands in that cell, and there is a player.
    const Case nothing[] = {
        {"the home ship's interior loads while the player is elsewhere",
         [&] {
             world::MovePlayerIntoCell(plainCell);
             world::LoadCell(interior_);
         }},
        {"another cell loads while the player stands in the home ship",
         [&] {
             world::MovePlayerIntoCell(interior_);
             // Walking into the interior arms the check by itself, so the flag and the log are
             // cleared before the load that the case is about.
             decoration::bShipInteriorCheckPending = false;
             SkipLines();
             world::LoadCell(otherInterior_);
         }},
        {"the player boards a ship that is not his home ship", [&] { world::MovePlayerIntoCell(otherInterior_); }},
        {"the player enters a cell of no ship", [&] { world::MovePlayerIntoCell(plainCell); }},
        {"a cell loads with no player", [&] {
             RE::PlayerCharacter* const player = PlayerChar;
             // The cell is set to the right one on the world's own player, so the missing
             // PlayerChar is all that keeps the check from being armed. The pointer is put back
             // for the later steps.
             world::Player()->parentCell = interior_;
             PlayerChar = nullptr;
             world::LoadCell(interior_);
             PlayerChar = player;
         }}};
    for (const auto& c : nothing) {
        SCOPED_TRACE(c.name);
        c.happen();
        EXPECT_FALSE(decoration::bShipInteriorCheckPending);
        EXPECT_TRUE(NewLinesOf("HandleTESCellFullyLoadedEvent").empty());
    }

    world::MovePlayerIntoCell(interior_);
    EXPECT_TRUE(decoration::bShipInteriorCheckPending);
    const auto first = decoration::ShipInteriorCheckTime;
    // The stored time is the moment of arming on the simulated clock; the delay is not added to
    // it.
    EXPECT_EQ(first, WinServices::SteadyNow());
    // A second load of the interior restarts the wait.
    game::AdvanceMs(700);
    world::LoadCell(interior_);
    // The clock moved 700 milliseconds between the two loads and the stored time moved by the same
    // amount, so the second load replaced the time and did not keep the first.
    EXPECT_EQ(decoration::ShipInteriorCheckTime - first, std::chrono::milliseconds(700));
    const auto lines = NewLinesOf("HandleTESCellFullyLoadedEvent");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(kArmed, 0), 0u) << lines[0];
    EXPECT_EQ(lines[0], lines[1]);

    // With the feature off the sink passes nothing on.
    decoration::bShipInteriorCheckPending = false;
    bKeepVanillaSpaceshipDecoration = false;
    world::LoadCell(interior_);
    EXPECT_FALSE(decoration::bShipInteriorCheckPending);
}

TEST_F(ShipEvents, TheHomeShipChangingSwitchesTheTransferBackOnAndForgetsThePlacedDecorations) {
    StartShips();
    ConfirmInEditor();
    ASSERT_EQ(Transfer(), 0x00);
    decoration::PlacedDecorationRecords = {{0x0000D100, home_, {1.0F, 2.0F, 3.0F}}};
    SkipLines();

    bKeepVanillaSpaceshipDecoration = false;
    // With the feature off this change of ship touches neither the transfer nor the records and
    // logs nothing. It does make other_ the home ship, so the later change back to home_ is again
    // a real change.
    world::ChangeHomeShip(other_);
    EXPECT_EQ(Transfer(), 0x00);
    EXPECT_EQ(decoration::PlacedDecorationRecords.size(), 1u);
    EXPECT_TRUE(NewLines().empty());

    bKeepVanillaSpaceshipDecoration = true;
    world::ChangeHomeShip(home_);
    EXPECT_EQ(Transfer(), 0x01);
    EXPECT_TRUE(decoration::PlacedDecorationRecords.empty());
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"[info] [HandleHomeShipSetEvent] home ship has been set/changed",
                                                    "[info] [EnableSpacesuitEditorItemMover] MiscItem Cargo transfer "
                                                    "is reenabled"}));
    // Closed only after the checks, since closing would have switched the transfer on by itself.
    game::ui::Close("SpaceshipEditorMenu");
}

TEST_F(ShipEvents, TheEditorsSaveAndExitSwitchesTheTransferOffOnlyWhileTheEditorIsOpen) {
    StartShips();
    // No editor is open, so the handler takes the callback as an error and the transfer keeps its
    // 1.
    world::ConfirmShipEditorSaveAndExit();
    EXPECT_EQ(Transfer(), 0x01);
    EXPECT_EQ(NewLinesOf("HandleShipEditor_OnExitConfirmSaveAndExit"),
              (std::vector<std::string>{"[error] ship modification confirm save message callback received but "
                                        "SpaceshipEditorMenu is not open"}));
    ConfirmInEditor();
    EXPECT_EQ(Transfer(), 0x00);
    EXPECT_EQ(NewLinesOf("HandleShipEditor_OnExitConfirmSaveAndExit"),
              (std::vector<std::string>{"[info] ship modification confirm save message callback received"}));

    // The player modifying his ship switches it on again, while the feature is on.
    bKeepVanillaSpaceshipDecoration = false;
    world::ModifyPlayerShip();
    EXPECT_EQ(Transfer(), 0x00);
    bKeepVanillaSpaceshipDecoration = true;
    world::ModifyPlayerShip();
    EXPECT_EQ(Transfer(), 0x01);
    // The editor is still open here, so only the feature being off keeps the transfer on; no line
    // is logged, not even the error.
    bKeepVanillaSpaceshipDecoration = false;
    world::ConfirmShipEditorSaveAndExit();
    EXPECT_EQ(Transfer(), 0x01);
    EXPECT_TRUE(NewLinesOf("HandleShipEditor_OnExitConfirmSaveAndExit").empty());
    game::ui::Close("SpaceshipEditorMenu");
}

class SaveLoadBoxes : public ktest::EventsFixture {};

TEST_F(SaveLoadBoxes, ASaveLoadedFromTheMainOrPauseMenuShowsAtMostOneBox) {
    // Both switches are on at the start so that the sink is registered; a switch turned on later
    // would register nothing. The cases then change them for the handler alone.
    Start({{"bModIndexFeedbackMainMenu", "1"}, {"bModIndexFeedbackPauseMenu", "1"}});
    struct Case {
        bool mainOpen, pauseOpen, mainOn, pauseOn;
        std::size_t boxes;
    };
    // A box needs a menu that is open with its own switch on. The second case has only the main
    // menu open but only the pause switch on, so there is none. In the sixth both menus are open
    // and the main switch is off, so the pause menu gives the one box. In the first both would
    // qualify and still one box comes.
    const Case cases[] = {
        {true, true, true, true, 1},   {true, false, false, true, 0}, {true, false, true, false, 1},
        {false, true, false, true, 1}, {false, true, true, false, 0}, {true, true, false, true, 1},
        {false, false, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "main menu open " << c.mainOpen << ", pause menu open " << c.pauseOpen
                                        << ", bModIndexFeedbackMainMenu " << c.mainOn << ", bModIndexFeedbackPauseMenu "
                                        << c.pauseOn);
        bModIndexFeedbackMainMenu = c.mainOn;
        bModIndexFeedbackPauseMenu = c.pauseOn;
        if (c.mainOpen) {
            game::ui::Open("MainMenu");
        }
        if (c.pauseOpen) {
            game::ui::Open("PauseMenu");
        }
        const auto before = kwin::MessageBoxes().size();
        world::LoadSaveGame();
        const auto boxes = kwin::MessageBoxes();
        ASSERT_EQ(boxes.size() - before, c.boxes);
        if (c.boxes == 1) {
            EXPECT_EQ(boxes.back().caption, ktest::kCaption);
            EXPECT_EQ(boxes.back().text.rfind("Mod Index Feedback | Highest Mod Index [", 0), 0u) << boxes.back().text;
        }
        // Both are closed whatever was open, so no menu reaches over into the next case.
        game::ui::Close("PauseMenu");
        game::ui::Close("MainMenu");
    }
    EXPECT_TRUE(NewLinesOf("HandleSaveLoadEvent").empty());
}

class SinkTests : public ktest::EventsFixture {};

TEST_F(SinkTests, OnlyThePlayerActivatingAnActorIsKeptForTheGreetingAndALaterOneReplacesIt) {
    Start();
    auto& last = EyeContactNPCHello::LastActivatedActor;
    auto* first = CreateNPCActor(0x0000D201);
    auto* second = CreateNPCActor(0x0000D202);
    auto* door = world::CreateReference(0x0000D203, nullptr);
    // None of these five may be recorded: the player activating himself, an actor activated by
    // another actor, an actor activated by no one, a reference that is no actor, and no object at
    // all.
    world::Activate(Player(), Player());
    world::Activate(first, second);
    world::Activate(first, nullptr);
    world::Activate(door, Player());
    world::Activate(nullptr, Player());
    EXPECT_EQ(last.actor.load(), nullptr);

    world::Activate(first, Player());
    EXPECT_EQ(last.actor.load(), first);
    const auto firstTime = last.time.load();
    EXPECT_EQ(firstTime, WinServices::SteadyNow());
    game::AdvanceMs(100);
    world::Activate(second, Player());
    EXPECT_EQ(last.actor.load(), second);
    EXPECT_EQ(last.time.load() - firstTime, std::chrono::milliseconds(100));
    // What no one but the player did, or did to no actor, leaves the record.
    world::Activate(door, Player());
    world::Activate(first, second);
    EXPECT_EQ(last.actor.load(), second);
}

TEST_F(SinkTests, ALocationLoadedRecalculatesItsLevelOnlyWithTheOptionOn) {
    Start({{"bRecalculateLocationLevelAlways", "0"}});
    auto* location = world::CreateForm<RE::BGSLocation>(0x0000D301, 104);
    // With both bounds at 7 the recalculated level can only be 7, so the result does not depend on
    // how a value within the range is picked. The 2 lies outside it and shows when nothing was
    // recalculated.
    location->minLevel = 7;
    location->maxLevel = 7;
    location->locationLevel = 2;
    world::LoadLocation(location);
    EXPECT_EQ(location->locationLevel, 2);
    // Turned on while running, so the option has to be read at each event and not only at the
    // start.
    bRecalculateLocationLevelAlways = true;
    world::LoadLocation(location);
    EXPECT_EQ(location->locationLevel, 7);
}

TEST_F(SinkTests, TheCameraSwitchingPersonKeepsTouchedActorsFadedOnlyOutsideFirstPerson) {
    Start({{"bFixCameraActorCollision", "1"},
           {"fCameraActorCollisionFixSizePercentDistance", "0.5"},
           {"fCameraActorCollisionFixSizePercentDistanceClose", "0.25"}});
    // No save is loaded in this test, so the flag that a load would set is set by hand.
    bIsGameWorldBeingRendered = true;
    game::eyes::SetCameraStates({});
    auto* touched = CreateNPCActor(0x0000D401);
    touched->position = {0.0F, 0.0F, 0.0F};
    game::camera::SetSize(touched, 2.0F, 0.5F, 0.5F);
    SetActorAlpha(touched, 1.0F);
    game::animation::SetSitState(touched, 1);
    game::camera::PlaceCamera({0.2F, 0.0F, 1.0F});
    game::camera::Collide(touched);
    ASSERT_EQ(CameraActorCollisionFix::CollidedActors.size(), 1u);
    auto alpha = [&] {
        // Starts at -1 so that a failed read is not taken for a faded or a visible actor.
        float value = -1.0F;
        GetActorAlpha(touched, &value);
        return value;
    };
    ASSERT_EQ(alpha(), 0.0F);
    // Third person after the switch: the actor the camera still touches stays faded.
    world::SwitchCameraPerson(false);
    EXPECT_EQ(CameraActorCollisionFix::CollidedActors.size(), 1u);
    EXPECT_EQ(alpha(), 0.0F);
    // First person: every actor is faded back in.
    world::SwitchCameraPerson(true);
    EXPECT_TRUE(CameraActorCollisionFix::CollidedActors.empty());
    EXPECT_EQ(alpha(), 1.0F);
}

TEST_F(SinkTests, AHeadAttachedOrThreeDSetWithoutAnActorReachesNoHandler) {
    Start({{"bCompanionEyeTrackingFixUseUpdate", "1"}, {"bFixNPCMakeupMod", "1"}, {"bDebugLogging", "1"}});
    world::AttachHead(nullptr);
    // The game sets no 3D of no reference: the dispatch's own check.
    const game::events::ReferenceData none{nullptr};
    game::events::Raise(game::events::Kind::ReferenceSet3d, game::events::SourceOf(game::events::Kind::ReferenceSet3d),
                        &none);
    EXPECT_TRUE(NewLinesOf("HandleActorHeadAttachedEvent").empty());
    EXPECT_TRUE(NewLinesOf("HandleReferenceSet3d").empty());
    // The plugin's sink was called, so the null actor is turned away inside the sink and not
    // before it.
    EXPECT_EQ(LastReached(game::events::Kind::ActorHeadAttachedEvent),
              (std::vector<std::string>{"the game's sink", "Events::Korrelind_ActorHeadAttachedEventClass"}));
}

TEST_F(SinkTests, PhotoModeInputsPassOnOnlyWhileTheFixIsOn) {
    Start({{"bFixPhotoModeFacialExpression", "1"}, {"bDebugLogging", "1"}});
    // No actor selected: the selection update runs and nothing is allowed.
    world::PhotoModeRefineSetting();
    world::PhotoModeStepperChange();
    // Taken once and filtered twice, because reading the new lines uses them up.
    auto lines = NewLines();
    EXPECT_EQ(LinesOf(lines, "HandlePhotoMode_RefineSetting"), std::vector<std::string>{"[info] called"});
    EXPECT_EQ(LinesOf(lines, "HandlePhotoMode_StepperChanged"), std::vector<std::string>{"[info] called"});
    EXPECT_TRUE(PhotoModeCode::ExpressionOverrideAllowedActors.empty());
    // An actor already allowed is not added again.
    auto* actor = CreateNPCActor(0x0000D501);
    // The same actor is both selected and already allowed, so the update has a duplicate to avoid;
    // the list must still hold it once.
    PhotoModeCode::SelectedPhotoModeActor = actor;
    PhotoModeCode::ExpressionOverrideAllowedActors = {actor};
    world::PhotoModeRefineSetting();
    EXPECT_EQ(PhotoModeCode::ExpressionOverrideAllowedActors, std::vector<RE::Actor*>{actor});
    EXPECT_EQ(NewLinesOf("HandlePhotoMode_RefineSetting"), std::vector<std::string>{"[info] called"});
    bFixPhotoModeFacialExpression = false;
    world::PhotoModeRefineSetting();
    world::PhotoModeStepperChange();
    const std::vector<std::string> off = {
        "[info] called", "[info] cannot apply PhotoMode facial expression fix | bFixPhotoModeFacialExpression [0]"};
    lines = NewLines();
    EXPECT_EQ(LinesOf(lines, "HandlePhotoMode_RefineSetting"), off);
    EXPECT_EQ(LinesOf(lines, "HandlePhotoMode_StepperChanged"), off);
}

} // namespace
