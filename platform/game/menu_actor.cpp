// The inventory's menu actor, the inventory code that hands it over, and the
// equip manager's unequip.

#include "MenuActor.h"

#include "Game.h"
#include "InstallSites.h"
#include "World.h"

#include <atomic>
#include <mutex>

namespace game::menuactor {

namespace {

// Plays the inventory's hand-over of its menu actor and takes equipped items off actors, while
// noting which threads asked for it. HandOver enters InventoryCode through its address in the
// image, and InventoryCode goes on through its call site, where TakeMenuActor normally answers.
// CreatePaperDoll and AddArmor set up an actor with items, UnequipObject changes them under the
// actor's inventory lock, and IsEquipped reads the outcome. The switch g_unequipRemoves decides
// whether an unequipped item stays in the list or disappears from it.
std::atomic<bool> g_unequipRemoves{false};
std::mutex g_threadsMutex;
// Holds one thread per call in call order, so a thread that calls twice appears twice;
// g_threadsMutex guards it.
std::vector<std::thread::id> g_unequipThreads;

std::uint32_t* InventoryCode(std::uint64_t menuActor, std::uint32_t* value) {
    Record(kInventoryCodeId, {menuActor, Arg(value)});
    return CallSite<std::uint32_t*>(kInventoryCodeId, kHandOverOffset, menuActor, value);
}

// The game's own function at the hand-over call: it answers the value's address.
std::uint32_t* TakeMenuActor(std::uint64_t menuActor, std::uint32_t* value) {
    Record(sites::kInventoryMenuActor, {menuActor, Arg(value)});
    return value;
}

bool UnequipObject(void* manager, RE::Actor* actor, RE::BGSObjectInstance* object, void* slot, std::uint32_t count,
                   std::uint32_t a6, std::uint32_t a7, std::uint32_t a8, void* a9) {
    Record(kUnequipObjectId, {Arg(manager), Arg(actor), Arg(object), Arg(slot), count, a6, a7, a8, Arg(a9)});
    {
        // Noted before the arguments are checked, so calls that end up doing nothing are listed as
        // well.
        std::lock_guard lock(g_threadsMutex);
        g_unequipThreads.push_back(std::this_thread::get_id());
    }
    if (actor == nullptr || object == nullptr || actor->inventoryList == nullptr) {
        return false;
    }
    world::TakeLock(&actor->inventoryLock);
    bool found = false;
    const auto* list = actor->inventoryList;
    for (std::uint32_t i = 0; i < list->items.size && !found; ++i) {
        const auto& item = list->items.data[i];
        // The object alone is not enough: two entries can share a form and differ in instance
        // data. Only an equipped entry matches, and the first one found is the only one changed.
        if (item.object == object->object && item.instanceData == object->instanceData &&
            (item.flags & RE::BGSInventoryItem::kEquippedMask) != 0) {
            if (g_unequipRemoves) {
                // Removal changes the list being walked, so item and i must not be used after it;
                // setting found ends the loop.
                world::RemoveItem(actor, i);
            } else {
                world::SetItemFlags(actor, i,
                                    static_cast<std::uint8_t>(item.flags & ~RE::BGSInventoryItem::kEquippedMask));
            }
            found = true;
        }
    }
    world::ReleaseLock(&actor->inventoryLock);
    return found;
}

// The menu actors' tables answer the form queries as every actor's does.
std::uint8_t FormTypeSlot(const RE::TESForm* form) {
    using Fn = std::uint8_t (*)(const RE::TESForm*);
    // The slot is read from the actor table on each call, so a function placed there later answers
    // for the menu actors too.
    return reinterpret_cast<Fn>(VTable(RE::kActorVTableId)[RE::TESForm::kGetFormTypeSlot])(form);
}

const char* EditorIdSlot(const RE::TESForm* form) {
    using Fn = const char* (*)(const RE::TESForm*);
    return reinterpret_cast<Fn>(VTable(RE::kActorVTableId)[RE::TESForm::kGetEditorIDSlot])(form);
}

} // namespace

// Uses two form identifiers, the given one for the doll and the next for its NPC: 0x800 also takes
// 0x801, so both must be free.
RE::Actor* CreatePaperDoll(std::uint32_t formID) {
    auto* doll = static_cast<RE::Actor*>(world::CreateReferenceObject(
        formID, world::CreateNPC(formID + 1), sizeof(RE::Actor), RE::kACHR, kPaperDollVTableId));
    world::SetEditorID(doll, "InventoryPaperDoll");
    return doll;
}

std::uint32_t AddArmor(RE::Actor* actor, const Armor& armor) {
    auto* form = world::CreateForm<RE::TESBoundObject>(armor.formID, armor.formType);
    world::SetKeywords(form, armor.keywords);
    return world::AddItem(actor, form, armor.equipped ? 0x01 : 0x00,
                          armor.withInstance ? world::CreateInstanceData() : nullptr);
}

// An empty answer means that no entry has this form, while false means that one is held but not
// worn. After an unequip this tells a removed entry from one that only lost its flag. With several
// entries of the same form, the first decides.
std::optional<bool> IsEquipped(RE::Actor* actor, std::uint32_t formID) {
    const auto* list = actor->inventoryList;
    for (std::uint32_t i = 0; list != nullptr && i < list->items.size; ++i) {
        const auto& item = list->items.data[i];
        if (item.object != nullptr && item.object->formID == formID) {
            return (item.flags & RE::BGSInventoryItem::kEquippedMask) != 0;
        }
    }
    return std::nullopt;
}

std::vector<std::thread::id> UnequipThreads() {
    std::lock_guard lock(g_threadsMutex);
    return g_unequipThreads;
}

void SetUnequipRemovesEntry(bool removes) {
    g_unequipRemoves = removes;
}

// Calls through the image address and not InventoryCode directly, so the call passes the
// function's jump entry and whatever has been written over it.
std::uint32_t* HandOver(std::uint64_t menuActor, std::uint32_t* value) {
    using Fn = std::uint32_t* (*)(std::uint64_t, std::uint32_t*);
    return reinterpret_cast<Fn>(Address(kInventoryCodeId))(menuActor, value);
}

} // namespace game::menuactor

GAME_AREA(MenuActor) {
    using namespace game::menuactor;
    game::DefineFunction(kInventoryCodeId, &InventoryCode);
    game::DefineFunction(game::sites::kInventoryMenuActor, &TakeMenuActor);
    game::DefineFunction(kUnequipObjectId, &UnequipObject);
    // Covers the even identifiers from 414576 to 414626, which makes 26 tables. Slots other than
    // the two set here end in the function that reports a missing implementation, unless another
    // area fills them.
    for (std::uint64_t id = 414576; id <= 414626; id += 2) {
        game::DefineVTable(id, RE::TESForm::kGetEditorIDSlot + 1);
        game::SetVSlot(id, RE::TESForm::kGetFormTypeSlot, &FormTypeSlot);
        game::SetVSlot(id, RE::TESForm::kGetEditorIDSlot, &EditorIdSlot);
    }
}
