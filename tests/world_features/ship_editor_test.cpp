// The ship editor's save-and-exit as the game plays it: the confirmation event,
// the exit item mover asking its per-item test, the script engine's AddItem and
// the editor menu's closing.

#include "WorldFixture.h"

#include "Frames.h"
#include "Handscanner.h"
#include "InstallSites.h"
#include "ScriptEngine.h"
#include "Ships.h"
#include "Ui.h"
#include "WorldEvents.h"

#include "Helpers/Descriptions.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"
#include "settings/SettingsVariables.h"

#include "RE/ExtraData.h"

#include <algorithm>

namespace {

namespace ships = game::ships;
namespace world = game::world;
namespace frames = game::frames;

// These tests treat an item as the ship's own when it carries these three extra data types. Item
// adds all of them or none.
constexpr auto kBlueprint = static_cast<RE::ExtraDataType>(221);
constexpr auto kGrouped = static_cast<RE::ExtraDataType>(218);
constexpr auto kSource = static_cast<RE::ExtraDataType>(212);

// The usual course of a test is StartShip, Item, opening the editor menu, the confirmation,
// RunExitItemMover, RunQueued and closing the menu. The confirmation turns the game's own transfer
// off, the mover's per-item test queues an AddItem for what should move, and the close turns the
// transfer on again and removes the moved references. Tests leave out or reorder steps to check
// one link of that chain.
class ShipEditor : public ktest::World {
  protected:
    void StartShip(std::map<std::string, std::string> settings = {}) {
        // emplace does not replace an existing key, so a caller that passes its own value for this
        // setting keeps it. The map is a copy, and the caller's is not changed.
        settings.emplace("bKeepVanillaSpaceshipDecoration", "1");
        Start(settings);
        game::scripts::SetHandlePolicyPresent(true);
        interior_ = ships::CreateInteriorCell(0x00700001);
        ship_ = ships::CreateShip(0x00700002, interior_);
        // The home ship is the destination for moved items, so it is set before the player enters
        // and before any item is tested.
        ships::RaiseHomeShipSet(ship_);
        ships::Enter(interior_);
    }
    RE::TESObjectREFR* Item(std::uint32_t formID, std::uint8_t type, bool vanilla) {
        // Every item gets a base of its own, 0x1000 above its ID: 0x00710002 has base 0x00711002.
        // InCargo depends on this, and IDs within one test must not meet those bases.
        auto* base = world::CreateForm<RE::TESBoundObject>(formID + 0x1000, type);
        auto* item = world::CreateReference(formID, base, {1.0F, 2.0F, 3.0F});
        if (vanilla) {
            world::AddExtraData(item, kBlueprint);
            world::AddExtraData(item, kGrouped);
            world::AddExtraData(item, kSource);
        }
        ships::AddToCell(interior_, item);
        return item;
    }
    bool InCargo(const RE::TESObjectREFR* item) const {
        // A container holds base objects rather than references, so the search is by base. Two
        // items with the same base could not be told apart here.
        const auto contents = ships::Contents(ship_);
        return std::find(contents.begin(), contents.end(), item->baseObject) != contents.end();
    }
    // 0x01 means the game's own transfer is on and 0x00 that it is off. The byte lies inside the
    // mover's code, so it shows whether the plugin has written there.
    std::uint8_t SwitchByte() const { return *game::At<const std::uint8_t>(ships::kExitItemMoverId, 0x4F); }

    RE::TESObjectCELL* interior_ = nullptr;
    RE::TESObjectREFR* ship_ = nullptr;
};

TEST_F(ShipEditor, SaveAndExitKeepsTheShipsClutterAndMovesWhatThePlayerPlaced) {
    StartShip();
    auto* clutter = Item(0x00710001, 40, true);
    auto* placed = Item(0x00710002, 40, false);
    // It carries the same extra data as the clutter but has type 48 instead of 40, and so it goes
    // to the cargo.
    auto* weapon = Item(0x00710003, 48, true); // never tested for clutter
    game::ui::Open("SpaceshipEditorMenu");
    ships::RaiseShipEditorConfirm();
    EXPECT_EQ(SwitchByte(), 0x00);
    ships::RunExitItemMover();
    // Two queued calls, one for the placed item and one for the weapon. They run before the menu
    // closes, so the close finds both moved and can remove 2 of 2.
    EXPECT_EQ(game::scripts::RunQueued(), 2);
    game::ui::Close("SpaceshipEditorMenu");

    EXPECT_TRUE(ships::InCell(interior_, clutter));
    EXPECT_FALSE(InCargo(clutter));
    EXPECT_TRUE(InCargo(placed));
    EXPECT_TRUE(InCargo(weapon));
    // The moved references are removed from the world once the editor closed.
    EXPECT_EQ(ships::Removed(), (std::vector<RE::TESObjectREFR*>{placed, weapon}));
    EXPECT_EQ(SwitchByte(), 0x01);
    EXPECT_TRUE(LogHas("[info] [ClearAndRemoveAllStoredTempPlayerPlacedItems] removed [2/2] stored temp item refs"));
    // The counts are exact, so switching off or on a second time within one save and exit would
    // fail here.
    EXPECT_EQ(CountOf("[info] [DisableSpacesuitEditorItemMover] MiscItem Cargo transfer is disabled"), 1);
    EXPECT_EQ(CountOf("[info] [EnableSpacesuitEditorItemMover] MiscItem Cargo transfer is reenabled"), 1);
}

TEST_F(ShipEditor, TheHooksAnswerIsTheGamesOwnForEveryItem) {
    StartShip();
    auto* refused = Item(0x00710001, 40, false);
    auto* clutter = Item(0x00710002, 40, true);
    // The refusal concerns the game's own test only. The plugin still queues a move for the item,
    // so it ends in the cargo although the game said no.
    ships::SetItemPlaceable(refused, false);
    game::ui::Open("SpaceshipEditorMenu");
    ships::RaiseShipEditorConfirm();
    ships::RunExitItemMover();
    const auto history = game::History(game::sites::kCanItemBePlacedInContainer);
    // One call of the game's test per item, the clutter included: the hook asks the game first or
    // last but does not replace the question.
    ASSERT_EQ(history.size(), 2u);
    // The game's mover got its test's answers: the refused item was not taken
    // by the game (the plugin's AddItem moves it).
    game::scripts::RunQueued();
    EXPECT_TRUE(InCargo(refused));
    EXPECT_TRUE(ships::InCell(interior_, clutter));
}

TEST_F(ShipEditor, WithTheTransferOnOnlyTheGamesTestRuns) {
    StartShip();
    auto* placed = Item(0x00710002, 40, false);
    // No confirmation: the game's own transfer moves the item, the plugin queues nothing.
    const auto moved = ships::RunExitItemMover();
    EXPECT_EQ(moved, (std::vector<RE::TESObjectREFR*>{placed}));
    EXPECT_TRUE(game::scripts::Queued().empty());
    EXPECT_EQ(game::Calls(game::sites::kCanItemBePlacedInContainer), 1);
}

TEST_F(ShipEditor, ConfirmingTwiceWritesOnceAndAConfirmationOutsideTheEditorWritesNothing) {
    StartShip();
    // The editor is still closed, so this confirmation is logged as an error and the byte keeps
    // its 0x01. Otherwise the transfer would stay off with no menu close to follow and turn it on
    // again.
    ships::RaiseShipEditorConfirm();
    EXPECT_EQ(SwitchByte(), 0x01);
    EXPECT_TRUE(LogHas("[error] [HandleShipEditor_OnExitConfirmSaveAndExit] ship modification confirm save message "
                       "callback received but SpaceshipEditorMenu is not open"));
    game::ui::Open("SpaceshipEditorMenu");
    ships::RaiseShipEditorConfirm();
    ships::RaiseShipEditorConfirm();
    EXPECT_EQ(CountOf("[info] [DisableSpacesuitEditorItemMover] MiscItem Cargo transfer is disabled"), 1);
    // The ship-modified event turns the transfer back on without waiting for the menu to close.
    // Raised again, it finds the transfer on and writes nothing, which keeps the count at 1.
    ships::RaisePlayerModifiedShip();
    EXPECT_EQ(SwitchByte(), 0x01);
    ships::RaisePlayerModifiedShip();
    EXPECT_EQ(CountOf("[info] [EnableSpacesuitEditorItemMover] MiscItem Cargo transfer is reenabled"), 1);
}

TEST_F(ShipEditor, AnItemWhoseMoveRunsAfterTheEditorClosedReachesTheCargoAndIsRemovedThen) {
    // The late removal is done from a frame callback, so this test needs the frame driver that the
    // extra setting brings in.
    StartShip({{"bFixSetScalePlayer", "1"}}); // the frame driver
    auto* placed = Item(0x00710002, 40, false);
    auto* gone = Item(0x00710003, 40, false);
    game::ui::Open("SpaceshipEditorMenu");
    // Both moves are still queued at this point. The close therefore removes 0 of 2 and keeps both
    // entries waiting, because removing a reference before its move would lose the item.
    ships::SaveAndExitEditor(); // the menu closes before the queued AddItem ran
    EXPECT_TRUE(ships::InCell(interior_, placed));
    EXPECT_TRUE(ships::Removed().empty());
    EXPECT_TRUE(LogHas("[info] [ClearAndRemoveAllStoredTempPlayerPlacedItems] removed [0/2] stored temp item refs"));
    EXPECT_TRUE(LogHas("[info] [ClearAndRemoveAllStoredTempPlayerPlacedItems] [2] stored temp item refs wait for "
                       "their move"));
    // Frames before the scripts ran leave both items where they are.
    frames::RunFrame();
    EXPECT_TRUE(ships::InCell(interior_, placed));
    EXPECT_TRUE(ships::Removed().empty());
    // The game frees the other item before its move ran: its entry is dropped unread.
    world::DropHandle(gone);
    game::scripts::RunQueued();
    EXPECT_TRUE(InCargo(placed));
    frames::RunFrame();
    EXPECT_EQ(ships::Removed(), (std::vector<RE::TESObjectREFR*>{placed}));
    // The 2 counts the entries that were waiting, including the one whose handle is gone; only the
    // item that reached the cargo counts as removed.
    EXPECT_TRUE(LogHas("[info] [RemoveStoredTempPlayerPlacedItemsOnceMoved] removed [1/2] waiting stored temp item "
                       "refs"));
    // Both entries have left the list, the moved one and the dropped one, so the next frame has
    // nothing to remove a second time.
    EXPECT_TRUE(KeepVanillaSpaceshipDecoration::StoredTempPlayerPlacedItems.empty());
    frames::RunFrame();
    EXPECT_EQ(ships::Removed().size(), 1u);
}

TEST_F(ShipEditor, TheCloseRemovesOnlyTheItemsThatMoved) {
    StartShip();
    auto* moved = Item(0x00710002, 40, false);
    auto* waiting = Item(0x00710003, 40, false);
    game::ui::Open("SpaceshipEditorMenu");
    ships::RaiseShipEditorConfirm();
    ships::RunExitItemMover();
    // The game's own move of the first item has run; the second's is still queued.
    ASSERT_EQ(game::scripts::Queued().size(), 2u);
    // Adds the first item straight to the ship while both queued calls stay where they are. At the
    // close one item has moved and one has not, so the decision must be made for each item and not
    // for the list as a whole.
    game::ships::AddItem(ship_, moved, 1);
    game::ui::Close("SpaceshipEditorMenu");
    EXPECT_EQ(ships::Removed(), (std::vector<RE::TESObjectREFR*>{moved}));
    EXPECT_TRUE(ships::InCell(interior_, waiting));
    EXPECT_EQ(waiting->formFlags & 0x20, 0u);
    EXPECT_TRUE(LogHas("[info] [ClearAndRemoveAllStoredTempPlayerPlacedItems] removed [1/2] stored temp item refs"));
}

// The expected line holds {item} and {to} because the descriptions depend on references that exist
// only once the test runs. arrange is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct FailureCase {
    const char* name;
    void (*arrange)();
    const char* line; // the error after the item's description
};
const FailureCase kFailureCases[] = {
    {"NoScriptHandle", [] { game::scripts::SetHandlePolicyPresent(false); },
     "[error] [CanItemBePlacedInContainer]    -->   Homeship handle couldn't be acquired for player placed inventory "
     "item {item} in process, cannot move to {to}"},
    {"APersistenceFailure", [] { game::SetFail(game::world::kPersistenceNativeId); },
     "[error] [CanItemBePlacedInContainer]    -->   player placed inventory item {item} couldn't be moved to {to} "
     "due to persistence error"},
    {"ARefusedCall", [] { game::SetFail(game::scripts::kDispatchRecordId); },
     "[error] [CanItemBePlacedInContainer]    -->   player placed inventory item {item} couldn't be moved to {to} "
     "due to an unknown error"},
};

class Failure : public ShipEditor, public testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, TheItemStaysWhereItIsAndIsNotListed) {
    const auto& c = GetParam();
    StartShip();
    auto* placed = Item(0x00710002, 40, false);
    // This comes after StartShip, which sets the handle policy to present and would undo the first
    // case. It comes before the confirmation, so the failure is in place when the mover asks about
    // the item.
    c.arrange();
    game::ui::Open("SpaceshipEditorMenu");
    ships::RaiseShipEditorConfirm();
    ships::RunExitItemMover();
    // An item whose move could not be queued must not be listed, or the close would count it among
    // the references to remove. The 0/0 in the last log line shows the same.
    EXPECT_TRUE(KeepVanillaSpaceshipDecoration::StoredTempPlayerPlacedItems.empty());
    game::scripts::RunQueued();
    game::ui::Close("SpaceshipEditorMenu");
    EXPECT_TRUE(ships::InCell(interior_, placed));
    EXPECT_FALSE(InCargo(placed));
    EXPECT_TRUE(ships::Removed().empty());
    // The game's own test answered for the item.
    EXPECT_EQ(game::Calls(game::sites::kCanItemBePlacedInContainer), 1);
    std::string line = c.line;
    // The lengths 6 and 4 are those of the two placeholders. Every row must contain both, because
    // replace throws when find returns npos.
    line.replace(line.find("{item}"), 6, GetReferenceDescription(placed));
    line.replace(line.find("{to}"), 4, "the Cargo of Homeship " + GetReferenceDescription(ship_));
    EXPECT_TRUE(LogHas(line)) << LogText();
    EXPECT_TRUE(LogHas("[info] [ClearAndRemoveAllStoredTempPlayerPlacedItems] removed [0/0] stored temp item refs"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Failure, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One row per rule that decides whether an item is the ship's own. Fields that do not matter to a
// row keep the values of the first one, where plain clutter stays.
struct ClutterCase {
    const char* name;
    bool promoted;       // the item carries ExtraPromotedRef
    bool respawn;        // bSpaceshipDecorationAllowRespawnVanillaPersistent
    int aliases;         // aliases in ExtraAliasInstanceArray
    bool keyword;        // CantMoveClutterToCargoKeyword on a non-clutter item
    bool doNotMoveKeyed; // bSpaceshipDecorationDoNotMoveVanillaClutterToCargo
    bool moved;
};

// The persistent rows differ only in the respawn setting: with it on, the promoted item stays like
// other clutter, and with it off the item is moved. The keyed rows differ only in doNotMoveKeyed,
// which decides whether the keyword is removed or respected.
const ClutterCase kClutterCases[] = {
    {"ClutterStays", false, true, 0, false, false, false},
    {"AnAliasedClutterItemIsMoved", false, true, 1, false, false, true},
    {"PersistentClutterCountsAsClutter", true, true, 0, false, false, false},
    {"PersistentClutterWithoutRespawnIsMoved", true, false, 0, false, false, true},
    {"AKeyedItemLosesTheKeywordAndIsMoved", false, true, 0, true, false, true},
    {"AKeyedItemStaysWhenAsked", false, true, 0, true, true, false},
};

class Clutter : public ShipEditor, public testing::WithParamInterface<ClutterCase> {};

TEST_P(Clutter, TheItemIsMovedOnlyWhenItIsNotTheShipsOwn) {
    const auto& c = GetParam();
    StartShip({{"bSpaceshipDecorationAllowRespawnVanillaPersistent", c.respawn ? "1" : "0"},
               {"bSpaceshipDecorationDoNotMoveVanillaClutterToCargo", c.doNotMoveKeyed ? "1" : "0"}});
    // A keyed item is created without the three extra data types, so only the keyword can hold it
    // back.
    auto* item = Item(0x00710001, 54, !c.keyword);
    if (c.promoted) {
        world::AddExtraData(item, RE::ExtraDataType::kPromotedRef);
    }
    // The field works as a yes or no: a positive number attaches one alias entry, whatever its
    // size. The array and its count are set together.
    if (c.aliases > 0) {
        auto* quest = world::CreateQuest(0x00720001, "SomeQuest");
        auto* alias = world::AddAlias(quest, 1, "SomeAlias", item);
        auto* extra = static_cast<RE::ExtraAliasInstanceArray*>(
            world::AddExtraData(item, RE::ExtraDataType::kAliasInstanceArray));
        extra->aliases = world::ArenaArray(std::vector<RE::ExtraAliasInstance>{{quest, alias, nullptr}});
        extra->count = 1;
    }
    auto* keyword = reinterpret_cast<RE::BGSKeyword*>(game::forms::Find(0x0029FE18));
    if (c.keyword) {
        world::AddReferenceKeyword(item, keyword);
    }
    game::ui::Open("SpaceshipEditorMenu");
    ships::RaiseShipEditorConfirm();
    ships::RunExitItemMover();
    game::scripts::RunQueued();
    EXPECT_EQ(InCargo(item), c.moved);
    if (c.keyword) {
        // The keyword and the move go together: an item that was moved has lost it, and one that
        // stayed still has it.
        EXPECT_EQ(world::ReferenceHasKeyword(item, keyword), !c.moved);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Clutter, testing::ValuesIn(kClutterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipEditor, WithoutAHomeShipNothingIsMoved) {
    StartShip({{"bSpaceshipDecorationMoveToCurrentCompanionInventory", "1"}});
    auto* placed = Item(0x00710002, 40, false);
    game::ui::Open("SpaceshipEditorMenu");
    ships::RaiseShipEditorConfirm();
    // The ship is taken away after the confirmation, so the mover runs with the transfer off and
    // no home ship. The companion option is on but no companion exists, so nothing is queued and
    // the item stays in the cell.
    world::SetHomeShip(nullptr);
    ships::RunExitItemMover();
    EXPECT_TRUE(game::scripts::Queued().empty());
    EXPECT_TRUE(ships::InCell(interior_, placed));
}

// toCompanion may be true only together with companion, since the test describes the companion
// actor whenever toCompanion is set.
struct DestinationCase {
    const char* name;
    bool companion; // a current companion is with the player
    bool toCompanion;
};
const DestinationCase kDestinationCases[] = {
    {"TheCompanionTakesThem", true, true},
    {"WithoutACompanionTheCargoTakesThem", false, false},
};

class Destination : public ShipEditor, public testing::WithParamInterface<DestinationCase> {};

TEST_P(Destination, WithTheCompanionOptionPlacedItemsGoToTheCompanionWhenThereIsOne) {
    const auto& c = GetParam();
    StartShip({{"bSpaceshipDecorationMoveToCurrentCompanionInventory", "1"}});
    RE::Actor* companion = nullptr;
    // The companion is set up as a loaded teammate in the faction and listed among the high actors
    // before the mover runs, because the destination is chosen while the items are tested.
    if (c.companion) {
        companion = world::CreateActor(0x00730001, world::CreateNPC(0x00730101));
        world::SetTeammate(companion, true);
        world::SetLoaded(companion, true);
        world::AddToFaction(companion, game::forms::Find(0x00023C01));
        world::SetHighActorHandles({world::HandleOf(companion)});
    }
    auto* placed = Item(0x00710002, 40, false);
    game::ui::Open("SpaceshipEditorMenu");
    ships::RaiseShipEditorConfirm();
    ships::RunExitItemMover();
    EXPECT_EQ(game::scripts::RunQueued(), 1);
    game::ui::Close("SpaceshipEditorMenu");

    const auto moved = std::vector<RE::TESBoundObject*>{placed->baseObject};
    // Whole contents are compared, so an item that landed in both places, or twice in one, would
    // fail.
    EXPECT_EQ(ships::Contents(ship_), c.toCompanion ? std::vector<RE::TESBoundObject*>{} : moved);
    if (companion != nullptr) {
        EXPECT_EQ(ships::Contents(companion), c.toCompanion ? moved : std::vector<RE::TESBoundObject*>{});
    }
    const std::string item = GetReferenceDescription(placed);
    const std::string destination = c.toCompanion
                                        ? "the inventory of the current Companion " + GetReferenceDescription(companion)
                                        : "the Cargo of Homeship " + GetReferenceDescription(ship_);
    EXPECT_TRUE(LogHas("[info] [CanItemBePlacedInContainer]    -->   moved player placed inventory item " + item +
                       " to " + destination))
        << LogText();
    // The fallback message is compared with !c.companion, so it must appear when there is no
    // companion and must be absent when there is one.
    EXPECT_EQ(LogHas("[info] [CanItemBePlacedInContainer]    -->   CurrentCompanionActor is nullptr and "
                     "MoveSpaceshipDecorationToCurrentCompanionInventory is enabled, will move item player placed "
                     "item " +
                     item + " to the Cargo of Homeship " + GetReferenceDescription(ship_) + " instead."),
              !c.companion);
}

INSTANTIATE_TEST_SUITE_P(Cases, Destination, testing::ValuesIn(kDestinationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The setting is off at the start and on after the reload, as the ASSERT confirms. The ship is set
// up by hand afterwards, so its events arrive with the setting already on. Even so the switch byte
// stays 0x01 and the game moves both items.
TEST_F(ShipEditor, AReloadThatTurnsTheFeatureOnAfterALoadWithoutItWritesNoGameCode) {
    Start({{"bKeepVanillaSpaceshipDecoration", "0"}});
    WriteSettings("KorrelindCustom.ini", "[Settings]\nbDebugReloadINIOnLoadGameEvent=1\n"
                                         "bKeepVanillaSpaceshipDecoration=1\n");
    world::LoadSaveGame();
    ASSERT_TRUE(bKeepVanillaSpaceshipDecoration);
    game::scripts::SetHandlePolicyPresent(true);
    interior_ = ships::CreateInteriorCell(0x00700001);
    ship_ = ships::CreateShip(0x00700002, interior_);
    ships::RaiseHomeShipSet(ship_);
    ships::Enter(interior_);
    auto* placed = Item(0x00710002, 40, false);
    auto* clutter = Item(0x00710003, 40, true);

    game::ui::Open("SpaceshipEditorMenu");
    ships::RaiseShipEditorConfirm();
    EXPECT_EQ(SwitchByte(), 0x01);
    ships::RunExitItemMover();
    game::ui::Close("SpaceshipEditorMenu");
    // The game's own transfer ran: both items are in the cargo, nothing was queued.
    EXPECT_TRUE(InCargo(placed));
    // Even the clutter is moved, since the per-item test that would have kept it is not in place.
    EXPECT_TRUE(InCargo(clutter));
    EXPECT_TRUE(game::scripts::Queued().empty());
    EXPECT_TRUE(LinesOf("DisableSpacesuitEditorItemMover").empty());
    EXPECT_TRUE(LinesOf("EnableSpacesuitEditorItemMover").empty());
    // The close still reports its removal, with an empty list.
    EXPECT_TRUE(LogHas("[info] [ClearAndRemoveAllStoredTempPlayerPlacedItems] removed [0/0] stored temp item refs"));
}

} // namespace
