#pragma once

// The game's small lock beside the data it guards (a reference's loaded data,
// an extra-data list, an actor's inventory). The plugin never touches its
// words: it takes and releases it through the game's functions.

#include "RE/Offsets.h"

#include <cstdint>

namespace RE {

struct BSSpinLock {
    std::uint32_t owningThread; // 0x00 0 when free
    std::uint32_t lockCount;    // 0x04 recursion depth of the owner
};
RE_OFFSET(BSSpinLock, owningThread, 0x00)
RE_OFFSET(BSSpinLock, lockCount, 0x04)
static_assert(sizeof(BSSpinLock) == 8);

// The game's functions that take and release such a lock.
inline constexpr std::uint64_t kGameLockTakeId = 178605;
inline constexpr std::uint64_t kGameLockReleaseId = 178609;

} // namespace RE
