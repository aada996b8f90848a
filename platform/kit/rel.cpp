/*
 * Turns address-library identifiers into offsets from the game's module and supplies the module's
 * base to add them to. The first use of the database reads the whole library file, checks it,
 * sorts its entries and builds the hash map that later lookups read. Module and database are
 * function-local statics made on first use; a failure in either constructor goes to
 * SFSE::ReportAndFail, which ends the process. The steady clock at the end uses both, calling a
 * function in the module when its identifier is in the library.
 */
#include "REL/Relocation.h"
#include "SFSE/SFSE.h"
#include "WinServices.h"
#include "AddressLibraryFormat.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace REL {

Module::Module() {
    base_ = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
    if (base_ == 0) {
        SFSE::ReportAndFail("REL::Module: the game's module handle is null");
    }
}

Module& Module::get() {
    static Module module;
    return module;
}

// entries keeps the file's (id, offset) pairs, duplicates included, and answers size(); offsets
// keeps one offset per identifier.
struct IDDatabase::Impl {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> entries;
    // Every relocation asks here; the first entry of an identifier answers.
    std::unordered_map<std::uint64_t, std::uint64_t> offsets;
};

namespace {
// Assembles the bytes lowest first, so neither the machine's byte order nor the alignment of p
// matters: 01 02 00 00 reads as 0x201.
std::uint32_t ReadU32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint64_t ReadU64(const unsigned char* p) {
    return std::uint64_t{ReadU32(p)} | std::uint64_t{ReadU32(p + 4)} << 32;
}
} // namespace

IDDatabase::IDDatabase() : impl_(new Impl) {
    const std::string name = std::string(".\\") + kvlb::kFolder + kvlb::kFileName;
    std::ifstream in(WinServices::NativePath(name), std::ios::binary);
    if (!in) {
        SFSE::ReportAndFail("Failed to open the address library: " + name);
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < kvlb::kHeaderSize || std::memcmp(bytes.data(), kvlb::kMagic, 4) != 0 ||
        ReadU32(bytes.data() + 4) != kvlb::kFormat) {
        SFSE::ReportAndFail("The address library is not a version library: " + name);
    }
    if (ReadU32(bytes.data() + 8) != SFSE::RUNTIME_SF_1_14_74) {
        SFSE::ReportAndFail("The address library is for another runtime: " + name);
    }
    const std::uint64_t count = ReadU32(bytes.data() + 12);
    // Dividing the space after the header avoids a product of the untested count, and the size
    // check above keeps the subtraction from wrapping. A 50-byte file has room for (50 - 16) / 16
    // = 2 entries, so a count of 3 fails.
    if (count > (bytes.size() - kvlb::kHeaderSize) / kvlb::kEntrySize) {
        SFSE::ReportAndFail("The address library is truncated: " + name);
    }
    impl_->entries.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const unsigned char* e = bytes.data() + kvlb::kHeaderSize + i * kvlb::kEntrySize;
        impl_->entries.emplace_back(ReadU64(e), ReadU64(e + 8));
    }
    // Pairs sort by id, then by offset, and emplace below keeps the first of an id, so a
    // duplicated identifier answers with its smallest offset.
    std::sort(impl_->entries.begin(), impl_->entries.end());
    impl_->offsets.reserve(impl_->entries.size());
    for (const auto& [id, offset] : impl_->entries) {
        impl_->offsets.emplace(id, offset);
    }
}

IDDatabase& IDDatabase::get() {
    static IDDatabase database;
    return database;
}

// Zero stands for "not found", so an entry with offset 0 looks the same as a missing one;
// id2offset ends the process for both.
std::uint64_t IDDatabase::try_id2offset(std::uint64_t id) const {
    const auto it = impl_->offsets.find(id);
    return it == impl_->offsets.end() ? 0 : it->second;
}

std::uint64_t IDDatabase::id2offset(std::uint64_t id) const {
    const auto offset = try_id2offset(id);
    if (offset == 0) {
        SFSE::ReportAndFail("Failed to find the address library id " + std::to_string(id));
    }
    return offset;
}

std::size_t IDDatabase::size() const {
    return impl_->entries.size();
}

} // namespace REL

namespace WinServices {
// Only the simulated game serves a clock under its identifier; where the
// address library has no such entry (the real game's), the system's steady
// clock answers.
std::chrono::steady_clock::time_point SteadyNow() {
    using Clock = std::uint64_t (*)();
    // Looked up at the first call only; the answer, found or null, then holds for the life of the
    // process.
    static const Clock clock = [] {
        const std::uint64_t offset = REL::IDDatabase::get().try_id2offset(kSteadyClockId);
        return offset == 0 ? Clock{nullptr} : reinterpret_cast<Clock>(REL::Module::get().base() + offset);
    }();
    if (clock == nullptr) {
        return std::chrono::steady_clock::now();
    }
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(clock()));
}
} // namespace WinServices
