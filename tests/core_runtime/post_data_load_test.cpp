// The work done when the game's data has loaded: its order and lines, the
// sinks it registers on the game's sources, the game values it changes, and
// its three ways of ending the game.

#include "RuntimeFixture.h"

#include "Events.h"
#include "FormMap.h"
#include "Forms.h"
#include "Ui.h"

#include "RE/Setting.h"
#include "WinServices.h"
#include "core/RuntimeGuard.h"
#include "fixes/companions/CompanionDrawSheatheWeaponAfterPlayer.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace {

using ktest::Runtime;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

// The form whose wetness the fix clears; the ending test removes this same form to make the
// plugin's lookup fail.
constexpr std::uint32_t kWeatherForm = 0x0005B85F;
// Compared whole with a box's caption and used as the start of the echoed box text, so a change to
// the plugin's title or version must be made here too.
constexpr const char* kCaption = "Korrelind - SFSE Plugin by Tobrenwald v8.5";

// Gives a live reference to the eight bytes at offset 0x48 of the form, so a test can read them
// before and after the load. The form must still be present: call it only while kWeatherForm has
// not been removed.
std::uint64_t& Wetness() {
    return *reinterpret_cast<std::uint64_t*>(reinterpret_cast<std::uint8_t*>(game::forms::Find(kWeatherForm)) + 0x48);
}

// The value is read through i or f, and the caller must pick the member that fits the setting:
// 876881 is used as an integer here, the other three ids as floats.
RE::Setting* GameSetting(std::uint64_t id) {
    return game::At<RE::Setting>(id);
}

// The sinks beside the game's own.
std::size_t SinksOn(std::uint64_t getterId) {
    // A count rather than a yes or no, so a sink registered twice shows as 2.
    return game::events::OtherSinks(game::events::Source(getterId)).size();
}

// The menu source is reached through the interface object instead of a getter id, so it needs its
// own count.
std::size_t MenuSinks() {
    return game::events::OtherSinks(game::ui::Interface()->GetMenuOpenCloseSource()).size();
}

// The lines of the sinks registered in every session, in their order.
std::vector<std::string> SinkLines(bool withSaveLoad) {
    std::vector<std::string> lines;
    // The order of this list is the order the log must show. SaveLoad is a placeholder for the one
    // optional line among them: 14 lines come out with it, 13 without.
    for (const char* event :
         {"TESLoadGameEvent", "MenuOpenCloseEvent", "PlayerSetWeaponStateEvent", "TESEquipEvent",
          "BGSLocationLoadedEvent", "TESActivateEvent", "HomeShipSetEvent", "PlayerModifiedShipEvent",
          "ShipEditor_OnExitConfirmSaveAndExit", "TESCellFullyLoadedEvent", "SaveLoad", "ReferenceSet3d",
          "ActorHeadAttachedEvent", "GravJumpEvent"}) {
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        if (std::string(event) == "SaveLoad") {
            if (withSaveLoad) {
                lines.emplace_back("[info] registered for TESCellFullyLoadedEvent (for Mod Index Feedback feature)");
            }
            // Outside the inner if, so the placeholder never becomes a line of its own, even when
            // the optional sink is off.
            continue;
        }
        lines.push_back(std::string("[info] registered for ") + event);
    }
    return lines;
}

std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class PostDataLoad : public Runtime {
  protected:
    // The post-data-load lines (the takeover's among them), in the order written.
    std::vector<std::string> WorkLines() const {
        std::vector<std::string> lines;
        for (const auto& m : LogMessages()) {
            const std::string marker = "] [HandleOnPostDataLoad] ";
            if (const auto at = m.find(marker); at != std::string::npos) {
                // Cuts the function's name out and keeps the level: at is the bracket closing the
                // level, so "[info] [HandleOnPostDataLoad] kPostDataLoad" becomes "[info]
                // kPostDataLoad".
                lines.push_back(m.substr(0, at + 1) + " " + m.substr(at + marker.size()));
            }
        }
        return lines;
    }
};

TEST_F(PostDataLoad, EveryStepInOrderWithItsLinesWhenEverythingIsOn) {
    Load({{"bDisableWetness", "1"},
          {"bFixPhotoModeFacialExpression", "1"},
          {"bFixCompanionTeleportInPlayerView", "1"},
          {"bModIndexFeedbackMainMenu", "1"},
          {"bModIndexFeedbackOnGameDataLoad", "1"},
          {"bDisableLODSwap", "1"},
          {"bFixFootIK", "1"},
          {"fFootIKFixMaxDistance", "10"},
          {"bFixSetScalePlayer", "1"},
          {"bFixDuplicateAllItems", "1"},
          {"bAddCommandSetTempRef", "1"},
          {"bAddCommandRemoveAllBoundAliasScriptObjects", "1"}});
    // The game has given out the mod indexes 0 to 42.
    game::formmap::SetModIndexCounter(43);
    DataLoaded();
    // The whole list is compared, so a line that is missing, extra or out of place fails the test.
    const auto expected = Joined({
        {"[info] kPostDataLoad"},
        SinkLines(true),
        {"[info] registered for PhotoMode_RefineSetting", "[info] registered for PhotoMode_StepperChanged",
         "[info] patched Console DuplicateAllItems", "[info] registered Console SetTemporaryReference",
         "[info] registered Console RemoveAllBoundAliasScriptObjects", "[info] patched WeatherRain DFOB",
         "[info] registered for TESPlayerFollowerWarpEvent", "[info] applied DisableLODSwap feature",
         "[info] patched BoneLOD dist for FootIK fix", "[info] patched FootIK dist for FootIK fix",
         "[info] installation complete"},
    });
    EXPECT_EQ(WorkLines(), expected);
    EXPECT_TRUE(bGameDataLoaded);

    // Every source got its one sink, the follower warp's and the menus' too.
    for (const auto id : game::events::kSourceGetterIds) {
        EXPECT_EQ(SinksOn(id), 1u) << id;
    }
    EXPECT_EQ(MenuSinks(), 1u);

    // Exactly one box, from the mod index feedback: the counter holds the next index to give out,
    // so 43 is shown as 42.
    const auto boxes = kwin::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kCaption);
    EXPECT_EQ(boxes[0].text, "Mod Index Feedback | Highest Mod Index [42]");
}

TEST_F(PostDataLoad, OptionalStepsOffLeaveTheirSinksAndValuesAndSayWhatTheySkipped) {
    Load();
    const std::uint64_t wetness = Wetness();
    // None of these values is one the steps would write. The two distances lie far below the 100
    // and 109 that the foot fix raises them to, so a step that ran by mistake would show.
    GameSetting(876881)->value.i = 3;
    GameSetting(876500)->value.f = 0.25F;
    GameSetting(865598)->value.f = 4.0F;
    GameSetting(865616)->value.f = 5.0F;
    DataLoaded();
    // Not every skipped step speaks: the follower warp, the LOD swap and the console commands
    // leave no line, and the foot fix leaves one line for both of its distances.
    const auto expected = Joined({
        {"[info] kPostDataLoad"},
        SinkLines(false),
        {"[warning] skipped registering for PhotoMode_RefineSetting",
         "[warning] skipped registering for PhotoMode_StepperChanged",
         "[info] skipped patching Wetness vars for DisableWetness.",
         "[warning] skipped patching BoneLOD dist for FootIK fix", "[info] installation complete"},
    });
    EXPECT_EQ(WorkLines(), expected);
    for (const std::uint64_t id : {129747ULL, 1536789ULL, 139739ULL, 107186ULL}) {
        EXPECT_EQ(SinksOn(id), 0u) << id;
    }
    // This source gets its sink with no setting on, so the zeros above do not come from a load
    // that registered nothing.
    EXPECT_EQ(SinksOn(34458), 1u);
    EXPECT_EQ(Wetness(), wetness);
    EXPECT_EQ(GameSetting(876881)->value.i, 3);
    EXPECT_EQ(GameSetting(876500)->value.f, 0.25F);
    EXPECT_EQ(GameSetting(865598)->value.f, 4.0F);
    EXPECT_EQ(GameSetting(865616)->value.f, 5.0F);
    EXPECT_TRUE(kwin::MessageBoxes().empty());
}

TEST_F(PostDataLoad, EitherMenuSwitchOfTheModIndexFeedbackRegistersTheSaveLoadSink) {
    // Only the pause menu's switch is on here; the main menu's is covered by the test with
    // everything on.
    Load({{"bModIndexFeedbackPauseMenu", "1"}});
    DataLoaded();
    EXPECT_EQ(SinksOn(129747), 1u);
    EXPECT_TRUE(LogHas("[info] [HandleOnPostDataLoad] registered for TESCellFullyLoadedEvent (for Mod Index Feedback "
                       "feature)"));
}

TEST_F(PostDataLoad, MessagesOfOtherTypesDoNothing) {
    Load();
    for (const std::uint32_t type : {0U, 1U, 3U, 4U, 0xFFFFFFFFU}) {
        host::SendMessage(type);
    }
    EXPECT_FALSE(bGameDataLoaded);
    EXPECT_EQ(game::Calls(RE::kAddEventSinkId), 0);
    EXPECT_TRUE(LinesOf("HandleOnPostDataLoad").empty());
    // The right message still works afterwards, so the silence before it came from the message
    // types and not from a listener that was never there.
    DataLoaded();
    EXPECT_TRUE(bGameDataLoaded);
}

TEST_F(PostDataLoad, WetnessOfTheRainIsSwitchedOff) {
    Load({{"bDisableWetness", "1"}});
    // Without a value other than zero to start from, the zero after the load would prove nothing.
    ASSERT_NE(Wetness(), 0u);
    DataLoaded();
    EXPECT_EQ(Wetness(), 0u);
}

TEST_F(PostDataLoad, LevelOfDetailSwapIsSwitchedOffAndAlwaysReported) {
    Load({{"bDisableLODSwap", "1"}});
    GameSetting(876881)->value.i = 2;
    GameSetting(876500)->value.f = 0.5F;
    DataLoaded();
    EXPECT_EQ(GameSetting(876881)->value.i, 0);
    EXPECT_EQ(GameSetting(876500)->value.f, 1.0F);
    EXPECT_TRUE(LogHas("[info] [HandleOnPostDataLoad] applied DisableLODSwap feature"));
}

// One pair of starting distances with the values and log lines expected after a load with a
// maximum distance of 10. The two distances are judged apart, so one can be patched while the
// other is left.
struct FootCase {
    const char* name;
    float bone;
    float foot;
    float boneAfter;
    float footAfter;
    bool bonePatched;
    bool footPatched;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const FootCase& c, std::ostream* os) {
    *os << c.name;
}

class FootDistances : public PostDataLoad, public ::testing::WithParamInterface<FootCase> {};

// A distance below its limit is raised to it, and one at or above it stays: 50 becomes 100, which
// is 10 squared, while 150 is kept. The foot distance has a limit of its own, 109.
TEST_P(FootDistances, RaiseTheGamesDistancesToTheFixsSquareOnly) {
    const auto& c = GetParam();
    Load({{"bFixFootIK", "1"}, {"fFootIKFixMaxDistance", "10"}});
    GameSetting(865598)->value.f = c.bone;
    GameSetting(865616)->value.f = c.foot;
    DataLoaded();
    EXPECT_EQ(GameSetting(865598)->value.f, c.boneAfter);
    // NaN is not equal to itself, so EXPECT_EQ would fail even when the value was left alone.
    if (std::isnan(c.footAfter)) {
        EXPECT_TRUE(std::isnan(GameSetting(865616)->value.f));
    } else {
        EXPECT_EQ(GameSetting(865616)->value.f, c.footAfter);
    }
    // Each pair of checks demands one line and forbids the other, so a distance is reported as
    // patched or as not needing it, never both.
    EXPECT_EQ(LogHas("[info] [HandleOnPostDataLoad] patched BoneLOD dist for FootIK fix"), c.bonePatched);
    EXPECT_EQ(LogHas("[warning] [HandleOnPostDataLoad] BoneLOD dist didn't need to be patched for FootIK fix"),
              !c.bonePatched);
    EXPECT_EQ(LogHas("[info] [HandleOnPostDataLoad] patched FootIK dist for FootIK fix"), c.footPatched);
    EXPECT_EQ(LogHas("[warning] [HandleOnPostDataLoad] FootIK dist didn't need to be patched for FootIK fix"),
              !c.footPatched);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// NaN is treated differently by the two distances: as a bone distance it is replaced by 100, as a
// foot distance it stays and is reported as not needing a patch. The value 108.5 lies between the
// two limits, so it tells the foot's 109 from the bone's 100.
INSTANTIATE_TEST_SUITE_P(Cases, FootDistances,
                         ::testing::Values(FootCase{"BothBelow", 50.0F, 60.0F, 100.0F, 109.0F, true, true},
                                           FootCase{"BothAbove", 150.0F, 200.0F, 150.0F, 200.0F, false, false},
                                           FootCase{"Exactly", 100.0F, 109.0F, 100.0F, 109.0F, false, false},
                                           FootCase{"BoneNotANumber", kNaN, 300.0F, 100.0F, 300.0F, true, false},
                                           FootCase{"FootNotANumberIsLeftAlone", 150.0F, kNaN, 150.0F, kNaN, false,
                                                    false},
                                           FootCase{"FootOnlyBelow", 120.0F, 108.5F, 120.0F, 109.0F, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostDataLoad, DialogueMenuCloseTimeStartsAtDataLoad) {
    Load();
    game::AdvanceMs(1234);
    // The exact match below relies on the simulated clock standing still between this read and the
    // load.
    const auto before = WinServices::SteadyNow();
    DataLoaded();
    EXPECT_EQ(DialogueMenuCloseTime, before);
}

TEST_F(PostDataLoad, MissingCachedObjectShowsTheBoxAndEndsTheGame) {
    Load();
    // The block runs in a child process, so the exit and the removed form do not touch the test's
    // own process. The matcher sees only the child's stderr, which is why the box has to be
    // echoed.
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            game::forms::Remove(0x0029FE18);
            DataLoaded();
        },
        ExitedWithCode(0),
        HasSubstr(std::string("[message box] ") + kCaption +
                  ": couldn't load variable [CantMoveClutterToCargoKeyword], shutting down"));
    EXPECT_TRUE(
        LogHas("[error] [HandleOnPostDataLoad] couldn't load variable [CantMoveClutterToCargoKeyword], shutting down"));
    // The cached objects are checked before the first sink is registered, so a missing one leaves
    // no registration line.
    EXPECT_FALSE(LogHas("[info] [HandleOnPostDataLoad] registered for TESLoadGameEvent"));
}

TEST_F(PostDataLoad, MissingWetnessFormEndsTheGameWithoutABox) {
    // The follower warp fix is on so that its missing line below means something: its sink comes
    // after the weather patch, and the game must end before reaching it.
    Load({{"bDisableWetness", "1"}, {"bFixCompanionTeleportInPlayerView", "1"}});
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            game::forms::Remove(kWeatherForm);
            DataLoaded();
        },
        ExitedWithCode(0), Not(HasSubstr("[message box]")));
    EXPECT_TRUE(LogHas("[error] [HandleOnPostDataLoad] WeatherDFOB is nullptr and DisableWetness is active, shutting "
                       "down"));
    EXPECT_FALSE(LogHas("[info] [HandleOnPostDataLoad] registered for TESPlayerFollowerWarpEvent"));
    EXPECT_FALSE(LogHas("[info] [HandleOnPostDataLoad] installation complete"));
}

} // namespace
