/*
 * Reads and sets what an actor's eyes follow. Reading finds the actor's handle in the game's
 * handle table, takes the tracked 3D from the same index of a parallel table, and then tries to
 * name its owner by comparing it with the world camera, the player's eyes and the eyes of nearby
 * actors. Setting works the other way: it picks the target's eyes or the camera root and passes
 * that 3D to the game. The query can hold the game's eye-tracking lock during its search, and it
 * stores the handle and singletons it finds in the caller's parameters for reuse.
 */
#include "Helpers/EyeTracking.h"

#include "Classes/LookAt.h"
#include "Classes/ScriptNative.h"
#include "Classes/ProcessListsCustom.h"
#include "Helpers/Descriptions.h"
#include "Helpers/GameSettings.h"
#include "Helpers/Logging.h"
#include "Helpers/References.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"

#include "RE/Actor.h"
#include "Classes/GameContacts.h"

#include <exception>

namespace {

constexpr std::uint64_t kGetEyes3DId = 152391;
constexpr std::uint64_t kSetEyeTrackFlagId = 152614;
constexpr std::uint64_t kSetEyeTrackTarget3DId = 152673;
constexpr std::uint64_t kPhase1NativeId = 170503;
constexpr std::uint64_t kPhase2NativeId = 170416;
constexpr std::uint64_t kHasDetectionLOSNativeId = 170456;
// The camera states in which an actor looking at the player looks at the
// world camera instead of the player's eyes.
constexpr std::uint32_t kCameraStateFirstPerson = 0;
constexpr std::uint32_t kCameraState17 = 17;

// Two values mean "no handle": 0 and the marker that ends the handle table. The marker could not
// be searched for anyway, because the table walk stops on it.
bool IsHandleUnset(std::uint32_t handle) {
    return handle == 0 || handle == RE::kEyeTrackHandleEnd;
}

template <class T, std::uint64_t Id> T* SingletonAt() {
    // The ID names the place where the game keeps its pointer. That place is read anew at each
    // call, so the result may be null and callers test it.
    return *REL::Relocation<T**>{GameAddress<Id>()};
}

std::string NameOf(RE::TESObjectREFR* ref) {
    return GetReferenceDescription(ref, false, false, true, false);
}

std::string AddressOf(const void* p) {
    return GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(p));
}

// The lock held for the search, given back once on every way out.
class HeldEyeTrackLock {
  public:
    // Construction takes nothing: the lock is held only after TryTake succeeds, so an object that
    // never tried releases nothing.
    explicit HeldEyeTrackLock(void* lock) : lock_(lock) {}
    // Two copies would both believe they hold the lock and release it twice, hence no copying.
    HeldEyeTrackLock(const HeldEyeTrackLock&) = delete;
    HeldEyeTrackLock& operator=(const HeldEyeTrackLock&) = delete;
    ~HeldEyeTrackLock() { Release(); }

    bool TryTake() {
        using Fn = bool (*)(void*);
        // Does not report success unless the game grants the lock. The result is kept in held_,
        // which decides whether Release has anything to do.
        held_ = REL::Relocation<Fn>{GameAddress<RE::kEyeTrackLockTryTakeId>()}(lock_);
        return held_;
    }
    void Release() {
        if (held_) {
            // Cleared before the release call, so a second Release, such as the destructor's after
            // an explicit one, does nothing.
            held_ = false;
            using Fn = void (*)(void*);
            REL::Relocation<Fn>{GameAddress<RE::kEyeTrackLockReleaseId>()}(lock_);
        }
    }

  private:
    void* lock_;
    bool held_ = false;
};

// Whose eyes a handle list names: the first actor there whose eyes are the
// tracked 3D.
template <class HandleAt>
RE::Actor* FindEyesOwner(std::uint32_t count, HandleAt handleAt, const RE::NiAVObject* tracked) {
    for (std::uint32_t i = 0; i < count; ++i) {
        // A handle may no longer lead to a reference; such entries are skipped and the search goes
        // on.
        auto* ref = GetRefByHandle(handleAt(i));
        if (ref == nullptr) {
            continue;
        }
        // The cast is unchecked, so the handle lists passed in must hold actors only.
        auto* actor = static_cast<RE::Actor*>(ref);
        // Declared inside the loop so that each actor starts with an empty pointer and cannot
        // match on the eyes of the one before.
        RE::NiAVObjectPointer eyes;
        // GetEyes3D can return true and still leave the pointer null. The caller passes a non-null
        // tracked object, so such an actor does not match.
        if (GetEyes3D(actor, &eyes) && eyes.get() == tracked) {
            return actor;
        }
    }
    return nullptr;
}

} // namespace

// Every line of the query but one needs the caller's log switch as well.
#define EYE_LOG(level, ...)                                                                                            \
    do {                                                                                                               \
        if (theParams->bLog) {                                                                                         \
            LOG_##level(__VA_ARGS__);                                                                                  \
        }                                                                                                              \
    } while (0)

// True means the search ran, not that anything was found: the caller must look at the fields of
// Result. They are not cleared here, so they should be empty on entry. False can also come after
// eyeTracked3D was filled, when a singleton needed for naming the owner is null.
bool GetCurrentEyeTrackData(GetCurrentEyeTrackDataParams* theParams, GetCurrentEyeTrackDataResult* Result) {
    // This test comes first because the conditional log macro reads theParams. Its own message is
    // therefore written without regard to bLog.
    if (theParams == nullptr) {
        LOG_ERROR("exiting | parameter theParams is nullptr");
        return false;
    }
    if (Result == nullptr) {
        EYE_LOG(ERROR, "exiting | parameter Result is nullptr");
        return false;
    }
    if (theParams->theActor == nullptr && IsHandleUnset(theParams->theActorEyeTrackHandle)) {
        EYE_LOG(ERROR, "exiting | parameters theActor and are theActorEyeTrackHandle not set");
        return false;
    }
    // A handle that is already set wins and theActor is not consulted. Since the handle found
    // below is stored in the parameters, reusing them for another actor requires resetting it
    // first.
    if (IsHandleUnset(theParams->theActorEyeTrackHandle)) {
        std::uint32_t handle = 0;
        if (!GetEyeTrackHandle(theParams->theActor, &handle)) {
            EYE_LOG(ERROR, "exiting | GetEyeTrackHandle returned false for theActor {}", NameOf(theParams->theActor));
            return false;
        }
        theParams->theActorEyeTrackHandle = handle;
        if (IsHandleUnset(handle)) {
            EYE_LOG(ERROR, "exiting | theActorEyeTrackHandle couldn't be found for theActor {}",
                    NameOf(theParams->theActor));
            return false;
        }
    }

    // Created outside the bUseLock block so that a lock taken inside it stays held until the
    // function returns. Without bUseLock, the object stays idle.
    HeldEyeTrackLock lock(GetEyeTrackLock());
    if (theParams->bUseLock) {
        if (GetEyeTrackLock() == nullptr) {
            EYE_LOG(ERROR, "exiting | lock is nullptr");
            return false;
        }
        // The attempt does not wait for success: when the lock is refused, the query gives up with
        // false and the caller may try again later.
        if (!lock.TryTake()) {
            EYE_LOG(INFO, "exiting | couldn't acquire lock");
            return false;
        }
    }

    // The three tables run in parallel: index i in each belongs to the same eye tracker. If the
    // wanted handle stands at index 4, its target is targets[4] and its saccade data saccades[4].
    const auto* handles = REL::Relocation<const std::uint32_t*>{GameAddress<RE::kAllEyeTrackHandlesId>()}.get();
    auto* const* targets = REL::Relocation<RE::NiAVObject* const*>{GameAddress<RE::kEyeTrackTargetsId>()}.get();
    auto* saccades = REL::Relocation<RE::SaccadeData*>{GameAddress<RE::kSaccadeDatasId>()}.get();
    const std::uint32_t wanted = theParams->theActorEyeTrackHandle;

    try {
        for (std::size_t i = 0; i < RE::kEyeTrackSlots; ++i) {
            const std::uint32_t handle = handles[i];
            // The end marker closes the used part of the table. Reaching it is a normal end, so
            // the answer is true even when the wanted handle was not met.
            if (handle == RE::kEyeTrackHandleEnd) {
                EYE_LOG(INFO, "exiting AllEyeTrackHandlesArray at i ({})", i);
                return true;
            }
            if (handle != wanted) {
                continue;
            }
            EYE_LOG(INFO, "found eyetracker's eyetrack handle in AllEyeTrackHandlesArray at i ({})", i);
            RE::NiAVObject* tracked = targets[i];
            // The tracker exists but follows nothing. Result keeps what it had, and the query
            // still counts as done.
            if (tracked == nullptr) {
                EYE_LOG(INFO, "couldn't find eyetracked 3D in EyeTrackTargetsArray at i ({})", i);
                return true;
            }
            EYE_LOG(INFO, "found eyetracked 3D [{}] in EyeTrackTargetsArray at i ({})", AddressOf(tracked), i);
            // Stored before the search for an owner, so the caller gets the 3D even when no
            // reference can be matched to it.
            Result->eyeTracked3D = tracked;

            if (theParams->bGetSaccadeData) {
                // This is a pointer into the game's table, not a copy, so the values behind it can
                // change after the call.
                Result->saccadeData = &saccades[i];
                EYE_LOG(INFO, "found saccadeData [{},{},{}] in SaccadeDatas at i ({})", std::to_string(saccades[i].x),
                        std::to_string(saccades[i].y), std::to_string(saccades[i].z), i);
            }

            if (theParams->bTryPlayerAndWorldCam) {
                // Singletons are looked up only when the caller left them null, and are kept in
                // the parameters to spare later calls the lookup.
                if (theParams->PlayerCamPassThru == nullptr) {
                    theParams->PlayerCamPassThru = SingletonAt<RE::PlayerCamera, RE::PlayerCamera::kSingletonId>();
                }
                if (theParams->PlayerCamPassThru == nullptr) {
                    EYE_LOG(ERROR, "exiting | PlayerCamPassThru is nullptr");
                    return false;
                }
                if (theParams->PlayerCharacterPassThru == nullptr) {
                    theParams->PlayerCharacterPassThru =
                        SingletonAt<RE::PlayerCharacter, GameContacts::kPlayerSingletonId>();
                }
                if (theParams->PlayerCharacterPassThru == nullptr) {
                    EYE_LOG(ERROR, "exiting | PlayerCharacterPassThru is nullptr");
                    return false;
                }
                // In this state, the player is recognised by the camera root being tracked; in
                // other states, by the eyes of the player's character. When neither matches, the
                // search continues with the actor lists below, if the caller asked for them.
                if (theParams->PlayerCamPassThru->IsInState(kCameraStateFirstPerson)) {
                    if (theParams->MainCustomPassThru == nullptr) {
                        theParams->MainCustomPassThru = SingletonAt<RE::MainCustom, RE::MainCustom::kSingletonId>();
                    }
                    if (theParams->MainCustomPassThru == nullptr) {
                        EYE_LOG(ERROR, "exiting | MainCustomPassThru is nullptr");
                        return false;
                    }
                    auto* worldCam = GetCamRoot();
                    if (worldCam == nullptr) {
                        EYE_LOG(ERROR, "exiting | WorldCam is nullptr");
                        return false;
                    }
                    if (worldCam == tracked) {
                        EYE_LOG(INFO, "found eyetracked 3D WorldCam {}", AddressOf(worldCam));
                        // The camera root is not part of a reference, so a tracked camera is
                        // reported as the player.
                        Result->eyeTrackedRef = theParams->PlayerCharacterPassThru;
                        return true;
                    }
                } else {
                    RE::NiAVObjectPointer playerEyes;
                    if (GetEyes3D(theParams->PlayerCharacterPassThru, &playerEyes) && playerEyes.get() == tracked) {
                        EYE_LOG(INFO, "found eyetracked eyes of PlayerChar {}",
                                NameOf(theParams->PlayerCharacterPassThru));
                        Result->eyeTrackedRef = theParams->PlayerCharacterPassThru;
                        return true;
                    }
                }
            }

            if (theParams->bTrySortedVisibleHighActors) {
                if (theParams->MainCustomPassThru == nullptr) {
                    theParams->MainCustomPassThru = SingletonAt<RE::MainCustom, RE::MainCustom::kSingletonId>();
                }
                if (theParams->MainCustomPassThru == nullptr) {
                    EYE_LOG(ERROR, "exiting | MainCustomPassThru is nullptr");
                    return false;
                }
                const auto* main = static_cast<const RE::MainCustom*>(theParams->MainCustomPassThru);
                const auto* visible = main->sortedVisibleHighActorHandles;
                // A null array counts as empty, so the lambda below is never called on it,
                // whatever count the game has stored.
                const std::uint32_t count = visible != nullptr ? main->sortedVisibleHighActorCount : 0;
                if (auto* owner = FindEyesOwner(
                        count, [&](std::uint32_t k) { return visible[k].handle; }, tracked)) {
                    EYE_LOG(INFO, "found eyetracked eyes of actor {} in sortedVisibleHighActorHandles", NameOf(owner));
                    Result->eyeTrackedRef = owner;
                    return true;
                }
            }

            // This second list is searched only when the earlier sources named no owner, since
            // each of them returns on a match. If it has no match either, the walk goes on to the
            // next slot.
            if (theParams->bTryHighActorProcessHandles) {
                if (theParams->ProcessListsCustomPassThru == nullptr) {
                    theParams->ProcessListsCustomPassThru = SingletonAt<RE::ProcessListsCustom, RE::kProcessListsId>();
                }
                if (theParams->ProcessListsCustomPassThru == nullptr) {
                    EYE_LOG(ERROR, "exiting | ProcessListsCustomPassThru is nullptr");
                    return false;
                }
                const auto& high = theParams->ProcessListsCustomPassThru->highActorProcessHandles;
                const std::uint32_t count = high.data != nullptr ? high.size : 0;
                if (auto* owner = FindEyesOwner(
                        count, [&](std::uint32_t k) { return high.data[k]; }, tracked)) {
                    EYE_LOG(INFO, "found eyetracked eyes of actor {} in highActorProcessHandles", NameOf(owner));
                    Result->eyeTrackedRef = owner;
                    return true;
                }
            }
        }
    } catch (...) {
        // The walk ends here; what was found so far stands.
        EYE_LOG(ERROR, "exception while looping AllEyeTrackHandlesArray");
        // Gives the lock back at once. The destructor then finds nothing held, and the function
        // still returns true.
        lock.Release();
    }
    return true;
}

#undef EYE_LOG

void* GetEyeTrackLock() {
    // The address itself is the lock, so nothing is read through it. This differs from
    // SingletonAt, which reads a pointer stored at the address.
    return reinterpret_cast<void*>(GameAddress<RE::kEyeTrackLockId>());
}

bool ApplyEyeTrackingPhase1Native(RE::Actor* theActor) {
    // The player and the actor's extra-data list must exist before the native is called. True says
    // that the call was made, not what it achieved.
    if (theActor == nullptr || PlayerChar == nullptr || theActor->extraDataList == nullptr) {
        return false;
    }
    RE::Actor* player = PlayerChar;
    CallScriptNative<void, kPhase1NativeId>(theActor, player, false);
    return true;
}

bool ApplyEyeTrackingPhase2Native(RE::Actor* theActor) {
    if (theActor == nullptr) {
        return false;
    }
    CallScriptNative<void, kPhase2NativeId>(theActor);
    return true;
}

void* GetLookAtData(RE::Actor* theActor) {
    auto* holder = GetLookAtHolder(theActor);
    return holder != nullptr ? holder->lookAtData : nullptr;
}

// True means that the game was asked. The pointer may still be empty afterwards, so callers test
// it or compare it with a known object.
bool GetEyes3D(RE::Actor* theActor, RE::NiAVObjectPointer* outEyes3D) {
    if (theActor == nullptr || theActor->currentProcess == nullptr || outEyes3D == nullptr) {
        return false;
    }
    using Fn = void (*)(RE::Actor*, RE::NiAVObjectPointer*);
    REL::Relocation<Fn>{GameAddress<kGetEyes3DId>()}(theActor, outEyes3D);
    return true;
}

namespace {
// The game's key for the actor's animation and tracking calls; null while
// the actor has none.
void* GraphKey(RE::Actor* theActor) {
    using Fn = void* (*)(RE::AIProcess*, RE::Actor*);
    // Reads the actor's process without a test, so callers must have checked both the actor and
    // its process.
    return REL::Relocation<Fn>{GameAddress<GameContacts::kGraphManagerQueryId>()}(theActor->currentProcess, theActor);
}
} // namespace

bool SetEyeTrackFlag(RE::Actor* theActor, bool bFlag) {
    // The order matters: GraphKey reads currentProcess, and it runs only after the two tests to
    // its left have passed.
    if (theActor == nullptr || theActor->currentProcess == nullptr || GraphKey(theActor) == nullptr) {
        return false;
    }
    using Fn = void (*)(RE::AIProcess*, bool, RE::Actor*);
    REL::Relocation<Fn>{GameAddress<kSetEyeTrackFlagId>()}(theActor->currentProcess, bFlag, theActor);
    return true;
}

bool SetEyeTrackTarget3D(RE::Actor* theActor, RE::NiAVObject* theTarget3D) {
    if (theActor == nullptr || theActor->currentProcess == nullptr) {
        return false;
    }
    void* key = GraphKey(theActor);
    // The target is set on the high-process data, so an actor that has a process but no such data
    // is refused.
    auto* data = theActor->currentProcess->high;
    if (key == nullptr || data == nullptr) {
        return false;
    }
    using Fn = void (*)(RE::HighProcessData*, RE::Actor*, RE::NiAVObject*, void*);
    REL::Relocation<Fn>{GameAddress<kSetEyeTrackTarget3DId>()}(data, theActor, theTarget3D, key);
    return true;
}

bool SetEyeTarget(RE::Actor* theActor, RE::Actor* theTarget, bool bDirect) {
    if (theActor == nullptr || theTarget == nullptr) {
        return false;
    }
    // An actor may not be its own target, except the player. That case goes on to the player's own
    // eyes, because ShouldTargetWorldCam refuses equal actors.
    if (theActor == theTarget && theActor->formID != GameContacts::kPlayerFormID) {
        return false;
    }
    if (GetLookAtData(theActor) == nullptr) {
        return false;
    }
    // Switches tracking off and on again before a new target is set; bDirect skips this. It is a
    // lambda so that it runs after the target 3D is known: a missing camera or missing eyes then
    // leaves the flag untouched. If switching off fails, switching on is not tried.
    auto ready = [&] { return bDirect || (SetEyeTrackFlag(theActor, false) && SetEyeTrackFlag(theActor, true)); };
    if (ShouldTargetWorldCam(theActor, theTarget)) {
        // Without a camera root there is nothing to look at.
        auto* camRoot = GetCamRoot();
        if (camRoot == nullptr || !ready()) {
            return false;
        }
        return SetEyeTrackTarget3D(theActor, camRoot);
    }
    if (theTarget->currentProcess == nullptr) {
        return false;
    }
    // The smart pointer is kept in a local through the final call, where the raw pointer taken
    // from it is used.
    RE::NiAVObjectPointer eyes;
    if (!GetEyes3D(theTarget, &eyes) || !eyes || !ready()) {
        return false;
    }
    return SetEyeTrackTarget3D(theActor, eyes.get());
}

bool ShouldTargetWorldCam(RE::Actor* theActor, RE::Actor* theTarget) {
    // The camera stands in for the player only when someone else looks at the player. Any other
    // pair is answered before the camera is consulted.
    if (theActor == nullptr || theTarget == nullptr || theTarget->formID != GameContacts::kPlayerFormID ||
        theActor == theTarget) {
        return false;
    }
    const auto* camera = SingletonAt<RE::PlayerCamera, RE::PlayerCamera::kSingletonId>();
    // Without a camera object, the answer is false, and SetEyeTarget then aims at the player's
    // eyes.
    if (camera == nullptr) {
        return false;
    }
    const bool state17 = camera->IsInState(kCameraState17);
    const bool state0 = camera->IsInState(kCameraStateFirstPerson);
    return state17 || state0;
}

bool HasDetectionLOS(RE::Actor* theActor, RE::Actor* theTarget) {
    if (theActor == nullptr || theTarget == nullptr) {
        return false;
    }
    // The direction is from theActor to theTarget, and the game's own script function decides.
    // False also stands for a missing actor, so it does not prove a blocked view.
    return CallScriptNative<bool, kHasDetectionLOSNativeId>(theActor, theTarget);
}
