// The fade options as the player meets them: the game's fades, its fader
// menu and its loading screen, after a grav jump of the home ship or not.

#include "MenusFixture.h"

#include "ActorState.h"
#include "InstallSites.h"

#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace travel = game::travel;
namespace menus = game::menus;
using ktest::MenusFixture;

// The values of Gradient, BlackRect and Spinner as the movie's text. LoadingMenuClips is compared
// with the whole list, so one clip left in the wrong state fails the check.
const std::vector<std::string> kShown = {"1", "1", "1"};
const std::vector<std::string> kHidden = {"0", "0", "0"};

// The tests lean on the defaults of FadeRequest here: a fade that is black unless a jump turns it
// white, and not a quick one, so the fader may blur.
travel::FadeRequest BlackFadeOut() {
    return {};
}

class Fades : public MenusFixture {
  protected:
    // emplace leaves a key that is already there alone, so a test that passes its own value for
    // bLoadingScreenOptions keeps it. The ship is built after the load, and homeShip_ is ready
    // once this returns.
    void LoadOptions(std::map<std::string, std::string> changed = {}, bool dataLoaded = true) {
        changed.emplace("bLoadingScreenOptions", "1");
        Load(changed, dataLoaded);
        BuildHomeShip();
    }
    // A whole fade as the game plays it: the request, then the fader menu.
    std::vector<travel::FaderFrame> FadeWith(const std::vector<travel::FadeValue>& values,
                                             travel::FadeRequest request = BlackFadeOut()) {
        // The request has to come first, because what it asks for decides how the fader's updates
        // behave. PlayFader also closes the menu, so a blur must be read from the returned frames
        // and not from the world afterwards.
        travel::RequestFade(request);
        return travel::PlayFader(values);
    }
    // Looks at the latest fade alone, so at least one must have been requested before the call.
    bool LastFadeWhite() const { return travel::Fades().back().white(); }
};

// ---- the grav jump ----

TEST_F(Fades, AfterTheHomeShipsJumpTheNextBlackFadeIsWhiteAndTheLoadingScreenShowsNoClips) {
    LoadOptions();
    travel::SendGravJump(homeShip_, 1);
    // The jump has to be known before the fade is requested. The same black request is sent
    // through two of the game's callers, and both must come out white.
    travel::RequestFade(BlackFadeOut(), travel::kFadeNativeId);
    EXPECT_TRUE(LastFadeWhite());
    travel::RequestFade(BlackFadeOut(), travel::kTravelFadeId);
    EXPECT_TRUE(LastFadeWhite());
    travel::OpenLoadingMenu();
    EXPECT_EQ(travel::LoadingMenuClips(), kHidden);
    // The line reports the three values after the change, which is why they are all zero.
    EXPECT_TRUE(LogHas("[info] [HandleLoadingMenuOpenClose] disabled Gradient, BlackRect and Spinner ? (0.000000) "
                       "(0.000000) (0.000000)"));
    travel::CloseLoadingMenu();
    EXPECT_EQ(travel::LoadingMenuClips(), kHidden) << "a closing loading menu changes nothing";

    // The jump's fader menu closes: the fades are the game's again.
    travel::PlayFader({menus::Number(1.0)});
    // An identical request is black again, so it was the closing of the fader, not the loading
    // screen's, that ended the jump.
    travel::RequestFade(BlackFadeOut());
    EXPECT_FALSE(LastFadeWhite());
    EXPECT_EQ(Count("Grav Jump fader menu closed"), 1);
}

// One jump event with the state of the player around it. The event that does work has state 1, the
// home ship, the player seated and the seat test saying yes.
struct JumpCase {
    const char* name;
    std::int32_t state;
    int ship; // 0: the home ship, 1: another ship, 2: none
    bool seated;
    bool seatTest;
};

class JumpThatChangesNothing : public Fades, public testing::WithParamInterface<JumpCase> {};

// With the acrylic option on, a loading screen without a jump puts the clips back by itself.
// Turning it off here means that clips still shown were never hidden, rather than hidden and
// restored.
TEST_P(JumpThatChangesNothing, LeavesTheFadeBlackAndTheClipsShown) {
    const JumpCase& c = GetParam();
    LoadOptions({{"bLoadingScreenOptionsAcrylicFaderMenu", "0"}});
    // LoadOptions has already built a ship; this builds it again with the case's seating, so it
    // must run before homeShip_ is read for the event.
    BuildHomeShip(c.seated);
    travel::SetPlayerSeatTest(c.seatTest);
    auto* other = game::world::CreateReference(0x00F10010, nullptr);
    RE::TESObjectREFR* ship = c.ship == 0 ? homeShip_ : c.ship == 1 ? other : nullptr;
    travel::SendGravJump(ship, c.state);
    travel::RequestFade(BlackFadeOut());
    EXPECT_FALSE(LastFadeWhite());
    travel::OpenLoadingMenu();
    EXPECT_EQ(travel::LoadingMenuClips(), kShown);
}

// Each case differs from the working event in exactly one value, so a failure names the condition
// that was not checked. StateZero and StateTwo lie on either side of the state 1 that starts a
// jump.
INSTANTIATE_TEST_SUITE_P(Jumps, JumpThatChangesNothing,
                         testing::Values(JumpCase{"StateZero", 0, 0, true, true},
                                         JumpCase{"StateTwo", 2, 0, true, true},
                                         JumpCase{"AnotherShip", 1, 1, true, true},
                                         JumpCase{"NoShip", 1, 2, true, true},
                                         JumpCase{"PlayerNotInThePilotSeat", 1, 0, false, true},
                                         JumpCase{"PlayerTestSaysNo", 1, 0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No fader closes between the two events, so the first jump is still running when the second
// arrives, and the start is logged once.
TEST_F(Fades, ASecondJumpEventStartsNothingNew) {
    LoadOptions();
    travel::SendGravJump(homeShip_, 1);
    travel::SendGravJump(homeShip_, 1);
    EXPECT_EQ(Count("Grav Jump anim started"), 1);
}

TEST_F(Fades, WithoutAJumpTheLoadingScreenGetsItsClipsBackForAnUnarmedPlayer) {
    LoadOptions();
    // A jump's loading screen hid the clips; the movie keeps them hidden.
    travel::SendGravJump(homeShip_, 1);
    travel::OpenLoadingMenu();
    travel::CloseLoadingMenu();
    // Playing the fader to its close ends the jump. Without this step the next loading screen
    // would still belong to the jump and hide the clips again.
    travel::PlayFader({menus::Number(1.0)});
    // Guards the check below: if the clips were not hidden at this point, finding them shown would
    // prove nothing.
    ASSERT_EQ(travel::LoadingMenuClips(), kHidden);

    travel::OpenLoadingMenu();
    EXPECT_EQ(travel::LoadingMenuClips(), kShown);
    EXPECT_TRUE(
        LogHas("[info] [HandleLoadingMenuOpenClose] exiting, failsafe enabling Gradient, BlackRect and Spinner"));
}

// The same steps as the test before, with only the acrylic option changed. The jump still hides
// the clips, but the loading screen after it does not restore them.
TEST_F(Fades, WithoutTheAcrylicOptionTheClipsStayAsTheLastJumpLeftThem) {
    LoadOptions({{"bLoadingScreenOptionsAcrylicFaderMenu", "0"}});
    travel::SendGravJump(homeShip_, 1);
    travel::OpenLoadingMenu();
    travel::CloseLoadingMenu();
    travel::PlayFader({menus::Number(1.0)});
    travel::OpenLoadingMenu();
    EXPECT_EQ(travel::LoadingMenuClips(), kHidden);
}

// ---- quick fades ----

TEST_F(Fades, AQuickFadeShowsTheFaderAndBlursNothingUntilAFadeWithADurationEndsIt) {
    // A quick fade here is one that stays faded and has a duration of zero. The fader is shown at
    // full alpha as soon as it starts, and an update to 0.5 brings no blur.
    LoadOptions();
    travel::FadeRequest quick;
    quick.stayFaded = true;
    quick.duration = 0.0f;
    travel::RequestFade(quick);
    travel::OpenFader();
    travel::StartFader();
    EXPECT_EQ(menus::GetVariable("FaderMenu", "root1.Menu_mc.alpha")->number, 1.0);
    const auto frame = travel::UpdateFader(menus::Number(0.5));
    EXPECT_EQ(frame.blur, std::nullopt);
    EXPECT_EQ(frame.spinnerAlpha, "1") << "the spinner stays for a quick fade";
    travel::CloseFader();

    // Only the duration is set. At 0.5 the request is no longer quick, so the same fader value of
    // 0.5 that blurred nothing above now gives a blur of 0.5.
    travel::FadeRequest slow;
    slow.duration = 0.5f;
    const auto frames = FadeWith({menus::Number(0.5)}, slow);
    EXPECT_EQ(frames.at(0).blur, std::optional<float>(0.5f));
}

// The quick request is the one from the test before. Opening the scanner between the request and
// the fader is the difference, and the update to 0.5 then blurs.
TEST_F(Fades, OpeningTheHandScannerEndsAQuickFade) {
    LoadOptions();
    travel::FadeRequest quick;
    quick.stayFaded = true;
    quick.duration = 0.0f;
    travel::RequestFade(quick);
    game::ui::Open("MonocleMenu");
    game::ui::Close("MonocleMenu");
    travel::OpenFader();
    travel::StartFader();
    EXPECT_EQ(travel::UpdateFader(menus::Number(0.5)).blur, std::optional<float>(0.5f));
}

// ---- the blur over the fader's updates ----

struct BlurCase {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the table.
    const char* name;
    menus::Variable value;
    std::optional<float> blur; // after the update, from a blur of 0.5 before it
    std::string menuAlpha;
    const char* line;
};

class Blur : public Fades, public testing::WithParamInterface<BlurCase> {};

// The first update puts a known blur of 0.5 on, so that the second can be seen to replace it, keep
// it or take it off. A fresh fader could not tell a kept blur from one that was never set.
TEST_P(Blur, FollowsTheFadersOwnValue) {
    const BlurCase& c = GetParam();
    LoadOptions();
    travel::RequestFade(BlackFadeOut());
    travel::OpenFader();
    travel::StartFader();
    ASSERT_EQ(travel::UpdateFader(menus::Number(0.5)).blur, std::optional<float>(0.5f));
    const auto frame = travel::UpdateFader(c.value);
    EXPECT_EQ(frame.blur, c.blur);
    EXPECT_EQ(frame.spinnerAlpha, "0");
    EXPECT_EQ(frame.menuAlpha, c.menuAlpha);
    EXPECT_GT(Count(c.line), 0) << c.line;
}

// 0.25 replaces the blur and 0 removes it, while 1 is accepted and logged but leaves the blur at
// 0.5 and moves only the menu's alpha. A refused value changes neither: 1.5 is out of range, "abc"
// is reported as -1, and "-" and "." reach std::stof, which throws because they hold no digits.
INSTANTIATE_TEST_SUITE_P(
    Values, Blur,
    testing::Values(
        BlurCase{"Quarter", menus::Number(0.25), 0.25f, "0.25",
                 "[InvokeCallUpdateFade] updating Acrylic Effect blur | fIMODStrength [0.250000]"},
        BlurCase{"OneAsText", menus::String("1", false), 0.5f, "1",
                 "[InvokeCallUpdateFade] updating Acrylic Effect blur | fIMODStrength [1.000000]"},
        BlurCase{"ZeroAsText", menus::String("0", false), std::nullopt, "0",
                 "[InvokeCallUpdateFade] updating Acrylic Effect blur | fIMODStrength [0.000000]"},
        BlurCase{"AboveOne", menus::Number(1.5), 0.5f, "0.5",
                 "[error] [InvokeCallUpdateFade] cannot update Acrylic Effect blur | fIMODStrength is out of range "
                 "[1.500000]"},
        BlurCase{"NotANumber", menus::String("abc", false), 0.5f, "0.5",
                 "[error] [InvokeCallUpdateFade] cannot update Acrylic Effect blur | fIMODStrength is out of range "
                 "[-1.000000]"},
        BlurCase{"LoneMinus", menus::String("-", false), 0.5f, "0.5",
                 "[error] [InvokeCallUpdateFade] cannot update Acrylic Effect blur | std::stof exception at "
                 "sFadeValue [-]"},
        BlurCase{"LonePoint", menus::String(".", false), 0.5f, "0.5",
                 "[error] [InvokeCallUpdateFade] cannot update Acrylic Effect blur | std::stof exception at "
                 "sFadeValue [.]"}),
    [](const auto& info) { return std::string(info.param.name); });

// The gun state set for a player whose weapon state is 2, and whether the fade blurs then.
struct GunCase {
    const char* name;
    float gunState;
    bool blurred;
};

class GunState : public Fades, public testing::WithParamInterface<GunCase> {};

// The spinner is checked with the blur because the two go together: it is hidden when the fade
// blurs and stays when it does not.
TEST_P(GunState, DecidesTheBlurForADrawnWeapon) {
    const GunCase& c = GetParam();
    LoadOptions();
    game::actors::SetWeaponState(game::world::Player(), 2);
    travel::SetGunState(c.gunState);
    const auto frames = FadeWith({menus::Number(0.25)});
    EXPECT_EQ(frames.at(0).blur.has_value(), c.blurred);
    EXPECT_EQ(frames.at(0).spinnerAlpha, c.blurred ? "0" : "1");
}

// Only 1 and 2 blur; 0 and 3 are the neighbours on each side, so a range one too wide would fail.
INSTANTIATE_TEST_SUITE_P(States, GunState,
                         testing::Values(GunCase{"Zero", 0.0f, false}, GunCase{"One", 1.0f, true},
                                         GunCase{"Two", 2.0f, true}, GunCase{"Three", 3.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The spinner is read once before any update, since starting the fader must already hide it. The
// steps run up to 1.0, and none may put a blur on, unlike a fade without a jump.
TEST_F(Fades, AJumpsFaderHidesTheSpinnerAtEveryStepAndBlursNothing) {
    LoadOptions();
    travel::SendGravJump(homeShip_, 1);
    travel::RequestFade(BlackFadeOut());
    travel::OpenFader();
    travel::StartFader();
    EXPECT_EQ(menus::GetVariable("FaderMenu", "root1.Menu_mc.SpinnerIcon_mc.alpha")->number, 0.0);
    for (const double value : {0.25, 0.5, 1.0}) {
        const auto frame = travel::UpdateFader(menus::Number(value));
        EXPECT_EQ(frame.spinnerAlpha, "0");
        EXPECT_EQ(frame.blur, std::nullopt);
    }
    travel::CloseFader();
}

// The last frame carries 0.75, not the first value's 0.25, so the blur was on and following the
// fader right up to the close that removes it.
TEST_F(Fades, ClosingTheFaderTakesTheBlurOff) {
    LoadOptions();
    const auto frames = FadeWith({menus::Number(0.25), menus::Number(0.75)});
    EXPECT_EQ(frames.back().blur, std::optional<float>(0.75f));
    EXPECT_EQ(game::world::AppliedImodStrength(), std::nullopt);
}

// A reload of the settings mid-fade that turns either key off: the blur this
// fade put on still comes off when it closes.
class BlurAfterReload : public Fades, public testing::WithParamInterface<const char*> {};

TEST_P(BlurAfterReload, ComesOffWhenTheFaderCloses) {
    LoadOptions();
    travel::RequestFade(BlackFadeOut());
    travel::OpenFader();
    travel::StartFader();
    // The blur must be on before the settings change; otherwise the last check would pass with
    // nothing having been taken off.
    ASSERT_EQ(travel::UpdateFader(menus::Number(0.5)).blur, std::optional<float>(0.5f));
    ChangeSettings({{"bLoadingScreenOptions", "1"}, {GetParam(), "0"}});
    ReloadSettings();
    travel::CloseFader();
    EXPECT_EQ(game::world::AppliedImodStrength(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Keys, BlurAfterReload,
                         testing::Values("bLoadingScreenOptions", "bLoadingScreenOptionsAcrylicFaderMenu"));

TEST_F(Fades, WithNothingBlurredAndTheAcrylicOptionOffClosingRemovesNothing) {
    LoadOptions({{"bLoadingScreenOptionsAcrylicFaderMenu", "0"}});
    // The count is taken after loading and compared with itself later, so calls made during the
    // load do not matter.
    const int removals = game::Calls(105038);
    const auto frames = FadeWith({menus::Number(0.5)});
    EXPECT_EQ(frames.at(0).blur, std::nullopt);
    EXPECT_EQ(frames.at(0).menuAlpha, "1") << "the menu stays shown";
    EXPECT_EQ(game::Calls(105038), removals);
}

// ---- the game's behaviour where the options do not act ----

TEST_F(Fades, BeforeTheGamesDataHasLoadedTheFadesAreTheGames) {
    // The options are on but the game's data is not loaded. Even a jump that would otherwise count
    // leaves the fade black, the spinner shown and the menu's alpha equal to the fader's value,
    // 0.25.
    LoadOptions({}, false);
    travel::SendGravJump(homeShip_, 1);
    const auto frames = FadeWith({menus::Number(0.25)});
    EXPECT_FALSE(LastFadeWhite());
    EXPECT_EQ(frames.at(0).blur, std::nullopt);
    EXPECT_EQ(frames.at(0).spinnerAlpha, "1");
    EXPECT_EQ(frames.at(0).menuAlpha, "0.25");
}

TEST_F(Fades, WithTheGroupOffAtLoadNothingOfItIsInTheGame) {
    // The fade-back option is on while its group is off, so the 2 from CloseDataMenu below also
    // shows that this option does nothing alone.
    Load({{"bLoadingScreenOptions", "0"}, {"bLoadingScreenOptionsInstantFadeBackAfterDataMenuClose", "1"}});
    BuildHomeShip();
    // Each pair is an address id and an offset from it. A failure prints only the id, so the two
    // sites under 141379 look the same in the message.
    for (const auto& [id, offset] : std::vector<std::pair<std::uint64_t, std::uint32_t>>{
             {84811, 0x180}, {84731, 0x24A}, {166621, 0x150}, {166633, 0x5E}, {141379, 0xA5}, {141379, 0xB8}}) {
        EXPECT_TRUE(game::IsCall(id, offset)) << id;
    }
    travel::SendGravJump(homeShip_, 1);
    const auto frames = FadeWith({menus::Number(0.25)});
    EXPECT_FALSE(LastFadeWhite());
    EXPECT_EQ(frames.at(0).blur, std::nullopt);
    EXPECT_EQ(travel::CloseDataMenu(), 2);
    for (const char* line : {"skipped patching GameFadeOutFadeInNative 01 for LoadingScreenOptions",
                             "skipped patching GameFadeOutFadeInNative 02 for LoadingScreenOptions",
                             "skipped patching InvokeCallInitFade for LoadingScreenOptions",
                             "skipped patching InvokeCallUpdateFade for LoadingScreenOptions"}) {
        EXPECT_EQ(Count(std::string("[warning] [HandleOnPluginLoad] ") + line), 1) << line;
    }
}

// ---- the fade-back after the data menu ----

TEST_F(Fades, TheDataMenuFadesBackAtOnceWithTheOption) {
    // CloseDataMenu gives 0 with this option and 2 without it, as the next test shows.
    LoadOptions({{"bLoadingScreenOptionsInstantFadeBackAfterDataMenuClose", "1"}});
    travel::OpenDataMenu();
    EXPECT_EQ(travel::CloseDataMenu(), 0);
    EXPECT_EQ(Count("patched FaderMenu func 02 for LoadingScreenOptionsInstantFadeBackAfterDataMenuClose"), 1);
}

// The group is on here and only the fade-back option is missing, so the group by itself must leave
// the game's 2 unchanged.
TEST_F(Fades, TheDataMenuFadesBackAsTheGameDoesWithoutIt) {
    LoadOptions();
    travel::OpenDataMenu();
    EXPECT_EQ(travel::CloseDataMenu(), 2);
}

} // namespace
