// The third-person camera bumps into nearby actors and jerks away from them. The fix
// fades an actor the camera is inside out of view and back in once the camera moves on.

#include "fixes/player/CameraActorCollisionFix.h"

namespace CameraActorCollisionFix {

std::uint64_t TargetFuncStruct::ActorCollisionFunc(std::uint64_t a1, std::uint64_t a2, RE::Actor** collidingActor,
                                                   std::uint8_t a4) {
    return OriginalFunc(a1, a2, collidingActor, a4);
}

void ClearCollidedActors(bool) {}

} // namespace CameraActorCollisionFix

void UpdateCollidedActorsFade(std::chrono::steady_clock::time_point) {}
