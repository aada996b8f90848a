#pragma once

// What the hand scanner sees in the simulated game: its settings object with
// the two distances, the world object with its interior cell and 50
// loaded-area slots, cells with their references, the game's queries for the
// player's linked and listed cells, and the game's predicates and natives the
// scanner's queries call.

#include "RE/Actor.h"
#include "RE/TESObjectREFR.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace game::scanner {

inline constexpr std::uint64_t kSettingsId = 889586;
inline constexpr std::uint64_t kWorldId = 881024;
inline constexpr std::uint64_t kLinkedCellQueryId = 106696;
inline constexpr std::uint64_t kListedCellsQueryId = 106554;
inline constexpr std::uint64_t kCellValidId = 84756;
inline constexpr std::uint64_t kBlockedByGameStateId = 2157110;
inline constexpr std::uint64_t kExcludedFromHighlightId = 2157670;
inline constexpr std::uint64_t kAngleNativeId = 1537024;
inline constexpr std::uint64_t kScanStateNativeId = 172457;
inline constexpr std::uint64_t kScannedNativeId = 172508;
// The cell tables the loaded areas hold.
inline constexpr std::uint64_t kCellVTableIds[] = {387896, 387898, 387900};
// A cell table the scanner does not take.
inline constexpr std::uint64_t kOtherCellVTableId = 90003300;
inline constexpr std::size_t kLoadedAreaSlots = 50;

void SetDistances(float highlight, float scan);

// A cell (form type 0x49) with a table of the given kind (0 to 2: the
// scanner's; 3: another), registered by form ID, holding these references.
RE::TESObjectCELL* CreateCell(std::uint32_t formID, int tableKind, const std::vector<RE::TESObjectREFR*>& refs = {});
// The world object: present or not, its interior cell.
void SetWorldPresent(bool present);
void SetInteriorCell(RE::TESObjectCELL* cell);
// A loaded-area slot: the cell it holds (nullptr: an empty entry), or a raw
// value in place of the entry pointer.
void SetLoadedArea(std::size_t slot, RE::TESObjectCELL* cell);
void SetLoadedAreaRaw(std::size_t slot, std::uintptr_t value);
void ClearLoadedAreas();
// What the game's player queries answer.
void SetLinkedCell(std::optional<RE::TESObjectCELL*> cell);
void SetListedCells(std::optional<std::vector<std::uint32_t>> formIDs);
void SetCellValid(const RE::TESObjectCELL* cell, bool valid);
// The next linked-cell query throws (a fault inside the game's code).
void ThrowFromNextLinkedCellQuery();

// The linked-cell query's answer for one reference (a player's answer by
// default); travel compares the target's with the player's.
void SetLoadedAreaObject(const RE::TESObjectREFR* ref, const void* object);

void SetBlockedByGameState(const RE::TESObjectREFR* ref, bool blocked);
void SetExcludedFromHighlight(const RE::TESObjectREFR* ref, bool excluded);
void SetAngle(const RE::TESObjectREFR* ref, float angle);
void SetScanState(const RE::TESObjectREFR* ref, float state);
void SetScanned(const RE::TESObjectREFR* ref, bool scanned);

} // namespace game::scanner
