#pragma once

// What the hand scanner works with: its scan and highlight distances, the
// scan state of references, the loaded cells it considers and the references
// in them, the game's predicates on actors and cells it applies, and whether
// a handle is among the actors in high processing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace RE {
struct Actor;
struct MainCustom;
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

// The handles of a list as it stood at one moment, for the many membership
// tests of one pass: a walk of the whole list per actor made a pass cost the
// square of its actors. Its storage is kept from one filling to the next.
class HandleSet {
  public:
    // Empties the set, with room for about count handles.
    void Reset(std::size_t count);
    void Insert(std::uint32_t handle);
    void Assign(std::span<const std::uint32_t> handles);
    bool Contains(std::uint32_t handle) const;

  private:
    // Kept sorted, so a test is a binary search and a pass's refill reuses the
    // storage of the last one.
    std::vector<std::uint32_t> handles_;
};

// The high-actor list of the given process lists (null: those the game keeps);
// empty when there are none.
std::span<const std::uint32_t> HighActorHandleList(RE::ProcessListsCustom* ProcessListsPassThru = nullptr);
// Fills the set with the high-actor list of the given process lists (null:
// those the game keeps), as IsInHighActorHandles would find it.
void CollectHighActorHandles(HandleSet& into, RE::ProcessListsCustom* ProcessListsPassThru = nullptr);
// Fills the set with the handles of the main singleton's visible high actors;
// empty when there is no list.
void CollectVisibleHighActorHandles(HandleSet& into, const RE::MainCustom* main);
