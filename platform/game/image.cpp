// Lays out and maps the simulated "Starfield.exe" and writes its address library.

#include "Game.h"
#include "os_memory.h"

#include "KWinControl.h"
#include "WinServices.h"
#include "../kit/AddressLibraryFormat.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace game {

namespace {

// Collects definitions of functions, objects, code sites and virtual tables from the registered
// areas, and turns them in Boot into one mapped image with real addresses and machine code. Until
// then the Define calls just fill the Registry behind R(). Boot runs the areas, gives bodies
// without an implementation a recording thunk, lays out .text, .rdata, .data and a branch pool,
// writes the bytes and displacements, and sets the protections last. Afterwards Address, Fetch and
// NativeTarget work on the live image, while CountRun and Runs tally the instructions passed
// through it.
struct ObjectDef {
    std::size_t size;
    Section section;
    std::size_t align;
};

// An instruction or run of bytes inside a function's body, placed relative to the function's
// start. Displacements are still zero here, because the addresses they depend on exist only once
// Boot has laid out the image.
struct SiteDef {
    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;
    enum class Kind { Bytes, Call, Native, Indirect } kind = Kind::Bytes;
    std::uint64_t target = 0;
    std::uint64_t pointer = 0; // an indirect call's pointer in .data
};

struct Registry {
    std::vector<std::pair<const char*, void (*)()>> areas;
    std::map<std::uint64_t, const void*> functions;
    // Identifiers that need an address but have no implementation yet; Boot moves them into
    // functions and empties the set.
    std::set<std::uint64_t> recorders;
    std::map<std::uint64_t, ObjectDef> objects;
    std::map<std::uint64_t, std::vector<SiteDef>> sites;
    std::vector<std::pair<int, void (*)()>> onBoot;
    std::map<std::uint64_t, std::size_t> vtables;
    std::map<std::pair<std::uint64_t, std::size_t>, const void*> vslots;
    // Looked up on every call of a simulated function: hashed.
    std::unordered_map<std::uint64_t, std::uintptr_t> addresses;
    ImageInfo image;
    bool booted = false;
};

// The function-local static is built on first use, so an area that registers during static
// initialisation finds it ready whatever the order of the source files.
Registry& R() {
    static Registry registry;
    return registry;
}

// Aborts instead of throwing, so no caller can catch a broken definition and carry on with a
// half-built image.
[[noreturn]] void Fatal(const std::string& what) {
    std::fprintf(stderr, "simulated game: %s\n", what.c_str());
    std::abort();
}

constexpr std::size_t kPage = 0x1000;
// Rounds up to a multiple of a, which must not be zero; a multiple stays as it is. RoundUp(0x1234,
// 16) gives 0x1240.
std::size_t RoundUp(std::size_t v, std::size_t a) {
    return (v + a - 1) / a * a;
}

// A recorder cannot tell its identifier from its arguments, so each recorder
// identifier gets its own C++ function out of a fixed pool of template thunks.
constexpr std::size_t kRecorderPool = 1024;
std::uint64_t g_recorderIds[kRecorderPool];

// Answers 0 unless a result was chosen for the identifier. Only the first four arguments are
// taken, as plain 64-bit integers, so further ones do not show up in the record.
template <std::size_t I>
std::uint64_t RecorderThunk(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    const std::uint64_t id = g_recorderIds[I];
    Record(id, {a, b, c, d});
    return ChosenResult(id).value_or(0);
}

template <std::size_t... I> constexpr auto MakeRecorderTable(std::index_sequence<I...>) {
    return std::array<const void*, sizeof...(I)>{reinterpret_cast<const void*>(&RecorderThunk<I>)...};
}

const void* RecorderFor(std::size_t index) {
    static const auto table = MakeRecorderTable(std::make_index_sequence<kRecorderPool>{});
    return table[index];
}

std::atomic<std::uint64_t> g_clockReads{0};

// The clock as the platform layer reads it for the plugin; its reads are
// counted, since they tell which steps of a frame ran.
std::uint64_t NowImpl() {
    g_clockReads.fetch_add(1, std::memory_order_relaxed);
    return NowNs();
}

// Entries of a virtual table that no area implements: the simulation does not
// know what the game would do there, so it says so and stops.
[[noreturn]] void MissingSlot() {
    Fatal("a virtual slot that the simulated game does not implement was called");
}

} // namespace

namespace detail {
// Only stores the callback; it runs in Boot, when the definitions are gathered.
bool AddArea(const char* name, void (*define)()) {
    R().areas.emplace_back(name, define);
    return true;
}
} // namespace detail

void DefineFunction(std::uint64_t id, const void* impl) {
    auto& r = R();
    if (r.booted) {
        Fatal("DefineFunction after boot");
    }
    // Two areas implementing one game function would hide each other's behaviour.
    if (r.functions.count(id) != 0) {
        Fatal("two implementations of game function " + std::to_string(id));
    }
    // An implementation displaces a recorder asked for earlier, and DefineRecorder skips
    // identifiers that have one, so the order in which areas define things does not matter.
    r.recorders.erase(id);
    r.functions[id] = impl;
}

void DefineRecorder(std::uint64_t id) {
    auto& r = R();
    if (r.functions.count(id) == 0) {
        r.recorders.insert(id);
    }
}

// Repeated definitions merge: the largest size wins, while section and alignment come from the
// last call. The alignment is at least 8, so a pointer can sit at the start.
void DefineObject(std::uint64_t id, std::size_t size, Section section, std::size_t align) {
    auto& r = R();
    auto& def = r.objects[id];
    def.size = std::max(def.size, size);
    def.section = section;
    def.align = std::max<std::size_t>(align, 8);
}

void DefineBytes(std::uint64_t id, std::uint32_t offset, std::vector<std::uint8_t> bytes) {
    R().sites[id].push_back({offset, std::move(bytes), SiteDef::Kind::Bytes, 0});
}

// Builds a near call, E8 with four displacement bytes for Boot to fill, followed by the trailing
// bytes: two of those make a site of seven bytes. Registering the target as a recorder ensures
// that it has an address when the displacement is computed.
void DefineCallSite(std::uint64_t id, std::uint32_t offset, std::uint64_t targetId,
                    std::vector<std::uint8_t> trailing) {
    std::vector<std::uint8_t> bytes(5, 0);
    bytes[0] = 0xE8;
    bytes.insert(bytes.end(), trailing.begin(), trailing.end());
    R().sites[id].push_back({offset, std::move(bytes), SiteDef::Kind::Call, targetId});
    DefineRecorder(targetId);
}

// The bytes encode lea r9, [rip + disp32]: the site loads the native function's address and does
// not call it.
void DefineNativeSite(std::uint64_t id, std::uint32_t offset, std::uint64_t nativeId) {
    R().sites[id].push_back({offset, {0x4C, 0x8D, 0x0D, 0, 0, 0, 0}, SiteDef::Kind::Native, nativeId});
    DefineRecorder(nativeId);
}

// The bytes encode call [rip + disp32], which reads its destination from a pointer. That pointer
// is an object of its own in .data, and Boot stores the target's address there.
void DefineIndirectCallSite(std::uint64_t id, std::uint32_t offset, std::uint64_t targetId, std::uint64_t pointerId) {
    DefineObject(pointerId, sizeof(void*), Section::Data);
    R().sites[id].push_back({offset, {0xFF, 0x15, 0, 0, 0, 0}, SiteDef::Kind::Indirect, targetId, pointerId});
    DefineRecorder(targetId);
}

void StrayInstruction(std::uintptr_t address) {
    char where[64];
    std::snprintf(where, sizeof(where), "Starfield.exe + 0x%llX",
                  static_cast<unsigned long long>(address - R().image.base));
    Fatal(std::string("the game's code ran into bytes that are no instruction it had at ") + where +
          " (the tail of an instruction written over): the game crashed");
}

void OnBoot(void (*fn)(), int phase) {
    R().onBoot.emplace_back(phase, fn);
}

// The table can only grow, so it may be declared before or after its slots are set. Setting slot
// 154 makes it at least 155 entries, or 1240 bytes.
void DefineVTable(std::uint64_t id, std::size_t slotCount) {
    auto& r = R();
    auto& count = r.vtables[id];
    count = std::max(count, slotCount);
    DefineObject(id, count * sizeof(void*), Section::RData, 16);
}

void SetVSlot(std::uint64_t id, std::size_t slot, const void* impl) {
    auto& r = R();
    if (r.booted) {
        Fatal("SetVSlot after boot");
    }
    if (!r.vslots.emplace(std::make_pair(id, slot), impl).second) {
        Fatal("two implementations of virtual slot " + std::to_string(slot) + " of table " + std::to_string(id));
    }
    DefineVTable(id, slot + 1);
}

void** VTable(std::uint64_t id) {
    return reinterpret_cast<void**>(Address(id));
}

std::uint64_t ClockReads() {
    return g_clockReads.load(std::memory_order_relaxed);
}

bool Booted() {
    return R().booted;
}

const ImageInfo& Image() {
    return R().image;
}

bool HasId(std::uint64_t id) {
    return R().addresses.count(id) != 0;
}

// An unknown identifier ends the process instead of giving 0, and before Boot has filled the map
// that is true of all of them. Use HasId to ask without that risk.
std::uintptr_t Address(std::uint64_t id, std::uint32_t offset) {
    const auto& a = R().addresses;
    const auto it = a.find(id);
    if (it == a.end()) {
        Fatal("no identifier " + std::to_string(id) + " in the simulated game");
    }
    return it->second + offset;
}

// After Boot this also finds the recording thunks, so a non-null answer does not prove that an
// area implemented the function.
const void* Implementation(std::uint64_t id) {
    const auto& f = R().functions;
    const auto it = f.find(id);
    return it == f.end() ? nullptr : it->second;
}

// Returns a copy that later patches do not change. Unlike Fetch, it does not count as a run.
std::vector<std::uint8_t> ReadImage(std::uintptr_t address, std::size_t count) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(address);
    return std::vector<std::uint8_t>(p, p + count);
}

namespace {
struct RunCounts {
    std::mutex mutex;
    std::map<std::pair<std::uintptr_t, std::size_t>, std::uint64_t> runs;
};
RunCounts& Counts() {
    static RunCounts counts;
    return counts;
}
} // namespace

void CountRun(std::uintptr_t address, std::size_t length) {
    auto& c = Counts();
    std::lock_guard lock(c.mutex);
    ++c.runs[{address, length}];
}

// Sums the runs of instructions that overlap the range, including those that begin before it. A
// run of 5 bytes at 0x100 ends before 0x105, so it counts for a range starting at 0x104 but not
// for one starting at 0x105.
std::uint64_t Runs(std::uintptr_t address, std::size_t length) {
    auto& c = Counts();
    std::lock_guard lock(c.mutex);
    std::uint64_t total = 0;
    // An instruction is at most 15 bytes long, so only those starting that far
    // before the range can reach into it.
    const std::uintptr_t from = address >= 15 ? address - 15 : 0;
    for (auto it = c.runs.lower_bound({from, 0}); it != c.runs.end() && it->first.first < address + length; ++it) {
        if (it->first.first + it->first.second > address) {
            total += it->second;
        }
    }
    return total;
}

// Counts the instruction as run and returns a pointer into the image itself, so the caller sees
// what a patch has written there. The length must be that of the whole instruction, or Runs will
// miss overlaps.
const std::uint8_t* Fetch(std::uint64_t id, std::uint32_t offset, std::size_t length) {
    const auto address = Address(id, offset);
    CountRun(address, length);
    return reinterpret_cast<const std::uint8_t*>(address);
}

bool IsCall(std::uint64_t id, std::uint32_t offset) {
    return *Fetch(id, offset, 5) == 0xE8;
}

// Works out the address the lea loads, or 0 when other bytes now stand at the site. The
// displacement is signed and counts from the end of the 7 bytes: a site at 0x1000 with
// displacement 0x20 gives 0x1027.
std::uintptr_t NativeTarget(std::uint64_t id, std::uint32_t offset) {
    const auto site = Address(id, offset);
    const auto* p = Fetch(id, offset, 7);
    if (p[0] != 0x4C || p[1] != 0x8D || p[2] != 0x0D) {
        return 0;
    }
    std::int32_t displacement;
    std::memcpy(&displacement, p + 3, sizeof(displacement));
    return site + 7 + static_cast<std::intptr_t>(displacement);
}

namespace {

void WriteAddressLibrary(const BootOptions& options) {
    const auto folder = options.gameDir / "Data" / "SFSE" / "Plugins";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> entries;
    for (const auto& [id, address] : R().addresses) {
        // An omitted identifier is missing from the written library only; Address and HasId still
        // know it.
        if (std::find(options.omitIds.begin(), options.omitIds.end(), id) == options.omitIds.end()) {
            entries.emplace_back(id, address - R().image.base);
        }
    }
    // The addresses come out of a hashed map in no useful order; sorting the pairs orders the
    // entries by identifier.
    std::sort(entries.begin(), entries.end());
    std::string bytes(kvlb::kMagic, 4);
    // Writes the lowest byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02
    // 01.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    auto put64 = [&](std::uint64_t v) {
        put32(static_cast<std::uint32_t>(v));
        put32(static_cast<std::uint32_t>(v >> 32));
    };
    put32(kvlb::kFormat);
    put32((1u << 24) | (14u << 16) | (74u << 4));
    put32(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [id, offset] : entries) {
        put64(id);
        put64(offset);
    }
    std::ofstream out(folder / kvlb::kFileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Fatal("cannot write the address library into " + folder.string());
    }
}

void SetUpFolders(const std::filesystem::path& gameDir) {
    const auto documents = gameDir / "Documents";
    const auto local = gameDir / "AppData" / "Local";
    std::error_code ec;
    std::filesystem::create_directories(documents, ec);
    std::filesystem::create_directories(local, ec);
    kwin::SetFolders(std::filesystem::absolute(documents).string(), std::filesystem::absolute(local).string());
}

} // namespace

// The order of the steps matters: definitions come first, then recorders, layout, mapping,
// addresses, code bytes, tables and boot functions, with the protections near the end because the
// steps before them write into the image.
void Boot(const BootOptions& options) {
    auto& r = R();
    if (r.booted) {
        Fatal("the game boots once per process");
    }
    // Entered before the areas run, so an area that defines the clock as well is stopped as a
    // duplicate.
    r.functions[WinServices::kSteadyClockId] = reinterpret_cast<const void*>(&NowImpl);
    for (const auto& [name, define] : r.areas) {
        (void)name;
        define();
    }
    // Every site lives in a function's body; a body without an implementation records its calls.
    for (const auto& [id, sites] : r.sites) {
        (void)sites;
        DefineRecorder(id);
    }
    std::size_t recorderIndex = 0;
    for (auto id : r.recorders) {
        if (recorderIndex == kRecorderPool) {
            Fatal("too many recorder functions");
        }
        g_recorderIds[recorderIndex] = id;
        r.functions[id] = RecorderFor(recorderIndex++);
    }
    r.recorders.clear();

    // .text: one region per function, its jump entry first and its sites after it.
    std::map<std::uint64_t, std::size_t> textOffsets;
    std::size_t cursor = kPage;
    for (const auto& [id, impl] : r.functions) {
        (void)impl;
        std::size_t extent = 16;
        if (const auto it = r.sites.find(id); it != r.sites.end()) {
            for (const auto& site : it->second) {
                // The jump entry takes 14 bytes, 6 of instruction and 8 of target address; a site
                // below that offset would overwrite it.
                if (site.offset < 14) {
                    Fatal("site inside the jump entry of " + std::to_string(id));
                }
                // The body reaches one byte past its furthest site. A 5-byte site at 0x15E gives
                // 0x164, which takes up 0x170 after rounding.
                extent = std::max<std::size_t>(extent, site.offset + site.bytes.size() + 1);
            }
        }
        cursor = RoundUp(cursor, 16);
        // A small body stays on one page together with the 200 bytes a patch
        // lifts the protection of, so a patch's protection never depends on
        // where the other functions happen to lie.
        constexpr std::size_t kPatchSpan = 200;
        const std::size_t span = extent + kPatchSpan;
        // With the cursor at 0x1F80 and an extent of 16, the span of 216 bytes would end at 0x2057
        // on the next page, so the body moves to 0x2000. Bodies whose span exceeds a page cannot
        // be kept on one and stay where they are.
        if (span <= kPage && cursor / kPage != (cursor + span - 1) / kPage) {
            cursor = RoundUp(cursor, kPage);
        }
        textOffsets[id] = cursor;
        cursor += RoundUp(extent, 16);
    }
    const std::size_t textStart = kPage;
    const std::size_t textEnd = RoundUp(cursor, kPage);

    std::map<std::uint64_t, std::size_t> objectOffsets;
    auto layoutSection = [&](Section section, std::size_t start) {
        std::size_t at = start;
        for (const auto& [id, def] : r.objects) {
            // An identifier that is also a function already has its address in .text, and a second
            // one here would replace it.
            if (def.section != section || r.functions.count(id) != 0) {
                continue;
            }
            at = RoundUp(at, def.align);
            objectOffsets[id] = at;
            at += std::max<std::size_t>(def.size, 8);
        }
        // Even a section without objects takes one page, so the protection calls below never get
        // an empty range.
        return RoundUp(std::max(at, start + kPage), kPage);
    };
    const std::size_t rdataStart = textEnd;
    const std::size_t rdataEnd = layoutSection(Section::RData, rdataStart);
    const std::size_t dataStart = rdataEnd;
    const std::size_t dataEnd = layoutSection(Section::Data, dataStart);
    const std::size_t poolStart = dataEnd;
    const std::size_t total = poolStart + kBranchPoolSize;

    auto* base = static_cast<std::uint8_t*>(os::MapAt(kPreferredImageBase, total));
    if (base == nullptr) {
        Fatal("cannot map the image");
    }
    const auto b = reinterpret_cast<std::uintptr_t>(base);
    // 0xCC is the breakpoint instruction, so running into the gaps between bodies and sites traps
    // at once.
    std::memset(base + textStart, 0xCC, textEnd - textStart);
    base[0] = 'M';
    base[1] = 'Z';

    for (const auto& [id, offset] : textOffsets) {
        r.addresses[id] = b + offset;
    }
    for (const auto& [id, offset] : objectOffsets) {
        r.addresses[id] = b + offset;
    }
    for (const auto& [id, offset] : textOffsets) {
        std::uint8_t* entry = base + offset;
        // This is jmp [rip + 0], which takes its destination from the 8 bytes right behind it. A
        // full 64-bit address is needed because the implementation lies outside the image, at any
        // distance.
        const std::uint8_t jump[6] = {0xFF, 0x25, 0, 0, 0, 0};
        std::memcpy(entry, jump, sizeof(jump));
        const auto target = reinterpret_cast<std::uintptr_t>(r.functions[id]);
        std::memcpy(entry + 6, &target, sizeof(target));
    }
    for (const auto& [id, sites] : r.sites) {
        for (const auto& site : sites) {
            std::uint8_t* p = base + textOffsets[id] + site.offset;
            std::memcpy(p, site.bytes.data(), site.bytes.size());
            if (site.kind == SiteDef::Kind::Indirect) {
                const auto cell = r.addresses[site.pointer];
                // The processor counts the displacement from the end of the 6-byte instruction,
                // hence the + 6.
                const auto distance = static_cast<std::intptr_t>(cell) -
                                      static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(p) + 6);
                const auto displacement = static_cast<std::int32_t>(distance);
                std::memcpy(p + 2, &displacement, sizeof(displacement));
                const auto target = r.addresses[site.target];
                std::memcpy(reinterpret_cast<void*>(cell), &target, sizeof(target));
            } else if (site.kind != SiteDef::Kind::Bytes) {
                // The displacement is the last four bytes of the instruction and counts from its
                // end. A call at 0x2000 to a target at 0x1800 gets 0x1800 - 0x2005 = -0x805.
                const std::size_t end = site.kind == SiteDef::Kind::Call ? 5 : 7;
                const auto distance = static_cast<std::intptr_t>(r.addresses[site.target]) -
                                      static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(p) + end);
                const auto displacement = static_cast<std::int32_t>(distance);
                std::memcpy(p + end - 4, &displacement, sizeof(displacement));
            }
        }
    }

    r.image = ImageInfo{b,
                        total,
                        b + textStart,
                        textEnd - textStart,
                        b + rdataStart,
                        rdataEnd - rdataStart,
                        b + dataStart,
                        dataEnd - dataStart,
                        b + poolStart,
                        kBranchPoolSize};
    // Set before the boot functions run: they can use the image, but DefineFunction and SetVSlot
    // now stop the process, since jump entries and table sizes are settled.
    r.booted = true;

    kwin::SetMainModule(base);
    // This is the plain clock, not NowImpl, so reads that go through it do not raise ClockReads.
    kwin::SetClock(&NowNs);
    SetUpFolders(options.gameDir);

    for (const auto& [id, count] : r.vtables) {
        auto** table = reinterpret_cast<const void**>(r.addresses[id]);
        for (std::size_t slot = 0; slot < count; ++slot) {
            const auto it = r.vslots.find({id, slot});
            // Unset slots get a function that reports the call, where a null entry would only
            // crash without a reason.
            table[slot] = it != r.vslots.end() ? it->second : reinterpret_cast<const void*>(&MissingSlot);
        }
    }

    // World state is set up while .rdata is still writable.
    std::stable_sort(r.onBoot.begin(), r.onBoot.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [phase, fn] : r.onBoot) {
        (void)phase;
        fn();
    }

    // From here on a write to .text or .rdata faults until its protection is lifted. Only the
    // branch pool stays both writable and executable.
    if (!os::Protect(base, kPage, PAGE_READONLY) ||
        !os::Protect(base + textStart, textEnd - textStart, PAGE_EXECUTE_READ) ||
        !os::Protect(base + rdataStart, rdataEnd - rdataStart, PAGE_READONLY) ||
        !os::Protect(base + dataStart, dataEnd - dataStart, PAGE_READWRITE) ||
        !os::Protect(base + poolStart, kBranchPoolSize, PAGE_EXECUTE_READWRITE)) {
        Fatal("cannot protect the image's sections");
    }
    if (options.writeAddressLibrary) {
        WriteAddressLibrary(options);
    }
}

} // namespace game
