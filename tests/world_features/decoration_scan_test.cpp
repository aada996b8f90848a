// The home ship's decorations as the game brings them in: the player stands in
// the interior, the game raises its cell-fully-loaded event, and the frames that
// follow run the plugin's scan through the frame driver. What the scan did shows
// in the cell's reference array, the removal native and the placed copies.

#include "WorldFixture.h"

#include "Frames.h"
#include "Ships.h"

#include "Helpers/Descriptions.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"

#include "RE/ExtraData.h"

#include <algorithm>

namespace {

namespace frames = game::frames;
namespace ships = game::ships;
namespace world = game::world;

// Put attaches these three together and the scan takes a reference carrying them for a module's
// clutter. In the filter test a reference without them stays where it is.
constexpr auto kBlueprint = static_cast<RE::ExtraDataType>(221);
constexpr auto kGrouped = static_cast<RE::ExtraDataType>(218);
constexpr auto kSource = static_cast<RE::ExtraDataType>(212);
// A bit of formFlags: it is set on an original once the scan has removed it, and a reference that
// already has it is passed over by the scan. PutBack must therefore clear it before a later scan
// can see the original again.
constexpr std::uint32_t kDeleted = 0x20;

// Drives the scan from outside. A test calls StartShip, fills the cell with Decoration or Put,
// raises the event with LoadInterior and lets the delay run out with FramesPastTheDelay. The order
// matters: the event arms the check, and the cell is read when the delay is over.
class DecorationScan : public ktest::World {
  protected:
    // Because emplace does not overwrite an existing key, a value passed in by the caller wins
    // over the defaults added here.
    void StartShip(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bKeepVanillaSpaceshipDecoration", "1");
        // The frame driver, which runs the scan, is installed with the scale fix.
        settings.emplace("bFixSetScalePlayer", "1");
        Start(settings);
        interior_ = ships::CreateInteriorCell(0x00740001);
        ship_ = ships::CreateShip(0x00740002, interior_);
        // The home ship has to be known and the player aboard it before LoadInterior, since the
        // event is ignored while the player is anywhere but in the home ship's interior.
        ships::RaiseHomeShipSet(ship_);
        ships::Enter(interior_);
    }
    // A loaded reference of the cell; a module's clutter carries the three module extra data.
    static RE::TESObjectREFR* Put(RE::TESObjectCELL* cell, std::uint32_t formID, std::uint8_t type, bool moduleClutter,
                                  RE::NiPoint3 position = {1.5F, -2.0F, 3.25F}) {
        // Every reference gets a base form of its own, 0x1000 above its own ID: 0x00750001 stands
        // on 0x00751001. CopiesOf finds copies by their base, so a shared base would mix up the
        // copies of different originals.
        auto* base = world::CreateForm<RE::TESBoundObject>(formID + 0x1000, type);
        auto* ref = world::CreateReference(formID, base, position);
        world::SetLoaded(ref, true);
        if (moduleClutter) {
            world::AddExtraData(ref, kBlueprint);
            world::AddExtraData(ref, kGrouped);
            world::AddExtraData(ref, kSource);
        }
        // References are expected to be handled in the order they are added here; the filter test
        // compares the list of removed originals in that order.
        ships::AddToCell(cell, ref);
        return ref;
    }
    // Type 40 is one of the two kinds the scan replaces, 54 is the other. A test passes a
    // different type, such as 48, to get something the scan must leave alone.
    RE::TESObjectREFR* Decoration(std::uint32_t formID, std::uint8_t type = 40) {
        return Put(interior_, formID, type, true);
    }
    // The game loads the interior; the frames after it run the scan once its delay is over.
    void LoadInterior(RE::TESObjectCELL* cell = nullptr) { ships::RaiseCellFullyLoaded(cell ? cell : interior_); }
    static void FramesPastTheDelay() {
        // A frame advances the clock by 16 ms itself, so 285 + 16 = 301 ms, the first whole
        // millisecond above the delay of 300.
        game::AdvanceMs(285);
        frames::RunFrame(); // 301 ms after the event
    }
    // The references of the cell the game placed at run time for the original.
    static std::vector<RE::TESObjectREFR*> CopiesOf(const RE::TESObjectCELL* cell, const RE::TESObjectREFR* original) {
        std::vector<RE::TESObjectREFR*> copies;
        // A cell may have no reference array at all, so the pointer is tested before the count is
        // used.
        for (std::uint32_t i = 0; cell->references != nullptr && i < cell->referenceCount; ++i) {
            auto* ref = cell->references[i];
            // Form IDs made at run time have 0xFF as their top byte: 0xFF000001 >> 24 gives 0xFF,
            // while 0x00750001 >> 24 gives 0. This keeps out references that a test put there
            // itself, even when they share the base.
            if (ref != original && ref->baseObject == original->baseObject && (ref->formID >> 24) == 0xFF) {
                copies.push_back(ref);
            }
        }
        return copies;
    }
    static RE::BGSKeyword* CopyKeyword() { return reinterpret_cast<RE::BGSKeyword*>(game::forms::Find(0x0029FE18)); }
    static std::string DisplayName(const RE::TESObjectREFR* ref) {
        const auto* extra = static_cast<const RE::ExtraTextDisplayData*>(
            world::FindExtraData(ref, RE::ExtraDataType::kTextDisplayData));
        // A missing name and a null string both come back as an empty string, so a comparison with
        // an expected name fails cleanly instead of reading through null.
        return extra != nullptr && extra->displayName.c_str() != nullptr ? extra->displayName.c_str() : "";
    }
    // The game puts a removed original back where it stood.
    static void PutBack(RE::TESObjectCELL* cell, RE::TESObjectREFR* original, RE::NiPoint3 position) {
        original->formFlags &= ~kDeleted;
        original->position = position;
        ships::AddToCell(cell, original);
    }
    static void RemoveFromWorld(RE::TESObjectREFR* ref) {
        using Fn = void (*)(void*, std::uint32_t, RE::TESObjectREFR*);
        // Calls the game's removal native by its address, as a script would, with null and 0 for
        // the two leading parameters and the reference as the third.
        reinterpret_cast<Fn>(game::Address(ships::kRemoveReferenceNativeId))(nullptr, 0, ref);
    }
    // Counts scans by the line they log when they start, which tells one run from several even
    // when the second would leave the cell as it found it.
    int Scans() const {
        return CountOf("[info] [TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter]    -->   attempting "
                       "to initialize ship decoration");
    }

    RE::TESObjectCELL* interior_ = nullptr;
    RE::TESObjectREFR* ship_ = nullptr;
};

struct DelayCase {
    const char* name;
    // Measured from the event, and it includes the three early frames the test runs. It must be at
    // least 48 ms, because the test subtracts those frames from an unsigned number.
    std::uint64_t advanceNs; // after the event, before the frame's own 16 ms
    bool runsInThatFrame;
};
// The two rows lie one nanosecond apart. The elapsed time counts in whole milliseconds, so
// 300.999999 ms is still 300 and not more than the delay, while 301 is.
const DelayCase kDelayCases[] = {
    {"ThreeHundredWholeMillisecondsAreNotEnough", 284'999'999, false}, // 300.999999 ms
    {"ThreeHundredAndOneAre", 285'000'000, true},
};

class Delay : public DecorationScan, public testing::WithParamInterface<DelayCase> {};

TEST_P(Delay, TheScanRunsAtTheFirstFrameAfterMoreThanTheDelay) {
    StartShip();
    auto* original = Decoration(0x00750001);
    LoadInterior();
    EXPECT_TRUE(LogHas("[info] [HandleTESCellFullyLoadedEvent] Player's Homeship Interior Cell has been fully loaded | "
                       "queuing decoration check with delay [300]"));
    // Frames inside the delay must not scan, so three of them run first and use up 48 ms.
    frames::Run(3);
    EXPECT_EQ(Scans(), 0);
    // For the first row this advances 284,999,999 - 48,000,000 = 236,999,999 ns; with the 48 ms
    // already spent and the 16 ms of the next frame the total is 300.999999 ms.
    game::AdvanceNs(GetParam().advanceNs - 3 * frames::kFrameMs * 1'000'000);
    frames::RunFrame();
    EXPECT_EQ(ships::InCell(interior_, original), !GetParam().runsInThatFrame);
    EXPECT_EQ(Scans(), GetParam().runsInThatFrame ? 1 : 0);
    // One more frame takes the late row to about 317 ms, so from here on both rows must show the
    // same result.
    frames::RunFrame();
    EXPECT_FALSE(ships::InCell(interior_, original));
    EXPECT_EQ(CopiesOf(interior_, original).size(), 1u);
    // The check was consumed: later frames do not scan again.
    frames::Run(40);
    // Forty frames are 640 ms, more than twice the delay, so a check that armed itself again would
    // have raised the count.
    EXPECT_EQ(Scans(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Delay, testing::ValuesIn(kDelayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second event replaces the pending check and does not add another: nothing happens 301 ms
// after the first event, and the final count is one scan, not two.
TEST_F(DecorationScan, AnotherLoadBeforeTheDelayEndsStartsTheDelayAgain) {
    StartShip();
    auto* original = Decoration(0x00750001);
    LoadInterior();
    game::AdvanceMs(200);
    LoadInterior();
    game::AdvanceMs(85);
    frames::RunFrame(); // 301 ms after the first event, 101 after the second
    EXPECT_TRUE(ships::InCell(interior_, original));
    // The second event is 101 ms old here; 184 + 16 brings it to 301.
    game::AdvanceMs(184);
    frames::RunFrame(); // 301 ms after the second event
    EXPECT_FALSE(ships::InCell(interior_, original));
    EXPECT_EQ(Scans(), 1);
}

TEST_F(DecorationScan, TheCopyTakesTheOriginalsPlaceScaleNameAndTheKeyword) {
    StartShip();
    auto* original = Decoration(0x00750001, 54);
    // The reference stores its scale in hundredths, so 150 is the 1.5 that the scale native is
    // expected to receive below.
    original->refScale = 150;
    world::AddDisplayNameOverride(original, "Grandma's Lamp");
    LoadInterior();
    FramesPastTheDelay();

    const auto copies = CopiesOf(interior_, original);
    // Stops the test when there is no copy, since copies[0] is read next; the log is printed to
    // show why.
    ASSERT_EQ(copies.size(), 1u) << LogText();
    auto* copy = copies[0];
    EXPECT_EQ(copy->baseObject, original->baseObject);
    EXPECT_EQ(copy->position.x, 1.5F);
    EXPECT_EQ(copy->position.y, -2.0F);
    EXPECT_EQ(copy->position.z, 3.25F);
    EXPECT_EQ(copy->refScale, 150);
    const auto scales = game::History(ships::kSetScaleRecordId);
    // A single call of the scale native is expected, with the scale as a float in its second
    // argument.
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales[0].args[1], game::Arg(1.5F));
    EXPECT_EQ(DisplayName(copy), "Grandma's Lamp");
    EXPECT_TRUE(world::ReferenceHasKeyword(copy, CopyKeyword()));
    // No module data: the game no longer counts the copy as the module's clutter.
    EXPECT_EQ(world::FindExtraData(copy, kBlueprint), nullptr);
    // The original is gone from the world.
    EXPECT_FALSE(ships::InCell(interior_, original));
    // The original leaves the cell's array and is also flagged as deleted; both are checked
    // because PutBack has to reverse both.
    EXPECT_NE(original->formFlags & kDeleted, 0u);
    EXPECT_EQ(ships::Removed(), (std::vector<RE::TESObjectREFR*>{original}));
    // The record ties the original's form ID to the home ship it was copied for. A later scan uses
    // the records to tell an original that came back from a new decoration.
    ASSERT_EQ(KeepVanillaSpaceshipDecoration::PlacedDecorationRecords.size(), 1u);
    const auto& record = KeepVanillaSpaceshipDecoration::PlacedDecorationRecords[0];
    EXPECT_EQ(record.originalFormID, 0x00750001u);
    EXPECT_EQ(record.homeShip, ship_);
    EXPECT_TRUE(LogHas("[info] [TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter]    -->   "
                       "initialized [1] ship decoration items"));
}

// Each reference left in place fails one condition and meets the others: the weapon has the wrong
// type, the next is flagged as deleted, the third is not loaded, and the last lacks the module's
// extra data.
TEST_F(DecorationScan, OnlyLoadedModuleClutterOfTheTwoDecorationKindsIsReplaced) {
    StartShip();
    auto* misc = Decoration(0x00750001, 40);
    auto* weapon = Decoration(0x00750002, 48);
    auto* deleted = Decoration(0x00750003, 40);
    deleted->formFlags |= kDeleted;
    auto* unloaded = Decoration(0x00750004, 54);
    world::SetLoaded(unloaded, false);
    auto* placedByPlayer = Put(interior_, 0x00750005, 54, false);
    auto* movable = Decoration(0x00750006, 54);
    LoadInterior();
    FramesPastTheDelay();

    EXPECT_EQ(ships::Removed(), (std::vector<RE::TESObjectREFR*>{misc, movable}));
    // Two placements for the two replaced references: nothing was placed for the others, not even
    // a copy that was taken away again.
    EXPECT_EQ(game::Calls(ships::kPlaceAtMeId), 2);
    for (auto* left : {weapon, deleted, unloaded, placedByPlayer}) {
        EXPECT_TRUE(ships::InCell(interior_, left)) << left->formID;
        EXPECT_TRUE(CopiesOf(interior_, left).empty()) << left->formID;
    }
    EXPECT_TRUE(LogHas("[info] [FlagDecorationAsNonClutter]         -->   skipping ref " +
                       GetReferenceDescription(placedByPlayer) + " | not vanilla clutter"));
}

struct ReturnCase {
    const char* name;
    float originalOffset; // where the game puts the original back, along x
    bool removeCopy;      // an older save: the copy is not in the cell
    float copyOffset;     // the copy moved along x
    bool copiedAgain;
    std::size_t records; // a copy made again replaces its original's record
};
// Each row changes at most one thing after the first scan. A distance of 0.5 still counts as the
// same place and 0.75 does not, for the original against its recorded place as well as for the
// copy. When the original itself turns up elsewhere, a second record joins the first.
const ReturnCase kReturnCases[] = {
    {"AtItsPlaceBesideItsCopyItIsRemoved", 0.0F, false, 0.0F, false, 1},
    {"HalfAUnitAwayItStillCountsAsPlaced", 0.5F, false, 0.0F, false, 1},
    {"WithoutItsCopyInTheCellItIsCopiedAgain", 0.0F, true, 0.0F, true, 1},
    {"WithItsCopyMovedAwayItIsCopiedAgain", 0.0F, false, 0.75F, true, 1},
    {"ElsewhereItIsANewDecoration", 0.75F, false, 0.0F, true, 2},
};

class Return : public DecorationScan, public testing::WithParamInterface<ReturnCase> {};

TEST_P(Return, AnOriginalTheGamePutsBackIsRemovedOnlyWhereItsCopyStands) {
    const auto& c = GetParam();
    StartShip();
    auto* original = Decoration(0x00750001);
    LoadInterior();
    FramesPastTheDelay();
    const auto first = CopiesOf(interior_, original);
    ASSERT_EQ(first.size(), 1u);
    if (c.removeCopy) {
        RemoveFromWorld(first[0]);
    }
    // Moves the copy after the first scan has recorded it, so the second scan has to look at where
    // the copy is now and not just at the record.
    first[0]->position.x += c.copyOffset;
    PutBack(interior_, original, {1.5F + c.originalOffset, -2.0F, 3.25F});
    LoadInterior();
    FramesPastTheDelay();

    // The original goes in every row. What differs is whether a new copy is made first or the one
    // already standing there is enough.
    EXPECT_FALSE(ships::InCell(interior_, original));
    EXPECT_NE(original->formFlags & kDeleted, 0u);
    // The count includes the first scan's placement, so 2 means the second scan placed one more.
    EXPECT_EQ(game::Calls(ships::kPlaceAtMeId), c.copiedAgain ? 2 : 1);
    // A copy that was moved away, or that stands at the old place, is not cleaned up, so it is
    // found next to the new one. Where the test removed the first copy, the new one is alone.
    EXPECT_EQ(CopiesOf(interior_, original).size(), (c.copiedAgain && !c.removeCopy) ? 2u : 1u);
    EXPECT_EQ(LogHas("[info] [FlagDecorationAsNonClutter]         -->   removing ref " +
                     GetReferenceDescription(original) + " | already placed"),
              !c.copiedAgain);
    EXPECT_EQ(KeepVanillaSpaceshipDecoration::PlacedDecorationRecords.size(), c.records);
}

INSTANTIATE_TEST_SUITE_P(Cases, Return, testing::ValuesIn(kReturnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecorationScan, AnotherHomeShipGetsItsOwnCopyOfTheSameDecoration) {
    StartShip();
    auto* original = Decoration(0x00750001);
    LoadInterior();
    FramesPastTheDelay();
    ASSERT_EQ(CopiesOf(interior_, original).size(), 1u);

    // A second ship built from the same module: its interior holds the same decoration.
    auto* otherInterior = ships::CreateInteriorCell(0x00740011);
    auto* otherShip = ships::CreateShip(0x00740012, otherInterior);
    ships::RaiseHomeShipSet(otherShip);
    // Setting another home ship empties the records, before any scan of the new ship has run.
    EXPECT_TRUE(KeepVanillaSpaceshipDecoration::PlacedDecorationRecords.empty());
    // The original keeps its form ID and position, the same values the first ship's record held,
    // so a record carried over would describe it too. It must still be copied, since the earlier
    // copy is in the other ship's cell.
    PutBack(otherInterior, original, original->position);
    ships::Enter(otherInterior);
    LoadInterior(otherInterior);
    FramesPastTheDelay();

    EXPECT_EQ(CopiesOf(otherInterior, original).size(), 1u);
    EXPECT_FALSE(ships::InCell(otherInterior, original));
    ASSERT_EQ(KeepVanillaSpaceshipDecoration::PlacedDecorationRecords.size(), 1u);
    EXPECT_EQ(KeepVanillaSpaceshipDecoration::PlacedDecorationRecords[0].homeShip, otherShip);
}

struct RefusedCase {
    const char* name;
    const char* line;
};
// Conditions the scan checks when the delay is over. They are separate from the event's own
// checks, as the world can change during those 300 ms.
const RefusedCase kRefusedCases[] = {
    {"TheHomeShipIsGone", "[error] [TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter] Homeship ref is "
                          "nullptr"},
    {"ThePlayerWentAboardAnotherShip",
     "[error] [TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter] Player is not in Homeship"},
    {"TheInteriorIsEmpty", "[error] [TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter] Refs.size == 0"},
};

class Refused : public DecorationScan, public testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, TheCheckEndsWithItsLineAndTheWorldUnchanged) {
    // Made a std::string so that the comparisons below compare text; two const char pointers would
    // compare by address.
    const std::string name = GetParam().name;
    StartShip();
    RE::TESObjectREFR* original = nullptr;
    if (name != "TheInteriorIsEmpty") {
        original = Decoration(0x00750001);
    }
    // The event comes while the player is still aboard the home ship, so the check gets armed. Had
    // the player left first, the event would have been ignored and the expected line never logged.
    LoadInterior();
    if (name == "TheHomeShipIsGone") {
        world::SetHomeShip(nullptr);
    } else if (name == "ThePlayerWentAboardAnotherShip") {
        auto* otherInterior = ships::CreateInteriorCell(0x00740011);
        ships::CreateShip(0x00740012, otherInterior);
        ships::Enter(otherInterior);
        // A decoration the scan would accept if it read the cell the player is in without asking
        // whose ship it is.
        Put(otherInterior, 0x00750002, 40, true);
    }
    FramesPastTheDelay();
    frames::Run(30);
    // Exactly one line after 30 further frames, about 480 ms, shows that a refused check is
    // dropped and not tried again at the next frame.
    EXPECT_EQ(CountOf(GetParam().line), 1) << LogText();
    EXPECT_EQ(game::Calls(ships::kPlaceAtMeId), 0);
    EXPECT_TRUE(ships::Removed().empty());
    if (original != nullptr) {
        EXPECT_TRUE(ships::InCell(interior_, original));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Refused, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both conditions are needed, the loaded cell being the home ship's interior and the player being
// in it. The first half breaks the second condition, the other half breaks the first one.
TEST_F(DecorationScan, ALoadedCellOtherThanTheHomeShipsInteriorWhereThePlayerIsArmsNothing) {
    StartShip();
    auto* original = Decoration(0x00750001);
    // The home ship's interior loads while the player is elsewhere.
    auto* outside = ships::CreateInteriorCell(0x00740021);
    ships::Enter(outside);
    LoadInterior();
    // The player is in another ship's interior when it loads.
    auto* otherInterior = ships::CreateInteriorCell(0x00740011);
    ships::CreateShip(0x00740012, otherInterior);
    ships::Enter(otherInterior);
    auto* otherDecoration = Put(otherInterior, 0x00750002, 40, true);
    LoadInterior(otherInterior);
    FramesPastTheDelay();
    // Runs well beyond the delay, so a check armed by either event would have had time to scan.
    frames::Run(30);
    EXPECT_FALSE(LogHas("[info] [HandleTESCellFullyLoadedEvent] Player's Homeship Interior Cell has been fully loaded "
                        "| queuing decoration check with delay [300]"));
    EXPECT_EQ(Scans(), 0);
    EXPECT_TRUE(ships::InCell(interior_, original));
    EXPECT_TRUE(ships::InCell(otherInterior, otherDecoration));
}

// The copy is placed before the original is removed, so a failed placement costs the player
// nothing: the original stays, and no record is made for a copy that does not exist.
TEST_F(DecorationScan, ACopyThatCannotBePlacedLeavesTheOriginal) {
    StartShip();
    auto* original = Decoration(0x00750001);
    game::SetFail(ships::kPlaceAtMeId);
    LoadInterior();
    FramesPastTheDelay();
    EXPECT_TRUE(ships::InCell(interior_, original));
    EXPECT_TRUE(ships::Removed().empty());
    EXPECT_TRUE(KeepVanillaSpaceshipDecoration::PlacedDecorationRecords.empty());
    EXPECT_TRUE(LogHas("[warning] [FlagDecorationAsNonClutter]         -->   could not place ref (handlePtr is "
                       "nullptr)"));
    EXPECT_TRUE(LogHas("[warning] [TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter]    -->   "
                       "couldn't initialize any ship decoration item"));
}

} // namespace
