#pragma once

// Companions lose their facial expression, and put their spacesuits on and off at the
// wrong moments, when the game decides whether their spacesuit shows. The fix takes
// that decision over for companions.

#include "RE/Inventory.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace RE {
struct Actor;
struct BGSKeyword;
struct TESForm;
} // namespace RE

namespace CompanionFacialExpressionFix {

// What the fix knows of one companion.
struct RegisteredActor {
    bool bSuitShown = false;
    std::chrono::steady_clock::time_point fixQueuedTime{};
    bool bFixPending = false;
    std::chrono::steady_clock::time_point lastFixTime{};
};

inline std::map<RE::Actor*, RegisteredActor> RegisteredActors;
} // namespace CompanionFacialExpressionFix

// When each companion last put on its helmet or backpack by itself.
inline std::map<RE::Actor*, std::chrono::steady_clock::time_point> ActorsRecentlyAutoEquipped;

namespace CompanionFacialExpressionFix {

namespace VFunc {
struct VFuncStruct {
    // Slot 308 of the actor's virtual table.
    static std::uint64_t GetDesiredSpacesuitVisibility(RE::Actor* actor);
    // The entry the slot held before; the game's function is reached through
    // the game-object cache instead.
    static inline std::uintptr_t OriginalFunc = 0;
};
} // namespace VFunc

// False when the slot could not be written.
bool InstallGetDesiredSpacesuitVisibilityVFunc();

// Guards RegisteredActors and ActorsRecentlyAutoEquipped: the hook runs on any
// game thread and tries it (recursive: the equips it makes may bring the game
// back into the hook); the handlers that empty the maps wait for it.
inline std::recursive_mutex RegisteredActorsMutex;

// An item to put on: the armor, the object instance the game built from it
// (held here, so the equip gets the address of a live record) and the
// inventory entry's instance data.
struct ItemToEquip {
    RE::TESForm* form = nullptr;
    RE::BGSObjectInstance objectInstance;
    RE::TBO_InstanceData* instanceData = nullptr;

    bool IsComplete() const { return form != nullptr && objectInstance.object != nullptr; }
};

// The helmet (bHelmet) or backpack to equip from the inventory: the first one
// not worn, or one of the same spacesuit set as the worn body. The caller holds
// the inventory's lock.
ItemToEquip GetItemToEquip(RE::Actor* actor, RE::BGSInventoryList* inventory, bool bHelmet, bool bAlreadyWorn);
// Restores the companion's expression once the player sees it; record is the
// companion's entry of RegisteredActors, used under RegisteredActorsMutex.
void ApplyCompanionFacialExpressionFix(RegisteredActor* record, RE::Actor* actor, std::string reason,
                                       std::chrono::steady_clock::time_point now);
// The face archetype to restore; editorID receives the keyword's editor ID
// when it comes from the base's keywords.
RE::BGSKeyword* GetAnimFaceArchetypeKeyword(RE::Actor* actor, std::string& editorID);

} // namespace CompanionFacialExpressionFix

// The spacesuit set an armor part belongs to by its editor ID (1 to 20), or -1.
int GetSpacesuitManufacturerIndex(RE::TESForm* form);
