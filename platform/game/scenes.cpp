// The player's load doors and conversations, as the game shows them.

#include "Scenes.h"

#include "ActorState.h"
#include "Ui.h"
#include "World.h"

#include <mutex>

namespace game::scenes {

namespace {
// Creates cells, moves the player between them and opens or closes the menus that go with load
// doors and conversations.
constexpr std::uint8_t kCellFormType = 0x49;
} // namespace

RE::TESObjectCELL* CreateCell(std::uint32_t formID, bool interior) {
    auto* cell = world::CreateForm<RE::TESObjectCELL>(formID, kCellFormType);
    SetInterior(cell, interior);
    return cell;
}

void SetInterior(RE::TESObjectCELL* cell, bool interior) {
    std::lock_guard lock(WorldMutex());
    // Changes the interior bit alone and keeps the cell's other flags.
    cell->cellFlags =
        interior ? (cell->cellFlags | RE::TESObjectCELL::kInterior) : (cell->cellFlags & ~RE::TESObjectCELL::kInterior);
}

void SetPlayerCell(RE::TESObjectCELL* cell) {
    std::lock_guard lock(WorldMutex());
    world::Player()->parentCell = cell;
}

void PassLoadDoor(RE::TESObjectCELL* cell) {
    // The cell changes while the menu is open, so the old cell is still set at opening and the new
    // one at closing.
    ui::Open("LoadingMenu");
    SetPlayerCell(cell);
    ui::Close("LoadingMenu");
}

void BeginDialogue() {
    ui::Open("DialogueMenu");
    if (auto* player = world::Player(); player != nullptr) {
        // EndDialogue does not restore the earlier weapon state.
        actors::SetWeaponState(player, 0);
    }
}

void EndDialogue() {
    ui::Close("DialogueMenu");
}

} // namespace game::scenes
