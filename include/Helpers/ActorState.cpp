/*
 * Changes or reads the state of an actor or reference by calling the game directly, or by reading
 * a game field. Functions that take an object test it for null before the call and answer false,
 * so false can mean either a refused argument or a negative answer. Most calls go through
 * CallScriptNative; the rest cast a resolved address to the function's signature. The companion
 * query builds on the single-actor talking query.
 */
#include "Helpers/ActorState.h"

#include "Classes/ScriptNative.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/References.h"
#include "core/GameVariables.h"

#include "RE/Actor.h"
#include "Classes/GameContacts.h"

#include <cstdint>

namespace {

constexpr std::uint64_t kDrawWeaponNativeId = 170420;
constexpr std::uint64_t kSheatheWeaponNativeId = 170516;
constexpr std::uint64_t kSetTemporaryReferenceId = 106946;
constexpr std::uint64_t kPerformActionNativeId = 170485;
constexpr std::uint64_t kSetFlashlightStateId = 153762;
constexpr std::uint64_t kFlashlightStateId = 881141;
constexpr std::uint64_t kIsTalkingNativeId = 170285;

std::string ShortDescription(RE::TESForm* form) {
    return GetFormDescription(form, false, false, false, false);
}

} // namespace

// The native returns nothing, so true says that the call was made, not that the weapon came out.
bool DrawWeapon(RE::Actor* theActor) {
    if (theActor == nullptr) {
        return false;
    }
    LOG_DEBUG("result --> complete | params: theActor {}", ShortDescription(theActor));
    CallScriptNative<void, kDrawWeaponNativeId>(theActor);
    return true;
}

bool SheatheWeapon(RE::Actor* theActor) {
    if (theActor == nullptr) {
        return false;
    }
    LOG_DEBUG("result --> complete | params: theActor {}", ShortDescription(theActor));
    CallScriptNative<void, kSheatheWeaponNativeId>(theActor);
    return true;
}

bool SetTemporaryReference(RE::TESObjectREFR* theRef, bool bTemporary) {
    if (theRef == nullptr) {
        return false;
    }
    using Fn = void (*)(RE::TESObjectREFR*, bool);
    REL::Relocation<Fn>{GameAddress<kSetTemporaryReferenceId>()}(theRef, bTemporary);
    LOG_DEBUG("result --> complete | params: theRef {}", ShortDescription(theRef));
    return true;
}

bool PerformPlayerAction(RE::TESForm* theAction) {
    if (PlayerChar == nullptr || theAction == nullptr) {
        return false;
    }
    RE::Actor* player = PlayerChar;
    // The null is cast because CallScriptNative deduces its signature from the arguments; a bare
    // nullptr would give the native a parameter of type std::nullptr_t instead of a reference
    // pointer.
    return CallScriptNative<bool, kPerformActionNativeId>(player, theAction, static_cast<RE::TESObjectREFR*>(nullptr));
}

bool SetFlashlightState(RE::TESObjectREFR* akRef, bool bOn) {
    if (akRef == nullptr) {
        return false;
    }
    using Fn = std::uint64_t (*)(RE::TESObjectREFR*, bool);
    // The game's answer goes to the log alone; the caller gets true whenever the call was made.
    const std::uint64_t result = REL::Relocation<Fn>{GameAddress<kSetFlashlightStateId>()}(akRef, bOn);
    LOG_DEBUG("result --> [{}] | params: akRef {}, bOn [{}]", result, ShortDescription(akRef), bOn ? 1 : 0);
    return true;
}

bool IsFlashlightOn() {
    const auto* state = reinterpret_cast<const std::uint8_t*>(GameAddress<kFlashlightStateId>());
    // Exactly 1 counts as on; another nonzero byte reads as off.
    const bool on = state != nullptr && *state == 1;
    LOG_DEBUG("result --> {}", on ? 1 : 0);
    return on;
}

bool IsWeaponDrawn(RE::Actor* theActor) {
    if (theActor == nullptr) {
        return false;
    }
    // The low three bits hold the weapon state, and 1 to 3 count as drawn. An actorState of 0x0A
    // gives 2, which is drawn; 0x0C gives 4, which is not.
    const std::uint32_t weaponState = theActor->actorState & 0x7;
    const bool drawn = weaponState >= 1 && weaponState <= 3;
    LOG_DEBUG("result --> [{}] | params: theActor {}", drawn ? 1 : 0, ShortDescription(theActor));
    return drawn;
}

bool IsTalking(RE::Actor* theActor) {
    if (theActor == nullptr) {
        return false;
    }
    const bool talking = CallScriptNative<bool, kIsTalkingNativeId>(theActor);
    LOG_DEBUG("result --> [{}] | params: theActor {}", talking ? 1 : 0, ShortDescription(theActor));
    return talking;
}

bool IsAnyCompanionTalking() {
    // Stops at the first teammate who talks, so the log names that one even when several do. A
    // null entry would count as silent, since IsTalking answers false for it.
    for (auto* teammate : GetPlayerTeammates(true, nullptr)) {
        if (IsTalking(teammate)) {
            LOG_DEBUG("result --> [true] | other data: {} is talking", ShortDescription(teammate));
            return true;
        }
    }
    LOG_DEBUG("result --> [false]");
    return false;
}
