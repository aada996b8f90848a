#pragma once

// The game's form, as far as the plugin reads it. Game classes are plain
// structures at the game's offsets; virtual slots called by number go through
// the raw table pointer at offset 0, filled by the game.

#include <cstddef>
#include <cstdint>

namespace RE {

struct TESForm {
    void** vtable;            // 0x00
    std::uint8_t pad08[0x18]; // 0x08
    std::uint32_t formFlags;  // 0x20
    std::uint32_t pad24;      // 0x24
    std::uint32_t formID;     // 0x28
    std::uint16_t pad2C;      // 0x2C
    std::uint8_t formType;    // 0x2E
    std::uint8_t pad2F;       // 0x2F
    std::uint16_t modIndex;   // 0x30 file-index word
    std::uint8_t pad32[0x06]; // 0x32
};
static_assert(offsetof(TESForm, formFlags) == 0x20);
static_assert(offsetof(TESForm, formID) == 0x28);
static_assert(offsetof(TESForm, formType) == 0x2E);
static_assert(offsetof(TESForm, modIndex) == 0x30);
static_assert(sizeof(TESForm) == 0x38);

} // namespace RE
