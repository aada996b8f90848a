// The end-game credits: the time stamp the runtime guard waits from, the three
// lists emptied when the credits close (one of them shared with the game's AI
// thread), and the game objects resolved again.

#include "MenuFixture.h"

#include "Ui.h"

#include "KWinControl.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "fixes/world/EngineLoadOptimizationsFeature.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using ktest::MenuEvents;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
namespace Decoration = KeepVanillaSpaceshipDecoration;
namespace AI = EngineLoadOptimizationsFeature::DelayedAIUpdate;

// The expected box text is built from this caption, so it has to match the title of the plugin's
// box to the letter.
constexpr const char* kCaption = "Korrelind - SFSE Plugin by Tobrenwald v8.5";

class Credits : public MenuEvents {
  protected:
    // Puts one entry in each list, so a size of 1 means untouched and 0 means emptied. The lock is
    // taken only for the third list and is held to the end of the function.
    void FillLists() {
        Decoration::PlacedDecorationRecords.push_back({0x0000ABCD, nullptr, {1.0F, 2.0F, 3.0F}});
        Decoration::StoredTempPlayerPlacedItems.push_back(0x00001234);
        const std::lock_guard lock(AI::AIUpdateActorsLock);
        AI::AIUpdateActors.push_back({nullptr, 0x00001234, {}});
    }
    static std::size_t AIUpdateActorCount() {
        const std::lock_guard lock(AI::AIUpdateActorsLock);
        return AI::AIUpdateActors.size();
    }
};

TEST_F(Credits, OpeningStampsTheTimeAndEmptiesNothing) {
    Start();
    FillLists();
    game::AdvanceMs(1234);
    game::ui::Open("EndGameCreditsMenu");
    // Exact equality works because the clock read here does not move by itself between the event
    // and the check.
    EXPECT_EQ(LastEndGameCreditsMenuOpenCloseTime, WinServices::SteadyNow());
    EXPECT_EQ(Decoration::PlacedDecorationRecords.size(), 1U);
    EXPECT_EQ(Decoration::StoredTempPlayerPlacedItems.size(), 1U);
    EXPECT_EQ(AIUpdateActorCount(), 1U);
}

TEST_F(Credits, ClosingEmptiesTheListsAndResolvesTheGameObjectsAgain) {
    Start();
    game::ui::Open("EndGameCreditsMenu");
    // The second pass closes the menu with the lists already empty and no new opening before it;
    // the stamp must still move on by the 500 ms.
    for (bool filled : {true, false}) {
        if (filled) {
            FillLists();
        }
        // What the cache holds is forgotten; the closing finds it again.
        RE::PlayerCharacter* const player = PlayerChar;
        // With the cache nulled, the comparison with player below can hold only if the closing
        // itself wrote the pointer.
        PlayerChar = nullptr;
        game::AdvanceMs(500);
        game::ui::Close("EndGameCreditsMenu");
        EXPECT_EQ(LastEndGameCreditsMenuOpenCloseTime, WinServices::SteadyNow());
        EXPECT_TRUE(Decoration::PlacedDecorationRecords.empty());
        EXPECT_TRUE(Decoration::StoredTempPlayerPlacedItems.empty());
        EXPECT_EQ(AIUpdateActorCount(), 0U);
        EXPECT_EQ(PlayerChar, player);
        EXPECT_TRUE(kwin::MessageBoxes().empty());
    }
}

TEST_F(Credits, ClosingWaitsWhileTheAIThreadHoldsTheLimitersLock) {
    Start();
    FillLists();
    game::ui::Open("EndGameCreditsMenu");

    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread aiThread([&] {
        const std::lock_guard lock(AI::AIUpdateActorsLock);
        holding = true;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Without this wait the closing could take the lock first, and the check below would say
    // nothing about waiting.
    while (!holding) {
        std::this_thread::yield();
    }
    std::atomic<bool> closed{false};
    // The closing blocks on the lock, so it gets a thread of its own; on the test's thread nothing
    // would be left to set release.
    std::thread menuThread([&] {
        game::ui::Close("EndGameCreditsMenu");
        closed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(closed) << "the closing went on while the list was held";
    // Has to come before the joins: the holder loops until release is set, and the closing cannot
    // end until the holder lets go.
    release = true;
    aiThread.join();
    menuThread.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(AIUpdateActorCount(), 0U);
}

TEST_F(Credits, AGameObjectMissingAtTheClosingShowsTheBoxAndEndsTheGame) {
    Start();
    game::ui::Open("EndGameCreditsMenu");
    // The block runs in a child process, so neither the nulled pointer nor the exit reaches this
    // one. The matcher reads the child's error output, which is why the box text is echoed first.
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            *game::At<RE::PlayerCharacter*>(865059) = nullptr;
            game::ui::Close("EndGameCreditsMenu");
        },
        ExitedWithCode(0),
        HasSubstr(std::string("[message box] ") + kCaption + ": couldn't load variable [PlayerChar], shutting down"));
    // Checked in the parent, where the pointer was never nulled, so the line can only have come
    // from the child.
    EXPECT_TRUE(LogHas("[error] [ProcessEvent] couldn't load variable [PlayerChar], shutting down"));
}

} // namespace
