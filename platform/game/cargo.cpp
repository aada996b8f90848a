// A ship's cargo and its weight limit, as looting into it meets them.

#include "Cargo.h"

#include "Game.h"
#include "Ships.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

namespace game::cargo {

namespace {

// Tracks the capacity and loaded weight of each ship and decides whether an item still fits.
// TakeLoot asks the function at kMaxCargoWeightId for the limit, then adds the item and its
// weight. A ship not seen before starts with zero for both values.
struct Hold {
    std::uint32_t capacity = 0;
    std::uint32_t held = 0;
};

std::map<const RE::TESObjectREFR*, Hold>& Holds() {
    static std::map<const RE::TESObjectREFR*, Hold> holds;
    return holds;
}

} // namespace

void SetCapacity(const RE::TESObjectREFR* ship, std::uint32_t capacity) {
    std::lock_guard lock(WorldMutex());
    Holds()[ship].capacity = capacity;
}

std::uint32_t Held(const RE::TESObjectREFR* ship) {
    std::lock_guard lock(WorldMutex());
    return Holds()[ship].held;
}

bool TakeLoot(RE::TESObjectREFR* ship, RE::TESObjectREFR* item, std::uint32_t weight) {
    if (ship == nullptr || item == nullptr) {
        return false;
    }
    Hold hold;
    {
        std::lock_guard lock(WorldMutex());
        hold = Holds()[ship];
    }
    using Fn = std::uint32_t (*)(std::uint32_t);
    const std::uint64_t limit = reinterpret_cast<Fn>(Address(kMaxCargoWeightId))(hold.capacity);
    // A load exactly at the limit fits: with limit 100 and 90 held, weight 10 passes and 11 is
    // refused. The 64-bit sum keeps a large weight from wrapping to a small one.
    if (std::uint64_t{hold.held} + weight > limit) {
        return false;
    }
    ships::AddItem(ship, reinterpret_cast<RE::TESForm*>(item), 1);
    std::lock_guard lock(WorldMutex());
    // The entry is read again because the lock was released meanwhile; the earlier copy may be out
    // of date.
    auto& held = Holds()[ship].held;
    held = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{held} + weight, UINT32_MAX));
    return true;
}

} // namespace game::cargo
