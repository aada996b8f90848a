#pragma once

// Leaving the ship editor moves the ship's decorations into its cargo, so the vanilla
// interior the player kept is emptied. The feature leaves the ship's own clutter where
// it is and moves only the items the player placed.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace RE {
struct TESObjectREFR;
} // namespace RE

namespace KeepVanillaSpaceshipDecoration {

// True once the install pass found the game's own bytes at the item mover's switch;
// the switches write nothing before that.
inline bool bSpaceshipEditorItemMoverChecked = false;

// The handles of the items the hook handed to the script engine during the
// editor's exit, in order; each stays until its move has run and it is removed,
// or it is gone.
inline std::vector<std::uint32_t> StoredTempPlayerPlacedItems;

// A decoration original that was replaced by a placed copy.
struct PlacedDecorationRecord {
    std::uint32_t originalFormID = 0;
    RE::TESObjectREFR* homeShip = nullptr;
    float position[3] = {};
};
inline std::vector<PlacedDecorationRecord> PlacedDecorationRecords;

// A ship-interior check waits, armed at ShipInteriorCheckTime (also set when the
// feature is installed).
inline bool bShipInteriorCheckPending = false;
inline std::chrono::steady_clock::time_point ShipInteriorCheckTime{};

struct KeepVanillaSpaceshipDecorationFuncStruct {
    static std::uint8_t CanItemBePlacedInContainer(RE::TESObjectREFR* item);
    static inline decltype(&CanItemBePlacedInContainer) OriginalFunc = nullptr;
};

// Switch the game's misc-item cargo transfer off and on.
void DisableSpacesuitEditorItemMover();
void EnableSpacesuitEditorItemMover();

bool IsItemVanillaClutter(RE::TESObjectREFR* theRef);
bool HasCantMoveClutterToCargoKeyword(RE::TESObjectREFR* theRef);
// Removes the stored items whose move has run; those still in the world wait.
void ClearAndRemoveAllStoredTempPlayerPlacedItems();
// The frame driver's retry of the waiting items.
void RemoveStoredTempPlayerPlacedItemsOnceMoved();

// Where player-placed items go, as text for the log (kinds 0 to 2).
std::string GetItemDestinationDescription(int kind);

// The per-frame step of the ship-interior scan.
void TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter(std::chrono::steady_clock::time_point now);
// Replaces one loaded vanilla decoration by a placed copy; the copy, or null.
RE::TESObjectREFR* FlagDecorationAsNonClutter(RE::TESObjectREFR* theRef, RE::TESObjectREFR* theHomeship);

} // namespace KeepVanillaSpaceshipDecoration

// The two code bytes in the ship editor's exit item mover that switch the game's own
// cargo transfer; resolved on the first call.
std::uintptr_t GetSpaceshipEditorExitItemMoverHandlerAddress();
