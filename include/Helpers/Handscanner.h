#pragma once

// What the hand scanner works with: its scan and highlight distances, the
// scan state of references, the loaded cells it considers and the references
// in them, the game's predicates on actors and cells it applies, and whether
// a handle is among the actors in high processing.

#include <cstdint>
#include <vector>

namespace RE {
struct Actor;
struct PlayerCharacter;
struct ProcessListsCustom;
struct TESObjectCELL;
struct TESObjectREFR;
} // namespace RE

float GetHandscannerScanDistance();
float GetHandscannerHighlightDistance();
float GetResourceScanState(RE::TESObjectREFR* theRef);
bool IsReferenceScanned(RE::TESObjectREFR* theRef);
bool IsCandidateCellValid(RE::TESObjectCELL* theCell, bool bFlag);
std::vector<RE::TESObjectCELL*> GetHandscannerCandidates(RE::PlayerCharacter* thePlayer, bool bOwnCell,
                                                         bool bLinkedCell, bool bListedCells, bool bInteriorCell,
                                                         bool bSort);
std::vector<RE::TESObjectREFR*> CollectHandscannerCandidateObjects();
bool IsActorBlockedByGameState(RE::TESObjectREFR* theRef);
bool IsActorExcludedFromHighlight(RE::TESObjectREFR* theRef);
float GetAngleToReference(RE::TESObjectREFR* theRef, std::uintptr_t preResolvedAddress = 0);
bool IsInHighActorHandles(std::uint32_t theHandle, RE::ProcessListsCustom* ProcessListsPassThru = nullptr);
