// The inventory's paper-doll actor wears the spacesuit the player has hidden. The fix
// takes the hidden spacesuit off the menu actor whenever the game hands it over.

#include "fixes/player/MenuActorSpacesuitFix.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Forms.h"
#include "Helpers/GameLock.h"
#include "Helpers/Inventory.h"
#include "Helpers/Logging.h"
#include "Helpers/Menus.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"
#include "events/EventSinks.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "RE/BSFixedString.h"
#include "RE/Inventory.h"
#include "Classes/GameContacts.h"

#include <atomic>
#include <vector>

namespace MenuActorSpacesuitFix {

namespace {

// Resolved to an address through GameAddress when UnequipObject is called, so the number is an
// identifier and not an offset.
constexpr std::uint64_t kUnequipObjectId = 152007;
constexpr std::uint8_t kArmorFormType = 34;
// Bit 5, mask 0x20, tested against formFlags before a form found by editor ID is accepted as the
// menu actor.
constexpr std::uint32_t kDeletedFlag = 1U << 5;

// The game's unequip of one object from an actor, through its equip manager.
void UnequipObject(RE::Actor* actor, RE::BGSObjectInstance* objectInstance) {
    using Fn = bool (*)(RE::ActorEquipManager*, RE::Actor*, RE::BGSObjectInstance*, void*, std::uint32_t, std::uint32_t,
                        std::uint32_t, std::uint32_t, void*);
    REL::Relocation<Fn>{GameAddress<kUnequipObjectId>()}(EquipManagerSingleton, actor, objectInstance, nullptr, 1, 0, 0,
                                                         0, nullptr);
}

// The null test comes first because the other two read the actor. PatchInventoryMenuActorSpacesuit
// uses this to decide between the kept actor and a new lookup.
bool IsValidMenuActor(RE::Actor* actor) {
    return actor != nullptr && actor->formID != 0 && IsMenuActor(reinterpret_cast<std::uint64_t*>(actor));
}

// What has to be kept of an inventory item to build its object instance after the inventory's lock
// has been released.
struct SuitItem {
    RE::TESForm* form;
    RE::TBO_InstanceData* instanceData;
};

// Delayed patches asked for by the workers and not yet run; the only state the
// workers share with the main thread.
std::atomic<std::uint32_t> g_handedOverPatches{0};
} // namespace

// Hook on the game's handover of the menu actor. It remembers the actor if none is kept, runs the
// patch, and only then calls the game's function, so the suit is dealt with before the game goes
// on with the actor. The arguments and the result pass through unchanged.
std::uint32_t* InventoryMenuActorFuncStruct::InventoryMenuActorFunc(std::uint64_t menuActor, std::uint32_t* a2) {
    LOG_DEBUG("called | param01 [{}] | param02 [{}] | param02_deref [{}]", GetAddressAsHex(menuActor, false),
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(a2)),
              GetAddressAsHex(a2 != nullptr ? *a2 : 0, false));
    // An actor that is already kept is not replaced here. PatchInventoryMenuActorSpacesuit clears
    // the pointer when it fails validation, which lets a later handover store a new one.
    if (modelActorRef == nullptr) {
        auto* actor = reinterpret_cast<RE::Actor*>(menuActor);
        if (actor != nullptr && actor->formID != 0) {
            LOG_DEBUG("storing MenuActor {}", GetFormDescription(actor));
            modelActorRef = actor;
        } else {
            LOG_ERROR("cannot store MenuActor | invalid param01 (menuActor)");
        }
    } else {
        LOG_DEBUG("skipping storing MenuActor due to currentMenuModel != nullptr");
    }
    PatchInventoryMenuActorSpacesuit("InventoryMenuActorFunc");
    return OriginalFunc(menuActor, a2);
}

// Reached from the hook and from RunHandedOverMenuActorPatches. It first checks the settings,
// menus and player, then settles on a menu actor, collects its equipped suit bodies and unequips
// them. Each failed check returns early with the inventory unchanged, and chMenuName serves only
// the log.
void PatchInventoryMenuActorSpacesuit(const char* chMenuName) {
    // The name goes into the first line, so it is tested before that line.
    if (chMenuName == nullptr) {
        LOG_ERROR("cannot apply InventoryMenuActor fix | chMenuName is nullptr");
        return;
    }
    LOG_INFO("called | called by [{}]", chMenuName);
    if (!bFixMenuActorSpacesuit) {
        LOG_DEBUG("cannot apply InventoryMenuActor fix | bFixMenuActorSpacesuit [{}]", 0);
        return;
    }
    if (!bDataMenuSubmenuWasActive) {
        LOG_DEBUG("cannot apply InventoryMenuActor fix | bDataMenuSubmenuWasActive [{}]", 0);
        return;
    }
    if (!IsMenuOpen("DataMenu", UISingleton)) {
        LOG_ERROR("cannot apply InventoryMenuActor fix | DataMenu is not open");
        return;
    }
    if (IsMenuOpen("GalaxyStarMapMenu", UISingleton)) {
        LOG_ERROR("cannot apply InventoryMenuActor fix | GalaxyStarMapMenu is open");
        return;
    }
    // Work is needed only while the player's suit is worn but hidden. If it should be shown, the
    // menu actor may keep wearing it.
    if (EvaluateActorShouldShowSpacesuit(PlayerChar, PlayerChar)) {
        LOG_ERROR("cannot apply InventoryMenuActor fix | ActorShouldShowSpacesuit");
        return;
    }
    if (ArmorTypeSpacesuitBody == nullptr) {
        LOG_ERROR("cannot apply InventoryMenuActor fix | ArmorTypeSpacesuitBody is nullptr");
        return;
    }
    // Without a suit body on the player there is nothing hidden to mirror, so the menu actor is
    // not examined.
    if (!WornHasKeyword(PlayerChar, ArmorTypeSpacesuitBody)) {
        LOG_INFO("cannot apply InventoryMenuActor fix | (PlayerChar) WornHasKeyword != true");
        return;
    }

    // The menu actor kept from before, or the game's paper doll by its editor ID.
    if (IsValidMenuActor(modelActorRef)) {
        LOG_INFO("--> using previously set modelActorRef {}...", GetFormDescription(modelActorRef));
    } else {
        RE::BSFixedString editorID("InventoryPaperDoll");
        RE::TESForm* modelForm = GetFormByEditorID(&editorID);
        if (modelForm == nullptr) {
            LOG_ERROR("cannot apply InventoryMenuActor fix | modelForm is nullptr");
            return;
        }
        // The editor ID lookup returns a plain form, so its type has to be confirmed before the
        // cast to Actor further down.
        if (modelForm->GetFormType() != RE::kACHR) {
            LOG_ERROR("cannot apply InventoryMenuActor fix | modelForm is not Actor {}", GetFormDescription(modelForm));
            return;
        }
        if ((modelForm->formFlags & kDeletedFlag) != 0) {
            LOG_ERROR("cannot apply InventoryMenuActor fix | modelForm IsDeleted returned true {}",
                      GetFormDescription(modelForm));
            return;
        }
        LOG_INFO("--> found MenuActor {} | setting this actor to currentMenuModel...", GetFormDescription(modelForm));
        modelActorRef = reinterpret_cast<RE::Actor*>(modelForm);
    }
    RE::Actor* menuActor = modelActorRef;
    // Needed for the lookup path, which has so far checked only the form's type and deleted flag.
    // For a kept actor it repeats the earlier test.
    const bool isMenuActor = IsMenuActor(reinterpret_cast<std::uint64_t*>(menuActor));
    if (!isMenuActor || menuActor->formID == 0) {
        LOG_ERROR(
            "cannot apply InventoryMenuActor fix | modelActorRef is invalid | bIsMenuActor [{}] | modelActorRef {}",
            isMenuActor ? 1 : 0, GetFormDescription(menuActor));
        // Forgetting the rejected actor makes the next run look it up afresh instead of starting
        // from the same pointer.
        modelActorRef = nullptr;
        return;
    }
    // A cheap way out before the inventory is locked. It also ends a repeated run once the suit is
    // off.
    if (!WornHasKeyword(menuActor, ArmorTypeSpacesuitBody)) {
        LOG_INFO("cannot apply InventoryMenuActor fix | (modelActorRef) WornHasKeyword != true | modelActorRef {}",
                 GetFormDescription(menuActor));
        return;
    }

    // The unequips change the inventory: the suit bodies are collected in order
    // under the inventory's lock, and taken off once it is given back.
    std::vector<SuitItem> suitItems;
    {
        // Held only to the end of this block, and the early returns inside it release it too. The
        // unequip loop must stay outside.
        const ScopedGameLock lock(&menuActor->inventoryList);
        auto* list = lock.get<RE::BGSInventoryList>();
        if (list == nullptr) {
            LOG_ERROR("cannot apply InventoryMenuActor fix | InventoryList is nullptr | modelActorRef {}",
                      GetFormDescription(menuActor));
            return;
        }
        if (list->items.size == 0 || list->items.data == nullptr) {
            LOG_ERROR("cannot apply InventoryMenuActor fix | InventoryItemCount is out of range | modelActorRef {}",
                      GetFormDescription(menuActor));
            return;
        }
        for (std::uint32_t i = 0; i < list->items.size; ++i) {
            RE::BGSInventoryItem* item = GetInventoryItemAt(&list->items, i);
            RE::TESForm* form = item->object;
            LOG_DEBUG(" ------ Item {} | {} ------ ", i, GetFormDescription(form));
            // The order matters: the null test protects the type read, and the type test keeps
            // other forms away from the keyword check. Only equipped armor with the suit body
            // keyword remains, so spare suits in the inventory are left alone.
            if (form == nullptr || form->GetFormType() != kArmorFormType || !IsInventoryItemEquipped(item) ||
                !HasKeyword(form, ArmorTypeSpacesuitBody)) {
                continue;
            }
            // Building the object instance later needs this data, so an item without it is skipped
            // while the rest are still handled.
            if (item->instanceData == nullptr) {
                LOG_ERROR("InstData is nullptr");
                continue;
            }
            suitItems.push_back({form, item->instanceData});
        }
    }

    int unequipped = 0;
    // One buffer serves all items and is refilled on each pass, so an instance built from it must
    // be used before the next pass begins.
    RE::BGSObjectInstance objectInstance{};
    for (const auto& suitItem : suitItems) {
        RE::BGSObjectInstance* built = nullptr;
        try {
            // An exception is treated like a null result, so one item that cannot be built does
            // not stop the others from being taken off.
            built = MakeItemObjectInstance(&objectInstance, suitItem.form, suitItem.instanceData);
        } catch (...) {
            built = nullptr;
        }
        if (built == nullptr || built->object == nullptr) {
            LOG_ERROR("itemObjInst is nullptr");
            continue;
        }
        const std::string formID = FormIDToHexString(suitItem.form->formID);
        LOG_DEBUG("unequipping item: {}", formID);
        UnequipObject(menuActor, built);
        LOG_DEBUG("item: {} unequipped", formID);
        // Counts the unequip calls made. UnequipObject does not pass on the game's result, so the
        // total says nothing about whether each call succeeded.
        ++unequipped;
    }

    if (unequipped > 0) {
        LOG_INFO("successfully applied MenuActorSpacesuit fix | unequipped [{}] items", unequipped);
    } else {
        LOG_WARN("couldn't apply InventoryMenuActor fix | couldn't find an equipped Spacesuit on MenuActor");
    }
}

// Waits iMenuActorSpacesuitFixDelay milliseconds on its own thread and then only raises the
// counter. The patch works on game objects and modelActorRef, so it is left to the thread that
// calls RunHandedOverMenuActorPatches.
DWORD WINAPI Thread_DelayedMenuActorPatchFix(LPVOID) {
    LOG_INFO("entered thread");
    Sleep(static_cast<DWORD>(iMenuActorSpacesuitFixDelay));
    g_handedOverPatches.fetch_add(1, std::memory_order_release);
    LOG_INFO("exiting thread...");
    return 0;
}

void RunHandedOverMenuActorPatches() {
    // Takes the whole count and resets it in one atomic step, so a request arriving during the
    // loop is kept for the next call. If two workers finished since the last call, pending is 2
    // and the patch runs twice, with its checks made anew each time.
    auto pending = g_handedOverPatches.exchange(0, std::memory_order_acquire);
    for (; pending > 0; --pending) {
        PatchInventoryMenuActorSpacesuit("DelayedMenuActorPatchFix");
    }
}

} // namespace MenuActorSpacesuitFix
