#pragma once

// Leaving the ship editor moves the ship's decorations into its cargo, so the vanilla
// interior the player kept is emptied. The feature leaves the ship's own clutter where
// it is and moves only the items the player placed.

#include <chrono>
#include <cstdint>
#include <vector>

namespace RE {
struct TESObjectREFR;
} // namespace RE

namespace KeepVanillaSpaceshipDecoration {

// A ship-interior check waits for its delay.
inline bool bShipInteriorCheckPending = false;
// When the pending ship-interior check was armed (also when the feature is installed).
inline std::chrono::steady_clock::time_point ShipInteriorCheckTime{};

// One decoration original the fix replaced by a placed copy.
struct PlacedDecorationRecord {
    std::uint32_t originalFormID = 0;
    RE::TESObjectREFR* homeShip = nullptr;
    float position[3] = {};
};
inline std::vector<PlacedDecorationRecord> PlacedDecorationRecords;

// Switch the ship editor's exit item mover back on, and off.
void EnableSpacesuitEditorItemMover();
void DisableSpacesuitEditorItemMover();

// Items the ship editor moved for the player, to be taken out of the world when it closes.
inline std::vector<RE::TESObjectREFR*> StoredTempPlayerPlacedItems;

struct KeepVanillaSpaceshipDecorationFuncStruct {
    static std::uint8_t CanItemBePlacedInContainer(RE::TESObjectREFR* item);
    static inline decltype(&CanItemBePlacedInContainer) OriginalFunc = nullptr;
};

// The per-frame step of the ship-interior scan.
void TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter(std::chrono::steady_clock::time_point now);

// Removes the items of StoredTempPlayerPlacedItems from the world and empties it.
void ClearAndRemoveAllStoredTempPlayerPlacedItems();

} // namespace KeepVanillaSpaceshipDecoration

// The two code bytes in the ship editor's exit item mover that switch the game's own
// cargo transfer; resolved on the first call.
std::uintptr_t GetSpaceshipEditorExitItemMoverHandlerAddress();
