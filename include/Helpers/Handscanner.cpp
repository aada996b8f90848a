/*
 * Gathers the cells and references the hand scanner may consider, and answers related questions
 * about distances, scan state and actors. Candidate cells come from the player and from the
 * world's loaded areas; their references are then merged into one list without duplicates.
 * Addresses cached in global variables are preferred, with a lookup by ID when they are unset. The
 * second half copies the game's actor handles into sorted sets, so that repeated membership tests
 * take a binary search instead of a walk through the game's array.
 */
#include "Helpers/Handscanner.h"

#include "Classes/Handscanner.h"
#include "Classes/ProcessListsCustom.h"
#include "Classes/ScriptNative.h"
#include "core/GameVariables.h"

#include "RE/Actor.h"
#include "RE/EyeTracking.h"
#include "RE/TESObjectREFR.h"
#include "Classes/GameContacts.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kResourceScanStateNativeId = 172457;
constexpr float kDefaultDistance = 50.0f;
// Game objects live above this address and below the game's module.
constexpr std::uintptr_t kLowestObjectAddress = 10'000'000'000ULL;

const RE::HandscannerSettings* HandscannerSettingsObjectOrResolved() {
    if (HandscannerSettingsObject != nullptr) {
        return static_cast<const RE::HandscannerSettings*>(HandscannerSettingsObject);
    }
    // The ID leads to the settings object itself, not to a pointer to it, so the address is used
    // without being dereferenced.
    return reinterpret_cast<const RE::HandscannerSettings*>(GameAddress<RE::HandscannerSettings::kId>());
}

// Id is the fallback for a cached address of 0. The function at either address must take one
// reference and return bool, since the cast cannot check that.
template <std::uint64_t Id> bool CallActorPredicate(std::uintptr_t cached, RE::TESObjectREFR* theRef) {
    if (theRef == nullptr) {
        return false;
    }
    using Fn = bool (*)(RE::TESObjectREFR*);
    const auto address = cached != 0 ? cached : GameAddress<Id>();
    return reinterpret_cast<Fn>(address)(theRef);
}

bool LooksLikeGameObject(std::uintptr_t value, std::uintptr_t moduleBase) {
    // Both bounds are exclusive. This is a plausibility test on the number alone and reads no
    // memory, so it can run before a pointer is followed.
    return value > kLowestObjectAddress && value < moduleBase;
}

// The cell a loaded-area slot holds, when it is one of the kinds the scanner
// takes; anything that does not look like a game object is passed over.
RE::TESObjectCELL* LoadedAreaCell(const RE::LoadedAreaEntry* entry, std::uintptr_t moduleBase) {
    const auto entryAddress = reinterpret_cast<std::uintptr_t>(entry);
    // The order of the tests matters: the entry must pass before its cell is read, and the cell
    // must pass before its first eight bytes are read as a virtual table address.
    if (!LooksLikeGameObject(entryAddress, moduleBase)) {
        return nullptr;
    }
    auto* cell = entry->cell;
    const auto cellAddress = reinterpret_cast<std::uintptr_t>(cell);
    if (!LooksLikeGameObject(cellAddress, moduleBase)) {
        return nullptr;
    }
    const auto table = *reinterpret_cast<const std::uintptr_t*>(cell);
    // A virtual table of the game lies inside its module, so an address at or below the module
    // base rules the object out without resolving the known tables.
    if (table <= moduleBase) {
        return nullptr;
    }
    for (const auto address : GameAddresses<RE::kCandidateCellVTableIds>()) {
        if (table == address) {
            return cell;
        }
    }
    return nullptr;
}

template <class T> void SortUnique(std::vector<T*>& list) {
    // std::unique drops only neighbouring duplicates, so the sort has to come first: B, A, B
    // becomes A, B, B and then A, B. The order is by address, and the order in which entries were
    // gathered is lost.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

float GetHandscannerScanDistance() {
    const auto* settings = HandscannerSettingsObjectOrResolved();
    return settings != nullptr ? settings->scanDistance : kDefaultDistance;
}

float GetHandscannerHighlightDistance() {
    const auto* settings = HandscannerSettingsObjectOrResolved();
    return settings != nullptr ? settings->highlightDistance : kDefaultDistance;
}

float GetResourceScanState(RE::TESObjectREFR* theRef) {
    if (theRef == nullptr) {
        return 0.0f;
    }
    return CallScriptNative<float, kResourceScanStateNativeId>(theRef);
}

bool IsReferenceScanned(RE::TESObjectREFR* theRef) {
    if (theRef == nullptr) {
        return false;
    }
    return CallScriptNative<bool, GameContacts::kIsReferenceScannedNativeId>(theRef);
}

bool IsCandidateCellValid(RE::TESObjectCELL* theCell, bool bFlag) {
    if (theCell == nullptr) {
        return false;
    }
    using Fn = bool (*)(RE::TESObjectCELL*, bool);
    return REL::Relocation<Fn>{GameAddress<GameContacts::kIsCandidateCellValidId>()}(theCell, bFlag);
}

// The flags select sources in a fixed order: own cell, linked cell, listed cells, interior cell.
// The loaded areas have no flag and are searched whenever the world has them. A null thePlayer
// means the current player. With bSort off, a cell reached through several sources appears several
// times.
std::vector<RE::TESObjectCELL*> GetHandscannerCandidates(RE::PlayerCharacter* thePlayer, bool bOwnCell,
                                                         bool bLinkedCell, bool bListedCells, bool bInteriorCell,
                                                         bool bSort) {
    std::vector<RE::TESObjectCELL*> cells;
    const auto* world = *REL::Relocation<RE::WorldCustom**>{GameAddress<RE::WorldCustom::kSingletonId>()};
    if (thePlayer == nullptr) {
        // The address once; the player it holds may come later.
        static const REL::Relocation<RE::PlayerCharacter**> playerSingleton{
            GameAddress<GameContacts::kPlayerSingletonId>()};
        thePlayer = *playerSingleton;
    }
    // Without a player yet only the world's loaded areas can be asked.
    const bool hasPlayer = thePlayer != nullptr;
    try {
        if (hasPlayer && bOwnCell && thePlayer->parentCell != nullptr) {
            cells.push_back(thePlayer->parentCell);
        }
        if (hasPlayer && bLinkedCell) {
            using Fn = const RE::PlayerLinkedCellHolder* (*)(RE::PlayerCharacter*);
            const auto* holder = REL::Relocation<Fn>{GameAddress<RE::PlayerLinkedCellHolder::kQueryId>()}(thePlayer);
            // The linked and listed cells must also pass the game's own validity test, while the
            // player's parent cell is taken as it is.
            if (holder != nullptr && holder->cell != nullptr && IsCandidateCellValid(holder->cell, false)) {
                cells.push_back(holder->cell);
            }
        }
        if (hasPlayer && bListedCells) {
            using Fn = const RE::PlayerCellListHolder* (*)(RE::PlayerCharacter*);
            const auto* holder = REL::Relocation<Fn>{GameAddress<RE::PlayerCellListHolder::kQueryId>()}(thePlayer);
            if (holder != nullptr && holder->formIDs != nullptr) {
                for (std::uint32_t i = 0; i < holder->count; ++i) {
                    auto* form = RE::LookupFormByID(holder->formIDs[i]);
                    // The list holds bare form IDs, which may resolve to nothing or to another
                    // kind of form. The type must be checked before the cast below, which does no
                    // checking itself.
                    if (form == nullptr || form->GetFormType() != RE::kCellFormType) {
                        continue;
                    }
                    auto* cell = reinterpret_cast<RE::TESObjectCELL*>(form);
                    if (IsCandidateCellValid(cell, false)) {
                        cells.push_back(cell);
                    }
                }
            }
        }
        if (world != nullptr) {
            if (bInteriorCell && world->interiorCell != nullptr) {
                cells.push_back(world->interiorCell);
            }
            if (world->loadedAreas != nullptr) {
                const auto moduleBase = REL::Module::get().base();
                for (std::uint32_t i = 0; i < RE::WorldCustom::kLoadedAreaSlots; ++i) {
                    if (auto* cell = LoadedAreaCell(world->loadedAreas[i], moduleBase)) {
                        cells.push_back(cell);
                    }
                }
            }
        }
    } catch (...) {
        // What was gathered before the fault stands.
    }
    // Sorting happens after the catch, so a list cut short by an exception is still freed of
    // duplicates.
    if (bSort && !cells.empty()) {
        SortUnique(cells);
    }
    return cells;
}

// Asks for cells from all sources for the current player, already without duplicates, and flattens
// their references into one list.
std::vector<RE::TESObjectREFR*> CollectHandscannerCandidateObjects() {
    std::vector<RE::TESObjectREFR*> objects;
    for (const auto* cell : GetHandscannerCandidates(nullptr, true, true, true, true, true)) {
        if (cell == nullptr || cell->references == nullptr) {
            continue;
        }
        for (std::uint32_t i = 0; i < cell->referenceCount; ++i) {
            if (auto* ref = cell->references[i]) {
                objects.push_back(ref);
            }
        }
    }
    // Cells are unique by now, but a reference could still be listed by more than one cell, so the
    // references get the same treatment.
    SortUnique(objects);
    return objects;
}

bool IsActorBlockedByGameState(RE::TESObjectREFR* theRef) {
    return CallActorPredicate<GameContacts::kIsActorBlockedByGameStateId>(IsActorBlockedByGameStateFuncAddress, theRef);
}

bool IsActorExcludedFromHighlight(RE::TESObjectREFR* theRef) {
    return CallActorPredicate<GameContacts::kIsActorExcludedFromHighlightId>(IsActorExcludedFromHighlightFuncAddress,
                                                                             theRef);
}

float GetAngleToReference(RE::TESObjectREFR* theRef, std::uintptr_t preResolvedAddress) {
    if (theRef == nullptr) {
        // The value lies far outside any angle in degrees, so a caller can tell a missing
        // reference from a real result.
        return -999.0f;
    }
    return CallScriptNativeAt<float, GameContacts::kGetAngleToReferenceId>(preResolvedAddress,
                                                                           static_cast<void*>(nullptr), theRef);
}

namespace {

// A caller that already has the process lists passes them in and saves the singleton lookup. Null
// stands for both missing lists and a missing handle array, so callers need one test. The result
// points into the game's live object.
const RE::ProcessListsCustom::HandleArray* HighActorHandles(RE::ProcessListsCustom* ProcessListsPassThru) {
    auto* lists = ProcessListsPassThru;
    if (lists == nullptr) {
        lists = *REL::Relocation<RE::ProcessListsCustom**>{GameAddress<RE::kProcessListsId>()};
    }
    if (lists == nullptr || lists->highActorProcessHandles.data == nullptr) {
        return nullptr;
    }
    return &lists->highActorProcessHandles;
}

} // namespace

void HandleSet::Reset(std::size_t count) {
    // Clearing first means the reserve has no old handles to move; the capacity then lets later
    // inserts up to count run without reallocating.
    handles_.clear();
    handles_.reserve(count);
}

void HandleSet::Insert(std::uint32_t handle) {
    // Finds the first handle not below the new one, which keeps the vector sorted and free of a
    // second copy. With 3, 7, 9, inserting 5 lands before the 7, while inserting 7 finds it there
    // and changes nothing.
    const auto at = std::lower_bound(handles_.begin(), handles_.end(), handle);
    if (at == handles_.end() || *at != handle) {
        handles_.insert(at, handle);
    }
}

// Replaces the old contents and sorts once, which is cheaper than an Insert per handle. Duplicates
// in the input stay, and they do not affect Contains.
void HandleSet::Assign(std::span<const std::uint32_t> handles) {
    handles_.assign(handles.begin(), handles.end());
    std::sort(handles_.begin(), handles_.end());
}

bool HandleSet::Contains(std::uint32_t handle) const {
    // The binary search relies on the ascending order that Insert and Assign maintain; a new way
    // of filling handles_ must keep it.
    return std::binary_search(handles_.begin(), handles_.end(), handle);
}

std::span<const std::uint32_t> HighActorHandleList(RE::ProcessListsCustom* ProcessListsPassThru) {
    const auto* handles = HighActorHandles(ProcessListsPassThru);
    if (handles == nullptr) {
        return {};
    }
    // The span views the game's array without copying, so it must not outlive that array or a
    // reallocation of it. CollectHighActorHandles makes a copy instead.
    return {handles->data, handles->size};
}

void CollectHighActorHandles(HandleSet& into, RE::ProcessListsCustom* ProcessListsPassThru) {
    into.Assign(HighActorHandleList(ProcessListsPassThru));
}

void CollectVisibleHighActorHandles(HandleSet& into, const RE::MainCustom* main) {
    const bool listed = main != nullptr && main->sortedVisibleHighActorHandles != nullptr;
    // A missing list counts as zero records, so the loop is skipped and Assign still runs,
    // emptying whatever the set held before.
    const std::uint32_t count = listed ? main->sortedVisibleHighActorCount : 0;
    // The list holds records, not bare handles: their handles are taken out
    // first, then sorted in one go.
    std::vector<std::uint32_t> handles;
    handles.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        handles.push_back(main->sortedVisibleHighActorHandles[i].handle);
    }
    into.Assign(handles);
}

// Walks the live array from the start, which suits a single question. For many handles, fill a
// HandleSet once and ask Contains.
bool IsInHighActorHandles(std::uint32_t theHandle, RE::ProcessListsCustom* ProcessListsPassThru) {
    const auto* list = HighActorHandles(ProcessListsPassThru);
    if (list == nullptr) {
        return false;
    }
    const auto& handles = *list;
    for (std::uint32_t i = 0; i < handles.size; ++i) {
        if (handles.data[i] == theHandle) {
            return true;
        }
    }
    return false;
}
