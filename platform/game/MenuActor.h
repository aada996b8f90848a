#pragma once

// The inventory's menu actor (the paper doll): an actor of one of the
// interface's menu-actor classes with the editor ID "InventoryPaperDoll". The
// inventory code (identifier 138791) hands it over through its call at +0x169
// when the inventory shows it, and the equip manager's unequip (152007) takes
// an item off an actor.

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "RE/Inventory.h"

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace game::menuactor {

inline constexpr std::uint64_t kInventoryCodeId = 138791;
inline constexpr std::uint32_t kHandOverOffset = 0x169;
inline constexpr std::uint64_t kUnequipObjectId = 152007;
// The class the paper doll is made of (one of the menu-actor tables).
inline constexpr std::uint64_t kPaperDollVTableId = 414580;

// The paper doll, found by its editor ID; made with a menu actor's table.
RE::Actor* CreatePaperDoll(std::uint32_t formID);

// An armour form (type 34) with the keywords, put into the actor's
// inventory; returns its index there.
struct Armor {
    std::uint32_t formID = 0;
    std::vector<RE::BGSKeyword*> keywords;
    bool equipped = true;
    bool withInstance = true; // the entry's instance data
    std::uint8_t formType = 0x22;
};
std::uint32_t AddArmor(RE::Actor* actor, const Armor& armor);

// Whether the actor's inventory holds the form equipped (nullopt: not there).
std::optional<bool> IsEquipped(RE::Actor* actor, std::uint32_t formID);

// The unequip takes the entry out of the inventory instead of clearing its
// equipped bits, as the game does when the item goes elsewhere.
void SetUnequipRemovesEntry(bool removes);

// The threads the unequips ran on, oldest first.
std::vector<std::thread::id> UnequipThreads();

// The inventory code showing the actor: the hand-over call gets the actor and
// a pointer to a 32-bit value; the result is what the call answered.
std::uint32_t* HandOver(std::uint64_t menuActor, std::uint32_t* value);

} // namespace game::menuactor
