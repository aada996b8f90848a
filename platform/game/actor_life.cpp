// Whether an actor is dead (the actor table's slot 269) and how a reference
// hands out its loaded 3D (slot 171 of the reference and actor tables).

#include "ActorLife.h"

#include "Game.h"
#include "World.h"

#include <mutex>
#include <set>

namespace game::actors {

namespace {

std::set<const RE::Actor*>& Dead() {
    static std::set<const RE::Actor*> dead;
    return dead;
}

bool IsDeadSlot(const RE::Actor* actor, bool /*checkLimbo*/) {
    Record(kIsDeadRecordId, {Arg(actor)});
    std::lock_guard lock(WorldMutex());
    return Dead().count(actor) != 0;
}

// The game hands the root out without a count of its own.
void* Loaded3DSlot(const RE::TESObjectREFR* ref, RE::NiAVObject** out, std::uint64_t) {
    Record(kLoaded3DRecordId, {Arg(ref), Arg(out)});
    if (out == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(WorldMutex());
    *out = ref != nullptr && ref->loadedData != nullptr ? ref->loadedData->data3D : nullptr;
    return out;
}

} // namespace

void SetDead(const RE::Actor* actor, bool dead) {
    std::lock_guard lock(WorldMutex());
    if (dead) {
        Dead().insert(actor);
    } else {
        Dead().erase(actor);
    }
}

bool IsDead(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    return Dead().count(actor) != 0;
}

} // namespace game::actors

GAME_AREA(ActorLife) {
    using namespace game::actors;
    game::SetVSlot(RE::kActorVTableId, RE::Actor::kIsDeadSlot, &IsDeadSlot);
    game::SetVSlot(RE::kActorVTableId, kLoaded3DSlot, &Loaded3DSlot);
    game::SetVSlot(game::world::kReferenceVTableId, kLoaded3DSlot, &Loaded3DSlot);
}
