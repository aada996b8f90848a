#pragma once

// The third-person camera bumps into nearby actors and jerks away from them. The fix
// fades an actor the camera is inside out of view and back in once the camera moves on.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace RE {
struct Actor;
struct NiPoint3;
struct TESObjectREFR;
} // namespace RE

namespace CameraActorCollisionFix {

struct TargetFuncStruct {
    static std::uint64_t ActorCollisionFunc(std::uint64_t a1, std::uint64_t a2, RE::Actor** collidingActor,
                                            std::uint8_t a4);
    static inline decltype(&ActorCollisionFunc) OriginalFunc = nullptr;
};

// One faded actor. The handle is what the entry is checked by before its
// pointer is used: a load may have freed the actor.
struct CollidedActor {
    RE::Actor* actor = nullptr;
    std::uint32_t handle = 0;
    std::uint8_t bAlphaFaded = 0;
    std::uint8_t bFaded = 0;
};

inline std::vector<CollidedActor> CollidedActors;
inline std::recursive_mutex CollidedActorsLock;
inline std::chrono::steady_clock::time_point LastUpdateTime{};

// 0 no collision, 1 close, 2 near.
int GetCollisionResult(RE::TESObjectREFR* reference, const RE::NiPoint3& cameraPosition);
void HandleCameraActorCollision(RE::Actor* actor, bool skipListPass);
// Forgets the camera-collided actors (fading them back in unless keepColliding).
void ClearCollidedActors(bool keepColliding);
} // namespace CameraActorCollisionFix

// The per-frame pass that fades camera-collided actors back in.
void UpdateCollidedActorsFade(std::chrono::steady_clock::time_point now);
