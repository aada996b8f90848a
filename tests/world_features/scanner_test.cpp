// The hand scanner's update with the rate-limited highlight pass, and its
// is-scannable query marking known planet resources scanned.

#include "WorldFixture.h"
#include "WorldFeatures.h"

#include "Handscanner.h"
#include "InstallSites.h"

#include "Helpers/Handscanner.h"

#include <algorithm>

namespace {

namespace scanning = game::scanning;
namespace scanner = game::scanner;
namespace world = game::world;

class Scanner : public ktest::World {
  protected:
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
        std::vector<RE::TESObjectREFR*> refs;
        auto* base = world::CreateForm<RE::TESBoundObject>(0x00910000, 0x28);
        for (int i = 0; i < count; ++i) {
            auto* ref = world::CreateReference(0x00920000 + static_cast<std::uint32_t>(i), base,
                                               {static_cast<float>(i), 1.0F, 0.0F});
            world::SetLoaded(ref, true);
            refs.push_back(ref);
        }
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
    EXPECT_EQ(scanning::RunScannerUpdate().size(), 5u);
    game::AdvanceMs(16);
    EXPECT_EQ(scanning::RunScannerUpdate().size(), 5u);
}

TEST_F(Scanner, ThePassHighlightsUpToTheCapAndNotAgainWithinItsInterval) {
    StartScanner(
        {{"bEngineLoadOptimizer", "1"}, {"iEngineLoadOptimizerHandscannerMenuStutterFixMaxHighlightedObjects", "3"}});
    const auto refs = Items(5);
    EXPECT_EQ(scanning::RunScannerUpdate(), (std::vector<RE::TESObjectREFR*>{refs[0], refs[1], refs[2]}));
    game::AdvanceMs(79);
    EXPECT_TRUE(scanning::RunScannerUpdate().empty());
    game::AdvanceMs(1);
    EXPECT_EQ(scanning::RunScannerUpdate().size(), 3u);
    // The game's own pass still runs after the plugin's.
    EXPECT_EQ(game::Calls(game::sites::kHighlightsAndAllowsScanningObject), 3);
}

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
    EXPECT_EQ(game::Calls(game::sites::kHighlightsAndAllowsScanningObject), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietScanner, testing::ValuesIn(kQuietCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scanner, OutOfReachOutOfViewAndUnloadedObjectsAreNotHighlighted) {
    StartScanner({{"bEngineLoadOptimizer", "1"}});
    auto refs = Items(4);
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
    EXPECT_EQ(game::Calls(scanner::kBlockedByGameStateId), 2);
}

// ---- known but unscanned resources ----

class Resources : public Scanner {};

TEST_F(Resources, AKnownFloraIsMarkedScannedOncePerPlanet) {
    StartScanner({});
    scanning::SetPlanetKey(7);
    auto* base = world::CreateForm<RE::TESBoundObject>(0x00930001, 46);
    auto* first = world::CreateReference(0xFF000101, base, {5.0F, 0.0F, 0.0F});
    auto* second = world::CreateReference(0xFF000102, base, {6.0F, 0.0F, 0.0F});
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
    EXPECT_EQ(game::Calls(scanning::kSetScannedNativeId), 2);
}

TEST_F(Resources, AutoScanWithARangeOfZeroScansNothing) {
    StartScanner({{"bConvenientAutoScan", "1"}});
    scanner::SetDistances(50.0F, 0.0F);
    scanning::SetPlanetKey(7);
    auto* base = world::CreateForm<RE::TESBoundObject>(0x00930001, 46);
    auto* near = world::CreateReference(0xFF000104, base, {1.0F, 0.0F, 0.0F});
    EXPECT_TRUE(scanning::AskIsScannable(near));
    EXPECT_FALSE(IsReferenceScanned(near));
}

} // namespace
