#pragma once

#include "RE/TESForm.h"

namespace RE {

// A keyword form (type 4); its name is its editor ID.
struct BGSKeyword : TESForm {
    std::uint8_t pad38[0x28]; // 0x38
};
static_assert(sizeof(BGSKeyword) == 0x60);

} // namespace RE
