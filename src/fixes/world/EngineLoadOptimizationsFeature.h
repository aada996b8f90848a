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
    // Kept by the install pass only: the real dead test is the actor's own slot.
    static inline decltype(&IsDead) OriginalFuncIsDead = nullptr;
};

// Writes the engine values of the feature (nothing while bEngineLoadOptimizer is off).
void ApplyEngineLoadOptimizationsFeature(bool bApply, std::string sCaller);

namespace DelayedAIUpdate {

enum class SupportedActorResult : std::uint8_t {
    kInvalid = 1,
    kIDOutOfRange = 2,
    kDeleted = 3,
    kCrowd = 4,
    kSupported = 6,
};

enum class AIUpdateVerdict : std::int32_t {
    kInvalid = -1,
    kFaderMenuOpen = 0,
    kNonHighActor = 1,
    kNonVisibleNonHuman = 2,
    kMaxDistanceExceeded = 3,
    kCanUpdate = 4,
};

// An actor the limiter let update. The handle is resolved again before the actor is
// used, since an actor may be freed between two frames.
struct AIUpdateActor {
    RE::Actor* actor = nullptr;
    std::uint32_t handle = 0;
    std::uint32_t formID = 0;
    std::chrono::steady_clock::time_point lastUpdate{};
};

// Touched only under the lock; the hook only tries it.
inline std::vector<AIUpdateActor> AIUpdateActors;
inline std::mutex AIUpdateActorsLock;
inline std::chrono::steady_clock::time_point PhaseStartTime{};
inline std::uint32_t PhaseUpdateCount = 0;

SupportedActorResult IsSupportedActor(RE::Actor* actor);
std::string GetActorLogData(RE::Actor* actor);
bool MustAlwaysUpdateActor(RE::Actor* actor, float& distance, std::uint32_t& raceFormID);
AIUpdateVerdict GetActorUpdateVerdict(RE::Actor* actor, std::uint32_t expectedFormID, float distance,
                                      std::uint32_t raceFormID);

} // namespace DelayedAIUpdate

} // namespace EngineLoadOptimizationsFeature
