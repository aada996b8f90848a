// The third-person camera bumps into nearby actors and jerks away from them. The fix
// fades an actor the camera is inside out of view and back in once the camera moves on.

#include "fixes/player/CameraActorCollisionFix.h"

#include "Classes/ProcessListsCustom.h"
#include "Classes/ScriptNative.h"
#include "Helpers/Descriptions.h"
#include "Helpers/EyeTracking.h"
#include "Helpers/GameSettings.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "RE/Actor.h"
#include "RE/EyeTracking.h"
#include "Classes/GameContacts.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"

#include <algorithm>
#include <cmath>

namespace CameraActorCollisionFix {

namespace {
// Fades out actors that the camera comes too near to, measured against their size, and fades them
// in again once it has left. Two paths lead to HandleCameraActorCollision: the collision hook, and
// UpdateCollidedActorsFade, which looks through the visible high actors at intervals. Both take
// CollidedActorsLock first and do not wait if it is held. CollidedActors records which fades each
// actor has had, so that they are not repeated and can be undone. ClearCollidedActors walks the
// same list on request and then resets nearly invisible actors near the player.
constexpr std::uint64_t kHeightId = 172444;
constexpr std::uint64_t kWidthId = 172476;
constexpr std::uint64_t kLengthId = 172449;
constexpr std::uint64_t kFadeInId = 152386;
constexpr std::uint64_t kFadeOutId = 152387;
constexpr std::uint32_t kCameraFirstPerson = 0;
constexpr std::uint32_t kPlayerSittingState = 3;
constexpr std::size_t kMaxActorsPerPass = 5;
constexpr std::chrono::milliseconds kPassInterval{300};
constexpr float kDefaultHeight = 1.8f;
constexpr float kNeighbourAlpha = 0.1f;
constexpr float kNeighbourDistance = 25.0f;
constexpr std::uintptr_t kMainStatusOffset = 0x448;

bool Logged() {
    return bCameraActorCollisionFixLogger && bLogging;
}

template <std::uint64_t Id> float SizeQuery(RE::TESObjectREFR* reference) {
    using Fn = float (*)(RE::TESObjectREFR*);
    return REL::Relocation<Fn>{GameAddress<Id>()}(reference);
}

// The game's fade works on the actor's process, so an actor without one is left out; FadeIn still
// restores its alpha.
void GameFadeIn(RE::Actor* actor) {
    if (actor->currentProcess != nullptr) {
        using Fn = void (*)(RE::AIProcess*, RE::Actor*, std::uint64_t);
        REL::Relocation<Fn>{GameAddress<kFadeInId>()}(actor->currentProcess, actor, 0);
    }
}

// The arguments stand in a different order from GameFadeIn: process, 0, actor, 0 here against
// process, actor, 0 there.
void GameFadeOut(RE::Actor* actor) {
    if (actor->currentProcess != nullptr) {
        using Fn = void (*)(RE::AIProcess*, std::uint64_t, RE::Actor*, std::uint64_t);
        REL::Relocation<Fn>{GameAddress<kFadeOutId>()}(actor->currentProcess, 0, actor, 0);
    }
}

std::uint32_t SitState(RE::Actor* actor) {
    return CallScriptNativeAt<std::uint32_t, GameContacts::kGetSitStateNativeId>(GetSitStateFuncAddress, actor);
}

// A missing camera counts as not being in first person.
bool CameraInFirstPerson() {
    return PlayerCameraSingleton != nullptr && PlayerCameraSingleton->IsInState(kCameraFirstPerson);
}

// The stored pointer is trusted only while its handle still names it: an
// actor freed by a load is never read.
bool IsValid(const CollidedActor& entry) {
    // The null test is needed as well: a handle that resolves to null would otherwise equal a null
    // actor and pass.
    return entry.actor != nullptr && GetRefByHandle(entry.handle) == entry.actor;
}

// The list passes write under the name of the function that walks the list.
void LogInvalid(const Log::Caller& caller, const CollidedActor& entry) {
    if (Logged()) {
        LOG_INFO_AS(caller, "removing invalid actor [handle {:08X} | address {}] | {}", entry.handle,
                    GetAddressAsHex(reinterpret_cast<std::uint64_t>(entry.actor), false),
                    entry.actor == nullptr ? "nullptr" : "GetNativeHandleSafe");
    }
}

void FadeIn(const Log::Caller& caller, RE::Actor* actor) {
    if (Logged()) {
        LOG_INFO_AS(caller, "fading in actor {}", GetReferenceDescription(actor));
    }
    // Undoes both kinds of fade without looking at the entry's flags, so it fits an actor that had
    // only the game's fade too.
    SetActorAlpha(actor, 1.0f);
    GameFadeIn(actor);
}

// Compares addresses only and never reads through the listed pointers, which may be out of date.
bool IsCollided(const RE::Actor* actor) {
    return std::any_of(CollidedActors.begin(), CollidedActors.end(),
                       [actor](const CollidedActor& entry) { return entry.actor == actor; });
}

// Resets high actors left nearly invisible near the player, whoever faded them;
// an actor still listed is one the camera is inside, and stays faded.
void ResetFadedNeighbours() {
    auto* lists = ProcessListsSingleton;
    if (lists == nullptr || lists->highActorProcessHandles.data == nullptr) {
        return;
    }
    const auto& handles = lists->highActorProcessHandles;
    for (std::uint32_t i = 0; i < handles.size; ++i) {
        // A handle may name a reference that is no actor: only actors carry a process.
        auto* ref = GetRefByHandle(handles.data[i]);
        if (ref == nullptr || ref->GetFormType() != RE::kACHR || ref->formID == GameContacts::kPlayerFormID) {
            continue;
        }
        auto* actor = static_cast<RE::Actor*>(ref);
        if (IsCollided(actor)) {
            continue;
        }
        float alpha = 1.0f;
        if (!GetActorAlpha(actor, &alpha)) {
            LOG_WARN("couldn't GetActorAlpha of HighActor {}", GetReferenceDescription(actor));
            continue;
        }
        // Both limits are inclusive. An actor with alpha 0.05 at distance 10 is reset; one with
        // alpha 0.5, or one at distance 30, is left alone. Without a player there is no distance
        // to measure, so none is reset.
        if (alpha <= kNeighbourAlpha && PlayerChar != nullptr &&
            GetDistance(actor, PlayerChar, GetDistanceFuncAddress) <= kNeighbourDistance) {
            if (SetActorAlpha(actor, 1.0f)) {
                LOG_WARN("called SetActorAlpha on HighActor {}", GetReferenceDescription(actor));
            } else {
                LOG_WARN("couldn't SetActorAlpha on HighActor {}", GetReferenceDescription(actor));
            }
        }
    }
}
} // namespace

std::uint64_t TargetFuncStruct::ActorCollisionFunc(std::uint64_t a1, std::uint64_t a2, RE::Actor** collidingActor,
                                                   std::uint8_t a4) {
    if (!bFixCameraActorCollision) {
        return OriginalFunc(a1, a2, collidingActor, a4);
    }
    // A null actor is still passed on, since the handler then does the list pass alone.
    RE::Actor* actor = collidingActor != nullptr ? *collidingActor : nullptr;
    // The hook never waits here. If the lock is held elsewhere, the game's own handling takes this
    // collision.
    std::unique_lock lock(CollidedActorsLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return OriginalFunc(a1, a2, collidingActor, a4);
    }
    HandleCameraActorCollision(actor, false);
    // Taken over: the game's own reaction to the camera does not run.
    return 0;
}

// Returns 1 when the camera is within the close distance, 2 when it is within the normal one and 0
// when it is outside both. Callers treat any nonzero value as still colliding. The distances are
// fractions of the reference's largest dimension, so big creatures fade from farther away.
int GetCollisionResult(RE::TESObjectREFR* reference, const RE::NiPoint3& cameraPosition) {
    const auto& position = reference->position;
    float height = SizeQuery<kHeightId>(reference);
    // Keeps the largest dimension above zero when the game reports no height. Otherwise a
    // reference without any size would have both distances at 0.
    if (height <= 0.0f) {
        height = kDefaultHeight;
    }
    const float width = SizeQuery<kWidthId>(reference);
    const float length = SizeQuery<kLengthId>(reference);
    const float highest = std::max({height, width, length});
    const float dx = cameraPosition.x - position.x;
    const float dy = cameraPosition.y - position.y;
    // Measures from a point raised by half the largest dimension, whichever that is. A creature 2
    // high and 4 long is measured from 2 above its position. With a normal setting of 0.5 its
    // reach is also 2.
    const float dz = cameraPosition.z - (position.z + 0.5f * highest);
    const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float normal = fCameraActorCollisionFixSizePercentDistance * highest;
    const float close = fCameraActorCollisionFixSizePercentDistanceClose * highest;
    if (Logged()) {
        LOG_INFO("camera distance: {} | H/W/L: {}/{}/{} | fHighest: {} | size percent distance: {} | size percent "
                 "distance close: {} | theRef {}",
                 dist, height, width, length, highest, normal, close, GetReferenceDescription(reference));
    }
    // The close distance is tested first, because a camera within it would normally satisfy the
    // wider test as well.
    if (dist <= close) {
        return 1;
    }
    if (dist <= normal) {
        return 2;
    }
    return 0;
}

// The caller must hold CollidedActorsLock, since the list is read and changed here. Entries the
// camera has left are released first, then the given actor is handled; skipListPass drops the
// first part.
void HandleCameraActorCollision(RE::Actor* actor, bool skipListPass) {
    auto* camRoot = GetCamRoot();
    if (camRoot == nullptr) {
        if (Logged()) {
            LOG_ERROR("CamRoot is nullptr");
        }
        return;
    }
    const RE::NiPoint3 camera = camRoot->worldTranslate;
    if (!skipListPass) {
        for (std::size_t i = 0; i < CollidedActors.size();) {
            const auto entry = CollidedActors[i];
            // Validity comes before any other use of the entry. The index moves on only when the
            // entry stays, because erasing shifts the next one into the same slot.
            if (!IsValid(entry)) {
                LogInvalid(LOG_CALLER, entry);
                CollidedActors.erase(CollidedActors.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Only 0 releases an actor. Going from close to normal distance keeps every fade that
            // it already has.
            if (GetCollisionResult(entry.actor, camera) == 0) {
                FadeIn(LOG_CALLER, entry.actor);
                CollidedActors.erase(CollidedActors.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
    }
    if (actor == nullptr) {
        return;
    }
    const std::uint32_t handle = actor->handleWord();
    // Searched after the list pass, because erasing there would invalidate the iterator. A match
    // on pointer or handle is enough, which keeps one actor from being listed twice.
    auto found = std::find_if(CollidedActors.begin(), CollidedActors.end(), [&](const CollidedActor& entry) {
        return entry.actor == actor || entry.handle == handle;
    });
    // With both fades applied there is nothing to add, so the distance is not measured again.
    if (found != CollidedActors.end() && found->bAlphaFaded != 0 && found->bFaded != 0) {
        return;
    }
    const int result = GetCollisionResult(actor, camera);
    if (result == 0) {
        return;
    }
    if (Logged()) {
        LOG_INFO("fading out actor {}", GetReferenceDescription(actor));
    }
    const bool close = result == 1;
    const bool alphaFaded = found != CollidedActors.end() && found->bAlphaFaded != 0;
    const bool faded = found != CollidedActors.end() && found->bFaded != 0;
    // Alpha 0 is set only at close range, while the game's fade is used for both results. An actor
    // first met at result 2 is stored with flags 0 and 1; if it later gives result 1, only the
    // alpha step runs.
    if (close && !alphaFaded) {
        SetActorAlpha(actor, 0.0f);
    }
    if (!faded) {
        GameFadeOut(actor);
    }
    if (found == CollidedActors.end()) {
        CollidedActors.push_back({actor, handle, static_cast<std::uint8_t>(close ? 1 : 0), 1});
        if (Logged()) {
            LOG_INFO("  -> added to vector");
        }
    } else {
        found->bFaded = 1;
        if (close) {
            found->bAlphaFaded = 1;
        }
        if (Logged()) {
            LOG_INFO("  -> changed fade data");
        }
    }
}

// With keepColliding false, every valid entry is faded in and removed. With true, entries the
// camera is still inside stay, and in first person all valid entries stay.
void ClearCollidedActors(bool keepColliding) {
    if (!bFixCameraActorCollision) {
        return;
    }
    // Waits for the lock, unlike the hook and the periodic update, so a clear request is not
    // dropped because another pass is running.
    std::lock_guard lock(CollidedActorsLock);
    if (!CollidedActors.empty()) {
        auto* camRoot = GetCamRoot();
        // Without a camera position the list is left as it is for a later call, and the neighbours
        // are not reset either.
        if (camRoot == nullptr) {
            LOG_ERROR("CamRoot is nullptr");
            return;
        }
        const RE::NiPoint3 camera = camRoot->worldTranslate;
        const bool firstPerson = keepColliding && CameraInFirstPerson();
        for (std::size_t i = 0; i < CollidedActors.size();) {
            const auto entry = CollidedActors[i];
            if (!IsValid(entry)) {
                LogInvalid(LOG_CALLER, entry);
                CollidedActors.erase(CollidedActors.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (keepColliding && (firstPerson || GetCollisionResult(entry.actor, camera) != 0)) {
                LOG_WARN("skipping fading in actor {}", GetReferenceDescription(entry.actor));
                ++i;
                continue;
            }
            FadeIn(LOG_CALLER, entry.actor);
            CollidedActors.erase(CollidedActors.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Runs last, and also when the list was empty. Actors kept above are still listed at this
    // point and are therefore passed over.
    ResetFadedNeighbours();
}

} // namespace CameraActorCollisionFix

void UpdateCollidedActorsFade(std::chrono::steady_clock::time_point now) {
    using namespace CameraActorCollisionFix;
    // The singleton's null test has to precede the status byte, which is read through it. A
    // nonzero byte stops the pass.
    if (!bFixCameraActorCollision || !bIsGameWorldBeingRendered || MainCustomSingleton == nullptr ||
        *(static_cast<const std::uint8_t*>(MainCustomSingleton) + kMainStatusOffset) != 0) {
        return;
    }
    if (PlayerChar != nullptr && SitState(PlayerChar) == kPlayerSittingState) {
        return;
    }
    // A call 299 ms after the last pass is dropped, one at 300 ms runs. The early returns do not
    // move LastUpdateTime, so the next call may try again at once.
    if (now - LastUpdateTime < kPassInterval || CameraInFirstPerson()) {
        return;
    }
    std::unique_lock lock(CollidedActorsLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return;
    }
    const auto* main = static_cast<const RE::MainCustom*>(MainCustomSingleton);
    const auto* visible = main->sortedVisibleHighActorHandles;
    // A null array is treated as empty, whatever the count says.
    const std::uint32_t count = visible != nullptr ? main->sortedVisibleHighActorCount : 0;
    std::size_t handled = 0;
    // The limit of five counts actors handled, not entries looked at, so skipped references do not
    // use it up.
    for (std::uint32_t i = 0; i < count && handled < kMaxActorsPerPass; ++i) {
        auto* ref = GetRefByHandle(visible[i].handle);
        if (ref == nullptr || ref->GetFormType() != RE::kACHR || ref->formID == GameContacts::kPlayerFormID) {
            continue;
        }
        auto* actor = static_cast<RE::Actor*>(ref);
        // Actors whose sit state is 0 are passed over here; the collision hook can still bring
        // them in.
        if (SitState(actor) == 0) {
            continue;
        }
        // The first actor handled also runs the list pass; the later ones skip it, so the faded
        // actors are checked once per update.
        HandleCameraActorCollision(actor, handled != 0);
        ++handled;
    }
    // Without an actor to handle, the faded ones would never be looked at again.
    if (handled == 0 && !CollidedActors.empty()) {
        HandleCameraActorCollision(nullptr, false);
    }
    // Set after any pass that got the lock, even if no actor was handled, and to the caller's
    // time, not to a new clock reading.
    LastUpdateTime = now;
}
