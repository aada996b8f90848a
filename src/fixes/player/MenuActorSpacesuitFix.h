#pragma once

// The inventory's paper-doll actor wears the spacesuit the player has hidden. The fix
// takes the hidden spacesuit off the menu actor whenever the game hands it over.

#include "WinServices.h"

#include <cstdint>

namespace RE {
struct Actor;
} // namespace RE

// The inventory's menu actor, as last found (not owned).
inline RE::Actor* modelActorRef = nullptr;

namespace MenuActorSpacesuitFix {

struct InventoryMenuActorFuncStruct {
    static std::uint32_t* InventoryMenuActorFunc(std::uint64_t menuActor, std::uint32_t* a2);
    static inline decltype(&InventoryMenuActorFunc) OriginalFunc = nullptr;
};

// Takes the hidden spacesuit off the menu actor; chMenuName names the caller in the log.
void PatchInventoryMenuActorSpacesuit(const char* chMenuName);

// The worker the menu dispatcher starts when the ship editor closes inside the data
// menu: it waits iMenuActorSpacesuitFixDelay ms, then asks the game's main thread to
// run the patch, since the menu actor and the interface belong to that thread.
DWORD WINAPI Thread_DelayedMenuActorPatchFix(LPVOID lpParameter);

// Runs the patch once for every request a worker handed over; the frame driver calls
// it at the start of each frame, on the game's main thread.
void RunHandedOverMenuActorPatches();

} // namespace MenuActorSpacesuitFix
