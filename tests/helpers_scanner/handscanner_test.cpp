// The hand scanner's queries over the simulated world: distances, scan
// states, candidate cells and their references, and the game's predicates.

#include "GameFixture.h"

#include "Handscanner.h"
#include "World.h"

#include "Classes/ProcessListsCustom.h"
#include "Helpers/Handscanner.h"
#include "core/GameVariables.h"

#include <algorithm>

namespace {

namespace scanner = game::scanner;
namespace world = game::world;

// A stand-in of the game's predicate at another address, to tell which
// address was called.
constexpr std::uint64_t kOtherPredicateId = 99003101;
// Answers true, while the game's predicate answers false for the actor used below, so the result
// itself also tells which one ran.
bool OtherPredicate(RE::Actor* actor) {
    game::Record(kOtherPredicateId, {game::Arg(actor)});
    return true;
}
constexpr std::uint64_t kOtherAngleId = 99003102;
float OtherAngle(void*, std::uint32_t, void*, RE::TESObjectREFR*) {
    game::Record(kOtherAngleId);
    return 12.5f;
}
// Gives both functions an address in the simulated game, so that game::Address can resolve their
// ids like those of the game's own functions.
GAME_AREA(ScannerTestFunctions) {
    game::DefineFunction(kOtherPredicateId, &OtherPredicate);
    game::DefineFunction(kOtherAngleId, &OtherAngle);
}

class Handscanner : public ktest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
        player_ = world::Player();
        // Empties the sources of candidate cells that a test can fill, so the expected lists need
        // to name only the cells that the test adds.
        scanner::ClearLoadedAreas();
        scanner::SetInteriorCell(nullptr);
        scanner::SetLinkedCell(std::nullopt);
        scanner::SetListedCells(std::nullopt);
    }
    // Orders by address, as GetHandscannerCandidates does when its last switch is on. Cells need
    // not lie in memory in the order they were created, so the expected list has to be sorted too.
    std::vector<RE::TESObjectCELL*> Sorted(std::vector<RE::TESObjectCELL*> cells) {
        std::sort(cells.begin(), cells.end());
        return cells;
    }
    RE::PlayerCharacter* player_ = nullptr;
};

TEST_F(Handscanner, DistancesComeFromTheCachedSettingsObjectFirst) {
    scanner::SetDistances(12.0f, 34.0f);
    HandscannerSettingsObject = nullptr;
    EXPECT_EQ(GetHandscannerHighlightDistance(), 12.0f);
    EXPECT_EQ(GetHandscannerScanDistance(), 34.0f);

    // 0xEC8 bytes are just enough: the second float starts at 0xEC4 and ends four bytes later.
    auto* cached = static_cast<std::uint8_t*>(game::ArenaAllocate(0xEC8));
    *reinterpret_cast<float*>(cached + 0xEC0) = 5.0f;
    *reinterpret_cast<float*>(cached + 0xEC4) = 6.0f;
    HandscannerSettingsObject = cached;
    EXPECT_EQ(GetHandscannerHighlightDistance(), 5.0f);
    EXPECT_EQ(GetHandscannerScanDistance(), 6.0f);
    // The pointer is a global and would otherwise carry these distances into later tests.
    HandscannerSettingsObject = nullptr;
}

TEST_F(Handscanner, ScanStatesAreTheNativesAnswers) {
    auto* ref = world::CreateReference(0x01000001, nullptr);
    scanner::SetScanState(ref, 1.0f);
    scanner::SetScanned(ref, true);
    EXPECT_EQ(GetResourceScanState(ref), 1.0f);
    EXPECT_TRUE(IsReferenceScanned(ref));
    EXPECT_EQ(game::History(scanner::kScanStateNativeId)[0].args, (std::vector<std::uint64_t>{0, 0, game::Arg(ref)}));
    EXPECT_EQ(GetResourceScanState(nullptr), 0.0f);
    EXPECT_FALSE(IsReferenceScanned(nullptr));
    // Still one call each, so the null reference was answered with 0 and false without asking the
    // natives.
    EXPECT_EQ(game::Calls(scanner::kScanStateNativeId), 1);
    EXPECT_EQ(game::Calls(scanner::kScannedNativeId), 1);
}

TEST_F(Handscanner, NothingWithEverySwitchOffAndNoWorld) {
    scanner::SetLoadedArea(0, scanner::CreateCell(0x01000010, 0));
    scanner::SetWorldPresent(false);
    // The switches stand, in order, for the player's own cell, the linked cell, the listed cells,
    // the interior cell and sorting. Loaded areas have no switch, so one cell remains below with
    // everything off, and only the missing world empties the result.
    EXPECT_TRUE(GetHandscannerCandidates(player_, false, false, false, false, false).empty());
    scanner::SetWorldPresent(true);
    EXPECT_EQ(GetHandscannerCandidates(player_, false, false, false, false, false).size(), 1u);
}

TEST_F(Handscanner, ACellSeenTwiceIsListedOnceOnlyWhenSorted) {
    auto* cell = scanner::CreateCell(0x01000020, 1);
    auto* other = scanner::CreateCell(0x01000021, 2);
    player_->parentCell = cell;
    scanner::SetLoadedArea(3, other);
    scanner::SetLoadedArea(7, cell);
    // The own cell is gathered first and the slots follow by rising index, so cell comes in once
    // as the player's and again from slot 7.
    EXPECT_EQ(GetHandscannerCandidates(player_, true, false, false, false, false),
              (std::vector<RE::TESObjectCELL*>{cell, other, cell}));
    EXPECT_EQ(GetHandscannerCandidates(player_, true, false, false, false, true), Sorted({cell, other}));
}

TEST_F(Handscanner, LinkedAndListedCellsMustBeValidCells) {
    auto* linked = scanner::CreateCell(0x01000030, 0);
    auto* listed = scanner::CreateCell(0x01000031, 0);
    auto* invalid = scanner::CreateCell(0x01000032, 0);
    auto* notACell = world::CreateForm(0x01000033, 0x4A);
    scanner::SetCellValid(invalid, false);
    scanner::SetLinkedCell(linked);
    // Only the last id gets through: the first belongs to a form that is not a cell, the second to
    // no form made here, and the third to a cell marked as not valid.
    scanner::SetListedCells(std::vector<std::uint32_t>{0x01000033, 0x01000099, invalid->formID, listed->formID});
    EXPECT_EQ(GetHandscannerCandidates(player_, false, true, true, false, false),
              (std::vector<RE::TESObjectCELL*>{linked, listed}));
    (void)notACell;
    // The validity test gets the cell and false.
    const auto validity = game::History(scanner::kCellValidId);
    ASSERT_FALSE(validity.empty());
    EXPECT_EQ(validity[0].args, (std::vector<std::uint64_t>{game::Arg(linked), 0}));

    scanner::SetCellValid(linked, false);
    EXPECT_EQ(GetHandscannerCandidates(player_, false, true, false, false, false), std::vector<RE::TESObjectCELL*>{});
    scanner::SetLinkedCell(nullptr);
    EXPECT_TRUE(GetHandscannerCandidates(player_, false, true, false, false, false).empty());
}

TEST_F(Handscanner, LoadedAreaSlotsCountOnlyGameObjectsWithTheScannersCellTables) {
    auto* interior = scanner::CreateCell(0x01000040, 0);
    auto* kept = scanner::CreateCell(0x01000041, 2);
    auto* otherTable = scanner::CreateCell(0x01000042, 3);
    auto* last = scanner::CreateCell(0x01000043, 1);
    scanner::SetInteriorCell(interior);
    scanner::SetLoadedArea(0, kept);
    scanner::SetLoadedArea(1, otherTable);
    scanner::SetLoadedArea(2, nullptr);
    // 0x1000 is no object's address, and the next slot points into the game's image instead of at
    // an object. Both must be passed over without a fault, and so must the empty slot and the cell
    // made with table 3.
    scanner::SetLoadedAreaRaw(3, 0x1000);
    scanner::SetLoadedAreaRaw(4, game::Image().base + 0x100);
    // A cell this far up shows that empty and refused slots do not end the walk.
    scanner::SetLoadedArea(49, last);
    EXPECT_EQ(GetHandscannerCandidates(player_, false, false, false, true, false),
              (std::vector<RE::TESObjectCELL*>{interior, kept, last}));
    EXPECT_EQ(GetHandscannerCandidates(player_, false, false, false, false, false),
              (std::vector<RE::TESObjectCELL*>{kept, last}));
}

TEST_F(Handscanner, AFaultInTheGameKeepsWhatWasGathered) {
    auto* own = scanner::CreateCell(0x01000050, 0);
    player_->parentCell = own;
    scanner::SetLoadedArea(0, scanner::CreateCell(0x01000051, 0));
    scanner::ThrowFromNextLinkedCellQuery();
    // The own cell is already gathered when the linked-cell query throws. The cell in slot 0 is
    // missing from the result, so the fault ends the whole gathering and does not just skip one
    // source.
    EXPECT_EQ(GetHandscannerCandidates(player_, true, true, true, true, true), (std::vector<RE::TESObjectCELL*>{own}));
}

TEST_F(Handscanner, WithoutAPlayerOnlyTheLoadedAreasAreAsked) {
    auto* area = scanner::CreateCell(0x01000060, 0);
    scanner::SetLoadedArea(5, area);
    auto*& singleton = *game::At<RE::PlayerCharacter*>(865059);
    // A null argument makes the helper fall back to the game's player pointer, so that has to be
    // null as well for the no-player case.
    singleton = nullptr;
    EXPECT_EQ(GetHandscannerCandidates(nullptr, true, true, true, false, true),
              (std::vector<RE::TESObjectCELL*>{area}));
    EXPECT_EQ(game::Calls(scanner::kLinkedCellQueryId), 0);
    // The player that comes later is taken.
    singleton = player_;
    auto* own = scanner::CreateCell(0x01000061, 0);
    player_->parentCell = own;
    EXPECT_EQ(GetHandscannerCandidates(nullptr, true, false, false, false, true), Sorted({own, area}));
}

TEST_F(Handscanner, CandidateObjectsAreTheCellsReferencesSortedOnce) {
    auto* a = world::CreateReference(0x01000070, nullptr);
    auto* b = world::CreateReference(0x01000071, nullptr);
    auto* c = world::CreateReference(0x01000072, nullptr);
    auto* own = scanner::CreateCell(0x01000073, 0, {c, nullptr, a});
    auto* area = scanner::CreateCell(0x01000074, 1, {b, a});
    player_->parentCell = own;
    scanner::SetLoadedArea(0, area);
    std::vector<RE::TESObjectREFR*> expected{a, b, c};
    std::sort(expected.begin(), expected.end());
    // The null entry drops out, and a, which is in both cells, is listed once. The expected order
    // is by address, not by cell.
    EXPECT_EQ(CollectHandscannerCandidateObjects(), expected);
}

TEST_F(Handscanner, ActorPredicatesUseTheCachedAddressFirst) {
    auto* actor = world::CreateActor(0x01000080, world::CreateNPC(0x01000081));
    scanner::SetBlockedByGameState(actor, true);
    // With 0 in the cached addresses the helpers have to resolve the game's predicates themselves,
    // as the call count below shows.
    IsActorBlockedByGameStateFuncAddress = 0;
    IsActorExcludedFromHighlightFuncAddress = 0;
    EXPECT_TRUE(IsActorBlockedByGameState(actor));
    EXPECT_FALSE(IsActorExcludedFromHighlight(actor));
    EXPECT_EQ(game::Calls(scanner::kExcludedFromHighlightId), 1);

    IsActorExcludedFromHighlightFuncAddress = game::Address(kOtherPredicateId);
    // Same actor, opposite answer: a nonzero cached address is used in place of the game's
    // predicate, whose count stays at 1.
    EXPECT_TRUE(IsActorExcludedFromHighlight(actor));
    EXPECT_EQ(game::Calls(kOtherPredicateId), 1);
    EXPECT_EQ(game::Calls(scanner::kExcludedFromHighlightId), 1);
    IsActorExcludedFromHighlightFuncAddress = 0;

    EXPECT_FALSE(IsActorBlockedByGameState(nullptr));
    EXPECT_FALSE(IsActorExcludedFromHighlight(nullptr));
    EXPECT_EQ(game::Calls(scanner::kBlockedByGameStateId), 1);
}

TEST_F(Handscanner, AngleIsTheNativesAnswerWithoutASelf) {
    auto* ref = world::CreateReference(0x01000090, nullptr);
    scanner::SetAngle(ref, -45.0f);
    // A null reference gives -999 without a call of the native, so a caller has to tell this value
    // from a real angle.
    EXPECT_EQ(GetAngleToReference(nullptr), -999.0f);
    EXPECT_EQ(game::Calls(scanner::kAngleNativeId), 0);
    EXPECT_EQ(GetAngleToReference(ref), -45.0f);
    EXPECT_EQ(game::History(scanner::kAngleNativeId)[0].args, (std::vector<std::uint64_t>{0, 0, 0, game::Arg(ref)}));
    EXPECT_EQ(GetAngleToReference(ref, game::Address(kOtherAngleId)), 12.5f);
    EXPECT_EQ(game::Calls(scanner::kAngleNativeId), 1);
}

TEST_F(Handscanner, HighActorHandlesAreSearchedInTheGivenOrTheGamesLists) {
    world::SetHighActorHandles({0x10, 0x20, 0x30});
    EXPECT_TRUE(IsInHighActorHandles(0x30));
    EXPECT_FALSE(IsInHighActorHandles(0x40));
    RE::ProcessListsCustom empty{};
    // The game's lists do contain 0x10 at this point, so false shows that a list passed in
    // replaces them and is not searched in addition.
    EXPECT_FALSE(IsInHighActorHandles(0x10, &empty));
    world::SetHighActorHandles({});
    EXPECT_FALSE(IsInHighActorHandles(0x10));
    world::SetProcessListsPresent(false);
    EXPECT_FALSE(IsInHighActorHandles(0x10));
    world::SetProcessListsPresent(true);
}

// The set taken of a list answers as the walk of that list does, for a list
// far larger than the set was first sized for and with handle 0 among them.
TEST_F(Handscanner, HighActorSetAnswersAsTheWalkOfTheList) {
    std::vector<std::uint32_t> handles = {0};
    for (std::uint32_t i = 1; i < 3000; ++i) {
        // Together with 0 this makes 3000 distinct handles, the largest being 2999 * 7919 =
        // 23749081, well within 32 bits.
        handles.push_back(i * 7919u);
    }
    world::SetHighActorHandles(handles);
    HandleSet set;
    // Sized for two entries and then given 3000, so the set has to grow without losing any of
    // them.
    set.Reset(2);
    for (const auto handle : HighActorHandleList()) {
        set.Insert(handle);
    }
    HandleSet collected;
    CollectHighActorHandles(collected);
    // The step is 7919 / 3 = 2639 in whole numbers, so nearly every probe falls between two
    // handles and tests for absence. Only 0 and 2639 * 7919 are hits, which is why the largest
    // handle gets its own check below.
    for (std::uint32_t probe = 0; probe < 3000u * 7919u; probe += 7919u / 3) {
        ASSERT_EQ(set.Contains(probe), IsInHighActorHandles(probe)) << probe;
        ASSERT_EQ(collected.Contains(probe), IsInHighActorHandles(probe)) << probe;
    }
    EXPECT_TRUE(set.Contains(0));
    EXPECT_TRUE(set.Contains(2999u * 7919u));
    world::SetHighActorHandles({0x10});
    // The set still holds the 3000 handles from before. Handles 0 and 7919 must be gone
    // afterwards, so collecting replaces the content and does not add to it.
    CollectHighActorHandles(collected);
    EXPECT_TRUE(collected.Contains(0x10));
    EXPECT_FALSE(collected.Contains(0));
    EXPECT_FALSE(collected.Contains(7919u));
    world::SetProcessListsPresent(false);
    // Without process lists the set must end up empty; keeping the old content would leave 0x10 in
    // it.
    CollectHighActorHandles(collected);
    EXPECT_FALSE(collected.Contains(0x10));
    EXPECT_TRUE(HighActorHandleList().empty());
    world::SetProcessListsPresent(true);
}

} // namespace
