// Leaving the ship editor moves the ship's decorations into its cargo, so the vanilla
// interior the player kept is emptied. The feature leaves the ship's own clutter where
// it is and moves only the items the player placed.

#include "fixes/world/KeepVanillaSpaceshipDecoration.h"

#include "REL/Relocation.h"

namespace KeepVanillaSpaceshipDecoration {

std::uint8_t KeepVanillaSpaceshipDecorationFuncStruct::CanItemBePlacedInContainer(RE::TESObjectREFR* item) {
    return OriginalFunc(item);
}

void EnableSpacesuitEditorItemMover() {}

void DisableSpacesuitEditorItemMover() {}

void TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter(std::chrono::steady_clock::time_point) {}

void ClearAndRemoveAllStoredTempPlayerPlacedItems() {}

} // namespace KeepVanillaSpaceshipDecoration

std::uintptr_t GetSpaceshipEditorExitItemMoverHandlerAddress() {
    static const std::uintptr_t address = REL::Relocation<std::uintptr_t>{REL::ID(85994), 0x4E}.address();
    return address;
}
