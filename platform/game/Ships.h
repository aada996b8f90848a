#pragma once

// The player's ships in the simulated game: the home ship with its interior
// cell, the ship editor's exit that moves loose items into the cargo (its
// misc-item transfer switched by the B0 xx at 85994 + 0x4E, each item asked
// about through the test at 1721326 + 0x30B), cargo and actor inventories
// that the script engine's "ObjectReference"."AddItem" fills, the removal
// native 109975, the place-at function 110024, the references' set-scale
// slot, the keyword natives 80343 and 172382, and the ship and editor events.

#include "RE/TESObjectREFR.h"

#include <cstdint>
#include <vector>

namespace game::ships {

inline constexpr std::uint64_t kExitItemMoverId = 85994;
inline constexpr std::uint32_t kTransferSwitchOffset = 0x4E;
inline constexpr std::uint64_t kMoveItemId = 1721326;
inline constexpr std::uint32_t kItemTestOffset = 0x30B;
inline constexpr std::uint64_t kRemoveReferenceNativeId = 109975;
inline constexpr std::uint64_t kPlaceAtMeId = 110024;
inline constexpr std::uint64_t kHasKeywordId = 80343;
inline constexpr std::uint64_t kAddKeywordNativeId = 172382;
inline constexpr std::uint64_t kShipOfReferenceId = 173851;
inline constexpr std::size_t kSetScaleSlot = 0x430 / 8;
// Every call of the set-scale slot is recorded here.
inline constexpr std::uint64_t kSetScaleRecordId = 90021001;

// A cell that can hold references the game adds and removes at run time.
RE::TESObjectCELL* CreateInteriorCell(std::uint32_t formID);
void AddToCell(RE::TESObjectCELL* cell, RE::TESObjectREFR* ref);
// Whether the cell's reference array holds the reference.
bool InCell(const RE::TESObjectCELL* cell, const RE::TESObjectREFR* ref);

// A ship: its reference and its interior; the game's ship query (173851)
// answers it for every reference in that interior.
RE::TESObjectREFR* CreateShip(std::uint32_t formID, RE::TESObjectCELL* interior);
// The player enters the cell (its parent cell becomes the cell).
void Enter(RE::TESObjectCELL* cell);

// What a container (a ship's cargo, an actor) holds: base objects, one per item.
std::vector<RE::TESBoundObject*> Contents(const RE::TESObjectREFR* container);

// The game's own answer of the per-item test (true unless set otherwise).
void SetItemPlaceable(const RE::TESObjectREFR* item, bool placeable);

// Plays the editor's "save and exit": raises the confirmation event, runs the
// exit item mover over the home ship's interior, then closes the editor menu.
// The editor menu must be open (Open("SpaceshipEditorMenu")).
void SaveAndExitEditor();
// Runs the exit item mover alone; the items it moved into the cargo.
std::vector<RE::TESObjectREFR*> RunExitItemMover();
// The game's other ship events.
void RaisePlayerModifiedShip();
void RaiseHomeShipSet(RE::TESObjectREFR* ship);
void RaiseCellFullyLoaded(RE::TESObjectCELL* cell);

// The references the removal native took out of the world, in order.
std::vector<RE::TESObjectREFR*> Removed();

} // namespace game::ships

namespace game::ships {
// What "ObjectReference"."AddItem" does for the container the handle names:
// a reference still in the world goes into the container and leaves its cell;
// one the game already removed is gone and nothing arrives.
void AddItem(RE::TESObjectREFR* container, RE::TESForm* item, std::int32_t count);
} // namespace game::ships

namespace game::ships {
// The editor's confirmation of "save and exit" alone.
void RaiseShipEditorConfirm();
} // namespace game::ships
