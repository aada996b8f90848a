#pragma once

// The third-person camera bumps into nearby actors and jerks away from them. The fix
// fades an actor the camera is inside out of view and back in once the camera moves on.

#include <chrono>
#include <cstdint>

namespace RE {
struct Actor;
} // namespace RE

namespace CameraActorCollisionFix {

struct TargetFuncStruct {
    static std::uint64_t ActorCollisionFunc(std::uint64_t a1, std::uint64_t a2, RE::Actor** collidingActor,
                                            std::uint8_t a4);
    static inline decltype(&ActorCollisionFunc) OriginalFunc = nullptr;
};

// Forgets the camera-collided actors (fading them back in unless keepColliding).
void ClearCollidedActors(bool keepColliding);
} // namespace CameraActorCollisionFix

// The per-frame pass that fades camera-collided actors back in.
void UpdateCollidedActorsFade(std::chrono::steady_clock::time_point now);
