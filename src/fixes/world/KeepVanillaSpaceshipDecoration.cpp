// Leaving the ship editor moves the ship's decorations into its cargo, so the vanilla
// interior the player kept is emptied. The feature leaves the ship's own clutter where
// it is and moves only the items the player placed. Decorations of the home ship are
// also replaced by placed copies that the game no longer counts as module clutter.

#include "fixes/world/KeepVanillaSpaceshipDecoration.h"

#include "Helpers/Commands.h"
#include "Helpers/Descriptions.h"
#include "Helpers/ExtraData.h"
#include "Helpers/Logging.h"
#include "Helpers/Persistence.h"
#include "Helpers/References.h"
#include "Helpers/ScriptCalls.h"
#include "WinServices.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"
#include "Main/Main.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "RE/TESQuest.h"
#include "Classes/GameContacts.h"

#include <algorithm>
#include <cmath>

namespace KeepVanillaSpaceshipDecoration {

namespace {

constexpr std::uint64_t kAddKeywordNativeId = 172382;
constexpr std::uint64_t kRemoveReferenceNativeId = 109975;
constexpr std::uint64_t kPlaceAtMeId = 110024;
// A byte offset into the virtual table divided by the pointer size: 0x430 is 1072, and 1072 / 8
// gives slot 134.
constexpr std::size_t kSetScaleSlot = 0x430 / 8;

constexpr std::uint32_t kExtraBlueprintPartOriginData = 221;
constexpr std::uint32_t kExtraGroupedPackin = 218;
constexpr std::uint32_t kExtraSourcePackin = 212;
constexpr std::uint32_t kExtraPromotedRef = 132;
constexpr std::uint32_t kExtraAliasInstanceArray = 128;

constexpr std::uint32_t kHomeshipHandleType = 74;
constexpr std::uint32_t kCompanionHandleType = 75;

constexpr std::uint8_t kMiscItemType = 40;
constexpr std::uint8_t kMovableStaticType = 54;
// Codes 34, 35, 40, 48, 49, 53, 54, 57 and 63.
constexpr std::uint64_t kHandledTypeMask = (1ULL << 34) | (1ULL << 35) | (1ULL << 40) | (1ULL << 48) | (1ULL << 49) |
                                           (1ULL << 53) | (1ULL << 54) | (1ULL << 57) | (1ULL << 63);

// Shared by the record lookup and the search for an existing copy, so both agree on what counts as
// the same place.
constexpr float kSamePlaceDistance = 0.5F;
constexpr std::uint32_t kDeletedFlag = 0x20;

// The two pairs have the same length and differ only in their second byte, so either can be
// written over the other in place. IsTransferOn reads that second byte.
const std::vector<std::uint8_t> kTransferOn = {0xB0, 0x01};
const std::vector<std::uint8_t> kTransferOff = {0xB0, 0x00};

// Type 40 finds its bit set and is handled, type 41 finds it clear, and type 200 is refused before
// the shift.
bool IsHandledType(std::uint8_t formType) {
    // A shift by 64 or more is undefined.
    return formType < 64 && (kHandledTypeMask & (1ULL << formType)) != 0;
}

// Reads the state from the game's code itself and not from a flag, so it follows whatever
// SwitchTransfer last wrote there.
bool IsTransferOn() {
    return *reinterpret_cast<const std::uint8_t*>(GetSpaceshipEditorExitItemMoverHandlerAddress() + 1) == 0x01;
}

RE::BSExtraData* ExtraOf(RE::TESObjectREFR* theRef, std::uint32_t type) {
    return theRef->extraDataList != nullptr ? GetExtraDataOfType(theRef->extraDataList, type) : nullptr;
}

// Used as the test of persistence: the cargo hook checks it before and after ForcePersistent, and
// SettleStoredItem checks it again later.
bool HasPromotedRef(RE::TESObjectREFR* theRef) {
    return theRef != nullptr && ExtraOf(theRef, kExtraPromotedRef) != nullptr;
}

bool ReferenceHasKeyword(RE::TESObjectREFR* theRef, RE::BGSKeyword* keyword) {
    using Fn = bool (*)(RE::TESObjectREFR*, RE::BGSKeyword*);
    return REL::Relocation<Fn>{GameAddress<GameContacts::kHasKeywordId>()}(theRef, keyword);
}

void RemoveReferenceFromWorld(RE::TESObjectREFR* theRef) {
    using Fn = void (*)(void*, std::uint32_t, RE::TESObjectREFR*);
    REL::Relocation<Fn>{GameAddress<kRemoveReferenceNativeId>()}(nullptr, 0, theRef);
}

RE::TESObjectREFR* ShipOfPlayer() {
    if (PlayerChar == nullptr) {
        return nullptr;
    }
    using Fn = RE::TESObjectREFR* (*)(RE::TESObjectREFR*, bool);
    return REL::Relocation<Fn>{GameAddress<GameContacts::kShipOfReferenceId>()}(PlayerChar, true);
}

// Answers whether items go to the companion and hands the actor out if the caller passes a place
// for it. With the setting off, or with no current companion, the actor is null and the answer is
// false, which means the home ship.
bool MovesToCompanion(RE::Actor** companion) {
    RE::Actor* actor = bSpaceshipDecorationMoveToCurrentCompanionInventory ? GetCurrentCompanionActor() : nullptr;
    if (companion != nullptr) {
        *companion = actor;
    }
    return actor != nullptr;
}

float DistanceBetween(const RE::NiPoint3& a, const RE::NiPoint3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Keeps apart the outcomes that ReportTransferSwitch treats differently: a write is logged, the
// two failures are errors, and the remaining two stay silent.
enum class SwitchResult { kNotChecked, kAlready, kUnexpected, kWritten, kWriteFailed };

// Writes the wanted pair only over the other pair the game's code holds; any other
// bytes are not the game's switch and stay untouched.
SwitchResult SwitchTransfer(const std::vector<std::uint8_t>& wanted, const std::vector<std::uint8_t>& expected) {
    // Until this flag is set, the address is neither read nor written here.
    if (!bSpaceshipEditorItemMoverChecked) {
        return SwitchResult::kNotChecked;
    }
    const std::uintptr_t address = GetSpaceshipEditorExitItemMoverHandlerAddress();
    // Looking for the wanted bytes first means that a repeated call writes nothing and is not
    // taken for unexpected bytes.
    if (ReadCompareBytes(wanted, address, true)) {
        return SwitchResult::kAlready;
    }
    if (!ReadCompareBytes(expected, address, true)) {
        return SwitchResult::kUnexpected;
    }
    return WriteBytes(wanted, address) ? SwitchResult::kWritten : SwitchResult::kWriteFailed;
}

// The cell holds the copy of the original: the same base near the same place,
// carrying the keyword the copies get.
bool CellHoldsCopyOf(RE::TESObjectREFR* original) {
    // Without the keyword a copy cannot be recognised, so the answer is no, and the caller does
    // not remove the original on the strength of this check.
    if (PlayerChar == nullptr || PlayerChar->parentCell == nullptr || CantMoveClutterToCargoKeyword == nullptr) {
        return false;
    }
    const auto* cell = PlayerChar->parentCell;
    if (cell->references == nullptr) {
        return false;
    }
    for (std::uint32_t i = 0; i < cell->referenceCount; ++i) {
        RE::TESObjectREFR* ref = cell->references[i];
        // The original must be left out, as it has the same base and lies at distance 0 from
        // itself. References flagged as deleted do not count as copies either.
        if (ref == nullptr || ref == original || ref->baseObject != original->baseObject ||
            (ref->formFlags & 0x20) != 0) {
            continue;
        }
        // A copy 0.3 away counts as standing in the same place and one 0.6 away does not. The
        // distance comes first, so the game is asked for the keyword only for close matches.
        if (DistanceBetween(ref->position, original->position) <= kSamePlaceDistance &&
            ReferenceHasKeyword(ref, CantMoveClutterToCargoKeyword)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Builds the wording for log lines from the current settings: kind 0 is a general phrase, kind 1
// also describes the actual target, and kind 2 is one word. It follows the same choice as the
// cargo hook, with the home ship as the fallback when there is no companion.
std::string GetItemDestinationDescription(int kind) {
    RE::Actor* companion = nullptr;
    const bool toCompanion = MovesToCompanion(&companion);
    switch (kind) {
    case 0:
        return toCompanion ? "the inventory of the current Companion" : "the Cargo";
    case 1:
        return toCompanion ? "the inventory of the current Companion " + GetReferenceDescription(companion)
                           : "the Cargo of Homeship " + GetReferenceDescription(GetPlayerHomeshipRef());
    case 2:
        return toCompanion ? "Companion" : "Homeship";
    default:
        return "{error}";
    }
}

namespace {

// Both switches report alike, each line naming the switch and logged as its own.
void ReportTransferSwitch(SwitchResult result, const char* doneLine, const char* name, const Log::Caller& caller) {
    switch (result) {
    case SwitchResult::kWritten:
        LOG_INFO_AS(caller, "{}", doneLine);
        break;
    case SwitchResult::kUnexpected:
        LOG_ERROR_AS(caller, "unexpected bytes at SpaceshipEditorExitItemMoverHandler ({})", name);
        break;
    case SwitchResult::kWriteFailed: {
        const std::string text = fmt::format("signature mismatch at SpaceshipEditorExitItemMoverHandler ({})", name);
        LOG_ERROR_AS(caller, "{}", text);
        // Only a failed write is also shown to the player; unexpected bytes go to the log alone.
        ShowPluginMessageBox(text, true);
        break;
    }
    // Nothing was changed in these two cases, so repeated calls add no lines to the log.
    case SwitchResult::kNotChecked:
    case SwitchResult::kAlready:
        break;
    }
}

} // namespace

// Once the off bytes are in place, IsTransferOn is false and CanItemBePlacedInContainer starts to
// sort and move items itself. The write happens only over the on bytes.
void DisableSpacesuitEditorItemMover() {
    ReportTransferSwitch(SwitchTransfer(kTransferOff, kTransferOn), "MiscItem Cargo transfer is disabled",
                         "DisableSpacesuitEditorItemMover", LOG_CALLER);
}

// With the on bytes back, CanItemBePlacedInContainer hands every item straight to the game's
// function.
void EnableSpacesuitEditorItemMover() {
    ReportTransferSwitch(SwitchTransfer(kTransferOn, kTransferOff), "MiscItem Cargo transfer is reenabled",
                         "EnableSpacesuitEditorItemMover", LOG_CALLER);
}

// False can also mean that the check was not possible, because the reference or the keyword is
// null. Callers then treat the item as unmarked.
bool HasCantMoveClutterToCargoKeyword(RE::TESObjectREFR* theRef) {
    if (theRef == nullptr) {
        return false;
    }
    if (CantMoveClutterToCargoKeyword == nullptr) {
        LOG_ERROR("CantMoveClutterToCargoKeyword is nullptr, cannot check HasKeyword");
        return false;
    }
    return ReferenceHasKeyword(theRef, CantMoveClutterToCargoKeyword);
}

// Counts an item as the ship's own clutter only if it carries all three packin and blueprint
// records and no quest alias. An item with the first two but without ExtraSourcePackin is
// therefore not clutter. The cargo hook leaves clutter alone, and FlagDecorationAsNonClutter
// replaces nothing but clutter.
bool IsItemVanillaClutter(RE::TESObjectREFR* theRef) {
    if (theRef == nullptr || theRef->extraDataList == nullptr) {
        LOG_INFO("      -->   has no extra");
        return false;
    }
    LOG_INFO("      -->   has extra");
    if (ExtraOf(theRef, kExtraBlueprintPartOriginData) == nullptr) {
        return false;
    }
    LOG_INFO("      -->   has ExtraBlueprintPartOriginData");
    if (ExtraOf(theRef, kExtraGroupedPackin) == nullptr) {
        return false;
    }
    LOG_INFO("      -->   has ExtraGroupedPackin");
    if (ExtraOf(theRef, kExtraSourcePackin) == nullptr) {
        return false;
    }
    LOG_INFO("      -->   has ExtraSourcePackin");
    // A promoted reference stays clutter only while the respawn setting is on. With the setting
    // off the answer is no, so the cargo hook treats the item like a placed one and
    // FlagDecorationAsNonClutter skips it.
    if (ExtraOf(theRef, kExtraPromotedRef) == nullptr) {
        LOG_INFO("      -->   does not have ExtraPromotedRef");
    } else if (bSpaceshipDecorationAllowRespawnVanillaPersistent) {
        LOG_INFO("      -->   has ExtraPromotedRef (respawn enabled)");
    } else {
        LOG_INFO("      -->   has ExtraPromotedRef (respawn disabled)");
        return false;
    }
    const auto* aliases = static_cast<const RE::ExtraAliasInstanceArray*>(ExtraOf(theRef, kExtraAliasInstanceArray));
    // An alias array that exists but is empty counts as having none.
    if (aliases != nullptr && aliases->count != 0) {
        // The alias names are gathered for the log alone, so this work is skipped when info lines
        // are off. The answer is false either way.
        if (Log::Enabled(Log::Kind::Info)) {
            LOG_INFO("      -->   has ExtraAliasInstanceArray");
            const auto named = GetReferenceNamedItems(theRef);
            if (named.empty()) {
                LOG_ERROR("      -->   aliasData.size == 0");
            }
            for (std::size_t i = 0; i < named.size(); ++i) {
                LOG_INFO("      -->   [{}] | Quest {} | Alias [{}]", i, GetFormDescription(named[i].quest),
                         named[i].name);
            }
        }
        return false;
    }
    LOG_INFO("      -->   does not have ExtraAliasInstanceArray");
    return true;
}

// Moves a placed item as a side effect, while the answer on every path is that of the game's own
// function. The filters come first, then the destination, then persistence, and the script call
// last, so an early exit leaves the item unchanged.
std::uint8_t KeepVanillaSpaceshipDecorationFuncStruct::CanItemBePlacedInContainer(RE::TESObjectREFR* item) {
    const auto passOn = [item] { return OriginalFunc(item); };
    if (item == nullptr || !bKeepVanillaSpaceshipDecoration || item->baseObject == nullptr) {
        return passOn();
    }
    const std::uint8_t formType = item->baseObject->formType;
    // While the transfer switch is on, the item is left to the game, and none of the handling
    // below applies.
    if (!IsHandledType(formType) || IsTransferOn()) {
        return passOn();
    }
    // Only types 40 and 54 are tested for clutter. An item of another handled type goes on to the
    // checks below even if it carries the same records.
    if ((formType == kMiscItemType || formType == kMovableStaticType) && IsItemVanillaClutter(item)) {
        LOG_INFO("   -->   skipping (vanilla) clutter item {} | will not be moved to {}", GetReferenceDescription(item),
                 GetItemDestinationDescription(1));
        return passOn();
    }
    // With the setting on, marked copies stay where they are. With it off they are moved like
    // other placed items and lose the keyword further down.
    if (bSpaceshipDecorationDoNotMoveVanillaClutterToCargo && HasCantMoveClutterToCargoKeyword(item)) {
        LOG_INFO("   -->   skipping (handled) clutter item {} | will not be moved to {}", GetReferenceDescription(item),
                 GetItemDestinationDescription(1));
        return passOn();
    }
    // The home ship is needed even when items go to the companion, because it is the destination
    // if no companion is found.
    RE::TESObjectREFR* homeship = GetPlayerHomeshipRef();
    if (homeship == nullptr) {
        LOG_ERROR("   -->   HomeshipRef is nullptr, cannot move item player placed item {} to {}",
                  GetReferenceDescription(item), GetItemDestinationDescription(0));
        return passOn();
    }
    const void* destination = homeship;
    std::uint32_t handleType = kHomeshipHandleType;
    // Destination and handle type have to change together: the ship goes with type 74 and the
    // companion with type 75.
    if (bSpaceshipDecorationMoveToCurrentCompanionInventory) {
        if (RE::Actor* companion = GetCurrentCompanionActor()) {
            destination = companion;
            handleType = kCompanionHandleType;
        } else {
            LOG_INFO("   -->   CurrentCompanionActor is nullptr and MoveSpaceshipDecorationToCurrentCompanionInventory "
                     "is enabled, will move item player placed item {} to the Cargo of Homeship {} instead.",
                     GetReferenceDescription(item), GetReferenceDescription(homeship));
        }
    }
    const std::uint64_t handle = GetPapyrusHandle(destination, handleType);
    // A zero handle means there is no target for the script call. Leaving here comes before the
    // item is made persistent or loses its keyword.
    if (handle == 0) {
        LOG_ERROR("   -->   {} handle couldn't be acquired for player placed inventory item {} in process, cannot move "
                  "to {}",
                  GetItemDestinationDescription(2), GetReferenceDescription(item), GetItemDestinationDescription(1));
        return passOn();
    }
    if (!HasPromotedRef(item)) {
        ForcePersistent(item);
    }
    // Persistence is judged by the item's extra data after the attempt. An item that still lacks
    // it is not moved, and SettleStoredItem depends on the same data later.
    if (!HasPromotedRef(item)) {
        LOG_ERROR("   -->   player placed inventory item {} couldn't be moved to {} due to persistence error",
                  GetReferenceDescription(item), GetItemDestinationDescription(1));
        return passOn();
    }
    // The keyword marks copies that should stay in the ship, so it comes off before the move.
    // Failing to remove it is logged but does not stop the move.
    if (HasCantMoveClutterToCargoKeyword(item)) {
        if (RemoveCantMoveClutterToCargoKeyword(item)) {
            LOG_INFO("   -->   removing CantMoveClutterToCargoKeyword from placed inventory item {}",
                     GetReferenceDescription(item));
        } else {
            LOG_ERROR("   -->   couldn't remove CantMoveClutterToCargoKeyword from placed inventory item {}",
                      GetReferenceDescription(item));
        }
    }
    if (DispatchPapyrusMethodCall(handle, "ObjectReference", "AddItem", static_cast<RE::TESForm*>(item),
                                  std::int32_t{1}, false)) {
        LOG_INFO("   -->   moved player placed inventory item {} to {}", GetReferenceDescription(item),
                 GetItemDestinationDescription(1));
        // Stored only after the call was accepted, so an item whose move was refused is never
        // removed later. A handle is kept and not a pointer, because the reference may be gone by
        // the time it is settled.
        StoredTempPlayerPlacedItems.push_back(item->handleWord());
    } else {
        LOG_ERROR("   -->   player placed inventory item {} couldn't be moved to {} due to an unknown error",
                  GetReferenceDescription(item), GetItemDestinationDescription(1));
    }
    return passOn();
}

namespace {

// The script engine runs the queued move later: an item whose move has not run
// yet still stands in its cell, and removing it then would lose it.
enum class StoredItem { kGone, kDropped, kWaiting, kRemoved };

// Decides what to do with one stored item, and the order of the checks matters. A reference that
// is gone or deleted is forgotten, one that lost its promoted record is forgotten without being
// touched, and one still in a cell waits. Only a persistent reference that has left its cell is
// removed from the world.
StoredItem SettleStoredItem(std::uint32_t handle) {
    RE::TESObjectREFR* ref = GetRefByHandle(handle);
    if (ref == nullptr || (ref->formFlags & kDeletedFlag) != 0) {
        return StoredItem::kGone;
    }
    if (!HasPromotedRef(ref)) {
        return StoredItem::kDropped;
    }
    // Having no parent cell is taken as the sign that the queued move has run.
    if (ref->parentCell != nullptr) {
        return StoredItem::kWaiting;
    }
    ForcePersistent(ref);
    RemoveReferenceFromWorld(ref);
    return StoredItem::kRemoved;
}

// Removes the stored items that have moved and keeps those still waiting;
// answers how many it removed.
std::size_t RemoveMovedStoredItems() {
    std::size_t removed = 0;
    auto& items = StoredTempPlayerPlacedItems;
    // The predicate does the settling itself, which works because remove_if applies it exactly
    // once to each element. With five handles, of which two are removed, one is gone and two are
    // waiting, the result is 2 and two handles stay in the list.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&removed](std::uint32_t handle) {
                                   const StoredItem state = SettleStoredItem(handle);
                                   removed += state == StoredItem::kRemoved ? 1 : 0;
                                   return state != StoredItem::kWaiting;
                               }),
                items.end());
    return removed;
}

} // namespace

// Items whose move has not run yet stay stored in spite of the name, and
// RemoveStoredTempPlayerPlacedItemsOnceMoved picks them up later.
void ClearAndRemoveAllStoredTempPlayerPlacedItems() {
    // Taken before the removal, which shrinks the list, so the log can show the removed items
    // against the former total.
    const std::size_t length = StoredTempPlayerPlacedItems.size();
    const std::size_t count = RemoveMovedStoredItems();
    LOG_INFO("removed [{}/{}] stored temp item refs", count, length);
    if (!StoredTempPlayerPlacedItems.empty()) {
        LOG_INFO("[{}] stored temp item refs wait for their move", StoredTempPlayerPlacedItems.size());
    }
}

// The quiet counterpart for repeated calls: it logs only when something was removed, so waiting
// items do not fill the log.
void RemoveStoredTempPlayerPlacedItemsOnceMoved() {
    if (StoredTempPlayerPlacedItems.empty()) {
        return;
    }
    const std::size_t length = StoredTempPlayerPlacedItems.size();
    if (const std::size_t count = RemoveMovedStoredItems(); count > 0) {
        LOG_INFO("removed [{}/{}] waiting stored temp item refs", count, length);
    }
}

// Replaces one piece of clutter with a marked copy and returns the copy. Null covers every other
// outcome: the reference was skipped, the placing failed, or a copy already stood there and only
// the original was removed. The steps read from the original until the end, so it is removed last,
// and a failed placing leaves it in the ship.
RE::TESObjectREFR* FlagDecorationAsNonClutter(RE::TESObjectREFR* theRef, RE::TESObjectREFR* theHomeship) {
    if (theRef == nullptr || (theRef->formFlags & 0x20) != 0 || GetLoaded3D(theRef, false) == nullptr ||
        theRef->baseObject == nullptr) {
        return nullptr;
    }
    RE::TESBoundObject* base = theRef->baseObject;
    if (base->formType != kMiscItemType && base->formType != kMovableStaticType) {
        return nullptr;
    }
    LOG_INFO("   -->   {} | {} is loaded", GetReferenceDescription(theRef), GetFormDescription(base));
    if (!IsItemVanillaClutter(theRef)) {
        LOG_INFO("        -->   skipping ref {} | not vanilla clutter", GetReferenceDescription(theRef));
        return nullptr;
    }
    // The original's record, when it is copied again: its new copy replaces it.
    std::size_t recordIndex = PlacedDecorationRecords.size();
    for (std::size_t i = 0; i < PlacedDecorationRecords.size(); ++i) {
        const auto& record = PlacedDecorationRecords[i];
        // A record matches only if form ID, ship and position all agree. The same ID on another
        // ship, or more than 0.5 away from the stored position, is treated as a different
        // decoration.
        if (record.originalFormID != theRef->formID || record.homeShip != theHomeship ||
            DistanceBetween({record.position[0], record.position[1], record.position[2]}, theRef->position) >
                kSamePlaceDistance) {
            continue;
        }
        // A record outlives game loads: in an older save the copy may not be there,
        // and the original is then the only decoration left.
        if (CellHoldsCopyOf(theRef)) {
            // The original has come back beside its copy, so it is removed to avoid showing the
            // decoration twice. Returning null keeps it out of the caller's count.
            LOG_INFO("        -->   removing ref {} | already placed", GetReferenceDescription(theRef));
            RemoveReferenceFromWorld(theRef);
            return nullptr;
        }
        // Remembering the index lets the new record overwrite the old one, so repeated copying
        // does not grow the list. An index equal to the list's size means that no record was
        // found.
        recordIndex = i;
        break;
    }
    std::uint32_t handleSlot = 0;
    using PlaceFn = std::uint32_t* (*)(std::uint32_t*, RE::TESObjectREFR*, RE::TESBoundObject*, std::uint32_t,
                                       std::uint64_t, std::uint64_t, std::uint64_t, bool);
    const std::uint32_t* handlePtr =
        REL::Relocation<PlaceFn>{GameAddress<kPlaceAtMeId>()}(&handleSlot, theRef, base, 1, 0, 0, 0, false);
    if (handlePtr == nullptr) {
        LOG_WARN("        -->   could not place ref (handlePtr is nullptr)");
        return nullptr;
    }
    const std::uint32_t handle = *handlePtr;
    // Placing can also fail with a valid pointer whose handle leads to no reference, so both have
    // to be checked before the copy is used.
    RE::TESObjectREFR* placed = GetRefByHandle(handle);
    if (placed == nullptr) {
        LOG_WARN("        -->   could not place ref (handle == 0)");
        return nullptr;
    }
    using SetScaleFn = void (*)(RE::TESObjectREFR*, float);
    // The stored scale is a percentage while the setter takes a factor: 150 becomes 1.5. The
    // setter is reached through its slot in the copy's virtual table.
    reinterpret_cast<SetScaleFn>(placed->vtable[kSetScaleSlot])(placed, static_cast<float>(theRef->refScale) / 100.0F);
    LOG_INFO("PlacedItemRef {} | Scale: {}", GetReferenceDescription(placed), theRef->refScale);
    const std::string overrideName = GetOverrideName(theRef);
    // An empty name means that the original had no override, so the copy's name is left alone.
    if (!overrideName.empty()) {
        SetReferenceDisplayName(placed, overrideName);
    }
    // CellHoldsCopyOf and the cargo hook both recognise a copy by this keyword. If the keyword is
    // null the replacement still goes ahead, and the copy stays unmarked.
    if (CantMoveClutterToCargoKeyword != nullptr) {
        using AddKeywordFn = void (*)(void*, std::uint32_t, RE::TESObjectREFR**, RE::BGSKeyword*);
        // The native takes the address of a reference pointer, so the pointer needs a variable of
        // its own.
        RE::TESObjectREFR* placedVar = placed;
        REL::Relocation<AddKeywordFn>{GameAddress<kAddKeywordNativeId>()}(nullptr, 0, &placedVar,
                                                                          CantMoveClutterToCargoKeyword);
    } else {
        LOG_ERROR("        -->   keyword {} couldn't be added to placedRef",
                  GetFormDescription(CantMoveClutterToCargoKeyword));
    }
    LOG_INFO("        -->   placed ref {} ({}) to original ref {} | OverrideName [{}] | Saving for Homeship {}",
             GetReferenceDescription(placed), handle, GetReferenceDescription(theRef), overrideName,
             GetReferenceDescription(theHomeship));
    // Holds the original's ID and position, not those of the copy, because the lookup above
    // compares it with an original that turns up again.
    const PlacedDecorationRecord record{
        theRef->formID, theHomeship, {theRef->position.x, theRef->position.y, theRef->position.z}};
    if (recordIndex < PlacedDecorationRecords.size()) {
        PlacedDecorationRecords[recordIndex] = record;
    } else {
        PlacedDecorationRecords.push_back(record);
    }
    RemoveReferenceFromWorld(theRef);
    return placed;
}

// Meant to be called repeatedly with the current time. Every call settles the stored items first,
// and the decoration pass runs once for each time the pending flag is set.
void TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter(std::chrono::steady_clock::time_point now) {
    RemoveStoredTempPlayerPlacedItemsOnceMoved();
    if (!bShipInteriorCheckPending) {
        return;
    }
    // The delay itself must be exceeded: with a delay of 2000, the check still waits at 2000 ms
    // and runs at 2001 ms.
    if (GetElapsedMilliseconds(ShipInteriorCheckTime, now) <= iSpaceshipDecorationShipInteriorEnterCheckDelay) {
        return;
    }
    // Cleared before the checks below, so a failure there is reported once and not on every call.
    // Another attempt needs the flag to be set again.
    bShipInteriorCheckPending = false;
    RE::TESObjectREFR* homeship = GetPlayerHomeshipRef();
    if (homeship == nullptr) {
        LOG_ERROR("Homeship ref is nullptr");
        return;
    }
    // The home ship is known to be non-null here, so a null result from ShipOfPlayer counts as not
    // being aboard.
    if (PlayerChar == nullptr || ShipOfPlayer() != homeship) {
        LOG_ERROR("Player is not in Homeship");
        return;
    }
    // The pointers are copied first because the loop below places and removes references, which
    // can change the cell's own array while it is being walked.
    std::vector<RE::TESObjectREFR*> refs;
    if (const auto* cell = PlayerChar->parentCell; cell != nullptr && cell->references != nullptr) {
        for (std::uint32_t i = 0; i < cell->referenceCount; ++i) {
            if (cell->references[i] != nullptr) {
                refs.push_back(cell->references[i]);
            }
        }
    }
    if (refs.empty()) {
        LOG_ERROR("Refs.size == 0");
        return;
    }
    LOG_INFO("   -->   attempting to initialize ship decoration");
    int count = 0;
    for (RE::TESObjectREFR* ref : refs) {
        // Null stands for skipped and failed references alike, and for those whose copy already
        // existed. The warning below can therefore also appear when all decorations were replaced
        // earlier.
        if (FlagDecorationAsNonClutter(ref, homeship) != nullptr) {
            ++count;
        }
    }
    if (count > 0) {
        LOG_INFO("   -->   initialized [{}] ship decoration items", count);
    } else {
        LOG_WARN("   -->   couldn't initialize any ship decoration item");
    }
}

} // namespace KeepVanillaSpaceshipDecoration

std::uintptr_t GetSpaceshipEditorExitItemMoverHandlerAddress() {
    // Worked out on the first call and kept. The offset leads to the first byte of the on or off
    // pair inside the function, which is why IsTransferOn looks one byte further.
    static const std::uintptr_t address = GameAddress<85994>() + 0x4E;
    return address;
}
