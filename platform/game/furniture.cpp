// Furniture and its activation: in zero gravity the game's test decides
// whether an actor may sit on furniture not made for it.

#include "Furniture.h"

#include "Game.h"
#include "Ships.h"
#include "World.h"
#include "WorldEvents.h"

#include <map>
#include <mutex>
#include <set>

namespace game::furniture {

namespace {

// The furniture kind of the game's forms.
constexpr std::uint8_t kFurnitureType = 0x2A;

struct State {
    std::map<const RE::TESObjectREFR*, bool> madeForZeroG;
    std::set<const RE::TESObjectCELL*> zeroGravity;
    std::map<const RE::TESObjectREFR*, RE::TESObjectREFR*> seats;
};

State& S() {
    static State state;
    return state;
}

bool InZeroGravity(const RE::TESObjectREFR* ref) {
    std::lock_guard lock(WorldMutex());
    return ref->parentCell != nullptr && S().zeroGravity.count(ref->parentCell) != 0;
}

} // namespace

RE::TESObjectREFR* CreateFurniture(std::uint32_t formID, std::uint32_t baseFormID, RE::TESObjectCELL* cell,
                                   bool madeForZeroGravity) {
    auto* base = world::CreateForm<RE::TESBoundObject>(baseFormID, kFurnitureType);
    auto* ref = world::CreateReference(formID, base);
    if (cell != nullptr) {
        ships::AddToCell(cell, ref);
    }
    std::lock_guard lock(WorldMutex());
    S().madeForZeroG[ref] = madeForZeroGravity;
    return ref;
}

void SetZeroGravity(const RE::TESObjectCELL* cell, bool zeroGravity) {
    std::lock_guard lock(WorldMutex());
    if (zeroGravity) {
        S().zeroGravity.insert(cell);
    } else {
        S().zeroGravity.erase(cell);
    }
}

bool Activate(RE::TESObjectREFR* furniture, RE::TESObjectREFR* actor) {
    if (furniture == nullptr || actor == nullptr) {
        return false;
    }
    bool made = false;
    {
        std::lock_guard lock(WorldMutex());
        const auto it = S().madeForZeroG.find(furniture);
        if (it == S().madeForZeroG.end()) {
            return false; // not furniture: nothing to sit on
        }
        made = it->second;
    }
    // The game asks its test only where gravity is off; the test's answer for
    // furniture not made for it is what the instruction at its site leaves.
    if (InZeroGravity(furniture)) {
        using Fn = std::uint8_t (*)(std::uint8_t);
        if (reinterpret_cast<Fn>(Address(kCanUseInZeroGId))(made ? 1 : 0) == 0) {
            return false;
        }
    }
    {
        std::lock_guard lock(WorldMutex());
        S().seats[actor] = furniture;
    }
    world::Activate(furniture, actor);
    return true;
}

RE::TESObjectREFR* SittingOn(const RE::TESObjectREFR* actor) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().seats.find(actor);
    return it == S().seats.end() ? nullptr : it->second;
}

} // namespace game::furniture
