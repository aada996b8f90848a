#include "Forms.h"

#include "Game.h"

#include <map>

namespace game::forms {

namespace {
std::map<std::uint32_t, RE::TESForm*>& Table() {
    static std::map<std::uint32_t, RE::TESForm*> table;
    return table;
}

RE::TESForm* LookupByFormId(std::uint32_t formID) {
    Record(kLookupByFormIdId, {formID});
    if (ShouldFail(kLookupByFormIdId)) {
        return nullptr;
    }
    return Find(formID);
}
} // namespace

RE::TESForm* Create(std::uint32_t formID, std::uint8_t formType, std::size_t size) {
    std::lock_guard lock(WorldMutex());
    auto* form = static_cast<RE::TESForm*>(ArenaAllocate(size < sizeof(RE::TESForm) ? sizeof(RE::TESForm) : size));
    form->formID = formID;
    form->formType = formType;
    Table()[formID] = form;
    return form;
}

RE::TESForm* Find(std::uint32_t formID) {
    std::lock_guard lock(WorldMutex());
    const auto it = Table().find(formID);
    return it == Table().end() ? nullptr : it->second;
}

void Remove(std::uint32_t formID) {
    std::lock_guard lock(WorldMutex());
    Table().erase(formID);
}

} // namespace game::forms

GAME_AREA(Forms) {
    game::DefineFunction(game::forms::kLookupByFormIdId, &game::forms::LookupByFormId);
}
