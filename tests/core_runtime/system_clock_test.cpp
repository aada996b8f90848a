// The plugin's clock where the game serves none: in the real game the address
// library has no entry for the stand-in's clock, and the platform layer reads
// the system's steady clock instead.

#include "RuntimeFixture.h"

#include "Ui.h"

#include "WinServices.h"
#include "core/RuntimeGuard.h"

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

class SystemClock : public ktest::Runtime {
  protected:
    void SetUp() override {
        Runtime::SetUp();
        game::BootOptions options;
        options.omitIds = {WinServices::kSteadyClockId};
        BootGame(options);
        Load();
        DataLoaded();
    }
};

TEST_F(SystemClock, AdvancesWithTheSystemAndNotWithTheGame) {
    const auto reads = game::ClockReads();
    const auto before = std::chrono::steady_clock::now();
    const auto first = WinServices::SteadyNow();
    // The game's clock jumps a minute; the one the plugin reads does not.
    game::AdvanceMs(60'000);
    std::this_thread::sleep_for(5ms);
    const auto second = WinServices::SteadyNow();
    const auto after = std::chrono::steady_clock::now();
    EXPECT_LE(before, first);
    EXPECT_GE(second - first, 5ms);
    EXPECT_LE(second, after);
    EXPECT_EQ(game::ClockReads(), reads);
}

TEST_F(SystemClock, TheGuardKeepsItsTenSecondsOnIt) {
    EXPECT_FALSE(UnityInProcess(WinServices::SteadyNow()));
    game::ui::Open("EndGameCreditsMenu");
    game::ui::Close("EndGameCreditsMenu");
    // Just closed: the ten seconds run from a time point of the system's clock.
    const auto closed = LastEndGameCreditsMenuOpenCloseTime;
    EXPECT_LE(closed, std::chrono::steady_clock::now());
    EXPECT_GT(closed, std::chrono::steady_clock::now() - 10s);
    EXPECT_TRUE(UnityInProcess(WinServices::SteadyNow()));
    EXPECT_TRUE(UnityInProcess(closed + 9999ms));
    EXPECT_FALSE(UnityInProcess(closed + 10s));
}

} // namespace
