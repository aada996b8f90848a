// The game refuses fast travel while the player is over-encumbered, in combat or in
// restricted places. The option lifts those restrictions, for ship travel too.

#include "fixes/menus/DisableFastTravelRestrictions.h"

namespace DisableFastTravelRestrictions {

void ShipFastTravelFuncStruct::ShipFastTravelFunc(std::uint8_t* param01, std::uint32_t* flags) {
    OriginalFunc(param01, flags);
}

} // namespace DisableFastTravelRestrictions
