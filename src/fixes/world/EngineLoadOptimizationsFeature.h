#pragma once

// The game spends its frame on the high-process work and AI updates of actors far from
// the player. The feature limits that work to actors near the player.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace RE {
struct Actor;
struct TESObjectREFR;
} // namespace RE

namespace EngineLoadOptimizationsFeature {

struct TargetFuncStruct {
    static void ActorHighProcessNearPlayerFunc1(std::uint64_t context, RE::TESObjectREFR* ref);
    static void ActorHighProcessNearPlayerFunc2(std::uint64_t context, RE::TESObjectREFR* ref);
    static std::uint8_t ActorHighProcessUpdateFunc(RE::Actor* actor);
    static bool IsDead(RE::Actor* actor, bool a2);
    static inline decltype(&ActorHighProcessNearPlayerFunc1) OriginalFuncNearPlayer = nullptr;
    static inline decltype(&ActorHighProcessUpdateFunc) OriginalFuncActorHighProcessUpdateFunc = nullptr;
    static inline decltype(&IsDead) OriginalFuncIsDead = nullptr;
};

namespace DelayedAIUpdate {
// An actor whose AI the limiter let update, and when it last did.
struct AIUpdateActor {
    RE::Actor* actor = nullptr;
    std::uint32_t FormID = 0; // when it was added
    std::chrono::steady_clock::time_point lastUpdateTime{};
};
// Walked and appended to by the limiter's hook on the game's AI thread; touched only under the lock.
inline std::vector<AIUpdateActor> AIUpdateActors;
inline std::mutex AIUpdateActorsLock;
} // namespace DelayedAIUpdate

// Writes the engine values of the feature (nothing while bEngineLoadOptimizer is off).
void ApplyEngineLoadOptimizationsFeature(bool bApply, std::string sCaller);

} // namespace EngineLoadOptimizationsFeature
