// The thread services as the simulated process answers them: each thread's
// arguments recorded, a handle of its own that closes once, and Sleep on the
// game's clock.

#include "GameFixture.h"

#include "Game.h"
#include "KWinControl.h"

#include "WinServices.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Total that the CountRun threads add up. Atomic, as two of them may add at the same time; no test
// resets it, so the 2 expected below holds while only that one test starts CountRun.
std::atomic<int> g_ran{0};

// Reads its int through the pointer when the thread runs, not when it is created, so the int must
// still be alive then.
DWORD WINAPI CountRun(LPVOID parameter) {
    g_ran += *static_cast<int*>(parameter);
    return 0;
}

DWORD WINAPI SleepOnce(LPVOID) {
    Sleep(100);
    return 0;
}

using ktest::WaitFor;

class ThreadServices : public ktest::GameFixture {};

TEST_F(ThreadServices, EachThreadGetsAHandleOfItsOwnThatClosesOnce) {
    BootGame();
    // Static, so that it outlives both threads even if a failed ASSERT leaves the test early.
    static int one = 1;
    HANDLE first = CreateThread(nullptr, 4096, &CountRun, &one, 0, nullptr);
    HANDLE second = CreateThread(nullptr, 0, &CountRun, &one, 0, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Both threads must have ended before g_ran is read: two additions of 1 give 2.
    ASSERT_TRUE(WaitFor([] { return kwin::RunningThreads() == 0; }));
    EXPECT_EQ(g_ran, 2);

    const auto threads = kwin::ThreadsCreated();
    ASSERT_EQ(threads.size(), 2U);
    EXPECT_EQ(threads[0].stackSize, 4096U);
    EXPECT_EQ(threads[1].stackSize, 0U);
    EXPECT_EQ(threads[0].start, reinterpret_cast<const void*>(&CountRun));
    EXPECT_EQ(threads[0].handle, first);
    EXPECT_EQ(kwin::OpenThreadHandles(), 2) << "a thread's end does not close its handle";

    EXPECT_TRUE(CloseHandle(first));
    EXPECT_EQ(kwin::OpenThreadHandles(), 1);
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_EQ(kwin::ClosedThreadHandles(), 2);
    EXPECT_EQ(kwin::OpenThreadHandles(), 0);
    EXPECT_FALSE(CloseHandle(second)) << "a handle closes once";
    EXPECT_EQ(kwin::ClosedThreadHandles(), 2);

    // The failed call returns null, records no thread and leaves none running, so the count stays
    // at 2.
    kwin::FailNextCreateThread();
    EXPECT_EQ(CreateThread(nullptr, 4096, &CountRun, &one, 0, nullptr), nullptr);
    EXPECT_EQ(kwin::ThreadsCreated().size(), 2U);
    EXPECT_EQ(kwin::RunningThreads(), 0);
}

TEST_F(ThreadServices, SleepWaitsForTheGamesClock) {
    BootGame();
    HANDLE thread = CreateThread(nullptr, 0, &SleepOnce, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitFor([] { return kwin::SleepingThreads() == 1; }));
    // Real time passes; the game's clock does not, so the thread sleeps on.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(kwin::RunningThreads(), 1);
    // SleepOnce asks for 100 ms: after 99 it must still sleep, and 1 more makes 100 and wakes it.
    game::AdvanceMs(99);
    EXPECT_EQ(kwin::SleepingThreads(), 1);
    game::AdvanceMs(1);
    EXPECT_EQ(kwin::SleepingThreads(), 0) << "its time has come";
    ASSERT_TRUE(WaitFor([] { return kwin::RunningThreads() == 0; }));
    EXPECT_TRUE(CloseHandle(thread));
}

} // namespace
