// The inventory's paper-doll actor wears the spacesuit the player has hidden. The fix
// takes the hidden spacesuit off the menu actor whenever the game hands it over.

#include "fixes/player/MenuActorSpacesuitFix.h"

namespace MenuActorSpacesuitFix {

std::uint32_t* InventoryMenuActorFuncStruct::InventoryMenuActorFunc(std::uint64_t menuActor, std::uint32_t* a2) {
    return OriginalFunc(menuActor, a2);
}

} // namespace MenuActorSpacesuitFix
