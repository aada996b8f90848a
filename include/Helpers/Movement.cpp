/*
 * Measures and moves game references by calling engine functions whose addresses are resolved from
 * numeric identifiers at run time. Arguments are checked for null first, and a missing object
 * gives a neutral answer (0, -1, false or null) instead of a call. Where an address is passed in,
 * or kept in a global, it takes precedence over the resolved one. The pilot-seat lookup walks a
 * quest's aliases and hands the matching one to the alias native. Random numbers are the one part
 * that does not involve the game.
 */
#include "Helpers/Movement.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"

#include "RE/Actor.h"
#include "RE/TESQuest.h"
#include "Classes/GameContacts.h"

#include <random>
#include <utility>

namespace {
// These are identifiers, not addresses: GameAddress turns each into an address when it is used.
// The queue identifier stands for data whose address is handed to the move call; the other three
// name functions.
constexpr std::uint64_t kScaleId = 106658;
constexpr std::uint64_t kMoveToId = 149852;
constexpr std::uint64_t kMoveQueueId = 891179;
constexpr std::uint64_t kAliasReferenceNativeId = 170713;
constexpr std::uint32_t kMoveToTaskCode = 4254;
// Pi divided by 180, so dividing radians by it gives degrees: 1.5707963 / 0.017453292 is about 90.
constexpr float kRadiansPerDegree = 0.017453292f;
} // namespace

float GetDistance(RE::TESObjectREFR* theRef01, RE::TESObjectREFR* theRef02, std::uint64_t getDistanceFuncAddress) {
    // A missing reference gives 0, the same number as two references at one spot; a caller that
    // must tell these apart checks its pointers first.
    if (theRef01 == nullptr || theRef02 == nullptr) {
        return 0.0f;
    }
    using Fn = float (*)(RE::TESObjectREFR*, RE::TESObjectREFR*, std::uint64_t);
    const std::uint64_t address =
        getDistanceFuncAddress != 0 ? getDistanceFuncAddress : GameAddress<GameContacts::kGetDistanceId>();
    const float distance = reinterpret_cast<Fn>(address)(theRef01, theRef02, 0);
    LOG_DEBUG("result --> [{:f}] | params: theRef01 {}, theRef02 {}", distance, GetFormDescription(theRef01),
              GetFormDescription(theRef02));
    return distance;
}

float GetAngle(RE::TESObjectREFR* theRef, char chAxis) {
    if (theRef == nullptr) {
        return 0.0f;
    }
    // Declared outside the try block so that the handler can still log the value reached before
    // the exception.
    float radians = 0.0f;
    try {
        switch (chAxis) {
        case 'x':
            radians = theRef->angle.x;
            break;
        case 'y':
            radians = theRef->angle.y;
            break;
        // Every character other than lower-case 'x' and 'y' selects z, so 'X' reads the z angle
        // too.
        default:
            radians = theRef->angle.z;
            break;
        }
        const float degrees = radians / kRadiansPerDegree;
        LOG_DEBUG("result --> {:f} | params: theRef {}, chAxis '{}' = {:f} | other data: angle [{:f}]", degrees,
                  GetFormDescription(theRef), chAxis, degrees, radians);
        return degrees;
    } catch (...) {
        LOG_ERROR("exception when getting angle '{}' for actor [{}] for angle [{}]", chAxis,
                  GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(theRef)), std::to_string(radians));
        return 0.0f;
    }
}

float GetScale(RE::TESObjectREFR* theRef) {
    if (theRef == nullptr) {
        return 0.0f;
    }
    using Fn = float (*)(RE::TESObjectREFR*);
    const float scale = REL::Relocation<Fn>{GameAddress<kScaleId>()}(theRef);
    LOG_DEBUG("result --> [{:f}] | params: theRef {}", scale, GetFormDescription(theRef));
    return scale;
}

bool MoveTo(RE::TESObjectREFR* movedRef, RE::TESObjectREFR* moveToTargetRef, double x, double y, double z) {
    if (movedRef == nullptr) {
        return false;
    }
    const auto queue = GameAddress<kMoveQueueId>();
    auto* flag = reinterpret_cast<std::int32_t*>(GameAddress<GameContacts::kGameFlagId>());
    // Read before the call for the log line only; the value does not decide whether the move is
    // made.
    const std::int32_t flagValue = flag != nullptr ? *flag : 0;
    LOG_DEBUG("result --> complete | params: movedRef [{}], moveToTargetRef [{}] | x [{:f}], y [{:f}], z [{:f}] | "
              "other data --> queue [{}], bQueueAddr [{}], bQueue_Init [{}]",
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(movedRef)),
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(moveToTargetRef)), x, y, z,
              GetAddressAsHex(queue, false), GetAddressAsHex(reinterpret_cast<std::uint64_t>(flag), false), flagValue);
    using Fn = void (*)(std::uintptr_t, std::uint32_t, RE::TESObjectREFR*, RE::TESObjectREFR*, double, double, double);
    // The queue's address itself is passed, not a value read from it. The target goes through
    // unchecked, as only movedRef is tested above. The flag is raised after this call, once the
    // request has been handed over.
    REL::Relocation<Fn>{GameAddress<kMoveToId>()}(queue, kMoveToTaskCode, movedRef, moveToTargetRef, x, y, z);
    if (flag != nullptr) {
        *flag = 1;
    }
    // True means that the request was made, not that the reference has arrived.
    return true;
}

std::int32_t GetRandomInt(std::int32_t min, std::int32_t max) {
    // The distribution's behaviour is undefined for a lower bound above the upper.
    if (min > max) {
        std::swap(min, max);
    }
    // Device and engine are local to the call, so threads share no generator state here and no
    // sequence carries over between calls. Both bounds can come up: (5, 1) is swapped and yields 1
    // to 5, and equal bounds return that number.
    std::random_device device;
    std::mt19937 engine(device());
    std::uniform_int_distribution<std::int32_t> distribution(min, max);
    return distribution(engine);
}

float GetMovementState(RE::Actor* theActor) {
    if (theActor == nullptr) {
        return -1.0f;
    }
    const std::uint64_t address = GetMovementStateFuncAddress != 0 ? GetMovementStateFuncAddress
                                                                   : GameAddress<GameContacts::kGetMovementStateId>();
    // The answer comes back through this variable, and the function's own bool is ignored. If
    // nothing is written, -1 remains, the same answer as for a null actor.
    float result = -1.0f;
    // The function takes the address of an actor pointer, so it gets the address of this local
    // copy.
    RE::Actor* subject = theActor;
    using Fn = bool (*)(RE::Actor**, void*, void*, float*);
    reinterpret_cast<Fn>(address)(&subject, nullptr, nullptr, &result);
    return result;
}

RE::TESRace* GetRace(RE::TESNPC* theActorBase, std::uint64_t getRaceFuncAddress) {
    if (theActorBase == nullptr) {
        return nullptr;
    }
    using Fn = RE::TESRace* (*)(void*, std::uint32_t, RE::TESNPC*);
    const std::uint64_t address =
        getRaceFuncAddress != 0 ? getRaceFuncAddress : GameAddress<GameContacts::kGetRaceNativeId>();
    // Null and 0 fill the two parameters that precede the object in this native's signature;
    // GetAliasReference calls its native the same way.
    RE::TESRace* race = reinterpret_cast<Fn>(address)(nullptr, 0, theActorBase);
    LOG_DEBUG("result --> {} | params: theActorBase {}", GetFormDescription(race), GetFormDescription(theActorBase));
    return race;
}

RE::TESObjectREFR* GetAliasReference(RE::BGSBaseAlias* theAlias) {
    if (theAlias == nullptr) {
        return nullptr;
    }
    using Fn = RE::TESObjectREFR* (*)(void*, std::uint32_t, RE::BGSBaseAlias*);
    return REL::Relocation<Fn>{GameAddress<kAliasReferenceNativeId>()}(nullptr, 0, theAlias);
}

RE::TESObjectREFR* GetPlayerHomeshipPilotSeatRef(RE::TESQuest* theShipQuest) {
    RE::TESQuest* quest = theShipQuest;
    if (quest == nullptr) {
        // The cast does not check the form's type, so the form ID has to be that of a quest.
        quest = static_cast<RE::TESQuest*>(RE::LookupFormByID(GameContacts::kPlayerShipQuestFormID));
    }
    if (quest == nullptr) {
        return nullptr;
    }
    try {
        // The array pointer and the count are read again at each step, and a quest without an
        // alias array simply ends the loop.
        for (std::uint32_t i = 0; quest->aliases != nullptr && i < quest->numAliases; ++i) {
            RE::BGSBaseAlias* alias = quest->aliases[i];
            if (alias != nullptr && alias->aliasType == RE::BGSBaseAlias::kPilotSeatType) {
                // The first alias of the pilot-seat type decides: its reference is returned even
                // when null, and later aliases are not tried.
                return GetAliasReference(alias);
            }
        }
    } catch (...) {
        LOG_ERROR("exception when iterating aliases of SQ_PlayerShip");
    }
    return nullptr;
}
