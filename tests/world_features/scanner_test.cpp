// The hand scanner's update with the rate-limited highlight pass, and its
// is-scannable query marking known planet resources scanned.

#include "WorldFixture.h"
#include "WorldFeatures.h"

#include "Handscanner.h"
#include "InstallSites.h"
#include "Ui.h"

#include "Helpers/Handscanner.h"

#include <algorithm>
#include <cstring>

namespace {

namespace scanning = game::scanning;
namespace scanner = game::scanner;
namespace world = game::world;

// Scanner setup shared by the fixtures below. A test calls StartScanner first, because Items
// writes through cell_, which stays null until StartScanner has created the cell and put the
// player in it. Tests that need other references fill the cell's array themselves.
class Scanner : public ktest::World {
  protected:
    // The scanner state is set after Start, so each test begins from the same reach: 50 units for
    // highlighting and 30 for the automatic scan. With the player at the origin, a reference's
    // coordinates give its distance directly; one at {5, 0, 0} is 5 units away.
    void StartScanner(std::map<std::string, std::string> settings) {
        Start(settings);
        scanner::ClearLoadedAreas();
        scanner::SetLinkedCell(std::nullopt);
        scanner::SetDistances(50.0F, 30.0F);
        cell_ = scanner::CreateCell(0x00900001, 0);
        world::Player()->parentCell = cell_;
        world::Player()->position = {0.0F, 0.0F, 0.0F};
    }
    // Loaded misc items in the player's cell, in reach and in view.
    std::vector<RE::TESObjectREFR*> Items(int count) {
        // Item i stands at {i, 1, 0}, so with five items the farthest is about 4.1 units away,
        // well inside the reach of 50. A test that wants one left out changes that reference after
        // this call.
        std::vector<RE::TESObjectREFR*> refs;
        auto* base = world::CreateForm<RE::TESBoundObject>(0x00910000, 0x28);
        for (int i = 0; i < count; ++i) {
            auto* ref = world::CreateReference(0x00920000 + static_cast<std::uint32_t>(i), base,
                                               {static_cast<float>(i), 1.0F, 0.0F});
            world::SetLoaded(ref, true);
            refs.push_back(ref);
        }
        // The cell's array and its count have to agree, and the same list goes to the scanner as
        // its candidates. A second call replaces both rather than adding to them, and would ask
        // for the same form IDs again.
        cell_->references = world::ArenaArray(refs);
        cell_->referenceCount = static_cast<std::uint32_t>(refs.size());
        scanning::SetScannables(refs);
        return refs;
    }
    RE::TESObjectCELL* cell_ = nullptr;
};

TEST_F(Scanner, WithoutTheOptimiserTheGameHighlightsEverythingEveryUpdate) {
    StartScanner({{"bEngineLoadOptimizer", "0"}});
    Items(5);
    // Five highlights in both updates, though only 16 ms lie between them: with the optimiser off
    // neither a cap nor an interval applies.
    EXPECT_EQ(scanning::RunScannerUpdate().size(), 5u);
    game::AdvanceMs(16);
    EXPECT_EQ(scanning::RunScannerUpdate().size(), 5u);
}

TEST_F(Scanner, ThePassHighlightsUpToTheCapAndNotAgainWithinItsInterval) {
    StartScanner(
        {{"bEngineLoadOptimizer", "1"}, {"iEngineLoadOptimizerHandscannerMenuStutterFixMaxHighlightedObjects", "3"}});
    const auto refs = Items(5);
    // The cap takes the first three in list order, so the comparison covers which objects were
    // chosen and not just how many.
    EXPECT_EQ(scanning::RunScannerUpdate(), (std::vector<RE::TESObjectREFR*>{refs[0], refs[1], refs[2]}));
    // 79 ms after the first pass is still within the interval; one more millisecond makes 80 and
    // the next pass highlights again. The empty update in between does not restart the wait, or
    // the update at 80 ms would be empty too.
    game::AdvanceMs(79);
    EXPECT_TRUE(scanning::RunScannerUpdate().empty());
    game::AdvanceMs(1);
    EXPECT_EQ(scanning::RunScannerUpdate().size(), 3u);
    // The game's own pass still runs after the plugin's.
    EXPECT_EQ(game::Calls(game::sites::kHighlightsAndAllowsScanningObject), 3);
}

// Values are kept as text because they go into the settings map unchanged. Each row has its own
// reason for silence: a cap of 0, a negative cap, or the highlight switched off while a cap of 150
// would have allowed all four items.
struct QuietCase {
    const char* name;
    const char* cap;
    const char* disabled;
};
const QuietCase kQuietCases[] = {
    {"CapZero", "0", "0"},
    {"CapMinusOne", "-1", "0"},
    {"HighlightOff", "150", "1"},
};

class QuietScanner : public Scanner, public testing::WithParamInterface<QuietCase> {};

TEST_P(QuietScanner, NothingIsHighlighted) {
    const auto& c = GetParam();
    StartScanner({{"bEngineLoadOptimizer", "1"},
                  {"iEngineLoadOptimizerHandscannerMenuStutterFixMaxHighlightedObjects", c.cap},
                  {"bEngineLoadOptimizerHandscannerMenuStutterFixDisableObjectHighlight", c.disabled}});
    Items(4);
    EXPECT_TRUE(scanning::RunScannerUpdate().empty());
    // Silence comes from the plugin's pass alone; the game's own pass is still called once for the
    // one update.
    EXPECT_EQ(game::Calls(game::sites::kHighlightsAndAllowsScanningObject), 1);
}

// The generator turns each row's name into the test's suffix. GoogleTest accepts only letters,
// digits and underscores there, and the names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, QuietScanner, testing::ValuesIn(kQuietCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scanner, OutOfReachOutOfViewAndUnloadedObjectsAreNotHighlighted) {
    StartScanner({{"bEngineLoadOptimizer", "1"}});
    auto refs = Items(4);
    // One reason per reference: 60 units is past the reach of 50, the 43 degree angle puts the
    // next one out of view, and the last has no loaded data. Only refs[0], left as Items made it,
    // may remain.
    refs[1]->position = {60.0F, 0.0F, 0.0F};
    scanner::SetAngle(refs[2], 43.0F);
    refs[3]->loadedData = nullptr;
    EXPECT_EQ(scanning::RunScannerUpdate(), (std::vector<RE::TESObjectREFR*>{refs[0]}));
}

TEST_F(Scanner, AnObjectTheGamesTestsExcludeIsNotHighlighted) {
    StartScanner({{"bEngineLoadOptimizer", "1"}});
    const auto refs = Items(3);
    scanner::SetBlockedByGameState(refs[0], true);
    scanner::SetExcludedFromHighlight(refs[2], true);
    EXPECT_EQ(scanning::RunScannerUpdate(), (std::vector<RE::TESObjectREFR*>{refs[1]}));
    // Both tests were asked of every object in view.
    EXPECT_EQ(game::Calls(scanner::kExcludedFromHighlightId), 3);
    // Two calls against three for the exclusion test: the excluded refs[2] is already out when
    // this test's turn comes, so it is asked only about refs[0] and refs[1]. Swapping the two
    // tests would change both counts.
    EXPECT_EQ(game::Calls(scanner::kBlockedByGameStateId), 2);
}

// ---- known but unscanned resources ----

class Resources : public Scanner {};

// The list of marked resources works by base form. Both plants share one base, so asking about the
// first marks it and lists the base, and asking about the second finds the base listed and leaves
// that plant alone.
TEST_F(Resources, AKnownFloraIsMarkedScannedOncePerPlanet) {
    StartScanner({});
    scanning::SetPlanetKey(7);
    auto* base = world::CreateForm<RE::TESBoundObject>(0x00930001, 46);
    auto* first = world::CreateReference(0xFF000101, base, {5.0F, 0.0F, 0.0F});
    auto* second = world::CreateReference(0xFF000102, base, {6.0F, 0.0F, 0.0F});
    // A scan state of 1.0 is what makes a resource known in these tests; a reference without this
    // call counts as unknown.
    scanner::SetScanState(first, 1.0F);
    scanner::SetScanState(second, 1.0F);
    EXPECT_TRUE(scanning::AskIsScannable(first));
    EXPECT_TRUE(IsReferenceScanned(first));
    EXPECT_TRUE(scanning::AskIsScannable(second));
    EXPECT_FALSE(IsReferenceScanned(second)); // the list is consulted, nothing marked
    EXPECT_EQ(game::Calls(scanning::kSetScannedNativeId), 1);
    // A game load empties the list: the next flora of that base is marked again.
    LoadGame();
    EXPECT_TRUE(scanning::AskIsScannable(second));
    EXPECT_TRUE(IsReferenceScanned(second));
}

// Both references are known flora, so the scan state cannot explain why nothing is marked. The
// first has an ID starting with 00 instead of FF, which is how a reference placed by a plugin
// differs from one made at run time. The second is refused by the game, and that answer is passed
// on as false.
TEST_F(Resources, TheGamesRefusalAndReferencesFromPluginsAreLeftAlone) {
    StartScanner({});
    scanning::SetPlanetKey(7);
    auto* base = world::CreateForm<RE::TESBoundObject>(0x00930001, 46);
    auto* placed = world::CreateReference(0x00930101, base, {5.0F, 0.0F, 0.0F});
    auto* refused = world::CreateReference(0xFF000103, base, {5.0F, 0.0F, 0.0F});
    scanner::SetScanState(placed, 1.0F);
    scanner::SetScanState(refused, 1.0F);
    scanning::SetGameScannable(refused, false);
    EXPECT_TRUE(scanning::AskIsScannable(placed));
    EXPECT_FALSE(scanning::AskIsScannable(refused));
    EXPECT_EQ(game::Calls(scanning::kSetScannedNativeId), 0);
}

TEST_F(Resources, AutoScanMarksNearUnknownResourcesWithoutListingThem) {
    StartScanner({{"bConvenientAutoScan", "1"}});
    scanning::SetPlanetKey(7);
    auto* base = world::CreateForm<RE::TESBoundObject>(0x00930001, 46);
    // No scan state is set here, so both plants are unknown and only the automatic scan can mark
    // them. At 5 units the first is inside the range of 30; at 500 the other is not.
    auto* near = world::CreateReference(0xFF000104, base, {5.0F, 0.0F, 0.0F});
    auto* far = world::CreateReference(0xFF000105, base, {500.0F, 0.0F, 0.0F});
    EXPECT_TRUE(scanning::AskIsScannable(near));
    EXPECT_TRUE(IsReferenceScanned(near));
    EXPECT_TRUE(scanning::AskIsScannable(far)); // the game's answer
    EXPECT_FALSE(IsReferenceScanned(far));
    // Not listed: once the game forgets it, it is scanned again.
    scanner::SetScanned(near, false);
    EXPECT_TRUE(scanning::AskIsScannable(near));
    EXPECT_TRUE(IsReferenceScanned(near));
    // Both calls belong to the near plant, before and after its mark was cleared. A listed base
    // would have stopped the second one.
    EXPECT_EQ(game::Calls(scanning::kSetScannedNativeId), 2);
}

// A creature of the planet: the game makes its base at run time and keeps, at
// 0x130 of that base, the form it was made from.
RE::TESObjectREFR* Creature(std::uint32_t refID, std::uint32_t baseID, std::uint8_t madeFromType) {
    auto* base = world::CreateNPC(baseID);
    // The source form's ID takes the last byte of the reference's ID, so 0xFF000305 gives
    // 0x00930F05 and creatures with different last bytes do not collide. A type of 0 creates no
    // form and leaves a null pointer in the base.
    RE::TESForm* madeFrom = madeFromType != 0 ? world::CreateForm(0x00930F00 | (refID & 0xFF), madeFromType) : nullptr;
    // The pointer is copied as raw bytes to its offset, so the object behind the base must be at
    // least 0x130 plus one pointer long.
    std::memcpy(reinterpret_cast<std::uint8_t*>(base) + 0x130, &madeFrom, sizeof(madeFrom));
    auto* ref = world::CreateReference(refID, base, {5.0F, 0.0F, 0.0F});
    scanner::SetScanState(ref, 1.0F);
    return ref;
}

// The first row meets every condition: a base ID starting with FF and a source form of type 56.
// Each other row breaks just one of them, so a failing row names the condition that went wrong.
struct CreatureCase {
    const char* name;
    std::uint32_t baseID;
    std::uint8_t madeFromType;
    bool marked;
};

class Creatures : public Resources, public testing::WithParamInterface<CreatureCase> {};

TEST_P(Creatures, AKnownCreatureIsMarkedOnlyWhenTheGameMadeItsBase) {
    const auto& c = GetParam();
    StartScanner({});
    scanning::SetPlanetKey(7);
    auto* creature = Creature(0xFF000201, c.baseID, c.madeFromType);
    // The answer stays true in every case, even when the creature is not marked; the rule decides
    // about the mark, not about what the scanner may scan.
    EXPECT_TRUE(scanning::AskIsScannable(creature));
    EXPECT_EQ(IsReferenceScanned(creature), c.marked);
    EXPECT_EQ(game::Calls(scanning::kSetScannedNativeId), c.marked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Creatures,
                         testing::Values(CreatureCase{"MadeAtRunTime", 0xFF930002, 56, true},
                                         CreatureCase{"BaseFromAPlugin", 0x00930002, 56, false},
                                         CreatureCase{"MadeFromAnotherKind", 0xFF930002, 55, false},
                                         CreatureCase{"MadeFromNothing", 0xFF930002, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a loading screen the known flora around the player is marked at once;
// creatures wait for the scanner to ask about them.
TEST_F(Resources, ALoadingScreenClosingMarksTheKnownFloraNearby) {
    StartScanner({});
    scanning::SetPlanetKey(7);
    auto* floraBase = world::CreateForm<RE::TESBoundObject>(0x00930001, 46);
    // The unknown and the placed plant get a base of their own. Had they shared floraBase, the
    // base listed by the first plant would be enough to skip them and their own reasons would go
    // untested.
    auto* otherFloraBase = world::CreateForm<RE::TESBoundObject>(0x00930003, 46);
    auto* known = world::CreateReference(0xFF000301, floraBase, {5.0F, 0.0F, 0.0F});
    auto* sameBase = world::CreateReference(0xFF000302, floraBase, {6.0F, 0.0F, 0.0F});
    auto* unknown = world::CreateReference(0xFF000303, otherFloraBase, {7.0F, 0.0F, 0.0F});
    auto* placed = world::CreateReference(0x00930304, otherFloraBase, {8.0F, 0.0F, 0.0F});
    auto* creature = Creature(0xFF000305, 0xFF930002, 56);
    scanner::SetScanState(known, 1.0F);
    scanner::SetScanState(sameBase, 1.0F);
    scanner::SetScanState(placed, 1.0F);
    // Order matters: known comes before sameBase, so it is the one that gets marked and lists
    // their common base.
    const std::vector<RE::TESObjectREFR*> refs = {known, sameBase, unknown, placed, creature};
    cell_->references = world::ArenaArray(refs);
    cell_->referenceCount = static_cast<std::uint32_t>(refs.size());

    game::ui::Open("LoadingMenu");
    // Opening the menu marks nothing; the work is tied to its closing.
    EXPECT_EQ(game::Calls(scanning::kSetScannedNativeId), 0);
    game::ui::Close("LoadingMenu");
    EXPECT_TRUE(IsReferenceScanned(known));
    EXPECT_FALSE(IsReferenceScanned(sameBase)); // its base is listed now
    EXPECT_FALSE(IsReferenceScanned(unknown));
    EXPECT_FALSE(IsReferenceScanned(placed));
    EXPECT_FALSE(IsReferenceScanned(creature));
    EXPECT_EQ(game::Calls(scanning::kSetScannedNativeId), 1);

    // Another loading screen finds the base listed.
    scanner::SetScanned(known, false);
    game::ui::Open("LoadingMenu");
    game::ui::Close("LoadingMenu");
    EXPECT_EQ(game::Calls(scanning::kSetScannedNativeId), 1);
}

TEST_F(Resources, ALoadingScreenClosingInAnInteriorMarksNothing) {
    StartScanner({});
    scanning::SetPlanetKey(7);
    // Flag value 1 makes the cell an interior. The second half shows that the first close did not
    // list the base either, since a listed base would keep the plant unmarked outside as well.
    cell_->cellFlags = 1;
    auto* known =
        world::CreateReference(0xFF000301, world::CreateForm<RE::TESBoundObject>(0x00930001, 46), {5.0F, 0.0F, 0.0F});
    scanner::SetScanState(known, 1.0F);
    const std::vector<RE::TESObjectREFR*> refs = {known};
    cell_->references = world::ArenaArray(refs);
    cell_->referenceCount = 1;
    game::ui::Open("LoadingMenu");
    game::ui::Close("LoadingMenu");
    EXPECT_FALSE(IsReferenceScanned(known));
    // The same cell outside marks it.
    cell_->cellFlags = 0;
    game::ui::Open("LoadingMenu");
    game::ui::Close("LoadingMenu");
    EXPECT_TRUE(IsReferenceScanned(known));
}

TEST_F(Resources, AutoScanWithARangeOfZeroScansNothing) {
    StartScanner({{"bConvenientAutoScan", "1"}});
    // This has to follow StartScanner, which sets the range to 30. A range of 0 turns the
    // automatic scan off instead of meaning no limit: a plant 1 unit away stays unmarked while the
    // game's true answer still comes through.
    scanner::SetDistances(50.0F, 0.0F);
    scanning::SetPlanetKey(7);
    auto* base = world::CreateForm<RE::TESBoundObject>(0x00930001, 46);
    auto* near = world::CreateReference(0xFF000104, base, {1.0F, 0.0F, 0.0F});
    EXPECT_TRUE(scanning::AskIsScannable(near));
    EXPECT_FALSE(IsReferenceScanned(near));
}

} // namespace
