// The player's ships: the home ship's interior, the ship editor's exit item
// mover, cargo and inventories, and the natives and events around them.

#include "Ships.h"
#include "WorldEvents.h"

#include "Events.h"
#include "Game.h"
#include "Handscanner.h"
#include "InstallSites.h"
#include "Ui.h"
#include "World.h"

#include "RE/BSTEvent.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace game::ships {

// Outside an unnamed namespace: a sink type with internal linkage lets the
// compiler see no overrider of its ProcessEvent.
// The game's event records, as the game raises them.
struct ShipEditorConfirmEvent {};
struct PlayerModifiedShipEvent {};
struct HomeShipSetEvent {
    RE::TESObjectREFR* ship;
};
struct CellFullyLoadedEvent {
    RE::TESObjectCELL* cell;
};

namespace {

constexpr std::uint64_t kShipEditorConfirmSource = 80935;
constexpr std::uint64_t kPlayerModifiedShipSource = 107125;
constexpr std::uint64_t kHomeShipSetSource = 107111;
constexpr std::uint64_t kCellFullyLoadedSource = 107143;
constexpr std::uint32_t kDeletedFlag = 0x20;
constexpr std::uint32_t kInteriorFlag = 0x1;
// The item kinds the exit mover takes into the cargo.
constexpr std::uint8_t kLooseItemTypes[] = {34, 35, 40, 48, 49, 53, 54, 57, 63};

// The lists in cells are the master copy; the arrays in the game's cell objects are rewritten from
// them by Publish. The ships map goes from interior cell to ship, so one ship may own several
// cells. Guard all of it with WorldMutex.
struct State {
    std::map<const RE::TESObjectCELL*, std::vector<RE::TESObjectREFR*>> cells;
    std::map<const RE::TESObjectCELL*, RE::TESObjectREFR*> ships;
    // Holds base objects, not references: once an item is in a container, what is kept here is
    // what it was a copy of.
    std::map<const RE::TESObjectREFR*, std::vector<RE::TESBoundObject*>> contents;
    // An item without an entry counts as placeable; see GameItemTest.
    std::map<const RE::TESObjectREFR*, bool> placeable;
    std::vector<RE::TESObjectREFR*> removed;
    // Counts up by one for each placed reference: the first gets 0xFF100000, the second
    // 0xFF100001.
    std::uint32_t nextPlacedFormID = 0xFF100000;
};

State& S() {
    static State state;
    return state;
}

// The cell's array as the game keeps it, rewritten from the list (the old
// array stays readable: the arena is never given back).
void Publish(RE::TESObjectCELL* cell) {
    // Does not lock, so the caller must hold WorldMutex. Call it after each change to a list, or
    // readers of the cell's own array, such as InCell, go on seeing the old references.
    const auto& refs = S().cells[cell];
    cell->references = world::ArenaArray(refs);
    cell->referenceCount = static_cast<std::uint32_t>(refs.size());
}

// The caller must hold WorldMutex. A reference in no cell is left alone. Clearing parentCell
// matters beyond the list: RunExitItemMover takes it as the sign that an item has left.
void TakeOutOfCell(RE::TESObjectREFR* ref) {
    auto* cell = ref->parentCell;
    if (cell == nullptr) {
        return;
    }
    auto& refs = S().cells[cell];
    refs.erase(std::remove(refs.begin(), refs.end(), ref), refs.end());
    Publish(cell);
    ref->parentCell = nullptr;
}

// A reference without a base object is never loose, which also rules out ships from CreateShip,
// since they are made with a null base.
bool IsLooseItem(const RE::TESObjectREFR* ref) {
    if (ref == nullptr || ref->baseObject == nullptr || (ref->formFlags & kDeletedFlag) != 0) {
        return false;
    }
    const auto type = ref->baseObject->formType;
    return std::find(std::begin(kLooseItemTypes), std::end(kLooseItemTypes), type) != std::end(kLooseItemTypes);
}

// The game's own per-item test.
std::uint8_t GameItemTest(RE::TESObjectREFR* item) {
    Record(sites::kCanItemBePlacedInContainer, {Arg(item)});
    std::lock_guard lock(WorldMutex());
    const auto it = S().placeable.find(item);
    // Yields 0 just for an item that SetItemPlaceable marked false, and 1 for one marked true or
    // never marked.
    return it == S().placeable.end() || it->second ? 1 : 0;
}

// mov al, imm8 at the switch: its constant says whether misc items go to the cargo.
bool TransferOn() {
    // The bytes are fetched for each item, so a change to the code counts from the next item on.
    // B0 01 turns the transfer on; B0 00, or any other pair, turns it off.
    const auto* p = Fetch(kExitItemMoverId, kTransferSwitchOffset, 2);
    return p[0] == 0xB0 && p[1] == 0x01;
}

// Both steps happen under one lock, so no other holder of the lock finds the item in the container
// and in the cell at once. The reference object stays valid; it just loses its cell.
void MoveIntoContainer(RE::TESObjectREFR* container, RE::TESObjectREFR* item) {
    std::lock_guard lock(WorldMutex());
    S().contents[container].push_back(item->baseObject);
    TakeOutOfCell(item);
}

// One item of the editor's exit: the game asks its test, and moves the item
// when the test and the transfer switch let it.
bool MoveItem(RE::TESObjectREFR* ship, RE::TESObjectREFR* item) {
    Record(kMoveItemId, {Arg(ship), Arg(item)});
    // Goes through the mover's call site rather than calling GameItemTest directly, so a function
    // hooked in there gives the answer. It is asked even when the switch is off, so the test still
    // sees each item.
    const bool placeable = CallSite<std::uint8_t>(kMoveItemId, kItemTestOffset, item) != 0;
    if (!placeable || !TransferOn()) {
        return false;
    }
    MoveIntoContainer(ship, item);
    return true;
}

// Works in two passes: it gathers the loose items of each cell the ship owns under the lock, then
// moves them with the lock released. Moving takes WorldMutex again and erases from the very lists
// the first pass walks.
std::uint64_t ExitItemMover(RE::TESObjectREFR* ship) {
    Record(kExitItemMoverId, {Arg(ship)});
    std::vector<RE::TESObjectREFR*> items;
    {
        std::lock_guard lock(WorldMutex());
        for (const auto& [cell, owner] : S().ships) {
            if (owner == ship) {
                for (auto* ref : S().cells[cell]) {
                    if (IsLooseItem(ref)) {
                        items.push_back(ref);
                    }
                }
            }
        }
    }
    std::uint64_t moved = 0;
    using Fn = bool (*)(RE::TESObjectREFR*, RE::TESObjectREFR*);
    for (auto* item : items) {
        // The move is called by its address too, as the game would call it, and the sum counts the
        // items that really went.
        moved += reinterpret_cast<Fn>(Address(kMoveItemId))(ship, item) ? 1 : 0;
    }
    return moved;
}

void RemoveReferenceNative(void* vm, std::uint32_t stackId, RE::TESObjectREFR* ref) {
    Record(kRemoveReferenceNativeId, {Arg(vm), stackId, Arg(ref)});
    if (ref == nullptr) {
        return;
    }
    std::lock_guard lock(WorldMutex());
    // The flag outlives the removal: IsLooseItem and AddItem pass over the reference from now on,
    // and RunExitItemMover uses it to tell a removed item from a moved one.
    ref->formFlags |= kDeletedFlag;
    TakeOutOfCell(ref);
    S().removed.push_back(ref);
}

// Makes one reference at the place's position. count and a5 to a8 go into the record and have no
// other effect. A null input or a chosen failure returns null and leaves the handle slot
// untouched.
std::uint32_t* PlaceAtMe(std::uint32_t* handleSlot, RE::TESObjectREFR* place, RE::TESBoundObject* base,
                         std::uint32_t count, std::uint64_t a5, std::uint64_t a6, std::uint64_t a7, bool a8) {
    Record(kPlaceAtMeId, {Arg(handleSlot), Arg(place), Arg(base), count, a5, a6, a7, Arg(a8)});
    if (ShouldFail(kPlaceAtMeId) || handleSlot == nullptr || place == nullptr || base == nullptr) {
        return nullptr;
    }
    std::uint32_t formID = 0;
    {
        std::lock_guard lock(WorldMutex());
        // The lock covers just the ID; it has to be free again before AddToCell below takes it.
        formID = S().nextPlacedFormID++;
    }
    auto* placed = world::CreateReference(formID, base, place->position);
    world::SetLoaded(placed, true);
    // A placed reference comes with its extra-data list, where the game keeps
    // its name override among others.
    world::EnsureExtraDataList(placed);
    // If the place is in no cell, the new reference is not entered in a cell list either.
    if (place->parentCell != nullptr) {
        AddToCell(place->parentCell, placed);
    }
    // The game's handle slot names no reference when the chosen result says so.
    *handleSlot = ChosenResult(kPlaceAtMeId).has_value() ? static_cast<std::uint32_t>(*ChosenResult(kPlaceAtMeId))
                                                         : world::HandleOf(placed);
    return handleSlot;
}

void SetScaleSlot(RE::TESObjectREFR* ref, float scale) {
    Record(kSetScaleRecordId, {Arg(ref), Arg(scale)});
    if (ref != nullptr) {
        // Stored as a whole percentage, rounded to nearest: 1.5 becomes 150 and 0.337 becomes 34.
        // The 3D is not touched here.
        ref->refScale = static_cast<std::uint16_t>(std::lround(scale * 100.0F));
    }
}

bool HasKeyword(RE::TESObjectREFR* ref, RE::BGSKeyword* keyword) {
    Record(kHasKeywordId, {Arg(ref), Arg(keyword)});
    return ref != nullptr && keyword != nullptr && world::ReferenceHasKeyword(ref, keyword);
}

void AddKeywordNative(void* vm, std::uint32_t stackId, RE::TESObjectREFR** refVar, RE::BGSKeyword* keyword) {
    Record(kAddKeywordNativeId, {Arg(vm), stackId, Arg(refVar), Arg(keyword)});
    // refVar points to the caller's variable, so both the variable and the reference in it may be
    // null.
    if (refVar != nullptr && *refVar != nullptr && keyword != nullptr) {
        world::AddReferenceKeyword(*refVar, keyword);
    }
}

RE::TESObjectREFR* ShipOfReference(RE::TESObjectREFR* ref, bool flag) {
    Record(kShipOfReferenceId, {Arg(ref), Arg(flag)});
    // A reference put aboard by name answers that ship; else its cell tells.
    if (auto* aboard = world::ShipAboard(ref); aboard != nullptr) {
        return aboard;
    }
    if (ref == nullptr || ref->parentCell == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(WorldMutex());
    // A cell that CreateShip never saw belongs to no ship, and the answer is null.
    const auto it = S().ships.find(ref->parentCell);
    return it == S().ships.end() ? nullptr : it->second;
}

// The cast to the event's source type is unchecked, so the getter ID and the event type must
// belong together; a wrong pair would compile all the same.
template <class Event> void Raise(std::uint64_t sourceGetterId, const Event& event) {
    events::Send(static_cast<RE::BSTEventSource<Event>*>(events::Source(sourceGetterId)), event);
}

} // namespace

RE::TESObjectCELL* CreateInteriorCell(std::uint32_t formID) {
    auto* cell = scanner::CreateCell(formID, 0);
    cell->cellFlags |= kInteriorFlag;
    std::lock_guard lock(WorldMutex());
    // Naming the key is enough to enter the cell with an empty list.
    S().cells[cell];
    return cell;
}

// Does not take the reference out of a cell it was in before, and does not look for duplicates:
// adding it twice lists it twice.
void AddToCell(RE::TESObjectCELL* cell, RE::TESObjectREFR* ref) {
    std::lock_guard lock(WorldMutex());
    auto& refs = S().cells[cell];
    // On first use the list takes over what the cell's own array already holds. Without this,
    // Publish would drop those references: a cell with two of them gets three after this call, not
    // one.
    if (refs.empty() && cell->references != nullptr) {
        refs.assign(cell->references, cell->references + cell->referenceCount);
    }
    refs.push_back(ref);
    ref->parentCell = cell;
    Publish(cell);
}

// Reads the cell's published array, not the list in State, so it answers what game code looking at
// the cell would find.
bool InCell(const RE::TESObjectCELL* cell, const RE::TESObjectREFR* ref) {
    for (std::uint32_t i = 0; cell->references != nullptr && i < cell->referenceCount; ++i) {
        if (cell->references[i] == ref) {
            return true;
        }
    }
    return false;
}

RE::TESObjectREFR* CreateShip(std::uint32_t formID, RE::TESObjectCELL* interior) {
    auto* ship = world::CreateReference(formID, nullptr);
    std::lock_guard lock(WorldMutex());
    // One ship per interior: a second ship made for the same cell replaces the first as its owner.
    S().ships[interior] = ship;
    return ship;
}

// Sets the player's cell and nothing more: the player does not join the cell's list, so InCell
// does not find it through this call.
void Enter(RE::TESObjectCELL* cell) {
    world::Player()->parentCell = cell;
}

std::vector<RE::TESBoundObject*> Contents(const RE::TESObjectREFR* container) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().contents.find(container);
    return it == S().contents.end() ? std::vector<RE::TESBoundObject*>{} : it->second;
}

void SetItemPlaceable(const RE::TESObjectREFR* item, bool placeable) {
    std::lock_guard lock(WorldMutex());
    S().placeable[item] = placeable;
}

void AddItem(RE::TESObjectREFR* container, RE::TESForm* item, std::int32_t count) {
    if (container == nullptr || item == nullptr || count < 1) {
        return;
    }
    // The item is read as a placed reference, so callers must pass one and not a bare base form.
    // One entry is added however large count is.
    auto* ref = reinterpret_cast<RE::TESObjectREFR*>(item);
    if ((ref->formFlags & kDeletedFlag) != 0) {
        return;
    }
    MoveIntoContainer(container, ref);
}

std::vector<RE::TESObjectREFR*> RunExitItemMover() {
    RE::TESObjectREFR* ship = nullptr;
    using HomeShipFn = void (*)(RE::TESObjectREFR**);
    reinterpret_cast<HomeShipFn>(Address(171075))(&ship);
    std::vector<RE::TESObjectREFR*> before;
    {
        std::lock_guard lock(WorldMutex());
        for (const auto& [cell, owner] : S().ships) {
            if (owner == ship) {
                // Copied before the mover runs, because moved items vanish from the list and could
                // not be named afterwards.
                before = S().cells[cell];
            }
        }
    }
    using Fn = std::uint64_t (*)(RE::TESObjectREFR*);
    reinterpret_cast<Fn>(Address(kExitItemMoverId))(ship);
    std::vector<RE::TESObjectREFR*> moved;
    for (auto* ref : before) {
        // Having no cell is not enough, since RemoveReferenceNative clears it as well. Of three
        // items, one moved, one that failed the test and one removed, just the first is returned.
        if (ref->parentCell == nullptr && (ref->formFlags & kDeletedFlag) == 0) {
            moved.push_back(ref);
        }
    }
    return moved;
}

void RaiseShipEditorConfirm() {
    Raise(kShipEditorConfirmSource, ShipEditorConfirmEvent{});
}

// The order matters: the confirm event goes out while the items are still in the interior, then
// the mover empties it, and the menu closes last.
void SaveAndExitEditor() {
    RaiseShipEditorConfirm();
    RunExitItemMover();
    ui::Close("SpaceshipEditorMenu");
}

void RaisePlayerModifiedShip() {
    Raise(kPlayerModifiedShipSource, PlayerModifiedShipEvent{});
}

void RaiseHomeShipSet(RE::TESObjectREFR* ship) {
    // Set before the event, so a sink that asks for the home ship while handling it gets the new
    // one.
    world::SetHomeShip(ship);
    Raise(kHomeShipSetSource, HomeShipSetEvent{ship});
}

void RaiseCellFullyLoaded(RE::TESObjectCELL* cell) {
    Raise(kCellFullyLoadedSource, CellFullyLoadedEvent{cell});
}

std::vector<RE::TESObjectREFR*> Removed() {
    std::lock_guard lock(WorldMutex());
    return S().removed;
}

} // namespace game::ships

// Defines the functions under their IDs, which is what the calls through Address above rely on.
// The item test sits under the ID that a call site in sites_install.cpp reaches.
GAME_AREA(Ships) {
    using namespace game::ships;
    game::DefineFunction(game::sites::kCanItemBePlacedInContainer, &GameItemTest);
    game::DefineFunction(kMoveItemId, &MoveItem);
    game::DefineFunction(kExitItemMoverId, &ExitItemMover);
    game::DefineFunction(kRemoveReferenceNativeId, &RemoveReferenceNative);
    game::DefineFunction(kPlaceAtMeId, &PlaceAtMe);
    game::DefineFunction(kHasKeywordId, &HasKeyword);
    game::DefineFunction(kAddKeywordNativeId, &AddKeywordNative);
    game::DefineFunction(kShipOfReferenceId, &ShipOfReference);
    game::SetVSlot(game::world::kReferenceVTableId, kSetScaleSlot, &SetScaleSlot);
}
