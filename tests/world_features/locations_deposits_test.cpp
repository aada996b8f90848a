// Location levels raised by the game's own calculations and the location-loaded
// event, and deposits broken up by the game's deposit code.

#include "WorldFixture.h"
#include "WorldFeatures.h"

#include "InstallSites.h"

#include "RE/BGSKeyword.h"

namespace {

class LocationsWorld : public ktest::World {};

namespace loc = game::locations;

struct LevelCase {
    const char* name;
    // The bounds for the player's level. They are used when the upper one is not zero and the
    // lower one does not exceed it; otherwise the game's own calculation decides.
    std::uint8_t minLevel, maxLevel;
    std::uint16_t level, player, expected;
    bool custom; // the plugin set the level (the game's calculation is not asked)
};

// The player's level is clamped to the bounds and taken if it is not below the current level.
// Player 70 with 1 to 50 gives 50, player 10 with 30 to 50 gives 30. Player 10 against a current
// 40 would lower the level, so the game calculates and 40 stays.
const LevelCase kLevelCases[] = {
    {"RaisedToThePlayer", 1, 50, 5, 20, 20, true},
    {"ClampedToTheUpperBound", 1, 50, 5, 70, 50, true},
    {"ClampedToTheLowerBound", 30, 50, 5, 10, 30, true},
    {"EqualCountsAsChanged", 1, 50, 20, 20, 20, true},
    {"NeverLowered", 1, 50, 40, 10, 40, false},
    {"UpperZeroLeavesTheGame", 0, 0, 0, 20, 0, false},
    {"LowerAboveUpperLeavesTheGame", 40, 30, 0, 35, 40, false},
};

class LocationLevels : public ktest::World, public testing::WithParamInterface<LevelCase> {};

// Both roads run in one world, each with a location of its own, so the second does not start from
// a level the first has raised.
TEST_P(LocationLevels, BothCalculationSitesAndTheLoadedEventGiveTheSameLevel) {
    const auto& c = GetParam();
    Start({{"bRecalculateLocationLevelAlways", "1"}});
    SetPlayerLevel(c.player);
    for (int road = 0; road < 2; ++road) {
        SCOPED_TRACE(road == 0 ? "calculation" : "load");
        auto* location =
            loc::CreateLocation(0x00500000 + static_cast<std::uint32_t>(road), c.minLevel, c.maxLevel, c.level);
        // The call counts go on growing through both passes, so they are noted first and the
        // differences compared.
        const int gameCalcs = game::Calls(game::sites::kCalculateLocationLevel);
        const int notices = game::Calls(loc::kLevelChangedId);
        road == 0 ? loc::Recalculate(location) : loc::Load(location);
        EXPECT_EQ(location->locationLevel, c.expected);
        EXPECT_EQ(game::Calls(game::sites::kCalculateLocationLevel) - gameCalcs, c.custom ? 0 : 1);
        // The load runs the plugin twice (its event, then the hooked calculation).
        const int expectedNotices = c.custom ? (road == 0 ? 1 : 2) : 0;
        // On a load the second pass finds the level the first one set, for example 20 against 20,
        // and an equal level counts as changed, so the notice is sent again.
        EXPECT_EQ(game::Calls(loc::kLevelChangedId) - notices, expectedNotices);
        if (c.custom) {
            const auto last = game::History(loc::kLevelChangedId).back().args;
            ASSERT_GE(last.size(), 2u);
            EXPECT_EQ(last[0], game::Arg(location));
            EXPECT_EQ(last[1], 0x04000000u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LocationLevels, testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the option on, the player's 40 would fit the bounds and be used. The level 1 and the
// absence of notices show that the plugin took no part.
TEST_F(LocationsWorld, LocationLevelsAreTheGamesWithTheOptionOff) {
    Start({{"bRecalculateLocationLevelAlways", "0"}});
    SetPlayerLevel(40);
    auto* location = loc::CreateLocation(0x00500010, 1, 50, 0);
    loc::Load(location);
    EXPECT_EQ(location->locationLevel, 1);
    EXPECT_EQ(game::Calls(loc::kLevelChangedId), 0);
}

// ---- deposits ----

struct DepositCase {
    const char* name;
    std::uint8_t depositType;
    bool keyword, cutter;
    bool breaks;
};

// For type 46 the keyword alone decides, whatever the weapon: without it even the cutter fails.
// For another type the plugin leaves the answer to the game, which says yes to the cutter and no
// to other weapons, keyword or not.
const DepositCase kDepositCases[] = {
    {"AnyWeaponBreaksADepositWithTheKeyword", 46, true, false, true},
    {"TheCutterBreaksItToo", 46, true, true, true},
    {"NoKeywordNoBreakEvenForTheCutter", 46, false, true, false},
    {"ANonFloraGetsTheGamesAnswerForTheCutter", 40, true, true, true},
    {"ANonFloraGetsTheGamesAnswerForAnotherWeapon", 40, true, false, false},
};

class Deposits : public ktest::World, public testing::WithParamInterface<DepositCase> {};

TEST_P(Deposits, TheGamesHitBreaksUpWhatTheOptionAllows) {
    const auto& c = GetParam();
    Start({{"bBreakUpDepositsWithAnyWeapon", "1"}});
    // The object is created as a flora in every row; the form type passed here is what tells a
    // flora from a non-flora.
    auto* deposit = game::world::CreateForm<RE::TESFlora>(0x00600001, c.depositType);
    auto* weapon = game::world::CreateForm<RE::TESObjectWEAP>(0x00600002, 48);
    auto* keyword = reinterpret_cast<RE::BGSKeyword*>(game::forms::Find(0x0006FB66));
    if (c.keyword) {
        game::world::SetKeywords(deposit, {keyword});
    }
    // Unless this runs, the weapon in the test is just an ordinary one to the game.
    if (c.cutter) {
        game::deposits::SetCutter(weapon);
    }
    EXPECT_EQ(game::deposits::Hit(deposit, weapon), c.breaks);
}

INSTANTIATE_TEST_SUITE_P(Cases, Deposits, testing::ValuesIn(kDepositCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The deposit has the keyword, so with the option on the ordinary weapon would break it. Here the
// refusal is the game's own answer.
TEST_F(LocationsWorld, WithoutTheOptionOnlyTheCutterBreaksUpDeposits) {
    Start({{"bBreakUpDepositsWithAnyWeapon", "0"}});
    auto* deposit = game::world::CreateForm<RE::TESFlora>(0x00600001, 46);
    auto* weapon = game::world::CreateForm<RE::TESObjectWEAP>(0x00600002, 48);
    auto* cutter = game::world::CreateForm<RE::TESObjectWEAP>(0x00600003, 48);
    game::world::SetKeywords(deposit, {reinterpret_cast<RE::BGSKeyword*>(game::forms::Find(0x0006FB66))});
    game::deposits::SetCutter(cutter);
    EXPECT_FALSE(game::deposits::Hit(deposit, weapon));
    // Read between the two hits, so the zero belongs to the ordinary weapon's refused hit.
    EXPECT_EQ(game::Calls(game::sites::kCanBreakUpDeposit), 0);
    EXPECT_TRUE(game::deposits::Hit(deposit, cutter));
}

} // namespace
