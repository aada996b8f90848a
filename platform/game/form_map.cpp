// The game's form map, its lock and the mod-index counter.

#include "FormMap.h"

#include "Game.h"

namespace game::formmap {

void Set(const std::vector<Slot>& slots) {
    auto* map = New<RE::FormMap>();
    map->slotCount = static_cast<std::uint32_t>(slots.size());
    map->slots =
        slots.empty() ? nullptr : static_cast<RE::FormMapSlot*>(ArenaAllocate(slots.size() * sizeof(RE::FormMapSlot)));
    std::uint32_t free = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto& slot = map->slots[i];
        slot.formID = slots[i].free ? 0 : slots[i].formID;
        slot.form = slots[i].free ? nullptr : slots[i].form;
        // An occupied slot links to the next one of its chain (or ends it).
        slot.link = slots[i].free ? RE::kFreeFormMapSlot : 0;
        free += slots[i].free ? 1 : 0;
    }
    map->freeSlots = free;
    *At<RE::FormMap*>(RE::kFormMapId) = map;
}

void SetForms(const std::vector<RE::TESForm*>& forms) {
    std::vector<Slot> slots;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        slots.push_back({forms[i]->formID, forms[i], false});
        if (i % 3 == 2) {
            slots.push_back({0, nullptr, true});
        }
    }
    Set(slots);
}

void SetNull() {
    *At<RE::FormMap*>(RE::kFormMapId) = nullptr;
}

RE::FormMap* Map() {
    return *At<RE::FormMap*>(RE::kFormMapId);
}

RE::BSSpinLock* Lock() {
    return At<RE::BSSpinLock>(RE::kFormMapLockId);
}

void SetModIndexCounter(std::uint32_t next) {
    *At<std::uint32_t>(RE::kModIndexCounterId) = next;
}

} // namespace game::formmap

GAME_AREA(FormMap) {
    game::DefineObject(RE::kFormMapId, sizeof(void*));
    game::DefineObject(RE::kFormMapLockId, sizeof(RE::BSSpinLock));
    game::DefineObject(RE::kModIndexCounterId, sizeof(std::uint32_t));
    // The game starts with an empty map and no mod index given out yet.
    game::OnBoot([] { game::formmap::Set({}); });
}
