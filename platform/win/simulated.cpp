// The simulated process's own answers, the same in both builds.

#include "Simulated.h"

#include "WinServices.h"
#include "KWinControl.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Guards all the variables below; the query functions return copies, so callers need no lock.
// SleepingThreads and SleepOnGameClock call the clock while holding it, so a clock function must
// not call back into functions that lock it.
std::mutex g_mutex;
bool g_mainModuleKnown = false;
void* g_mainModule = nullptr;
int g_failProtect = 0;
// -1 is off, 0 refuses the next call, and a positive number is how many calls may still pass
// before that.
int g_failProtectAfter = -1;
// 0 is off; otherwise the exact address whose next VirtualProtect is refused, once.
std::uintptr_t g_failProtectAt = 0;
int g_protectCalls = 0;
bool g_foldersChosen = false;
std::string g_documents;
std::string g_localAppData;
std::vector<kwin::MessageBoxRecord> g_boxes;
bool g_echoBoxes = true;
kwin::ClockFn g_clock = nullptr;
std::vector<kwin::ThreadRecord> g_threads;
std::set<void*> g_openThreadHandles;
int g_closedThreadHandles = 0;
// Raised by AdmitCreateThread and lowered by ReportThreadEnded, so it includes threads admitted
// but not yet started.
int g_runningThreads = 0;
// When each thread in Sleep on the game's clock is due to wake.
std::multiset<std::uint64_t> g_sleepDeadlines;
bool g_failCreateThread = false;

} // namespace

namespace kwin {

void SetMainModule(void* base) {
    std::lock_guard lock(g_mutex);
    g_mainModuleKnown = true;
    g_mainModule = base;
}

void FailNextVirtualProtect(int count) {
    std::lock_guard lock(g_mutex);
    g_failProtect = count;
}

// With 2, the first two calls pass and take the counter to 1 and then 0, the third is refused and
// resets it to -1, and the fourth passes again.
void FailVirtualProtectAfter(int successes) {
    std::lock_guard lock(g_mutex);
    g_failProtectAfter = successes;
}

void FailVirtualProtectAt(const void* address) {
    std::lock_guard lock(g_mutex);
    g_failProtectAt = reinterpret_cast<std::uintptr_t>(address);
}

int VirtualProtectCalls() {
    std::lock_guard lock(g_mutex);
    return g_protectCalls;
}

void SetFolders(const std::string& documents, const std::string& localAppData) {
    std::lock_guard lock(g_mutex);
    g_foldersChosen = true;
    g_documents = documents;
    g_localAppData = localAppData;
}

std::vector<MessageBoxRecord> MessageBoxes() {
    std::lock_guard lock(g_mutex);
    return g_boxes;
}

void ClearMessageBoxes() {
    std::lock_guard lock(g_mutex);
    g_boxes.clear();
}

void SetMessageBoxEcho(bool echo) {
    std::lock_guard lock(g_mutex);
    g_echoBoxes = echo;
}

// Null sends later sleeps back to real time. A thread already sleeping keeps the clock it began
// with.
void SetClock(ClockFn clock) {
    std::lock_guard lock(g_mutex);
    g_clock = clock;
}

std::vector<ThreadRecord> ThreadsCreated() {
    std::lock_guard lock(g_mutex);
    return g_threads;
}

int OpenThreadHandles() {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(g_openThreadHandles.size());
}

int ClosedThreadHandles() {
    std::lock_guard lock(g_mutex);
    return g_closedThreadHandles;
}

int RunningThreads() {
    std::lock_guard lock(g_mutex);
    return g_runningThreads;
}

int SleepingThreads() {
    std::lock_guard lock(g_mutex);
    if (g_clock == nullptr) {
        return 0;
    }
    // A sleeper whose time has come counts as awake, whether or not it has
    // noticed yet: what it does next is due now.
    const auto now = g_clock();
    // upper_bound skips deadlines equal to now as well as earlier ones: with deadlines 3, 5 and 8
    // and the clock at 5, one thread counts as sleeping.
    return static_cast<int>(std::distance(g_sleepDeadlines.upper_bound(now), g_sleepDeadlines.end()));
}

void FailNextCreateThread() {
    std::lock_guard lock(g_mutex);
    g_failCreateThread = true;
}

namespace sim {

void* MainModule(bool& known) {
    std::lock_guard lock(g_mutex);
    known = g_mainModuleKnown;
    return g_mainModule;
}

bool AdmitVirtualProtect(const void* address) {
    std::lock_guard lock(g_mutex);
    // Refused calls are counted as well.
    ++g_protectCalls;
    // The switches are tried in this order and a refusal returns at once, so a call refused here
    // does not use up the successes counted by g_failProtectAfter.
    if (g_failProtect > 0) {
        --g_failProtect;
        return false;
    }
    if (g_failProtectAfter == 0) {
        g_failProtectAfter = -1;
        return false;
    }
    if (g_failProtectAfter > 0) {
        --g_failProtectAfter;
    }
    if (g_failProtectAt != 0 && g_failProtectAt == reinterpret_cast<std::uintptr_t>(address)) {
        g_failProtectAt = 0;
        return false;
    }
    return true;
}

void ReportMessageBox(const char* caption, const char* text, unsigned int style) {
    bool echo = false;
    {
        // Held only for the record and the flag, so that writing to stderr does not keep other
        // threads waiting.
        std::lock_guard lock(g_mutex);
        g_boxes.push_back({caption, text, style});
        echo = g_echoBoxes;
    }
    if (echo) {
        std::fprintf(stderr, "[message box] %s: %s\n", caption, text);
        std::fflush(stderr);
    }
}

bool ChosenFolder(int folder, std::string& path) {
    const bool create = (folder & CSIDL_FLAG_CREATE) != 0;
    // The create flag comes in the same integer as the folder's number, so it is removed before
    // the comparison below.
    const int which = folder & ~CSIDL_FLAG_CREATE;
    std::lock_guard lock(g_mutex);
    if (!g_foldersChosen || (which != CSIDL_PERSONAL && which != CSIDL_LOCAL_APPDATA)) {
        path.clear();
        return false;
    }
    // An empty folder is the simulation's way of making the query fail.
    path = which == CSIDL_PERSONAL ? g_documents : g_localAppData;
    if (create && !path.empty()) {
        // With an error code, create_directories does not throw; a failure is ignored and the path
        // is still returned.
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
    }
    return true;
}

bool AdmitCreateThread() {
    std::lock_guard lock(g_mutex);
    // Refuses one creation, then switches itself off. A refused thread was not counted, so no
    // ReportThreadEnded may follow; an admitted one needs exactly one, even if the system then
    // fails to start it.
    if (g_failCreateThread) {
        g_failCreateThread = false;
        return false;
    }
    // Counted before the thread exists, so its end can never be seen first.
    ++g_runningThreads;
    return true;
}

void ReportThreadCreated(std::size_t stackSize, const void* start, std::uint32_t flags, void* handle) {
    std::lock_guard lock(g_mutex);
    g_threads.push_back({stackSize, start, flags, handle});
    g_openThreadHandles.insert(handle);
}

void ReportThreadEnded() {
    std::lock_guard lock(g_mutex);
    --g_runningThreads;
}

bool ReportHandleClosed(void* handle) {
    std::lock_guard lock(g_mutex);
    // erase tells whether the handle was open, so an unknown handle, or one already closed, is
    // refused and leaves the closed count alone.
    if (g_openThreadHandles.erase(handle) == 0) {
        return false;
    }
    ++g_closedThreadHandles;
    return true;
}

bool SleepOnGameClock(std::uint32_t milliseconds) {
    kwin::ClockFn clock;
    std::uint64_t until = 0;
    {
        // The clock is in nanoseconds, so 16 ms adds 16,000,000. The milliseconds are widened to
        // 64 bits before multiplying, since 5000 ms already gives 5,000,000,000, more than 32 bits
        // hold.
        std::lock_guard lock(g_mutex);
        clock = g_clock;
        if (clock == nullptr) {
            return false;
        }
        // Counted once the end of the wait is fixed, so a test that sees the
        // sleeper may move the clock.
        until = clock() + std::uint64_t{milliseconds} * 1'000'000ULL;
        g_sleepDeadlines.insert(until);
    }
    // The game's clock moves with its frames; wait until it has moved far enough.
    while (clock() < until) {
        // Nothing signals a move of the clock, so it is polled in real time, with the mutex free
        // so others can go on.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard lock(g_mutex);
    // Erasing by iterator removes a single entry; erasing by value would also drop other threads
    // due at the same moment.
    g_sleepDeadlines.erase(g_sleepDeadlines.find(until));
    return true;
}

} // namespace sim
} // namespace kwin
