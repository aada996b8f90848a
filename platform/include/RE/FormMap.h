#pragma once

// The game's table of every loaded form: a hash map from form ID to form, kept
// behind a pointer at its identifier and guarded by the game's lock object.

#include "RE/BSLock.h"
#include "RE/Offsets.h"
#include "RE/TESForm.h"

#include <cstdint>

namespace RE {

struct FormMapSlot {
    std::uint32_t formID; // 0x00
    std::uint32_t pad04;  // 0x04
    TESForm* form;        // 0x08
    std::uint64_t link;   // 0x10 low 32 bits 0xFFFFFFFF in a free slot
};
RE_OFFSET(FormMapSlot, formID, 0x00)
RE_OFFSET(FormMapSlot, form, 0x08)
RE_OFFSET(FormMapSlot, link, 0x10)
static_assert(sizeof(FormMapSlot) == 24);

struct FormMap {
    std::uint8_t pad00[0x10]; // 0x00
    FormMapSlot* slots;       // 0x10
    std::uint32_t slotCount;  // 0x18
    std::uint32_t pad1C;      // 0x1C
    std::uint32_t freeSlots;  // 0x20
    std::uint32_t pad24;      // 0x24
};
RE_OFFSET(FormMap, slots, 0x10)
RE_OFFSET(FormMap, slotCount, 0x18)
RE_OFFSET(FormMap, freeSlots, 0x20)

inline constexpr std::uint32_t kFreeFormMapSlot = 0xFFFFFFFF;
inline constexpr std::uint64_t kFormMapId = 878917;          // pointer to the form map
inline constexpr std::uint64_t kFormMapLockId = 1818328;     // the form map's lock
inline constexpr std::uint64_t kModIndexCounterId = 1171737; // next mod index (u32)

} // namespace RE
