#pragma once

// The game's spacesuit visibility for actors other than the player: a pass
// over the loaded actors asks each actor's virtual function (slot 308 of the
// actor table) whether its suit shows and shows or hides it by the answer.
// The game's own answer (1536928) is the actor's desired visibility. The
// equip function (151991) puts an item of the inventory on and lets the game
// ask the actor's visibility again; the actor-value reader (108598) answers
// the actors' values. Armor forms carry part lists (0x310, 0x318) and the
// form list DontLoopEmotions holds its forms (0x38, 0x40).

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "RE/Inventory.h"
#include "RE/TESObjectARMO.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::spacesuit {

inline constexpr std::uint64_t kVisibilityId = 1536928;
inline constexpr std::uint64_t kEquipId = 151991;
inline constexpr std::uint64_t kActorValueId = 108598;
inline constexpr std::uint32_t kDontLoopEmotionsFormID = 0x61E37;

// The actors the visibility pass walks, in order.
void SetLoadedActors(const std::vector<RE::Actor*>& actors);
// Runs the pass once; answers what slot 308 gave each actor.
std::vector<std::uint64_t> RunVisibilityPass();
// Whether the pass last showed the actor's suit (nullopt: never asked).
std::optional<bool> SuitShown(const RE::Actor* actor);
// The game's own answer for the actor (1 shown by default).
void SetDesiredVisibility(const RE::Actor* actor, std::uint64_t answer);
// The actor's value of an actor-value form (nullopt: the reader writes nothing).
void SetActorValue(const RE::Actor* actor, const RE::TESForm* actorValue, std::optional<float> value);

// An armor form with an editor ID, keywords and parts (forms with these
// editor IDs; an empty text stands for a null part).
RE::TESObjectARMO* CreateArmor(std::uint32_t formID, const std::string& editorID,
                               const std::vector<RE::BGSKeyword*>& keywords,
                               const std::vector<std::string>& partEditorIDs = {});
// The items equip put on, oldest first: actor and object.
struct Equip {
    RE::Actor* actor;
    RE::TESForm* object;
    RE::TBO_InstanceData* instanceData;
};
std::vector<Equip> Equips();

// The forms of DontLoopEmotions; count overrides the number, nullArray keeps
// the count with no array.
void SetDontLoopEmotions(const std::vector<RE::TESForm*>& forms, std::optional<std::uint32_t> count = std::nullopt,
                         bool nullArray = false);

} // namespace game::spacesuit
