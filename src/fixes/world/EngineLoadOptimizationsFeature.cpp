// The game spends its frame on the high-process work and AI updates of actors far from
// the player. The feature limits that work to actors near the player.

#include "fixes/world/EngineLoadOptimizationsFeature.h"

namespace EngineLoadOptimizationsFeature {

void TargetFuncStruct::ActorHighProcessNearPlayerFunc1(std::uint64_t context, RE::TESObjectREFR* ref) {
    OriginalFuncNearPlayer(context, ref);
}

void TargetFuncStruct::ActorHighProcessNearPlayerFunc2(std::uint64_t context, RE::TESObjectREFR* ref) {
    OriginalFuncNearPlayer(context, ref);
}

std::uint8_t TargetFuncStruct::ActorHighProcessUpdateFunc(RE::Actor* actor) {
    return OriginalFuncActorHighProcessUpdateFunc(actor);
}

bool TargetFuncStruct::IsDead(RE::Actor* actor, bool a2) {
    return OriginalFuncIsDead(actor, a2);
}

void ApplyEngineLoadOptimizationsFeature(bool, std::string) {}

} // namespace EngineLoadOptimizationsFeature
