#pragma once

// The simulated game process: a code image standing for "Starfield.exe" at a
// game-like address, an object arena, the address-library table, and the
// game's functions as real jumps to C++ implementations. Areas of the game
// (forms, menus, the console, ...) add their identifiers before boot with
// GAME_AREA; tests may add their own the same way.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

constexpr std::uintptr_t kPreferredImageBase = 0x7FF600000000ULL;
#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer keeps the range near 0x200000000000 for itself; its
// programs' range lies below the image, where the game's objects belong too.
constexpr std::uintptr_t kPreferredArenaBase = 0x7E8000000000ULL;
#else
constexpr std::uintptr_t kPreferredArenaBase = 0x200000000000ULL;
#endif
constexpr std::size_t kArenaSize = 256ULL << 20;
constexpr std::size_t kBranchPoolSize = 64 * 1024;

enum class Section { Text, RData, Data };

// ---- definitions (before boot) ----

// A game function: its entry is a 14-byte absolute jump to impl.
void DefineFunction(std::uint64_t id, const void* impl);
template <class F> void DefineFunction(std::uint64_t id, F* impl) {
    DefineFunction(id, reinterpret_cast<const void*>(impl));
}
// A game function known only by its use: records its calls and answers the
// result a test chose (0 otherwise).
void DefineRecorder(std::uint64_t id);
// Storage for an object, a singleton pointer or a game setting.
void DefineObject(std::uint64_t id, std::size_t size, Section section = Section::Data, std::size_t align = 16);
// Raw bytes at a code site inside a function's body.
void DefineBytes(std::uint64_t id, std::uint32_t offset, std::vector<std::uint8_t> bytes);
// A five-byte relative call (E8) at the site to the game function targetId,
// followed by trailing bytes (a sixth byte of a longer instruction, say).
void DefineCallSite(std::uint64_t id, std::uint32_t offset, std::uint64_t targetId,
                    std::vector<std::uint8_t> trailing = {});
// A native registration: 4C 8D 0D and the displacement to the function nativeId.
void DefineNativeSite(std::uint64_t id, std::uint32_t offset, std::uint64_t nativeId);
// A six-byte call through a pointer (FF 15 and a displacement to the pointer,
// which the game keeps under pointerId in .data) to the game function targetId.
void DefineIndirectCallSite(std::uint64_t id, std::uint32_t offset, std::uint64_t targetId, std::uint64_t pointerId);

// A virtual table in .rdata with slotCount entries; a slot nobody implements
// stops the game with a message naming it. Several areas may define the same
// table; each slot has one owner.
void DefineVTable(std::uint64_t id, std::size_t slotCount);
void SetVSlot(std::uint64_t id, std::size_t slot, const void* impl);
template <class F> void SetVSlot(std::uint64_t id, std::size_t slot, F* impl) {
    SetVSlot(id, slot, reinterpret_cast<const void*>(impl));
}
// The table's entries, as the game reads them (after boot).
void** VTable(std::uint64_t id);

// Runs fn at boot, after layout, to set up world state (singletons, forms).
// Lower phases run first; phase 100 is for fallbacks that fill in what no
// world area has set up.
void OnBoot(void (*fn)(), int phase = 0);

namespace detail {
bool AddArea(const char* name, void (*define)());
}

#define GAME_AREA(name)                                                                                                \
    static void name##_Define();                                                                                       \
    [[maybe_unused]] static const bool name##_registered = ::game::detail::AddArea(#name, &name##_Define);             \
    static void name##_Define()

// ---- boot ----

struct BootOptions {
    std::filesystem::path gameDir;
    bool writeAddressLibrary = true;
    // Address-library entries left out of the file (tests of the kit).
    std::vector<std::uint64_t> omitIds;
};

// Lays out the image, maps it, writes the address library into
// gameDir/Data/SFSE/Plugins and sets up the Windows services' view of the
// process. Once per process.
void Boot(const BootOptions& options);
bool Booted();

struct ImageInfo {
    std::uintptr_t base = 0;
    std::size_t size = 0;
    std::uintptr_t text = 0, textSize = 0;
    std::uintptr_t rdata = 0, rdataSize = 0;
    std::uintptr_t data = 0, dataSize = 0;
    std::uintptr_t pool = 0, poolSize = 0;
};
const ImageInfo& Image();

// Address of an identifier, plus a byte offset.
std::uintptr_t Address(std::uint64_t id, std::uint32_t offset = 0);
bool HasId(std::uint64_t id);
template <class T> T* At(std::uint64_t id, std::uint32_t offset = 0) {
    return reinterpret_cast<T*>(Address(id, offset));
}
// The C++ implementation behind a function's entry.
const void* Implementation(std::uint64_t id);
std::vector<std::uint8_t> ReadImage(std::uintptr_t address, std::size_t count);

// ---- objects ----

// Storage in the object arena (above 10,000,000,000, as game objects are).
void* ArenaAllocate(std::size_t size, std::size_t align = 16);
template <class T, class... Args> T* New(Args&&... args) {
    return new (ArenaAllocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T))) T(std::forward<Args>(args)...);
}
bool InArena(const void* p);

// ---- the game's functions: records and controls ----

struct Call {
    std::vector<std::uint64_t> args;
    // The call's place among all calls the game recorded, of any function.
    std::uint64_t sequence = 0;
};

struct FunctionState {
    int calls = 0;
    bool fail = false;                   // the function answers its failure value
    std::optional<std::uint64_t> result; // a chosen result
    std::vector<Call> history;
    std::function<void()> meanwhile; // see WhileCalled
};

// Recorded once per call by each implementation; thread-safe.
void Record(std::uint64_t id, std::initializer_list<std::uint64_t> args = {});
int Calls(std::uint64_t id);
std::vector<Call> History(std::uint64_t id);
// The place the next recorded call follows: the sequence of the last one.
std::uint64_t CallSequence();
void SetFail(std::uint64_t id, bool fail = true);
bool ShouldFail(std::uint64_t id);
void SetResult(std::uint64_t id, std::optional<std::uint64_t> result);
std::optional<std::uint64_t> ChosenResult(std::uint64_t id);
void ResetCalls(std::uint64_t id);
// What the rest of the game does while the function runs (another of its
// threads, a hooked function it reaches): run on each call, after the call is
// recorded. An empty fn ends it.
void WhileCalled(std::uint64_t id, std::function<void()> fn);

template <class T> std::uint64_t Arg(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<std::uint64_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = static_cast<double>(value);
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof(bits));
        return bits;
    } else {
        return static_cast<std::uint64_t>(value);
    }
}

// ---- running the game's code ----

// How often the game's code ran through its instructions: each decode of an
// instruction (its address and length) is counted where the simulated image
// reads it, so a site the game never reaches shows 0.
void CountRun(std::uintptr_t address, std::size_t length);
// The runs through any instruction that overlaps [address, address + length).
std::uint64_t Runs(std::uintptr_t address, std::size_t length);
// The game's code bytes at a site, read as the processor fetches them: counted
// as a run through the instruction of that length there.
const std::uint8_t* Fetch(std::uint64_t id, std::uint32_t offset, std::size_t length);

// What a processor would do at a call site: decode the instruction there and,
// when it is a relative call, call its target. Anything else at the site (the
// call was written over with no-operation bytes) means no call happens, and
// the result is the value-initialised R.
template <class R, class... Args> R ExecuteCall(std::uintptr_t site, Args... args) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(site);
    CountRun(site, 5);
    if (p[0] != 0xE8) {
        if constexpr (std::is_void_v<R>) {
            return;
        } else {
            return R{};
        }
    }
    std::int32_t displacement;
    std::memcpy(&displacement, p + 1, sizeof(displacement));
    auto target = reinterpret_cast<R (*)(Args...)>(site + 5 + static_cast<std::intptr_t>(displacement));
    return target(args...);
}
template <class R, class... Args> R CallSite(std::uint64_t id, std::uint32_t offset, Args... args) {
    return ExecuteCall<R, Args...>(Address(id, offset), args...);
}

// The game runs into bytes that are no instruction it had there: it crashes.
[[noreturn]] void StrayInstruction(std::uintptr_t address);

// A six-byte call site: the game's own "call [rip + displacement]", or a
// five-byte relative call written over it, after which the processor decodes
// the sixth byte as the next instruction. Only a no-operation there lets the
// code go on as it did; any other byte is the tail of the old instruction.
template <class R, class... Args> R SixByteCallSite(std::uint64_t id, std::uint32_t offset, Args... args) {
    const std::uintptr_t site = Address(id, offset);
    const auto* p = reinterpret_cast<const std::uint8_t*>(site);
    if (p[0] == 0xFF && p[1] == 0x15) {
        CountRun(site, 6);
        std::int32_t displacement;
        std::memcpy(&displacement, p + 2, sizeof(displacement));
        void* pointer;
        std::memcpy(&pointer, reinterpret_cast<const void*>(site + 6 + static_cast<std::intptr_t>(displacement)),
                    sizeof(pointer));
        return reinterpret_cast<R (*)(Args...)>(pointer)(args...);
    }
    auto next = [&] {
        CountRun(site + 5, 1);
        if (p[5] != 0x90) {
            StrayInstruction(site + 5);
        }
    };
    if constexpr (std::is_void_v<R>) {
        ExecuteCall<R, Args...>(site, args...);
        next();
    } else {
        R result = ExecuteCall<R, Args...>(site, args...);
        next();
        return result;
    }
}
// True when the site still holds a relative call.
bool IsCall(std::uint64_t id, std::uint32_t offset);

// What the script engine registers from a native registration: the address
// the lea at the site loads (site + 7 + displacement), or 0 when the site no
// longer holds that lea.
std::uintptr_t NativeTarget(std::uint64_t id, std::uint32_t offset);

// ---- the clock ----

// The game's steady clock in nanoseconds. It starts well after zero, since
// several of the plugin's time points start at the clock's epoch.
std::uint64_t NowNs();
void AdvanceMs(std::uint64_t milliseconds);
void AdvanceNs(std::uint64_t nanoseconds);
// How often the platform layer has read the clock for the plugin.
std::uint64_t ClockReads();

// Guards world state that game threads and the plugin's hooks share.
std::recursive_mutex& WorldMutex();

} // namespace game
