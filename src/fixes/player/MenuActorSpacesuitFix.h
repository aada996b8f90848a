#pragma once

// The inventory's paper-doll actor wears the spacesuit the player has hidden. The fix
// takes the hidden spacesuit off the menu actor whenever the game hands it over.

#include <cstdint>

namespace RE {
struct Actor;
} // namespace RE

// The inventory's menu actor as last handed over or found; not owned.
inline RE::Actor* modelActorRef = nullptr;

namespace MenuActorSpacesuitFix {

struct InventoryMenuActorFuncStruct {
    static std::uint32_t* InventoryMenuActorFunc(std::uint64_t menuActor, std::uint32_t* a2);
    static inline decltype(&InventoryMenuActorFunc) OriginalFunc = nullptr;
};

// Takes the spacesuit bodies off the menu actor while the player's suit is
// hidden; chMenuName only names the caller in the log.
void PatchInventoryMenuActorSpacesuit(const char* chMenuName);

} // namespace MenuActorSpacesuitFix
