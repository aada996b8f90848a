// The hand scanner's weapon hot keys, as the player presses them: the keys'
// states the system reports, the game's frames running the frame driver, and
// the actions the game's action native performed for the player.

#include "WorldFixture.h"

#include "ActorState.h"
#include "Frames.h"
#include "KWinControl.h"
#include "Travel.h"
#include "Ui.h"

#include <limits>

namespace {

namespace frames = game::frames;

// The settings give the keys as hexadecimal text: "52" in StartKeys is 0x52 here.
constexpr int kReloadKey = 0x52;
constexpr int kMeleeKey = 0x56;
constexpr std::uint32_t kActionReload = 0x00004A56;
constexpr std::uint32_t kActionMelee = 0x00004A59;

class HotKeys : public ktest::World {
  protected:
    // Keys already present in the argument are kept, which is how the key cases replace the two
    // hot keys.
    void StartKeys(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bUseAnyWeaponInHandscanner", "1");
        settings.emplace("iUseAnyWeaponInHandscannerReloadHotkey", "52");
        settings.emplace("iUseAnyWeaponInHandscannerMeleeAttackHotkey", "56");
        // The frame driver, which reads the keys, is installed with the scale fix.
        settings.emplace("bFixSetScalePlayer", "1");
        Start(settings);
    }
    // Releases the keys the tests here hold down, so that none is still pressed when the next test
    // starts its frames.
    void TearDown() override {
        for (const int key : {0, 5, kReloadKey, kMeleeKey}) {
            Press(key, false);
        }
        World::TearDown();
    }
    // The system reports a held key in the top bit of a 16-bit state, which is 0x8000.
    static void Press(int key, bool down) { kwin::SetKeyState(key, down ? static_cast<short>(0x8000) : 0); }
    // The actions the player performed, by form ID, oldest first.
    static std::vector<std::uint32_t> Actions() {
        std::vector<std::uint32_t> ids;
        for (const auto& [actor, action] : game::actors::PerformedActions()) {
            EXPECT_EQ(actor, game::world::Player());
            // A call without an action is listed as 0, so it shows up as a wrong entry and does
            // not crash the test.
            ids.push_back(action != nullptr ? action->formID : 0);
        }
        return ids;
    }
    // Lets a list be written inside EXPECT_EQ: the commas of a bare braced list would split the
    // macro's arguments, the parentheses of this call protect them.
    static std::vector<std::uint32_t> Of(std::initializer_list<std::uint32_t> ids) { return ids; }
};

// The window of 600 ms runs from the last action. After the first frame, 37 frames make 592 ms and
// are too few; the 38th makes 608 and the held key acts again.
TEST_F(HotKeys, AHeldKeyActsAtOnceAndThenEvery600Milliseconds) {
    StartKeys();
    game::ui::Open("MonocleMenu");
    Press(kReloadKey, true);
    frames::RunFrame();
    EXPECT_EQ(Actions(), Of({kActionReload}));
    EXPECT_TRUE(LogHas("[info] [EvaluateUseAnyWeaponInHandscannerHotkeys] initiating Reload"));
    frames::Run(37); // 592 ms
    EXPECT_EQ(Actions(), Of({kActionReload}));
    frames::RunFrame(); // 608 ms
    EXPECT_EQ(Actions(), Of({kActionReload, kActionReload}));
    Press(kReloadKey, false);
    // 960 ms with the key up, long enough for another action if the release were not noticed.
    frames::Run(60);
    EXPECT_EQ(Actions().size(), 2u);
}

TEST_F(HotKeys, BothKeysInOneFrameReloadFirstThenStrike) {
    StartKeys();
    game::ui::Open("MonocleMenu");
    Press(kReloadKey, true);
    Press(kMeleeKey, true);
    frames::RunFrame();
    EXPECT_EQ(Actions(), Of({kActionReload, kActionMelee}));
    EXPECT_TRUE(LogHas("[info] [EvaluateUseAnyWeaponInHandscannerHotkeys] initiating Melee Attack"));
}

// A press outside the scanner performs nothing but still starts the 600 ms. The refused press at
// 300 ms does not start them again, since the key acts at 600, which also shows that exactly 600
// is enough.
TEST_F(HotKeys, APressOutsideTheScannerStillTakesItsWindow) {
    StartKeys();
    Press(kReloadKey, true);
    frames::RunFrame();
    Press(kReloadKey, false);
    EXPECT_TRUE(Actions().empty());
    game::ui::Open("MonocleMenu");
    game::AdvanceMs(284);
    Press(kReloadKey, true);
    frames::RunFrame(); // 300 ms after the first press
    EXPECT_TRUE(Actions().empty());
    game::AdvanceMs(284);
    frames::RunFrame(); // 600 ms
    EXPECT_EQ(Actions(), Of({kActionReload}));
}

// The first frame ends at the refused reload, so the strike's window never starts. Had the strike
// been looked at too, its own window would be running 16 ms later and it could not act.
TEST_F(HotKeys, WhenTheReloadIsRefusedTheStrikeIsNotLookedAtInThatFrame) {
    StartKeys();
    Press(kReloadKey, true);
    Press(kMeleeKey, true);
    frames::RunFrame(); // outside the scanner: both refused, the strike's window untouched
    EXPECT_TRUE(Actions().empty());
    game::ui::Open("MonocleMenu");
    frames::RunFrame(); // 16 ms later: the reload waits for its window, the strike acts
    EXPECT_EQ(Actions(), Of({kActionMelee}));
}

struct KeyCase {
    const char* name;
    const char* reloadKey;
    const char* meleeKey;
    int pressed;
    // What two frames perform in total. The second frame comes 16 ms after the first, inside the
    // window, so a key that works gives one entry.
    std::vector<std::uint32_t> actions;
};
const KeyCase kKeyCases[] = {
    {"OnlyAStrikeKey", "0", "5", 5, {kActionMelee}},
    {"AReloadKeyOfZeroIsNeverPressed", "0", "5", kReloadKey, {}},
    {"NoKeys", "0", "0", kReloadKey, {}},
};

class Keys : public HotKeys, public testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, OnlyAConfiguredKeyActs) {
    const auto& c = GetParam();
    StartKeys({{"iUseAnyWeaponInHandscannerReloadHotkey", c.reloadKey},
               {"iUseAnyWeaponInHandscannerMeleeAttackHotkey", c.meleeKey}});
    game::ui::Open("MonocleMenu");
    Press(c.pressed, true);
    frames::Run(2);
    EXPECT_EQ(Actions(), c.actions);
}

INSTANTIATE_TEST_SUITE_P(Cases, Keys, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlockedCase {
    const char* name;
    // Zero lets the actions through; the rows show that any other answer blocks them, including
    // NaN, which compares unequal to zero.
    float condition; // what the game's test leaves in its output
    bool mainMenu;   // the world is no longer rendered
};
// The last row leaves the condition at zero, so there the main menu alone is what blocks.
const BlockedCase kBlockedCases[] = {
    {"TheGamesTestAnswersAValue", 0.5F, false},
    {"TheGamesTestAnswersNotANumber", std::numeric_limits<float>::quiet_NaN(), false},
    {"TheGamesTestAnswersInfinity", std::numeric_limits<float>::infinity(), false},
    {"TheMainMenuIsOpen", 0.0F, true},
};

class Blocked : public HotKeys, public testing::WithParamInterface<BlockedCase> {};

TEST_P(Blocked, NoActionIsPerformed) {
    const auto& c = GetParam();
    StartKeys();
    game::ui::Open("MonocleMenu");
    game::travel::SetTravelCondition(c.condition);
    if (c.mainMenu) {
        game::ui::Open("MainMenu");
    }
    Press(kReloadKey, true);
    Press(kMeleeKey, true);
    frames::Run(3);
    EXPECT_TRUE(Actions().empty());
    // Back to the value that blocks nothing, so the condition does not reach into later tests.
    game::travel::SetTravelCondition(0.0F);
}

INSTANTIATE_TEST_SUITE_P(Cases, Blocked, testing::ValuesIn(kBlockedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
