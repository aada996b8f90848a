// The game's animation update and the foot-IK decision inside it.

#include "Animation.h"

#include "Game.h"

#include <map>
#include <mutex>

namespace game::animation {

namespace {

// Keeps per-actor animation state and runs the update that uses it. The setters fill the maps in
// State; UpdateActors picks actors with an entry in data and calls the update slot of each, while
// FootIKFunction copies the stored decision for an actor into the update data it is handed. The
// maps are shared, so they are read and written under WorldMutex, and an actor has to go through
// SetUpdateData before an update reaches it.
struct State {
    std::map<const RE::Actor*, std::uint8_t*> data;
    std::map<const RE::Actor*, std::uint8_t> gameDecision;
    std::map<const RE::Actor*, std::uint32_t> sitStates;
};

State& S() {
    static State state;
    return state;
}

// An actor with no stored decision gets a zero byte written, so an older value in the data does
// not survive. Null update data skips the write alone; the call is still recorded and still
// returns a result.
std::uint64_t FootIKFunction(RE::Actor* actor, std::uint64_t updateData) {
    Record(kFootIKFunctionId, {Arg(actor), updateData});
    std::uint8_t decision = 0;
    {
        std::lock_guard lock(WorldMutex());
        const auto it = S().gameDecision.find(actor);
        decision = it != S().gameDecision.end() ? it->second : 0;
    }
    if (updateData != 0) {
        reinterpret_cast<std::uint8_t*>(updateData)[kEnableOffset] = decision;
    }
    return ChosenResult(kFootIKFunctionId).value_or(updateData);
}

std::uint32_t SitStateNative(void* vm, std::uint32_t stack, const RE::Actor* actor) {
    Record(kSitStateNativeId, {Arg(vm), stack, Arg(actor)});
    std::lock_guard lock(WorldMutex());
    const auto it = S().sitStates.find(actor);
    return it != S().sitStates.end() ? it->second : 0;
}

} // namespace

std::uint8_t* SetUpdateData(RE::Actor* actor, bool present) {
    std::lock_guard lock(WorldMutex());
    if (!present) {
        // The game still runs the slot for it, with null data.
        S().data[actor] = nullptr;
        return nullptr;
    }
    // Holding the map slot by reference lets a new block be stored in place. A block is allocated
    // on the first call or after present was false; otherwise the existing one is returned.
    auto*& data = S().data[actor];
    if (data == nullptr) {
        data = static_cast<std::uint8_t*>(ArenaAllocate(kUpdateDataSize, 16));
    }
    return data;
}

// Null stands for two cases: an unknown actor, which UpdateActors skips, and one set with present
// false, which it still runs.
std::uint8_t* UpdateData(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().data.find(actor);
    return it != S().data.end() ? it->second : nullptr;
}

void SetGameFootIK(const RE::Actor* actor, std::uint8_t enable) {
    std::lock_guard lock(WorldMutex());
    S().gameDecision[actor] = enable;
}

void SetSitState(const RE::Actor* actor, std::uint32_t state) {
    std::lock_guard lock(WorldMutex());
    S().sitStates[actor] = state;
}

// An empty list means every registered actor. A filled list keeps its order and repeats: {a, a, b}
// with b unregistered makes two calls and returns 2.
int UpdateActors(const std::vector<RE::Actor*>& actors) {
    std::vector<std::pair<RE::Actor*, std::uint8_t*>> pass;
    {
        std::lock_guard lock(WorldMutex());
        if (actors.empty()) {
            for (const auto& [actor, data] : S().data) {
                pass.emplace_back(const_cast<RE::Actor*>(actor), data);
            }
        } else {
            for (auto* actor : actors) {
                const auto it = S().data.find(actor);
                if (it != S().data.end()) {
                    pass.emplace_back(actor, it->second);
                }
            }
        }
    }
    // Unlocked: the slot is the game's code and may be the plugin's.
    using Slot = std::uint64_t (*)(RE::Actor*, std::uint64_t);
    for (const auto& [actor, data] : pass) {
        CountRun(reinterpret_cast<std::uintptr_t>(&actor->vtable[kModifyUpdateDataSlot]), sizeof(void*));
        reinterpret_cast<Slot>(actor->vtable[kModifyUpdateDataSlot])(actor, reinterpret_cast<std::uint64_t>(data));
    }
    return static_cast<int>(pass.size());
}

} // namespace game::animation

GAME_AREA(Animation) {
    using namespace game::animation;
    game::DefineFunction(kFootIKFunctionId, &FootIKFunction);
    game::DefineFunction(kSitStateNativeId, &SitStateNative);
}
