#pragma once

// An actor's inventory entries and the inventory's preview actor.

#include "RE/Inventory.h"

#include <cstdint>

namespace RE {
struct Actor;
struct TESForm;
} // namespace RE

// The entry at the index; the caller keeps the index below the count.
RE::BGSInventoryItem* GetInventoryItemAt(RE::BGSInventoryItemArray* theItems, std::uint32_t theIndex);
// Any of bits 0 to 2 of the entry's flag byte.
bool IsInventoryItemEquipped(RE::BGSInventoryItem* theItem);
// Fills the pair with the item's form and a counted pointer to its instance
// data; the count the pair held before is given back first.
RE::BGSObjectInstance* MakeItemObjectInstance(RE::BGSObjectInstance* thePair, RE::TESForm* theForm,
                                              RE::TBO_InstanceData* theStackData);
// Whether the object at the address (not known to be valid) is one of the
// interface's menu actors, told by its virtual table.
bool IsMenuActor(std::uint64_t* unverifiedFormAddress);
// The game's condition form ActorShouldShowSpacesuit for the two actors.
bool EvaluateActorShouldShowSpacesuit(RE::Actor* theSubject, RE::Actor* theTarget);
