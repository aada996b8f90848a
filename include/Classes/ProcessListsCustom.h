#pragma once

// The game's process lists, as far as the plugin reads them: the handles of
// the actors the game processes at the highest level.

#include "RE/Offsets.h"

#include <cstdint>

namespace RE {

struct ProcessListsCustom {
    struct HandleArray {
        std::uint32_t size;  // 0x58
        std::uint32_t pad;   // 0x5C
        std::uint32_t* data; // 0x60
    };

    std::uint8_t pad00[0x58];            // 0x00
    HandleArray highActorProcessHandles; // 0x58
};
RE_OFFSET(ProcessListsCustom, highActorProcessHandles, 0x58)
static_assert(offsetof(ProcessListsCustom::HandleArray, data) == 0x08);

// The singleton pointer of the process lists.
inline constexpr std::uint64_t kProcessListsId = 878338;

} // namespace RE
