#pragma once

#include "RE/Offsets.h"
#include "RE/TESForm.h"

#include <cstdint>

namespace RE {

// One entry of an armor's part list: the part form in its second word.
struct ArmorPartEntry {
    void* pad00;   // 0x00
    TESForm* part; // 0x08
};
static_assert(sizeof(ArmorPartEntry) == 0x10);
RE_OFFSET(ArmorPartEntry, part, 0x08)

// An armor form (type 0x22) as far as its part list.
struct TESObjectARMO : TESBoundObject {
    std::uint8_t pad038[0x310 - 0x38]; // 0x038
    std::uint32_t partCount;           // 0x310
    std::uint32_t pad314;              // 0x314
    ArmorPartEntry* parts;             // 0x318
};
RE_OFFSET(TESObjectARMO, partCount, 0x310)
RE_OFFSET(TESObjectARMO, parts, 0x318)

// A form list: its forms in order.
struct BGSListForm : TESForm {
    std::uint32_t formCount; // 0x38
    std::uint32_t pad3C;     // 0x3C
    TESForm** forms;         // 0x40
};
RE_OFFSET(BGSListForm, formCount, 0x38)
RE_OFFSET(BGSListForm, forms, 0x40)

} // namespace RE
