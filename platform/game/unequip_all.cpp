// The script function UnequipAll and the game's native behind it.

#include "UnequipAll.h"

#include "Game.h"
#include "ScriptEngine.h"
#include "ScriptObjects.h"
#include "World.h"

#include "RE/BSScript.h"
#include "RE/Inventory.h"

#include <atomic>
#include <map>
#include <mutex>

namespace game::unequip {

namespace {

// Clears the equipped bits of an actor's items and keeps a running total per actor of the items
// changed. RunScript and queued script calls meet in RunUnequipAll, which turns the handle back
// into an actor and calls the address that NativeTarget reports, so a different registered native
// runs in place of GameUnequipAll. ItemsTakenOff counts only what GameUnequipAll itself cleared.
std::map<const RE::Actor*, int>& TakenOff() {
    static std::map<const RE::Actor*, int> counts;
    return counts;
}

std::uint64_t GameUnequipAll(RE::BSScript::IVirtualMachine* vm, std::uint64_t stackId, RE::Actor* actor) {
    Record(kNativeId, {Arg(vm), stackId, Arg(actor)});
    if (actor == nullptr) {
        return 0;
    }
    std::uint64_t count = 0;
    if (auto* list = world::InventoryOf(actor); list != nullptr) {
        for (std::uint32_t i = 0; i < list->items.size; ++i) {
            const auto flags = list->items.data[i].flags;
            if ((flags & RE::BGSInventoryItem::kEquippedMask) != 0) {
                // Each call moves the items to a new array, so the loop reads list->items.data
                // afresh on every pass. Indexes hold because only flags change.
                world::SetItemFlags(actor, i, static_cast<std::uint8_t>(flags & ~RE::BGSInventoryItem::kEquippedMask));
                ++count;
            }
        }
    }
    // Taken after the loop because SetItemFlags takes the inventory lock before the world mutex;
    // holding the mutex across it would reverse that order.
    std::lock_guard lock(WorldMutex());
    TakenOff()[actor] += static_cast<int>(count);
    return count;
}

// The machine runs the script function through the native it registered.
std::uint64_t RunUnequipAll(std::uint64_t handle) {
    static std::atomic<std::uint64_t> stacks{0x100};
    // The first id is 0x101, and the atomic increment gives concurrent runs different ids.
    const std::uint64_t stackId = ++stacks;
    Record(kMethodId, {handle, stackId});
    const auto native = NativeTarget(kRegistrationId, kRegistrationOffset);
    if (native == 0) {
        return 0;
    }
    // A handle is the object's address under its type in the top 16 bits.
    auto* actor = reinterpret_cast<RE::Actor*>(handle & 0x0000FFFFFFFFFFFFULL);
    // A null actor goes on to the native; GameUnequipAll records that call and returns 0.
    if (actor != nullptr && !InArena(actor)) {
        return 0; // a handle of no live object: the machine drops the call
    }
    auto* vm = static_cast<RE::BSScript::GameVM*>(world::GameVM())->impl;
    using Fn = std::uint64_t (*)(RE::BSScript::IVirtualMachine*, std::uint64_t, RE::Actor*);
    return reinterpret_cast<Fn>(native)(vm, stackId, actor);
}

void UnequipAllMethod(const scripts::QueuedCall& call) {
    RunUnequipAll(call.handle);
}

std::uint64_t HandleOf(RE::Actor* actor) {
    return actor != nullptr ? scripts::ObjectHandle(RE::kACHR, actor) : 0;
}

} // namespace

std::uint64_t RunScript(RE::Actor* actor) {
    return RunUnequipAll(HandleOf(actor));
}

// The caller must join or detach the thread before its object is destroyed.
std::thread RunScriptsOnThread(RE::Actor* actor, int times) {
    return std::thread([actor, times] {
        for (int i = 0; i < times; ++i) {
            RunScript(actor);
        }
    });
}

int ItemsTakenOff(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    const auto it = TakenOff().find(actor);
    return it != TakenOff().end() ? it->second : 0;
}

} // namespace game::unequip

GAME_AREA(UnequipAll) {
    using namespace game::unequip;
    game::DefineFunction(kNativeId, &GameUnequipAll);
    game::scripts::DefineMethod("Actor", "UnequipAll", &UnequipAllMethod);
}
