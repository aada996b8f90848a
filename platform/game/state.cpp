// Call records, the object arena and the clock of the simulated game.

#include "Game.h"
#include "os_memory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace game {

namespace {
// Guards States() and g_callSequence. It is not recursive, so no function here may call another
// one that takes it while holding it.
std::mutex g_callsMutex;
std::uint64_t g_callSequence = 0;
// Asked on every call the game records: hashed, as no one walks it in order.
std::unordered_map<std::uint64_t, FunctionState>& States() {
    static std::unordered_map<std::uint64_t, FunctionState> states;
    return states;
}

// Keeps history bounded for functions the game calls every frame.
constexpr std::size_t kHistoryLimit = 4096;

// Starts at one million seconds, in nanoseconds. Simulated time moves only through AdvanceMs and
// AdvanceNs, not with the real clock.
std::atomic<std::uint64_t> g_nowNs{1'000'000ULL * 1'000'000'000ULL};

std::mutex g_arenaMutex;
std::uint8_t* g_arena = nullptr;
std::size_t g_arenaUsed = 0;
} // namespace

void Record(std::uint64_t id, std::initializer_list<std::uint64_t> args) {
    std::function<void()> meanwhile;
    {
        std::lock_guard lock(g_callsMutex);
        auto& s = States()[id];
        ++s.calls;
        // One sequence runs across all function IDs, and ResetCalls does not turn it back. Calls
        // to different functions can therefore be put in order by their numbers.
        ++g_callSequence;
        // The history keeps the earliest calls while the counter goes on: after 5000 calls, calls
        // is 5000 and history holds the first 4096.
        if (s.history.size() < kHistoryLimit) {
            s.history.push_back(Call{std::vector<std::uint64_t>(args), g_callSequence});
        }
        // Copied under the lock, so WhileCalled may replace the stored function while this copy is
        // running.
        meanwhile = s.meanwhile;
    }
    // Outside the lock: it may call into the game again.
    if (meanwhile) {
        meanwhile();
    }
}

// An empty function removes the callback, since Record tests it before calling.
void WhileCalled(std::uint64_t id, std::function<void()> fn) {
    std::lock_guard lock(g_callsMutex);
    States()[id].meanwhile = std::move(fn);
}

std::uint64_t CallSequence() {
    std::lock_guard lock(g_callsMutex);
    return g_callSequence;
}

int Calls(std::uint64_t id) {
    std::lock_guard lock(g_callsMutex);
    const auto it = States().find(id);
    return it == States().end() ? 0 : it->second.calls;
}

std::vector<Call> History(std::uint64_t id) {
    std::lock_guard lock(g_callsMutex);
    const auto it = States().find(id);
    return it == States().end() ? std::vector<Call>{} : it->second.history;
}

void SetFail(std::uint64_t id, bool fail) {
    std::lock_guard lock(g_callsMutex);
    States()[id].fail = fail;
}

bool ShouldFail(std::uint64_t id) {
    std::lock_guard lock(g_callsMutex);
    const auto it = States().find(id);
    return it != States().end() && it->second.fail;
}

void SetResult(std::uint64_t id, std::optional<std::uint64_t> result) {
    std::lock_guard lock(g_callsMutex);
    States()[id].result = result;
}

std::optional<std::uint64_t> ChosenResult(std::uint64_t id) {
    std::lock_guard lock(g_callsMutex);
    const auto it = States().find(id);
    return it == States().end() ? std::nullopt : it->second.result;
}

// Clears just the count and the history. The failure flag, the chosen result and the WhileCalled
// callback stay in force.
void ResetCalls(std::uint64_t id) {
    std::lock_guard lock(g_callsMutex);
    auto& s = States()[id];
    s.calls = 0;
    s.history.clear();
}

// Memory is handed out front to back and not taken back. The arena is mapped at the first request,
// and a failed mapping or a full arena ends the process, so callers get no null to handle.
void* ArenaAllocate(std::size_t size, std::size_t align) {
    std::lock_guard lock(g_arenaMutex);
    if (g_arena == nullptr) {
        g_arena = static_cast<std::uint8_t*>(os::MapAt(kPreferredArenaBase, kArenaSize));
        if (g_arena == nullptr) {
            std::fprintf(stderr, "simulated game: cannot map the object arena\n");
            std::abort();
        }
    }
    // Rounds the used size up to a multiple of align, which must not be zero. With 20 bytes used
    // and align 16, (20 + 15) / 16 * 16 gives 32.
    std::size_t at = (g_arenaUsed + align - 1) / align * align;
    if (at + size > kArenaSize) {
        std::fprintf(stderr, "simulated game: the object arena is full\n");
        std::abort();
    }
    g_arenaUsed = at + size;
    std::memset(g_arena + at, 0, size);
    return g_arena + at;
}

// Tests against the whole mapped range, including space not yet handed out. Before the first
// allocation the answer is false for every pointer.
bool InArena(const void* p) {
    std::lock_guard lock(g_arenaMutex);
    const auto* b = static_cast<const std::uint8_t*>(p);
    return g_arena != nullptr && b >= g_arena && b < g_arena + kArenaSize;
}

std::uint64_t NowNs() {
    return g_nowNs.load();
}

void AdvanceMs(std::uint64_t milliseconds) {
    g_nowNs += milliseconds * 1'000'000ULL;
}

void AdvanceNs(std::uint64_t nanoseconds) {
    g_nowNs += nanoseconds;
}

// Recursive because functions that hold it call others that take it again, as StallInitialisation
// does with Initialising and SetInitialising.
std::recursive_mutex& WorldMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace game
