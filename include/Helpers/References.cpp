/*
 * Turns handles into references and answers questions about actors, the player's followers and the
 * home ship. The teammate search walks the game's list of high-process actors, resolves each
 * handle, asks the game whether the actor is a teammate and can also require loaded 3D. The
 * companion lookup filters that result by faction. References are returned as plain pointers with
 * no count held, so they are for prompt use and not for storing. Missing objects end a query early
 * with null, zero, false or an empty list.
 */
#include "Helpers/References.h"

#include "Classes/LookupREFRByHandle.h"
#include "Classes/ProcessListsCustom.h"
#include "Helpers/Descriptions.h"
#include "Helpers/GameLock.h"
#include "Helpers/Logging.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "RE/EyeTracking.h"
#include "RE/RTTI.h"
#include "Classes/GameContacts.h"

namespace {
constexpr std::uint64_t kHomeShipId = 171075;
constexpr std::uint64_t kLevelId = 85868;
constexpr std::uint64_t kRemoveKeywordNativeId = 172538;
constexpr std::uint64_t kSetDisplayNameId = 83539;

// Resolves a handle and gives the lookup's count back at once.
RE::TESObjectREFR* ResolveUncounted(std::uint32_t handle) {
    // The smart pointer holds a count only while the lookup runs. After the reset nothing here
    // keeps the reference alive, so the returned pointer is good only as long as the game itself
    // holds the object.
    RE::NiPointer<RE::TESObjectREFR> counted;
    RE::LookupREFRByHandle(handle, counted);
    RE::TESObjectREFR* ref = counted.get();
    counted.reset();
    return ref;
}

// The process data with the tracking handles, or null on the way.
RE::HighProcessData* HighData(RE::Actor* theActor) {
    if (theActor == nullptr || theActor->currentProcess == nullptr) {
        return nullptr;
    }
    // This pointer can itself be null, which is why the callers test the result and not just the
    // actor.
    return theActor->currentProcess->high;
}
} // namespace

RE::TESObjectREFR* GetRefByHandle(std::uint32_t theHandle) {
    if (theHandle == 0) {
        return nullptr;
    }
    return ResolveUncounted(theHandle);
}

bool IsPlayerTeammate(RE::Actor* theActor, std::uint64_t isPlayerTeammateFuncAddress) {
    if (theActor == nullptr) {
        return false;
    }
    using Fn = bool (*)(void*, std::uint32_t, RE::Actor*);
    const std::uint64_t address = isPlayerTeammateFuncAddress != 0
                                      ? isPlayerTeammateFuncAddress
                                      : GameAddress<GameContacts::kIsPlayerTeammateNativeId>();
    return reinterpret_cast<Fn>(address)(nullptr, 0, theActor);
}

void* GetLoaded3D(RE::TESObjectREFR* theRef, bool skipLock) {
    if (theRef == nullptr) {
        return nullptr;
    }
    if (skipLock) {
        // This is the loaded-data record, not the 3D root, so it must not be used as a 3D object.
        // A record may exist while its root is still null, so this path can answer non-null where
        // the locked one answers null.
        return theRef->loadedData;
    }
    try {
        // The lock is built on the address of the field, and the record is then read through the
        // lock, so pointer and root are both fetched while it is held.
        const ScopedGameLock lock(&theRef->loadedData);
        const auto* loaded = lock.get<RE::LOADED_REF_DATA>();
        return loaded != nullptr ? loaded->data3D : nullptr;
    } catch (...) {
        return nullptr;
    }
}

std::vector<RE::Actor*> GetPlayerTeammates(bool onlyWith3D, RE::ProcessListsCustom* processListsPassThru) {
    std::vector<RE::Actor*> teammates;
    RE::ProcessListsCustom* lists = processListsPassThru;
    // A caller that already has the lists passes them in and saves this lookup.
    if (lists == nullptr) {
        lists = *REL::Relocation<RE::ProcessListsCustom**>{GameAddress<RE::kProcessListsId>()};
    }
    if (lists == nullptr) {
        LOG_ERROR("ProcessListsSingleton is nullptr");
        return teammates;
    }
    if (lists->highActorProcessHandles.size == 0) {
        LOG_ERROR("highActorProcessHandles.size == 0");
        return teammates;
    }
    // The game may change the list meanwhile: the count and the array are read
    // afresh at each step.
    for (std::uint32_t i = 0; i < lists->highActorProcessHandles.size; ++i) {
        const std::uint32_t* handles = lists->highActorProcessHandles.data;
        if (handles == nullptr) {
            break;
        }
        const std::uint32_t handle = handles[i];
        // Handles 0 and 1 are skipped before any lookup is made.
        if (handle == 0 || handle == 1) {
            continue;
        }
        // The downcast is unchecked and relies on this list holding handles of actors only.
        auto* actor = static_cast<RE::Actor*>(GetRefByHandle(handle));
        if (actor == nullptr || !IsPlayerTeammate(actor)) {
            continue;
        }
        // The locked form is used, so an actor with a loaded-data record but no 3D root yet is
        // left out.
        if (onlyWith3D && GetLoaded3D(actor, false) == nullptr) {
            continue;
        }
        LOG_DEBUG("->found follower {}", GetFormDescription(actor));
        teammates.push_back(actor);
    }
    LOG_DEBUG("result --> [{} teammates] | ProcessListsPassThru [{}]", teammates.size(),
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(processListsPassThru)));
    return teammates;
}

bool IsInSortedVisibleHighActors(std::uint32_t theHandle) {
    const auto* main = static_cast<const RE::MainCustom*>(MainCustomSingleton);
    if (main == nullptr || main->sortedVisibleHighActorHandles == nullptr) {
        return false;
    }
    // A plain scan from the front, so the cost grows with the number of visible actors. The handle
    // is compared as it is, without being resolved or tested for 0.
    for (std::uint32_t i = 0; i < main->sortedVisibleHighActorCount; ++i) {
        if (main->sortedVisibleHighActorHandles[i].handle == theHandle) {
            return true;
        }
    }
    return false;
}

RE::Actor* GetCurrentCompanionActor() {
    auto* lists = *REL::Relocation<RE::ProcessListsCustom**>{GameAddress<RE::kProcessListsId>()};
    if (lists == nullptr) {
        return nullptr;
    }
    const auto* faction =
        static_cast<RE::TESFaction*>(RE::LookupFormByID(GameContacts::kCurrentCompanionFactionFormID));
    if (faction == nullptr) {
        return nullptr;
    }
    // Only teammates with loaded 3D are considered, so a companion who is not loaded gives null.
    // If several belong to the faction, the first in list order wins.
    for (auto* actor : GetPlayerTeammates(true, lists)) {
        if (actor != nullptr && actor->IsInFaction(faction)) {
            return actor;
        }
    }
    return nullptr;
}

RE::TESObjectREFR* GetPlayerHomeshipRef() {
    // The game function writes its answer here; starting from null gives callers null if it writes
    // nothing.
    RE::TESObjectREFR* ship = nullptr;
    using Fn = void (*)(RE::TESObjectREFR**);
    REL::Relocation<Fn>{GameAddress<kHomeShipId>()}(&ship);
    return ship;
}

std::uint32_t GetPlayerLevel() {
    if (PlayerChar == nullptr || PlayerChar->baseObject == nullptr) {
        return 0;
    }
    // The unchecked cast relies on the player's base object being an NPC record. The game returns
    // a 16-bit level, widened on return; 0 stands for no player or no base object.
    auto* base = static_cast<RE::TESNPC*>(PlayerChar->baseObject);
    using Fn = std::uint16_t (*)(RE::ACTOR_BASE_DATA*);
    return REL::Relocation<Fn>{GameAddress<kLevelId>()}(&base->actorData);
}

RE::TESBoundObject* GetRefBaseObject(RE::TESObjectREFR* theRef) {
    return theRef != nullptr ? theRef->baseObject : nullptr;
}

std::uint32_t GetFormIDOrZero(RE::TESForm* theForm) {
    return theForm != nullptr ? theForm->formID : 0;
}

bool RemoveCantMoveClutterToCargoKeyword(RE::TESObjectREFR* theRef) {
    if (theRef == nullptr || CantMoveClutterToCargoKeyword == nullptr) {
        return false;
    }
    // The native expects a pointer to the reference pointer, so it gets the address of this local.
    RE::TESObjectREFR* self = theRef;
    using Fn = void (*)(void*, std::uint32_t, RE::TESObjectREFR**, RE::BGSKeyword*);
    REL::Relocation<Fn>{GameAddress<kRemoveKeywordNativeId>()}(nullptr, 0, &self, CantMoveClutterToCargoKeyword);
    // True means that the native was called, not that the keyword had been present.
    return true;
}

bool SetReferenceDisplayName(RE::TESObjectREFR* theRef, std::string theName) {
    // The name is stored through the extra-data list, so a reference without one is refused; no
    // list is created here.
    if (theRef == nullptr || theRef->extraDataList == nullptr) {
        return false;
    }
    using Fn = void (*)(RE::ExtraDataList*, const char*);
    const REL::Relocation<Fn> setName{GameAddress<kSetDisplayNameId>()};
    if (!theName.empty()) {
        setName(theRef->extraDataList, theName.c_str());
        return true;
    }
    if (theRef->baseObject == nullptr) {
        return false;
    }
    // Not every kind of base object has a full name, so the cast is checked at run time and null
    // ends the call with false.
    const auto* fullName =
        RE::RTDynamicCast<RE::TESFullName>(theRef->baseObject, RE::kRTTI_TESForm, RE::kRTTI_TESFullName);
    if (fullName == nullptr) {
        return false;
    }
    // A null name leaves the display name as it was, and the call still reports true.
    if (const char* name = fullName->GetFullName(); name != nullptr) {
        setName(theRef->extraDataList, name);
    }
    return true;
}

bool GetEyeTrackHandle(RE::Actor* theActor, std::uint32_t* theHandle) {
    const auto* data = HighData(theActor);
    // On false the caller's variable is left untouched; GetHeadTrackTargetHandle keeps the same
    // rule.
    if (data == nullptr || theHandle == nullptr) {
        return false;
    }
    *theHandle = data->eyeTrackHandle;
    return true;
}

bool GetHeadTrackTargetHandle(RE::Actor* theActor, std::uint32_t* theHandle) {
    const auto* data = HighData(theActor);
    if (data == nullptr || theHandle == nullptr) {
        return false;
    }
    *theHandle = data->headTrackTarget;
    return true;
}

RE::TESObjectREFR* GetHeadTrackTargetRef(RE::Actor* theActor) {
    // This start value never reaches the lookup: either a real handle replaces it or the failed
    // call returns null below.
    std::uint32_t handle = 0xFFFFFFFF;
    if (!GetHeadTrackTargetHandle(theActor, &handle) || handle == 0) {
        return nullptr;
    }
    return ResolveUncounted(handle);
}

std::uint32_t GetActorTargetHandle(RE::Actor* theActor) {
    // A null actor gives 0, which GetRefByHandle in turn answers with null, so the two can be
    // chained without a check in between.
    return theActor != nullptr ? theActor->targetHandle : 0;
}
