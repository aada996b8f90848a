// The guard that holds the periodic fixes still, over the game's menus and the
// game objects the plugin caches.

#include "RuntimeFixture.h"

#include "Ui.h"

#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include <chrono>

namespace {

using ktest::Runtime;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;

// Drives UnityInProcess() through a simulated game: a test opens or closes menus, clears cached
// pointers or moves the game's clock, then asks the guard and reads the log for its reason. True
// means the fixes must hold, false that they may run. The guard stops at the first reason it
// meets, so a test for a later reason has to clear the earlier ones, above all the ten seconds
// that opening or closing the credits menu starts afresh.
TEST(GetElapsedMilliseconds, WholeMillisecondsTruncatedTowardZero) {
    struct Case {
        std::int64_t earlierNs;
        std::int64_t laterNs;
        std::int64_t milliseconds;
    };
    // Rounding down would give -1 for -999'999 ns and -2 for -1'500'000 ns; dropping the fraction
    // gives 0 and -1.
    const Case cases[] = {
        {0, 9'999'999, 9},  {0, -1'500'000, -1}, {0, 1'000'000, 1}, {5'000'000'000, 5'000'000'000, 0},
        {1'000'000, 0, -1}, {0, 999'999, 0},     {0, -999'999, 0},  {0, 10'000'000'000, 10'000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetElapsedMilliseconds(steady_clock::time_point(nanoseconds(c.earlierNs)),
                                         steady_clock::time_point(nanoseconds(c.laterNs))),
                  c.milliseconds)
            << c.earlierNs << " -> " << c.laterNs;
    }
}

class Guard : public Runtime {
  protected:
    void SetUp() override {
        // Base fixture, plugin, data-loaded message, in that order. Afterwards Ask() is false,
        // which needs all the pointers of the missing-objects test to be filled in.
        Runtime::SetUp();
        Load();
        DataLoaded();
    }
    static bool Ask() { return UnityInProcess(WinServices::SteadyNow()); }
};

TEST_F(Guard, StandsStillForTenSecondsAfterTheCreditsMenuOpensAndCloses) {
    EXPECT_FALSE(Ask());
    EXPECT_TRUE(LinesOf("UnityInProcess").empty());
    EXPECT_TRUE(LinesOf("IsRequiredTimeHasElapsedSinceLastEndGameCreditsMenuOpenClose").empty());

    game::ui::Open("EndGameCreditsMenu");
    struct Step {
        std::int64_t advanceNs;
        bool holds;
        const char* line; // of the ten-second rule, or of the open menu
    };
    // The advances add up: 9'999'999'999 ns truncate to 9999 ms and still hold, and one more ns
    // makes exactly 10'000 ms. There the ten-second rule lets go and the check for the open menu
    // takes over.
    const Step whileOpen[] = {
        {0, true,
         "[info] [IsRequiredTimeHasElapsedSinceLastEndGameCreditsMenuOpenClose] returning false | iElapsed: 0"},
        {9'999'999'999, true,
         "[info] [IsRequiredTimeHasElapsedSinceLastEndGameCreditsMenuOpenClose] returning false | iElapsed: 9999"},
        {1, true, "[error] [UnityInProcess] EndGameCreditsMenu is open"},
    };
    for (const auto& step : whileOpen) {
        game::AdvanceNs(step.advanceNs);
        EXPECT_EQ(Ask(), step.holds) << step.line;
        EXPECT_TRUE(LogHas(step.line)) << step.line;
    }
    // Only the ten-second rule spoke while it held.
    EXPECT_EQ(CountOf("[error] [UnityInProcess] EndGameCreditsMenu is open"), 1);

    game::ui::Close("EndGameCreditsMenu");
    // Closing set a new time, so the rule holds again and writes its 9999 line a second time; the
    // first came while the menu was open.
    game::AdvanceMs(9'999);
    EXPECT_TRUE(Ask());
    EXPECT_EQ(CountOf("[info] [IsRequiredTimeHasElapsedSinceLastEndGameCreditsMenuOpenClose] returning false | "
                      "iElapsed: 9999"),
              2);
    game::AdvanceMs(1);
    EXPECT_FALSE(Ask());
}

TEST_F(Guard, MissingGameObjectsAreReportedInTheirOrderOneLinePerCall) {
    struct Pointer {
        const char* name;
        void** variable;
    };
    const Pointer pointers[] = {
        {"UISingleton", reinterpret_cast<void**>(&UISingleton)},
        {"MainCustomSingleton", &MainCustomSingleton},
        {"CantMoveClutterToCargoKeyword", reinterpret_cast<void**>(&CantMoveClutterToCargoKeyword)},
        {"ProcessListsSingleton", reinterpret_cast<void**>(&ProcessListsSingleton)},
        {"PlayerChar", reinterpret_cast<void**>(&PlayerChar)},
        {"EquipManagerSingleton", reinterpret_cast<void**>(&EquipManagerSingleton)},
        {"PlayerCameraSingleton", reinterpret_cast<void**>(&PlayerCameraSingleton)},
    };
    // With every pointer from this one on missing, only this one is named.
    for (std::size_t first = 0; first < std::size(pointers); ++first) {
        std::vector<void*> kept;
        for (std::size_t i = first; i < std::size(pointers); ++i) {
            kept.push_back(*pointers[i].variable);
            *pointers[i].variable = nullptr;
        }
        EXPECT_TRUE(Ask());
        EXPECT_TRUE(Ask());
        // The counts run over the whole test and still come out as 2 and 0: until a pointer's own
        // round, an earlier one is missing too and is named instead. kept starts at
        // pointers[first], hence the i - first.
        for (std::size_t i = first; i < std::size(pointers); ++i) {
            EXPECT_EQ(CountOf(std::string("[error] [UnityInProcess] ") + pointers[i].name + " is nullptr"),
                      i == first ? 2 : 0)
                << pointers[i].name;
            *pointers[i].variable = kept[i - first];
        }
    }
    EXPECT_FALSE(Ask());
}

TEST_F(Guard, VideoAndCreditsMenusHoldTheFixesAndTheVideoIsNamedFirst) {
    game::ui::Open("PlayBinkMenu");
    EXPECT_TRUE(Ask());
    EXPECT_TRUE(LogHas("[error] [UnityInProcess] PlayBinkMenu is open"));

    game::ui::Open("EndGameCreditsMenu");
    // Lets the ten seconds run out, so that only the two open menus are left to decide.
    game::AdvanceMs(10'000);
    EXPECT_TRUE(Ask());
    EXPECT_EQ(CountOf("[error] [UnityInProcess] PlayBinkMenu is open"), 2);
    EXPECT_EQ(CountOf("[error] [UnityInProcess] EndGameCreditsMenu is open"), 0);

    game::ui::Close("PlayBinkMenu");
    EXPECT_TRUE(Ask());
    EXPECT_EQ(CountOf("[error] [UnityInProcess] EndGameCreditsMenu is open"), 1);

    // Other menus do not hold the fixes.
    game::ui::Close("EndGameCreditsMenu");
    // Closing the credits menu started another ten seconds, which would hold the fixes whatever
    // else was open.
    game::AdvanceMs(10'000);
    game::ui::Open("LoadingMenu");
    game::ui::Open("MainMenu");
    EXPECT_FALSE(Ask());
}

TEST_F(Guard, LinesFollowTheLoggingSwitch) {
    // The switch silences the lines but not the guard: both asks below still hold.
    bLogging = false;
    game::ui::Open("PlayBinkMenu");
    EXPECT_TRUE(Ask());
    game::ui::Open("EndGameCreditsMenu");
    EXPECT_TRUE(Ask());
    EXPECT_TRUE(LinesOf("UnityInProcess").empty());
    EXPECT_TRUE(LinesOf("IsRequiredTimeHasElapsedSinceLastEndGameCreditsMenuOpenClose").empty());
}

} // namespace
