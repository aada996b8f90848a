// The data menu's sub-menus and the ship editor opened from it: when the menu
// actor is patched, with which caller's name, and the delayed patch that a worker
// thread hands to the game's main thread.

#include "MenuFixture.h"

#include "Frames.h"
#include "KWinControl.h"
#include "Ui.h"
#include "World.h"

#include "RE/Actor.h"
#include "core/GameVariables.h"
#include "events/EventSinks.h"
#include "fixes/player/MenuActorSpacesuitFix.h"

#include <chrono>
#include <thread>

namespace {

using ktest::MenuEvents;

constexpr const char* kDelayedPatch =
    "[info] [PatchInventoryMenuActorSpacesuit] called | called by [DelayedMenuActorPatchFix]";

using ktest::WaitFor;

class DataMenu : public MenuEvents {
  protected:
    RE::Actor* menuActor_ = nullptr;

    void StartWith(std::map<std::string, std::string> settings = {}) {
        Start(std::move(settings));
        menuActor_ = game::world::CreateActor(0x00F00D01, game::world::CreateNPC(0x00F00D00));
    }
    // The player opens the inventory from the data menu: the game hands the
    // menu actor over while it shows it.
    void OpenInventoryInsideDataMenu() {
        game::ui::Open("DataMenu");
        game::ui::Open("InventoryMenu");
        modelActorRef = menuActor_;
    }
    // Frames until the game's clock has moved ms on, past every worker's delay;
    // then the workers are let finish their hand-over (they run in real time).
    void RunFramesPastTheDelay(std::uint64_t ms) {
        const auto until = game::NowNs() + ms * 1'000'000ULL;
        while (game::NowNs() < until) {
            game::frames::RunFrame();
        }
        ASSERT_TRUE(WaitFor([] { return kwin::RunningThreads() == 0; }));
    }
};

TEST_F(DataMenu, AContainerClosingInsideTheDataMenuKeepsItsStateOutsideItClears) {
    StartWith();
    OpenInventoryInsideDataMenu();
    game::ui::Close("InventoryMenu");

    game::ui::Open("ContainerMenu");
    game::ui::Close("ContainerMenu");
    EXPECT_EQ(modelActorRef, menuActor_);
    EXPECT_TRUE(bDataMenuSubmenuWasActive);

    // The data menu closes the container from its own, as the game does; a
    // container the player then opens in the world clears the state.
    game::ui::Close("DataMenu");
    modelActorRef = menuActor_;
    bDataMenuSubmenuWasActive = true;
    game::ui::Open("ContainerMenu");
    EXPECT_EQ(modelActorRef, menuActor_) << "an opening clears nothing";
    game::ui::Close("ContainerMenu");
    EXPECT_EQ(modelActorRef, nullptr);
    EXPECT_FALSE(bDataMenuSubmenuWasActive);
}

TEST_F(DataMenu, WithoutTheInterfaceTheDataMenuCountsAsClosed) {
    StartWith();
    OpenInventoryInsideDataMenu();
    UISingleton = nullptr;
    game::ui::Open("ContainerMenu");
    game::ui::Close("ContainerMenu");
    EXPECT_EQ(modelActorRef, nullptr);
    EXPECT_FALSE(bDataMenuSubmenuWasActive);
}

TEST_F(DataMenu, ADialogueOrBarterClosingClearsEvenInsideTheDataMenu) {
    StartWith();
    for (const char* menu : {"BarterMenu", "DialogueMenu"}) {
        OpenInventoryInsideDataMenu();
        game::ui::Open(menu);
        game::ui::Close(menu);
        EXPECT_EQ(modelActorRef, nullptr) << menu;
        EXPECT_FALSE(bDataMenuSubmenuWasActive) << menu;
        // A sub-menu closing now finds nothing to patch.
        const auto mark = Mark();
        game::ui::Close("InventoryMenu");
        EXPECT_EQ(CountSince(mark, "[PatchInventoryMenuActorSpacesuit]"), 0) << menu;
        EXPECT_EQ(CountSince(mark, "cannot patch MenuActor due to bDataMenuSubmenuWasActive is False"), 1) << menu;
        game::ui::Close("DataMenu");
    }
}

TEST_F(DataMenu, TheShipEditorWithoutDelayPatchesAtOnce) {
    StartWith({{"iMenuActorSpacesuitFixDelay", "0"}});
    game::ui::Open("DataMenu");
    game::ui::Open("SpaceshipEditorMenu");
    EXPECT_TRUE(bDataMenuSubmenuWasActive);
    const auto mark = Mark();
    game::ui::Close("SpaceshipEditorMenu");
    EXPECT_EQ(
        CountSince(mark, "[info] [PatchInventoryMenuActorSpacesuit] called | called by [SpaceshipEditorMenuExit]"), 1);
    EXPECT_TRUE(kwin::ThreadsCreated().empty());
}

TEST_F(DataMenu, TheShipEditorWithoutASubmenuFlagPatchesNothing) {
    StartWith({{"iMenuActorSpacesuitFixDelay", "300"}});
    // The editor opened before the data menu, so no sub-menu opened inside it.
    game::ui::Open("SpaceshipEditorMenu");
    game::ui::Open("DataMenu");
    const auto mark = Mark();
    game::ui::Close("SpaceshipEditorMenu");
    EXPECT_EQ(
        CountSince(mark, "[info] [ProcessEvent] cannot patch MenuActor due to bDataMenuSubmenuWasActive is False"), 1);
    EXPECT_TRUE(kwin::ThreadsCreated().empty());
}

TEST_F(DataMenu, TheShipEditorWithADelayHandsThePatchToTheMainThreadLater) {
    StartWith({{"iMenuActorSpacesuitFixDelay", "300"}});
    game::ui::Open("DataMenu");
    game::ui::Open("SpaceshipEditorMenu");
    const auto closedAt = game::NowNs();
    game::ui::Close("SpaceshipEditorMenu");

    // The dispatcher came back at once and kept no handle of the worker.
    EXPECT_FALSE(LogHas(kDelayedPatch));
    const auto threads = kwin::ThreadsCreated();
    ASSERT_EQ(threads.size(), 1U);
    EXPECT_EQ(threads[0].stackSize, 4096U);
    EXPECT_EQ(threads[0].flags, 0U) << "run at once, the size as the initial commit";
    EXPECT_EQ(threads[0].start, reinterpret_cast<const void*>(&MenuActorSpacesuitFix::Thread_DelayedMenuActorPatchFix));
    EXPECT_EQ(kwin::OpenThreadHandles(), 0);
    EXPECT_EQ(kwin::ClosedThreadHandles(), 1);

    ASSERT_TRUE(WaitFor([] { return kwin::SleepingThreads() == 1; }));
    // 18 frames of 16 ms: 288 ms of the game's clock, not yet the delay.
    game::frames::Run(18);
    EXPECT_EQ(kwin::SleepingThreads(), 1) << "the worker waits on the game's clock";
    EXPECT_FALSE(LogHas(kDelayedPatch));
    game::frames::RunFrame();
    ASSERT_TRUE(WaitFor([] { return kwin::RunningThreads() == 0; }));
    EXPECT_TRUE(LogHas("[info] [Thread_DelayedMenuActorPatchFix] exiting thread..."));
    // The worker only handed the patch over; the game's next frame runs it.
    EXPECT_FALSE(LogHas(kDelayedPatch));
    game::frames::RunFrame();
    EXPECT_EQ(CountOf(kDelayedPatch), 1);
    EXPECT_EQ(game::NowNs() - closedAt, 320'000'000ULL);
    game::frames::Run(5);
    EXPECT_EQ(CountOf(kDelayedPatch), 1) << "one run per closing";
    EXPECT_EQ(CountOf("[info] [Thread_DelayedMenuActorPatchFix] entered thread"), 1);
}

TEST_F(DataMenu, TwoClosingsWithinTheDelayGiveTwoRuns) {
    StartWith({{"iMenuActorSpacesuitFixDelay", "300"}});
    game::ui::Open("DataMenu");
    for (int i = 0; i < 2; ++i) {
        game::ui::Open("SpaceshipEditorMenu");
        game::ui::Close("SpaceshipEditorMenu");
        ASSERT_TRUE(WaitFor([i] { return kwin::SleepingThreads() == i + 1; }));
        game::frames::Run(3);
    }
    RunFramesPastTheDelay(400);
    game::frames::RunFrame();
    EXPECT_EQ(CountOf(kDelayedPatch), 2);
    EXPECT_EQ(kwin::ThreadsCreated().size(), 2U);
    EXPECT_EQ(kwin::OpenThreadHandles(), 0);
    EXPECT_EQ(CountOf("[info] [Thread_DelayedMenuActorPatchFix] exiting thread..."), 2);
}

TEST_F(DataMenu, AWorkerThatCannotStartIsReportedAndSkipsThePatch) {
    StartWith({{"iMenuActorSpacesuitFixDelay", "300"}});
    game::ui::Open("DataMenu");
    game::ui::Open("SpaceshipEditorMenu");
    kwin::FailNextCreateThread();
    game::ui::Close("SpaceshipEditorMenu");
    EXPECT_TRUE(LogHas("[error] [ProcessEvent] cannot start DelayedMenuActorPatchFix thread | CreateThread failed"));
    RunFramesPastTheDelay(600);
    EXPECT_EQ(CountOf(kDelayedPatch), 0);
    EXPECT_TRUE(kwin::ThreadsCreated().empty());
    EXPECT_EQ(kwin::RunningThreads(), 0);
}

TEST_F(DataMenu, TheWorkersLinesFollowTheLoggingSwitch) {
    StartWith({{"iMenuActorSpacesuitFixDelay", "50"}, {"bLogging", "0"}});
    game::ui::Open("DataMenu");
    game::ui::Open("SpaceshipEditorMenu");
    game::ui::Close("SpaceshipEditorMenu");
    ASSERT_TRUE(WaitFor([] { return kwin::SleepingThreads() == 1; }));
    RunFramesPastTheDelay(100);
    ASSERT_TRUE(WaitFor([] { return kwin::RunningThreads() == 0; }));
    EXPECT_FALSE(LogHas("[info] [Thread_DelayedMenuActorPatchFix] entered thread"));
    EXPECT_FALSE(LogHas("[info] [Thread_DelayedMenuActorPatchFix] exiting thread..."));
    EXPECT_EQ(kwin::OpenThreadHandles(), 0);
}

} // namespace
