// The game writes its own scale into the player's nodes every frame, so a scale set on
// the player is lost or applied twice. The fix keeps the player's scale itself.

#include "fixes/player/PlayerSetScaleFix.h"
#include "Classes/GameContacts.h"

#include "Helpers/Commands.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/ScriptCalls.h"
#include "RE/TESObjectREFR.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"
#include "WinServices.h"
#include "core/RuntimeGuard.h"
#include "fixes/companions/CompanionDrawSheatheWeaponAfterPlayer.h"
#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "fixes/companions/EyeContactNPCHello.h"
#include "fixes/companions/FixDialogueEyeContact.h"
#include "fixes/companions/FixDialogueFacialExpression.h"
#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"
#include "fixes/console/InfiniteQuestInitializationFix.h"
#include "fixes/player/CameraActorCollisionFix.h"
#include "fixes/player/FlashlightFix.h"
#include "fixes/player/MenuActorSpacesuitFix.h"
#include "fixes/player/PatchAppearanceFix.h"
#include "fixes/world/AnyWeaponInHandscanner.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <string>
#include <string_view>

namespace PlayerSetScaleFix {

namespace {
// The node's own scale, which the game's per-frame code writes.
constexpr std::uint64_t kNodeScaleOffset = 0x3C;
// Compared with the time since activation in the frame driver, which clears the actor once this
// much has passed.
constexpr std::chrono::milliseconds kActivatedActorLifetime{251};
constexpr std::uint32_t kActorHandleType = 0x4B;
// An index into the game's own virtual table, so it must match the layout of the running game; a
// wrong slot would call some other function.
constexpr std::size_t kLoaded3DSlot = 171;

bool IsPlayer(const RE::TESObjectREFR* theRef) {
    return theRef->formID == GameContacts::kPlayerFormID;
}

// The reference's loaded 3D as its own virtual function hands it out (not counted).
RE::NiAVObject* Loaded3DOf(RE::TESObjectREFR* theRef) {
    // The game's function reports through this out parameter. Starting from null means that a
    // reference for which nothing is written reads as having no model.
    RE::NiAVObject* model = nullptr;
    using Fn = void* (*)(RE::TESObjectREFR*, RE::NiAVObject**, std::uint64_t);
    // Calls the slot directly, with the reference passed explicitly as the object argument. The
    // returned pointer is ignored in favour of the out parameter.
    reinterpret_cast<Fn>(theRef->vtable[kLoaded3DSlot])(theRef, &model, 0);
    return model;
}

// The game's node update sees the plugin's scale, written just before it.
// The line belongs to the hook that called, so it carries the hook's name.
void WriteNodeScale(const Log::Caller& caller, const char* what, std::uint64_t param01, std::uint64_t param02) {
    // Stays at -1 in the log when there was no node to read from.
    float fOrigScale = -1.0f;
    bool bPatched = false;
    if (param01 != 0) {
        auto* scale = reinterpret_cast<float*>(param01 + kNodeScaleOffset);
        // Read before the overwrite, for the log line only; the game's value is not restored
        // later.
        fOrigScale = *scale;
        *scale = fPlayerScale.load(std::memory_order_relaxed);
        bPatched = true;
    }
    // The hooks come through here every frame, so this line has its own switch besides the debug
    // level.
    if (!bSetScaleLogForceDisabled) {
        LOG_DEBUG_AS(caller,
                     "{} | param01 [{}] | param02 [{}] | bPatched [{}] | scale address [{}] | fOrigScale [{:f}]", what,
                     GetAddressAsHex(param01, false), GetAddressAsHex(param02, false), bPatched ? 1 : 0,
                     GetAddressAsHex(param01 + kNodeScaleOffset, false), fOrigScale);
    }
}
} // namespace

// The game calls this once per frame, so every periodic step of the plugin
// runs from here, in a fixed order, and the game's own call comes last.
std::uint64_t SetScalePlayerFuncStruct::SetScalePlayerFunc1stP(std::uint64_t param01, std::uint64_t param02) {
    // The delayed menu-actor patches touch the interface and the menu actor, which
    // belong to this thread; the guard does not hold them back.
    MenuActorSpacesuitFix::RunHandedOverMenuActorPatches();

    // Must precede the game's own call at the end of the function, which is to see the new value.
    // The setting covers just this write, as the hook also drives the other fixes.
    if (bFixSetScalePlayer) {
        WriteNodeScale(LOG_CALLER, "called 1stP", param01, param02);
    }

    // One reading serves the Unity check, the first steps and the expiry below, and it is also the
    // start of the runtime measurement. Later steps get fresh readings because the steps before
    // them take time.
    const auto t1 = WinServices::SteadyNow();
    // Kept in a shared variable and used for both blocks below, so the two agree within one frame.
    bUnityInProcess = UnityInProcess(t1);
    if (!bUnityInProcess) {
        // Either setting is enough, because there is a single queue for the player and NPCs.
        if (bFixPlayerFacialExpression || bFixNPCHeadtrackingAndMakeup) {
            PatchAppearanceFix::ApplyDelayedPatchAppearance(t1);
        }
        if (bFixFlashlightUnEquip) {
            FlashlightFix::ApplyDelayedFlashlightFix(t1);
        }
        const auto t2 = WinServices::SteadyNow();
        if (bCompanionDrawSheatheWeaponAfterPlayerDelay) {
            CompanionDrawSheatheWeaponAfterPlayer::ApplyCompanionDrawSheatheWeaponAfterPlayer(t2);
        }
        if (bTestFixInfiniteQuestInitialization) {
            InfiniteQuestInitializationFix::ApplyInfiniteQuestInitFix(t2);
        }
        if (bFixCompanionEyeTracking) {
            CompanionEyeTrackingFix::ApplyCompanionEyeTrackingFix();
            if (bCompanionEyeTrackingFixHeadTrackEyeContact) {
                CompanionEyeTrackingFix::HeadTrackEyeContact::ApplyHeadTrackEyeContact(t2);
            }
        }
    }

    // The greeting's actor expires also while the fixes stand still.
    auto& activated = EyeContactNPCHello::LastActivatedActor;
    // With a lifetime of 251 ms, an actor activated at 1000 ms is still kept at 1250 and cleared
    // at 1251. The null test comes first, so an actor already cleared is not stored again on each
    // frame.
    if (bEyeContactNPCHello && activated.actor.load(std::memory_order_relaxed) != nullptr &&
        t1 - activated.time.load(std::memory_order_relaxed) >= kActivatedActorLifetime) {
        activated.actor.store(nullptr, std::memory_order_relaxed);
    }

    // Second half of the steps that rest while Unity is in process; it is separate so that the
    // expiry above can run in between, whatever the state.
    if (!bUnityInProcess) {
        if (bKeepVanillaSpaceshipDecoration) {
            KeepVanillaSpaceshipDecoration::TryToIteratePlayerShipInteriorCellAndFlagDecorationsAsNonClutter(t1);
        }
        const auto t3 = WinServices::SteadyNow();
        if (bUseAnyWeaponInHandscanner) {
            AnyWeaponInHandscanner::EvaluateUseAnyWeaponInHandscannerHotkeys(t3);
        }
        if (bFixDialogueEyeContact) {
            FixDialogueEyeContact::UpdateEyeTrack(t3);
        }
        const auto t4 = WinServices::SteadyNow();
        if (bFixDialogueFacialExpressionCompanions) {
            FixDialogueFacialExpression::Companions::ApplySceneActorFix(t4);
        }
        if (bFixSpaceshipCombatCrewDialogueCoolDown) {
            SpaceshipCombatCrewDialogueCoolDownFix::UpdateRecentShipDialogues(t4);
        }
        if (bFixCameraActorCollision) {
            UpdateCollidedActorsFade(t4);
        }
    }

    if (bLogging && bUpdateTimeLogger) {
        const auto t5 = WinServices::SteadyNow();
        // Nanoseconds divided by 1000 give whole microseconds: 1234567 ns is logged as 1234. The
        // span covers the periodic steps, but not the menu-actor patches, the node write or the
        // game's own call.
        LOG_INFO("function runtime: {}", std::chrono::duration_cast<std::chrono::nanoseconds>(t5 - t1).count() / 1000);
    }
    // The game still gets its arguments unchanged and its result goes back to the caller, so the
    // hook stays invisible to both sides.
    return OriginalFuncSetScalePlayerFunc1stP(param01, param02);
}

// Does the same node write for the third-person call but runs no periodic steps, which would
// otherwise happen twice in a frame.
std::uint64_t SetScalePlayerFuncStruct::SetScalePlayerFunc3rdP(std::uint64_t param01, std::uint64_t param02) {
    WriteNodeScale(LOG_CALLER, "called 3rdP", param01, param02);
    return OriginalFuncSetScalePlayerFunc3rdP(param01, param02);
}

// Answers for the player from the loaded model and leaves other references to the game. A null
// reference gives 0, a player without a loaded model gives 1.
float SetScalePlayerFuncStruct::GetScaleConsoleFunc(RE::TESObjectREFR* theRef) {
    if (theRef == nullptr) {
        return 0.0f;
    }
    if (!IsPlayer(theRef)) {
        LOG_DEBUG("called | theRef {}", GetFormDescription(theRef));
        return OriginalFuncGetScaleConsoleFunc(theRef);
    }
    auto* model = Loaded3DOf(theRef);
    if (model == nullptr) {
        return 1.0f;
    }
    // Read from the model, not from fPlayerScale, so it reports what the model carries at this
    // moment.
    const float result = model->scale;
    LOG_DEBUG("called | theRef {} | model [{}] | result [{:f}]", GetFormDescription(theRef),
              GetAddressAsHex(reinterpret_cast<std::uint64_t>(model), false), result);
    return result;
}

// The script counterpart of GetScaleConsoleFunc, with the same answers for null, for the player
// and for other references. The vm and stackId serve the log and the game's function.
float SetScalePlayerFuncStruct::GetScalePapyrusFunc(RE::BSScript::Internal::VirtualMachine* vm, std::uint64_t stackId,
                                                    RE::TESObjectREFR* theRef) {
    if (theRef == nullptr) {
        return 0.0f;
    }
    if (!IsPlayer(theRef)) {
        LOG_DEBUG("called | vm [{}] | param02 [{}] | theRef {}",
                  GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(vm)), GetAddressAsHex(stackId, false),
                  GetFormDescription(theRef));
        return OriginalFuncGetScalePapyrusFunc(vm, stackId, theRef);
    }
    auto* model = Loaded3DOf(theRef);
    if (model == nullptr) {
        return 1.0f;
    }
    const float result = model->scale;
    LOG_DEBUG("called | vm [{}] | param02 [{}] | theRef {} | model [{}] | result [{:f}]",
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(vm)), GetAddressAsHex(stackId, false),
              GetFormDescription(theRef), GetAddressAsHex(reinterpret_cast<std::uint64_t>(model), false), result);
    return result;
}

// Splits the work for the player: the scale is kept in fPlayerScale, from where the node hooks
// write it each frame, while the game itself is told 1. Other references pass through with their
// scale untouched.
std::uint64_t SetScalePlayerFuncStruct::SetScalePapyrusFunc(RE::BSScript::Internal::VirtualMachine* vm,
                                                            std::uint64_t stackId, RE::TESObjectREFR* theRef,
                                                            float newScale) {
    if (theRef == nullptr) {
        return 0;
    }
    if (IsPlayer(theRef)) {
        // Fetched for the log before the store below can replace it.
        const float fOriginalScale = fPlayerScale.load(std::memory_order_relaxed);
        // A scale that is not a number would go into both nodes every frame.
        if (std::isfinite(newScale)) {
            fPlayerScale.store(newScale, std::memory_order_relaxed);
        }
        LOG_DEBUG("called | vm [{}] | param02 [{}] | theRef {} | fOriginalScale [{:f}] | newScale [{:f}]",
                  GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(vm)), GetAddressAsHex(stackId, false),
                  GetFormDescription(theRef), fOriginalScale, newScale);
        // Passing newScale on would have the game apply it on top of the plugin's own. With a
        // request for 1.5, fPlayerScale becomes 1.5 and the game gets 1.0. A value that is not
        // finite leaves the old scale in place, and the game still gets 1.0.
        return OriginalFuncSetScalePapyrusFunc(vm, stackId, theRef, 1.0f);
    }
    LOG_DEBUG("called | vm [{}] | param02 [{}] | theRef {} | fValue: {:f}",
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(vm)), GetAddressAsHex(stackId, false),
              GetFormDescription(theRef), newScale);
    return OriginalFuncSetScalePapyrusFunc(vm, stackId, theRef, newScale);
}

// Works on the reference the command was called on and uses only the first argument; further words
// are ignored. It returns false, with a console message for bad input, when nothing was set.
bool SetScaleCommand(const RE::SCRIPT_PARAMETER*, const char* compiledParams, RE::TESObjectREFR* thisObj,
                     RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    if (thisObj == nullptr) {
        return false;
    }
    const auto words = ParseConsoleCommandArguments(compiledParams);
    if (words.empty()) {
        LOG_ERROR("parameters.size == 0");
        PrintToConsole("ERROR: missing parameter 'afScale'.");
        return false;
    }
    const std::string& word = words.at(0);
    float newScale = 0.0f;
    bool converted = false;
    try {
        // std::stof throws both for text without a leading number and for values outside the range
        // of float, such as 1e50. It accepts "nan" and "inf" without throwing, which is why the
        // result is tested as well. Text after a valid number is ignored, so "1.5x" gives 1.5.
        newScale = std::stof(word);
        converted = std::isfinite(newScale);
    } catch (const std::exception&) {
        converted = false;
    }
    if (!converted) {
        LOG_ERROR("exception for input string: {}", word);
        PrintToConsole("ERROR: '" + word + "' is not a Float.");
        return false;
    }
    if (IsPlayer(thisObj)) {
        // For the player the stored value is all that changes here; the node hooks pick it up when
        // they next run. The exchange also returns the old scale for the log.
        const float fOriginalScale = fPlayerScale.exchange(newScale, std::memory_order_relaxed);
        LOG_DEBUG("processed command | thisObj {} parameters.at(0) {} newScale [{:f}] fOriginalScale [{:f}]",
                  GetFormDescription(thisObj), word, newScale, fOriginalScale);
        return true;
    }
    // Reuses the script hook, which hands other references to the game's function. There is no
    // script call behind a console command, hence the null vm and stack ID 0. The original
    // function pointer must be set by then.
    SetScalePlayerFuncStruct::SetScalePapyrusFunc(nullptr, 0, thisObj, newScale);
    LOG_DEBUG("processed command | thisObj {} parameters.at(0) {}", GetFormDescription(thisObj), word);
    return true;
}

// Goes through the script engine by name instead of storing into fPlayerScale directly. Each
// failure is logged and leaves the scale as it was.
void ApplySavedPlayerScale() {
    const std::uint64_t handle = GetPapyrusHandle(PlayerChar, kActorHandleType);
    // The script call needs an engine handle for the player, not a pointer; 0 means that none
    // could be obtained.
    if (handle == 0) {
        LOG_ERROR("couldn't apply saved player scale | Handle is invalid");
        return;
    }
    // Copied once, so that the value sent and the value logged are the same.
    const float saved = fPlayerSetScaleSavedScale;
    if (!DispatchPapyrusMethodCall(handle, "ObjectReference", "SetScale", saved)) {
        LOG_ERROR("couldn't apply saved player scale | SetScale couldn't be called");
        return;
    }
    LOG_INFO("applied saved player scale [{:f}]", saved);
}

} // namespace PlayerSetScaleFix
