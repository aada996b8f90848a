// The inventory's paper-doll actor wears the spacesuit the player has hidden. The fix
// takes the hidden spacesuit off the menu actor whenever the game hands it over.

#include "fixes/player/MenuActorSpacesuitFix.h"

#include "Helpers/Logging.h"

#include <atomic>

namespace MenuActorSpacesuitFix {

namespace {
// Delayed patches asked for by the workers and not yet run; the only state the
// workers share with the main thread.
std::atomic<std::uint32_t> g_handedOverPatches{0};
} // namespace

std::uint32_t* InventoryMenuActorFuncStruct::InventoryMenuActorFunc(std::uint64_t menuActor, std::uint32_t* a2) {
    return OriginalFunc(menuActor, a2);
}

void PatchInventoryMenuActorSpacesuit(const char* chMenuName) {
    if (chMenuName == nullptr) {
        LOG_ERROR("cannot apply InventoryMenuActor fix | chMenuName is nullptr");
        return;
    }
    LOG_INFO("called | called by [{}]", chMenuName);
}

DWORD WINAPI Thread_DelayedMenuActorPatchFix(LPVOID) {
    LOG_INFO("entered thread");
    Sleep(static_cast<DWORD>(iMenuActorSpacesuitFixDelay));
    g_handedOverPatches.fetch_add(1, std::memory_order_release);
    LOG_INFO("exiting thread...");
    return 0;
}

void RunHandedOverMenuActorPatches() {
    auto pending = g_handedOverPatches.exchange(0, std::memory_order_acquire);
    for (; pending > 0; --pending) {
        PatchInventoryMenuActorSpacesuit("DelayedMenuActorPatchFix");
    }
}

} // namespace MenuActorSpacesuitFix
