// The hand scanner's view of the simulated world.

#include "Handscanner.h"

#include "Game.h"
#include "World.h"

#include <cstring>
#include <map>
#include <stdexcept>

namespace game::scanner {

namespace {

// Only the two distances are modelled; the padding puts them at the offsets where readers of the
// game's memory look, and the assertion below stops the build if they move.
struct Settings {
    std::uint8_t pad000[0xEC0];
    float highlight; // 0xEC0
    float scan;      // 0xEC4
};
static_assert(offsetof(Settings, highlight) == 0xEC0 && offsetof(Settings, scan) == 0xEC4);

struct LoadedArea {
    std::uint8_t pad00[0x30];
    RE::TESObjectCELL* cell; // 0x30
};

struct World {
    std::uint8_t pad00[0x30];
    std::uintptr_t* loadedAreas; // 0x30
    // The pointer at 0x30 ends at 0x38, and 0xB0 more bytes bring the next field to 0xE8.
    std::uint8_t pad38[0xB0];
    RE::TESObjectCELL* interior; // 0xE8
};
static_assert(offsetof(World, loadedAreas) == 0x30 && offsetof(World, interior) == 0xE8);

struct LinkedCellHolder {
    std::uint8_t pad000[0x1D8];
    RE::TESObjectCELL* cell; // 0x1D8
};
static_assert(offsetof(LinkedCellHolder, cell) == 0x1D8);

struct ListedCellsHolder {
    std::uint8_t pad000[0x170];
    std::uint32_t count; // 0x170
    // Fills the gap after the 4-byte count so that the 8-byte pointer falls on 0x178.
    std::uint32_t pad174;
    std::uint32_t* formIDs; // 0x178
};
static_assert(offsetof(ListedCellsHolder, count) == 0x170 && offsetof(ListedCellsHolder, formIDs) == 0x178);

constexpr std::size_t kFormTypeSlot = 34;

// The world and holders are arena objects made by SetUp and kept from then on. The flags decide
// whether a query hands out its holder or null. The maps hold answers per object address, and an
// object without an entry gets the default chosen by the query.
struct State {
    World* world = nullptr;
    LinkedCellHolder* linked = nullptr;
    ListedCellsHolder* listed = nullptr;
    bool hasLinked = false;
    bool hasListed = false;
    bool throwNextLinked = false;
    std::map<const void*, bool> cellValid;
    std::map<const void*, bool> blocked;
    std::map<const void*, bool> excluded;
    std::map<const void*, float> angle;
    std::map<const void*, float> scanState;
    std::map<const void*, bool> scanned;
    std::map<const void*, const void*> areaObjects;
};

State& S() {
    static State state;
    return state;
}

// Gives the stored answer or the fallback, without adding an entry. T is deduced from both the map
// and the fallback, so they must agree exactly: a float map needs 0.0f, not 0.
template <class T> T Find(const std::map<const void*, T>& map, const void* key, T fallback) {
    const auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

using VM = void*;

std::uint8_t CellFormType(const RE::TESForm* form) {
    return form->formType;
}

// The call is recorded first, so one that throws is counted as well. Then come the pending
// exception, the answer set for this reference and last the shared holder.
const LinkedCellHolder* LinkedCellQuery(RE::PlayerCharacter* player) {
    Record(kLinkedCellQueryId, {Arg(player)});
    std::lock_guard lock(WorldMutex());
    if (S().throwNextLinked) {
        // Cleared before throwing, so exactly one query fails and the next answers normally.
        S().throwNextLinked = false;
        throw std::runtime_error("linked cell query");
    }
    // A reference of its own answer; every other one shares the player's.
    if (const auto it = S().areaObjects.find(player); it != S().areaObjects.end()) {
        // An entry that holds null is an answer too: the query returns null and does not fall back
        // to the shared holder.
        return static_cast<const LinkedCellHolder*>(it->second);
    }
    return S().hasLinked ? S().linked : nullptr;
}

const ListedCellsHolder* ListedCellsQuery(RE::PlayerCharacter* player) {
    Record(kListedCellsQueryId, {Arg(player)});
    std::lock_guard lock(WorldMutex());
    return S().hasListed ? S().listed : nullptr;
}

// Cells count as valid until SetCellValid says otherwise, unlike the other yes-or-no queries here,
// which default to false. The flag is recorded but does not affect the answer.
bool CellValid(RE::TESObjectCELL* cell, bool flag) {
    Record(kCellValidId, {Arg(cell), flag});
    std::lock_guard lock(WorldMutex());
    return Find(S().cellValid, cell, true);
}

bool BlockedByGameState(RE::TESObjectREFR* ref) {
    Record(kBlockedByGameStateId, {Arg(ref)});
    std::lock_guard lock(WorldMutex());
    return Find(S().blocked, ref, false);
}

bool ExcludedFromHighlight(RE::TESObjectREFR* ref) {
    Record(kExcludedFromHighlightId, {Arg(ref)});
    std::lock_guard lock(WorldMutex());
    return Find(S().excluded, ref, false);
}

// Only ref selects the answer; the other arguments are recorded so that a caller's argument order
// can be checked.
float AngleNative(VM vm, std::uint32_t stack, void* self, RE::TESObjectREFR* ref) {
    Record(kAngleNativeId, {Arg(vm), stack, Arg(self), Arg(ref)});
    std::lock_guard lock(WorldMutex());
    return Find(S().angle, ref, 0.0f);
}

float ScanStateNative(VM vm, std::uint32_t stack, RE::TESObjectREFR* ref) {
    Record(kScanStateNativeId, {Arg(vm), stack, Arg(ref)});
    std::lock_guard lock(WorldMutex());
    return Find(S().scanState, ref, 0.0f);
}

bool ScannedNative(VM vm, std::uint32_t stack, RE::TESObjectREFR* ref) {
    Record(kScannedNativeId, {Arg(vm), stack, Arg(ref)});
    std::lock_guard lock(WorldMutex());
    return Find(S().scanned, ref, false);
}

// Has to run before the setters below that write through the world or the holders, as those
// pointers are null until then.
void SetUp() {
    auto& s = S();
    s.world = New<World>();
    s.world->loadedAreas = static_cast<std::uintptr_t*>(ArenaAllocate(kLoadedAreaSlots * sizeof(std::uintptr_t)));
    s.linked = New<LinkedCellHolder>();
    s.listed = New<ListedCellsHolder>();
    *At<World*>(kWorldId) = s.world;
    SetDistances(50.0f, 50.0f);
}

} // namespace

void SetDistances(float highlight, float scan) {
    auto* settings = At<Settings>(kSettingsId);
    settings->highlight = highlight;
    settings->scan = scan;
}

RE::TESObjectCELL* CreateCell(std::uint32_t formID, int tableKind, const std::vector<RE::TESObjectREFR*>& refs) {
    auto* cell = world::CreateForm<RE::TESObjectCELL>(formID, 0x49);
    // Kinds 0 to 2 pick one of the three known cell tables; another value, such as -1 or 3, gives
    // the cell the other table, for callers that tell cells by their table.
    cell->vtable = VTable(tableKind >= 0 && tableKind < 3 ? kCellVTableIds[tableKind] : kOtherCellVTableId);
    cell->referenceCount = static_cast<std::uint32_t>(refs.size());
    // One extra element keeps the request above zero bytes for an empty cell. The count above does
    // not include it.
    cell->references = static_cast<RE::TESObjectREFR**>(ArenaAllocate((refs.size() + 1) * sizeof(void*)));
    if (!refs.empty()) {
        std::memcpy(static_cast<void*>(cell->references), refs.data(), refs.size() * sizeof(void*));
    }
    return cell;
}

// Only the game's pointer is cleared. The world object keeps its interior cell and loaded areas,
// so making it present again restores them.
void SetWorldPresent(bool present) {
    *At<World*>(kWorldId) = present ? S().world : nullptr;
}

void SetInteriorCell(RE::TESObjectCELL* cell) {
    S().world->interior = cell;
}

// The slot must be below kLoadedAreaSlots, as it is not checked. A null cell still fills the slot,
// with an area that has no cell, whereas ClearLoadedAreas leaves the slot itself zero.
void SetLoadedArea(std::size_t slot, RE::TESObjectCELL* cell) {
    auto* area = New<LoadedArea>();
    area->cell = cell;
    S().world->loadedAreas[slot] = reinterpret_cast<std::uintptr_t>(area);
}

// Stores the value as it is, so a slot can also hold something that is not the address of an area.
void SetLoadedAreaRaw(std::size_t slot, std::uintptr_t value) {
    S().world->loadedAreas[slot] = value;
}

void ClearLoadedAreas() {
    for (std::size_t i = 0; i < kLoadedAreaSlots; ++i) {
        S().world->loadedAreas[i] = 0;
    }
}

// No value makes the query return null, while a value that is a null cell makes it return a holder
// whose cell is null. Callers have to cope with both.
void SetLinkedCell(std::optional<RE::TESObjectCELL*> cell) {
    std::lock_guard lock(WorldMutex());
    S().hasLinked = cell.has_value();
    S().linked->cell = cell.value_or(nullptr);
}

// No value makes the query return null; an empty list makes it return a holder with a count of
// zero and a non-empty allocation behind it.
void SetListedCells(std::optional<std::vector<std::uint32_t>> formIDs) {
    std::lock_guard lock(WorldMutex());
    S().hasListed = formIDs.has_value();
    const auto ids = formIDs.value_or(std::vector<std::uint32_t>{});
    S().listed->count = static_cast<std::uint32_t>(ids.size());
    // A new array is taken for each list, so a longer list never overruns the previous one.
    S().listed->formIDs = static_cast<std::uint32_t*>(ArenaAllocate((ids.size() + 1) * sizeof(std::uint32_t)));
    if (!ids.empty()) {
        std::memcpy(S().listed->formIDs, ids.data(), ids.size() * sizeof(std::uint32_t));
    }
}

void SetCellValid(const RE::TESObjectCELL* cell, bool valid) {
    std::lock_guard lock(WorldMutex());
    S().cellValid[cell] = valid;
}

void ThrowFromNextLinkedCellQuery() {
    std::lock_guard lock(WorldMutex());
    S().throwNextLinked = true;
}

// Sets the linked-cell answer for one reference. The object is read as a LinkedCellHolder, so its
// cell pointer must lie at 0x1D8, and it must outlive its use because only the address is kept.
void SetLoadedAreaObject(const RE::TESObjectREFR* ref, const void* object) {
    std::lock_guard lock(WorldMutex());
    S().areaObjects[ref] = object;
}

void SetBlockedByGameState(const RE::TESObjectREFR* ref, bool blocked) {
    std::lock_guard lock(WorldMutex());
    S().blocked[ref] = blocked;
}

void SetExcludedFromHighlight(const RE::TESObjectREFR* ref, bool excluded) {
    std::lock_guard lock(WorldMutex());
    S().excluded[ref] = excluded;
}

void SetAngle(const RE::TESObjectREFR* ref, float angle) {
    std::lock_guard lock(WorldMutex());
    S().angle[ref] = angle;
}

void SetScanState(const RE::TESObjectREFR* ref, float state) {
    std::lock_guard lock(WorldMutex());
    S().scanState[ref] = state;
}

void SetScanned(const RE::TESObjectREFR* ref, bool scanned) {
    std::lock_guard lock(WorldMutex());
    S().scanned[ref] = scanned;
}

} // namespace game::scanner

GAME_AREA(Handscanner) {
    using namespace game::scanner;
    game::DefineObject(kSettingsId, sizeof(Settings));
    game::DefineObject(kWorldId, sizeof(void*));
    game::DefineFunction(kLinkedCellQueryId, &LinkedCellQuery);
    game::DefineFunction(kListedCellsQueryId, &ListedCellsQuery);
    game::DefineFunction(kCellValidId, &CellValid);
    game::DefineFunction(kBlockedByGameStateId, &BlockedByGameState);
    game::DefineFunction(kExcludedFromHighlightId, &ExcludedFromHighlight);
    game::DefineFunction(kAngleNativeId, &AngleNative);
    game::DefineFunction(kScanStateNativeId, &ScanStateNative);
    game::DefineFunction(kScannedNativeId, &ScannedNative);
    // Each cell table gets the form type slot, so a cell reports its type through a virtual call
    // whichever table CreateCell gave it.
    for (const auto id : kCellVTableIds) {
        game::SetVSlot(id, kFormTypeSlot, &CellFormType);
    }
    game::SetVSlot(kOtherCellVTableId, kFormTypeSlot, &CellFormType);
    game::OnBoot(&SetUp);
}
