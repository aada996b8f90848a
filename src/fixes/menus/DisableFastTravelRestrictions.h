#pragma once

// The game refuses fast travel while the player is over-encumbered, in combat or in
// restricted places. The option lifts those restrictions, for ship travel too.

#include <cstdint>

namespace DisableFastTravelRestrictions {

struct ShipFastTravelFuncStruct {
    static void ShipFastTravelFunc(std::uint8_t* param01, std::uint32_t* param02);
    static inline decltype(&ShipFastTravelFunc) OriginalFunc = nullptr;
};
} // namespace DisableFastTravelRestrictions
