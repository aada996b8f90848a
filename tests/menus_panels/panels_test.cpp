// Message boxes, the star map's temperature, the surface map's marker names,
// the data menu's clock and the gameplay options' experience rewards, as the
// game shows them with the options on or off.

#include "MenusFixture.h"

#include "KWinControl.h"
#include "WinServices.h"

#include "fixes/menus/FixSurfaceMapMenuMapMarkerNames.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace travel = game::travel;
namespace world = game::world;
using ktest::MenusFixture;

using Panels = MenusFixture;

// ---- message boxes ----

TEST_F(Panels, MessageBoxesKeepTheTranslucentFlagWithTheirOwn) {
    // The expected value is the argument with bit 0x20000 added: 0x1 becomes 0x20001, while
    // 0x20004 already has that bit and comes back unchanged.
    Load({{"bAcrylicMessageBoxMenu", "1"}});
    EXPECT_EQ(travel::ShowMessageBox(0x1), 0x20001u);
    EXPECT_EQ(travel::ShowMessageBox(0x20004), 0x20004u);
    EXPECT_GT(Count("complete | menu ["), 0);
    // 131073 is 0x20001 in decimal, so the log has to carry the flags after the change and not the
    // 0x1 that was passed in.
    EXPECT_GT(Count("] | flags [131073]"), 0);
}

TEST_F(Panels, AMessageBoxWithoutAMenuReachesTheGameUntouched) {
    Load({{"bAcrylicMessageBoxMenu", "1"}});
    // With no menu the flags come back as 0x1, without the extra bit, and the single error line
    // shows that the null was noticed.
    EXPECT_EQ(travel::ShowMessageBoxWithoutMenu(0x1), 0x1u);
    EXPECT_EQ(Count("[error] [SetMessageBoxMenuFlags] menu is nullptr"), 1);
}

TEST_F(Panels, WithoutTheOptionMessageBoxesAreTheGames) {
    Load({});
    EXPECT_EQ(travel::ShowMessageBox(0x1), 0x1u);
}

TEST_F(Panels, TheMessageBoxOptionStillActsAfterAReloadTurnsItOff) {
    Load({{"bAcrylicMessageBoxMenu", "1"}});
    // The reload does not undo this option: the box still gets 0x20001, as set up at load. The
    // star map's option behaves the other way and does follow a reload.
    ChangeSettings({{"bAcrylicMessageBoxMenu", "0"}});
    ReloadSettings();
    EXPECT_EQ(travel::ShowMessageBox(0x1), 0x20001u);
}

// ---- the star map ----

class StarMap : public MenusFixture {
  protected:
    void LoadStarMap(std::map<std::string, std::string> changed = {}) {
        // emplace leaves an existing key alone, so a value the caller passes for this option wins
        // over the "1" given here.
        changed.emplace("bShowPlanetTemperatureInGalaxyStarMapMenu", "1");
        Load(changed);
        // frozen_ is null until this line has run. A PanelFor call before LoadStarMap would hand
        // over a null keyword even with withKeyword true.
        frozen_ = world::CreateKeyword(0x00F30001, "Frozen");
    }
    std::string PanelFor(float temperature, bool withKeyword = true, std::uint8_t type = travel::kPlanetFormType) {
        // A fresh form ID for each call keeps the panels of one test on separate planets, so text
        // carried from one panel to the next cannot come from a reused planet.
        const std::uint32_t id = nextPlanet_++;
        auto* planet = travel::CreatePlanet(id, temperature);
        planet->formType = type;
        travel::SetTemperatureKeyword(id, withKeyword ? frozen_ : nullptr);
        return travel::ShowPlanetPanel(id);
    }
    RE::BGSKeyword* frozen_ = nullptr;
    std::uint32_t nextPlanet_ = 0x00F30100;
};

// asFloat and withWord are the "0" or "1" written to the two print options. name becomes the end
// of the test's name, so it has to be unique and made of letters, digits or underscores.
struct TemperatureText {
    const char* name;
    const char* asFloat;
    const char* withWord;
    const char* text;
};

class Temperature : public StarMap, public testing::WithParamInterface<TemperatureText> {};

TEST_P(Temperature, ShowsThePlanetsDegrees) {
    const auto& c = GetParam();
    LoadStarMap({{"bShowPlanetTemperatureInGalaxyStarMapMenuPrintTempAsFloat", c.asFloat},
                 {"bShowPlanetTemperatureInGalaxyStarMapMenuPrintVanillaTempDescriptor", c.withWord}});
    // For -12.5 the whole form is -12: cutting off the fraction gives that, and so does rounding a
    // half to even, but rounding down would give -13 and fail.
    EXPECT_EQ(PanelFor(-12.5f), c.text);
}

INSTANTIATE_TEST_SUITE_P(Forms, Temperature,
                         testing::Values(TemperatureText{"Whole", "0", "0", "-12 C"},
                                         TemperatureText{"TwoDecimals", "1", "0", "-12.50 C"},
                                         TemperatureText{"AfterTheWord", "1", "1", "Frozen (-12.50 C)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StarMap, PanelsTheFixCannotTellKeepTheGamesText) {
    LoadStarMap();
    // The word comes from the planet's keyword, so a planet with none reads "Unknown" here, while
    // the checks below, which have the keyword, read "Frozen".
    EXPECT_EQ(PanelFor(-12.5f, false), "Unknown") << "no keyword";
    EXPECT_EQ(PanelFor(-12.5f, true, 0x49), "Frozen") << "not a planet";
    // FLT_MIN is the smallest normal positive float, not the lowest value. It marks a planet
    // without a temperature, so it must not be shown as 0 C.
    EXPECT_EQ(PanelFor(FLT_MIN), "Frozen");
    EXPECT_EQ(PanelFor(std::numeric_limits<float>::quiet_NaN()), "Frozen");
    EXPECT_EQ(PanelFor(std::numeric_limits<float>::infinity()), "Frozen");
    // 1e30 is finite but far beyond any integer type the whole form could convert to, so the
    // game's word stays. With decimals switched on the same value is printed.
    EXPECT_EQ(PanelFor(1e30f), "Frozen");
    EXPECT_EQ(PanelFor(25.0f), "25 C") << "a planet after them is shown again";
}

// A panel right after one that showed degrees: the value that panel's lookup
// left behind must not be shown for a planet whose own lookup found none.
struct AfterATemperature {
    const char* name;
    float temperature;
    bool withKeyword;
    std::uint8_t type;
    const char* text;
};

class SecondPanel : public StarMap, public testing::WithParamInterface<AfterATemperature> {};

TEST_P(SecondPanel, ShowsTheGamesTextForAPlanetWithoutDegrees) {
    const auto& c = GetParam();
    LoadStarMap();
    // The second panel proves something only if the first one really showed degrees, so the test
    // stops here when it did not.
    ASSERT_EQ(PanelFor(-12.5f), "-12 C");
    // Two of the cases give the second planet 30 degrees, so a leftover "-12 C" and a wrongly
    // shown "30 C" would both differ from the expected word.
    EXPECT_EQ(PanelFor(c.temperature, c.withKeyword, c.type), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SecondPanel,
    testing::Values(AfterATemperature{"NoKeyword", 30.0f, false, travel::kPlanetFormType, "Unknown"},
                    AfterATemperature{"NotAPlanet", 30.0f, true, 0x49, "Frozen"},
                    AfterATemperature{"NoTemperature", FLT_MIN, true, travel::kPlanetFormType, "Frozen"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StarMap, ABeyondWholeNumberTemperatureStillShowsAsDecimals) {
    LoadStarMap({{"bShowPlanetTemperatureInGalaxyStarMapMenuPrintTempAsFloat", "1"}});
    // The float nearest to 1e30 is exactly 1000000015047466219876688855040, and fixed notation
    // writes all of its digits. No integer conversion takes place, so the size is no obstacle.
    EXPECT_EQ(PanelFor(1e30f), "1000000015047466219876688855040.00 C");
}

TEST_F(StarMap, AReloadThatTurnsTheOptionOffGivesTheGamesText) {
    LoadStarMap();
    ChangeSettings({{"bShowPlanetTemperatureInGalaxyStarMapMenu", "0"}});
    // The option is on at load and off by the time the panel is shown, so the code has to go by
    // the value after the reload.
    ReloadSettings();
    EXPECT_EQ(PanelFor(-12.5f), "Frozen");
}

// ---- surface-map marker names ----

class MarkerNames : public MenusFixture {
  protected:
    // These arguments tell the two states of the patch apart: the answer is false with the game's
    // own bytes and true with the patch in. With false as the second argument it stays false even
    // when patched.
    std::optional<bool> KnownNamedShown() const { return travel::MarkerNameShown(true, true); }
};

TEST_F(MarkerNames, AppliedAtTheFirstLoadAndOnlyOnce) {
    Load({{"bFixSurfaceMapMenuMapMarkerNames", "1"}});
    // Loading the settings alone changes nothing; the bytes are patched when the game-loaded event
    // arrives.
    EXPECT_EQ(KnownNamedShown(), std::optional<bool>(false)) << "the game's own test";
    travel::SendGameLoaded();
    EXPECT_EQ(KnownNamedShown(), std::optional<bool>(true));
    EXPECT_EQ(travel::MarkerNameShown(true, false), std::optional<bool>(false));
    // The second event finds the wanted state equal to the recorded one and leaves early, which is
    // why "applied" is still counted once.
    travel::SendGameLoaded();
    EXPECT_EQ(Count("complete | applied"), 1);
    EXPECT_EQ(Count("exiting | bApply == bPreviouslyApplied"), 1);
}

TEST_F(MarkerNames, RevertedWhenAReloadAtGameLoadTurnsItOff) {
    // With bDebugReloadINIOnLoadGameEvent on, the game-loaded event rereads the settings itself,
    // so the change below takes hold without a ReloadSettings call.
    Load({{"bFixSurfaceMapMenuMapMarkerNames", "1"}, {"bDebugReloadINIOnLoadGameEvent", "1"}});
    travel::SendGameLoaded();
    ASSERT_EQ(KnownNamedShown(), std::optional<bool>(true));
    ChangeSettings({{"bFixSurfaceMapMenuMapMarkerNames", "0"}, {"bDebugReloadINIOnLoadGameEvent", "1"}});
    travel::SendGameLoaded();
    EXPECT_EQ(KnownNamedShown(), std::optional<bool>(false));
    // Reading the four bytes back shows that the site was restored in full, which the behaviour
    // check above could not prove alone.
    EXPECT_EQ(game::ReadImage(game::Address(143161, 0xD1), 4), (std::vector<std::uint8_t>{0x84, 0xC0, 0x75, 0x0B}));
}

TEST_F(MarkerNames, BytesOfNeitherFormAreLeftAlone) {
    Load({{"bFixSurfaceMapMenuMapMarkerNames", "1"}});
    auto* site = reinterpret_cast<std::uint8_t*>(game::Address(143161, 0xD1));
    DWORD old = 0;
    // Code pages are normally not writable, so the protection is opened for this one write and put
    // back before the patch looks at the site.
    ASSERT_TRUE(VirtualProtect(site, 4, PAGE_EXECUTE_READWRITE, &old));
    // One differing byte is enough for the site to match neither the game's form nor the patched
    // one.
    site[1] = 0xC9;
    VirtualProtect(site, 4, old, &old);
    travel::SendGameLoaded();
    EXPECT_EQ(site[1], 0xC9);
    EXPECT_EQ(Count("exiting | already applied"), 1);
    travel::SendGameLoaded();
    EXPECT_EQ(Count("exiting | bApply == bPreviouslyApplied"), 1) << "the wanted state is recorded all the same";
}

using MarkerNamesDeathTest = MarkerNames;

TEST_F(MarkerNamesDeathTest, AFailedWriteEndsTheGameAfterTheBox) {
    // EXPECT_EXIT runs its block in a child process and matches the text against what that process
    // writes to stderr. The echo, the load and the forced failure therefore all sit inside the
    // block, with the echo switched on before anything can fail.
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            Load({{"bFixSurfaceMapMenuMapMarkerNames", "1"}});
            kwin::FailVirtualProtectAt(reinterpret_cast<void*>(game::Address(143161, 0xD1)));
            travel::SendGameLoaded();
        },
        testing::ExitedWithCode(0), "FixSurfaceMapMenuMapMarkerNames::ApplyPatch: WriteBytes error");
}

// ---- experience rewards ----

class Rewards : public MenusFixture {
  protected:
    void BuildOptions() {
        // One positive, one negative and one zero reward let a single option show what each
        // setting touches. 0.25 and -0.5 are exact in binary, so whole vectors can be compared
        // with ==.
        mixed_ = travel::CreateGameplayOption(0x00F40001, {{"Combat", 0.25f}, {"Quests", -0.5f}, {"Crafting", 0.0f}});
        empty_ = travel::CreateGameplayOption(0x00F40002, {});
        travel::SetGameplayOptions({mixed_, empty_});
    }
    RE::BGSGameplayOption* mixed_ = nullptr;
    RE::BGSGameplayOption* empty_ = nullptr;
};

struct RewardCase {
    const char* name;
    const char* bonus;
    const char* penalty;
    // The values left in mixed_, in the order Combat, Quests, Crafting. The bonus setting zeroes
    // what is above zero and the penalty setting what is below, so BonusOnly turns 0.25, -0.5, 0
    // into 0, -0.5, 0.
    std::vector<float> after;
};

class RewardOption : public Rewards, public testing::WithParamInterface<RewardCase> {};

TEST_P(RewardOption, ZeroesTheChosenRewardsAtGameLoadAndAgainChangesNothing) {
    const auto& c = GetParam();
    Load(
        {{"bGameplayOptionDisableXPModifiersBonus", c.bonus}, {"bGameplayOptionDisableXPModifiersPenalty", c.penalty}});
    // The options must exist before the game-loaded event, because that event is what zeroes them.
    BuildOptions();
    travel::SendGameLoaded();
    EXPECT_EQ(travel::RewardValues(mixed_), c.after);
    // A reward zeroed twice looks the same as one zeroed once, so the log lines are counted before
    // the pause menu closes and compared afterwards.
    const int disabled = Count("Disabling Reward");
    game::ui::Open("PauseMenu");
    game::ui::Close("PauseMenu");
    EXPECT_EQ(travel::RewardValues(mixed_), c.after);
    EXPECT_EQ(Count("Disabling Reward"), disabled) << "a second run finds nothing more to zero";
}

INSTANTIATE_TEST_SUITE_P(Settings, RewardOption,
                         testing::Values(RewardCase{"BonusOnly", "1", "0", {0.0f, -0.5f, 0.0f}},
                                         RewardCase{"PenaltyOnly", "0", "1", {0.25f, 0.0f, 0.0f}},
                                         RewardCase{"Both", "1", "1", {0.0f, 0.0f, 0.0f}},
                                         RewardCase{"Neither", "0", "0", {0.25f, -0.5f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rewards, ThePauseMenuClosingAppliesTheOptionToRewardsAddedSince) {
    Load({{"bGameplayOptionDisableXPModifiersBonus", "1"}});
    // The event is sent before the options exist, so it cannot have touched them. Whatever is zero
    // at the end was zeroed when the pause menu closed.
    travel::SendGameLoaded();
    BuildOptions();
    game::ui::Open("PauseMenu");
    game::ui::Close("PauseMenu");
    EXPECT_EQ(travel::RewardValues(mixed_), (std::vector<float>{0.0f, -0.5f, 0.0f}));
    EXPECT_GT(Count("Skipping GameplayOption"), 0);
}

// ---- the data menu's clock ----

TEST_F(Panels, TheDateOptionTakesTheGamesClockFillAwayAndPutsNothingThere) {
    Load({{"bDataMenuShowGameDateAndPlanetTimescale", "1"}});
    EXPECT_EQ(travel::OpenDataMenu(), "");
}

TEST_F(Panels, WithoutTheDateOptionTheDataMenuHasTheGamesClock) {
    Load({});
    // This shows that the game fills the clock by itself, so its absence in the test above is down
    // to the option.
    EXPECT_EQ(travel::OpenDataMenu(), "12:00");
}

} // namespace
