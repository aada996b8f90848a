// The game's duplicate-items command loses or multiplies items. The fix copies each
// item of the inventory into the target inventory once.

#include "fixes/console/DuplicateAllItemsFix.h"

#include "Helpers/Commands.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Forms.h"
#include "Helpers/GameLock.h"
#include "Helpers/Logging.h"
#include "Helpers/Menus.h"

#include "RE/BGSKeyword.h"
#include "RE/Inventory.h"
#include "RE/TESForm.h"
#include "RE/TESObjectREFR.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace DuplicateAllItemsFix {

namespace {

// Copies the stacks of the inventory of the reference the command is called on into the reference
// named on the console. The command first settles its preconditions, then walks the source
// inventory under its lock, where Decide sorts each item into copy, skip or ignore and the stacks
// are noted in a local vector. Once the lock is released, AddObjectToContainer adds the noted
// stacks to the target one by one. Reading and adding have to stay separate, since source and
// target may be the same reference.
constexpr std::uint32_t kWeaponTypeUnarmedFormID = 0x0005240E;
constexpr std::uint8_t kNonPlayableFlagByte = 0x0D;
constexpr std::uint8_t kWeaponType = 48;
// Weapons (48) are absent here because Decide settles them earlier, with an extra check for
// unarmed ones; adding 48 to this list would change nothing.
constexpr std::uint8_t kCopiedTypes[] = {34, 35, 40, 49, 53, 54};
constexpr std::uint32_t kAddReason = 24;
constexpr std::size_t kAddObjectToContainerSlot = 154;

// Skip and Ignore both leave a stack uncopied. Skip is counted for the closing log line, Ignore is
// not.
enum class Decision { Copy, Skip, Ignore };

// One stack as read under the source's lock; the add works from this copy,
// since it may grow (and so move) the very array the walk read.
struct StackCopy {
    RE::TESBoundObject* object = nullptr;
    RE::ExtraDataListPointer extra;
    std::uint32_t count = 0;
    Decision decision = Decision::Ignore;
};

bool InstanceListsKeyword(RE::TBO_InstanceData* instance) {
    if (instance == nullptr) {
        return false;
    }
    const RE::BGSKeywordForm* keywords = instance->GetKeywordData();
    if (keywords == nullptr) {
        return false;
    }
    bool found = false;
    // The callback returns true on a match too, so the result travels in found alone. It is set
    // and never cleared, so a later keyword that does not match cannot undo a hit.
    keywords->ForEachKeyword([&found](RE::BGSKeyword* keyword) {
        if (keyword->formID == kWeaponTypeUnarmedFormID) {
            found = true;
        }
        return true;
    });
    return found;
}

Decision Decide(const RE::BGSInventoryItem& item, RE::BGSKeyword* unarmed) {
    auto* object = item.object;
    // This test precedes the type tests, so it also catches objects whose type would otherwise be
    // ignored; their stacks then count as skipped.
    if ((object->formFlags & 0xFF) == kNonPlayableFlagByte) {
        return Decision::Skip;
    }
    const std::uint8_t type = object->GetFormType();
    if (type == kWeaponType) {
        // The keyword may sit on the weapon's form or only on this item's instance data, so one
        // hit in either place rules the weapon out.
        const bool unarmedWeapon = HasKeyword(object, unarmed) || InstanceListsKeyword(item.instanceData);
        return unarmedWeapon ? Decision::Skip : Decision::Copy;
    }
    for (const auto copied : kCopiedTypes) {
        if (type == copied) {
            return Decision::Copy;
        }
    }
    return Decision::Ignore;
}

void AddObjectToContainer(RE::TESObjectREFR* target, RE::TESBoundObject* object, RE::ExtraDataListPointer* extra,
                          std::uint32_t count, RE::TESObjectREFR* source) {
    using Fn = void (*)(RE::TESObjectREFR*, RE::TESBoundObject*, RE::ExtraDataListPointer*, std::int32_t,
                        RE::TESObjectREFR*, std::uint32_t);
    // The first pointer in the object leads to its virtual function table; with 8-byte pointers,
    // slot 154 lies at byte 1232 (154 * 8). Slot number and signature must both match the game's
    // class, because the casts stop the compiler from checking them.
    auto* const* table = *reinterpret_cast<void* const* const*>(target);
    reinterpret_cast<Fn>(table[kAddObjectToContainerSlot])(target, object, extra, static_cast<std::int32_t>(count),
                                                           source, kAddReason);
}

bool Refused(const std::string& line) {
    PrintToConsole(line);
    return false;
}

} // namespace

bool DuplicateItemsCommand(const RE::SCRIPT_PARAMETER*, const char* compiledParams, RE::TESObjectREFR* thisObj,
                           RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    if (thisObj == nullptr) {
        return false;
    }
    if (IsMenuOpen("MainMenu")) {
        LOG_ERROR("IsMenuOpen 'MainMenu' == true");
        return Refused("ERROR: DuplicateAllItems only works if a save game is loaded.");
    }
    auto* unarmed =
        static_cast<RE::BGSKeyword*>(GetFormFromFormIDString(FormIDToHexString(kWeaponTypeUnarmedFormID), {RE::kKYWD}));
    if (unarmed == nullptr) {
        LOG_ERROR("WeaponTypeUnarmed is nullptr");
        return Refused("ERROR: internal error, keyword 'WeaponTypeUnarmed' is nullptr.");
    }
    const auto arguments = ParseConsoleCommandArguments(compiledParams);
    if (arguments.empty()) {
        LOG_ERROR("parameters.size == 0");
        return Refused("ERROR: not enough parameters provided; expected 'auTargetInventoryRefID'.");
    }
    const std::string& targetID = arguments[0];
    auto* target = static_cast<RE::TESObjectREFR*>(GetFormFromFormIDString(targetID, {RE::kREFR, RE::kACHR}));
    if (target == nullptr) {
        LOG_ERROR("akTargetInventoryForm is nullptr");
        return Refused(fmt::format("ERROR: no form could be found with FormID '{}'.", targetID));
    }

    std::vector<StackCopy> copies;
    {
        // The lock lasts to the end of this block, early returns included. Adding to the target
        // must stay outside it.
        const ScopedGameLock lock(&thisObj->inventoryList);
        const auto* list = lock.get<RE::BGSInventoryList>();
        if (list == nullptr) {
            LOG_ERROR("InventoryList is nullptr");
            return Refused(fmt::format("ERROR: reference with FormID '{}'  has no inventory.", targetID));
        }
        if (list->items.size == 0 || list->items.data == nullptr) {
            LOG_ERROR("InventoryItemCount is out of range");
            return Refused(
                fmt::format("ERROR: reference with FormID '{}'  does not have any inventory item.", targetID));
        }
        for (std::uint32_t i = 0; i < list->items.size; ++i) {
            const RE::BGSInventoryItem& item = list->items.data[i];
            if (item.object == nullptr || item.stacks == nullptr) {
                continue;
            }
            // The decision depends on the item alone, so it is taken once and shared by its
            // stacks.
            const Decision decision = Decide(item, unarmed);
            for (std::uint32_t s = 0; s < item.stackCount; ++s) {
                const RE::BGSInventoryItemStack& stack = item.stacks[s];
                copies.push_back({item.object, RE::ExtraDataListPointer(stack.extra), stack.count, decision});
            }
        }
    }

    LOG_DEBUG("duplicating items from inventory of {} to {}...", GetReferenceDescription(thisObj),
              GetReferenceDescription(target));
    int duplicated = 0;
    int skipped = 0;
    for (auto& copy : copies) {
        if (copy.decision == Decision::Skip) {
            ++skipped;
        } else if (copy.decision == Decision::Copy) {
            AddObjectToContainer(target, copy.object, &copy.extra, copy.count, thisObj);
            // Stacks are counted, not units: two stacks of 20 and 5 raise this by 2, although 25
            // units were added.
            ++duplicated;
            LOG_DEBUG("duplicating ItemBoundObj {} with count: {}", GetFormDescription(copy.object), copy.count);
        }
    }
    // Also reached when the inventory held nothing but skipped or ignored items; the command then
    // returns false.
    if (duplicated == 0) {
        LOG_ERROR("uTransferCount == 0");
        return Refused("ERROR: no items could be duplicated due to an error.");
    }
    LOG_INFO("duplicated {} items from inventory of {} to {} and skipped {} non-playable or unarmed weapon items",
             duplicated, GetReferenceDescription(thisObj), GetReferenceDescription(target), skipped);
    return true;
}

} // namespace DuplicateAllItemsFix
