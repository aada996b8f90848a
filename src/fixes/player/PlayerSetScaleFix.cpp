// The game writes its own scale into the player's nodes every frame, so a scale set on
// the player is lost or applied twice. The fix keeps the player's scale itself.

#include "fixes/player/PlayerSetScaleFix.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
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

namespace PlayerSetScaleFix {

namespace {
// The node's own scale, which the game's per-frame code writes.
constexpr std::uint64_t kNodeScaleOffset = 0x3C;
constexpr std::chrono::milliseconds kActivatedActorLifetime{251};
} // namespace

// The game calls this once per frame, so every periodic step of the plugin
// runs from here, in a fixed order, and the game's own call comes last.
std::uint64_t SetScalePlayerFuncStruct::SetScalePlayerFunc1stP(std::uint64_t param01, std::uint64_t param02) {
    // The delayed menu-actor patches touch the interface and the menu actor, which
    // belong to this thread; the guard does not hold them back.
    MenuActorSpacesuitFix::RunHandedOverMenuActorPatches();

    if (bFixSetScalePlayer) {
        float previousScale = -1.0F;
        bool patched = false;
        if (param01 != 0) {
            auto* scale = reinterpret_cast<float*>(param01 + kNodeScaleOffset);
            previousScale = *scale;
            *scale = fPlayerScale;
            patched = true;
        }
        if (!bSetScaleLogForceDisabled) {
            LOG_DEBUG(
                "called 1stP | param01 [{}] | param02 [{}] | bPatched [{}] | scale address [{}] | fOrigScale [{:f}]",
                GetAddressAsHex(param01, false), GetAddressAsHex(param02, false), patched ? 1 : 0,
                GetAddressAsHex(param01 + kNodeScaleOffset, false), previousScale);
        }
    }

    const auto t1 = WinServices::SteadyNow();
    bUnityInProcess = UnityInProcess(t1);
    if (!bUnityInProcess) {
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
    if (bEyeContactNPCHello && activated.actor.load(std::memory_order_relaxed) != nullptr &&
        t1 - activated.time.load(std::memory_order_relaxed) >= kActivatedActorLifetime) {
        activated.actor.store(nullptr, std::memory_order_relaxed);
    }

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
        LOG_INFO("function runtime: {}", std::chrono::duration_cast<std::chrono::nanoseconds>(t5 - t1).count() / 1000);
    }
    return OriginalFuncSetScalePlayerFunc1stP(param01, param02);
}

std::uint64_t SetScalePlayerFuncStruct::SetScalePlayerFunc3rdP(std::uint64_t param01, std::uint64_t param02) {
    return OriginalFuncSetScalePlayerFunc3rdP(param01, param02);
}

float SetScalePlayerFuncStruct::GetScaleConsoleFunc(RE::TESObjectREFR* theRef) {
    return OriginalFuncGetScaleConsoleFunc(theRef);
}

float SetScalePlayerFuncStruct::GetScalePapyrusFunc(RE::BSScript::Internal::VirtualMachine* vm, std::uint64_t stackId,
                                                    RE::TESObjectREFR* theRef) {
    return OriginalFuncGetScalePapyrusFunc(vm, stackId, theRef);
}

std::uint64_t SetScalePlayerFuncStruct::SetScalePapyrusFunc(RE::BSScript::Internal::VirtualMachine* vm,
                                                            std::uint64_t stackId, RE::TESObjectREFR* theRef,
                                                            float newScale) {
    return OriginalFuncSetScalePapyrusFunc(vm, stackId, theRef, newScale);
}

bool SetScaleCommand(const RE::SCRIPT_PARAMETER*, const char*, RE::TESObjectREFR*, RE::TESObjectREFR*, RE::Script*,
                     RE::ScriptLocals*, float*, std::uint32_t*) {
    return false;
}

void ApplySavedPlayerScale() {}

} // namespace PlayerSetScaleFix
