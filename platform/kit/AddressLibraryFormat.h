#pragma once

// The address-library file of the stand-in: our own format, written by the
// simulated game at start and read by the kit.
//   "KVLB"  u32 format  u32 runtime  u32 count  then count x {u64 id, u64 offset}
// little-endian, entries sorted by id.

#include <cstdint>

namespace kvlb {
constexpr char kMagic[4] = {'K', 'V', 'L', 'B'};
constexpr std::uint32_t kFormat = 1;
constexpr std::uint32_t kHeaderSize = 16;
constexpr std::uint32_t kEntrySize = 16;
constexpr const char* kFileName = "versionlib-1-14-74-0.bin";
// Where the host puts it, relative to the game folder, in Windows form.
constexpr const char* kFolder = "Data\\SFSE\\Plugins\\";
} // namespace kvlb
