/*
 * Pairs the text of a settings key with the address of the variable it controls, in one table that
 * the install tests share. UseGates walks the table to set each variable and to write one key=0 or
 * key=1 line for the settings file, and AllOn walks it to collect the key names. The compatibility
 * key also has its own constant, so that AllOn can leave it out. A key absent from the table is
 * neither written to the file nor reset between runs by these functions.
 */
#pragma once

// Every settings key the install pass reads, with its variable.

#include "settings/SettingsVariables.h"

#include <vector>

namespace installtest {

// Owns nothing: key is a string literal and variable is the address of a global setting, so both
// outlive the table. Writing through variable changes the live setting, even when the Gate itself
// is const.
struct Gate {
    const char* key;
    // Nothing checks that this matches key. A row pairing "bFixFootIK" with the address of
    // bFixFlashlightUnEquip would compile, and UseGates would then switch one setting in the file
    // and another in memory.
    Setting<bool>* variable;
};

// Returns the same table on each call, so callers can loop over it without a copy and may keep
// references to its rows. Names that are not in the table have no effect in UseGates, since it
// loops over these rows and not over the requested set: asking for bFixFootIK alone gives that key
// 1 and the other rows 0.
inline const std::vector<Gate>& Gates() {
    // Built on the first call. Only the addresses of the settings are taken here, not their
    // values, so later changes to a setting need no rebuild.
    static const std::vector<Gate> gates = {
        {"bAcrylicMessageBoxMenu", &bAcrylicMessageBoxMenu},
        {"bBreakUpDepositsWithAnyWeapon", &bBreakUpDepositsWithAnyWeapon},
        {"bCanUseAnyFurnitureInZeroG", &bCanUseAnyFurnitureInZeroG},
        {"bCompanionDrawSheatheWeaponAfterPlayerDelay", &bCompanionDrawSheatheWeaponAfterPlayerDelay},
        {"bDataMenuShowGameDateAndPlanetTimescale", &bDataMenuShowGameDateAndPlanetTimescale},
        {"bDisableBackgroundConsoleCallLogging", &bDisableBackgroundConsoleCallLogging},
        {"bDisableFastTravelRestrictions", &bDisableFastTravelRestrictions},
        {"bDisableSaveModMark", &bDisableSaveModMark},
        {"bEngineLoadOptimizer", &bEngineLoadOptimizer},
        {"bEngineLoadOptimizerAIUpdatePatch", &bEngineLoadOptimizerAIUpdatePatch},
        {"bEngineLoadOptimizerActorBackgroundProcessPatches", &bEngineLoadOptimizerActorBackgroundProcessPatches},
        {"bEngineLoadOptimizerActorBackgroundProcessPatchesCompatibilityMode",
         &bEngineLoadOptimizerActorBackgroundProcessPatchesCompatibilityMode},
        {"bEngineLoadOptimizerHandscannerMenuStutterFix", &bEngineLoadOptimizerHandscannerMenuStutterFix},
        {"bEyeContactNPCHello", &bEyeContactNPCHello},
        {"bFixCameraActorCollision", &bFixCameraActorCollision},
        {"bFixCompanionEyeTracking", &bFixCompanionEyeTracking},
        {"bFixCompanionFacialExpression", &bFixCompanionFacialExpression},
        {"bFixCompanionSpacesuitAutoEquip", &bFixCompanionSpacesuitAutoEquip},
        {"bFixDialogueEyeContact", &bFixDialogueEyeContact},
        {"bFixDialogueFacialExpression", &bFixDialogueFacialExpression},
        {"bFixDialogueFacialExpressionCompanions", &bFixDialogueFacialExpressionCompanions},
        {"bFixFlashlightUnEquip", &bFixFlashlightUnEquip},
        {"bFixFootIK", &bFixFootIK},
        {"bFixHandscannerMenuUnscannedPlanetResources", &bFixHandscannerMenuUnscannedPlanetResources},
        {"bFixMenuActorSpacesuit", &bFixMenuActorSpacesuit},
        {"bFixNPCHeadtrackingAndMakeup", &bFixNPCHeadtrackingAndMakeup},
        {"bFixPapyrusIsInDialogueWithPlayer", &bFixPapyrusIsInDialogueWithPlayer},
        {"bFixPapyrusUnequipAll", &bFixPapyrusUnequipAll},
        {"bFixPhotoModeEyeTracking", &bFixPhotoModeEyeTracking},
        {"bFixPhotoModeFacialExpression", &bFixPhotoModeFacialExpression},
        {"bFixPlayerFacialExpression", &bFixPlayerFacialExpression},
        {"bFixSetScalePlayer", &bFixSetScalePlayer},
        {"bFixSpaceshipCombatCrewDialogueCoolDown", &bFixSpaceshipCombatCrewDialogueCoolDown},
        {"bGetGameSettingConsoleFunctionBoolFix", &bGetGameSettingConsoleFunctionBoolFix},
        {"bKeepVanillaSpaceshipDecoration", &bKeepVanillaSpaceshipDecoration},
        {"bLoadingScreenOptions", &bLoadingScreenOptions},
        {"bLoadingScreenOptionsInstantFadeBackAfterDataMenuClose",
         &bLoadingScreenOptionsInstantFadeBackAfterDataMenuClose},
        {"bLoadingScreenOptionsSeamlessFastTravelFromHandscannerMenuInLoadedArea",
         &bLoadingScreenOptionsSeamlessFastTravelFromHandscannerMenuInLoadedArea},
        {"bLoadingScreenOptionsSeamlessFastTravelFromSurfaceMapMenuInLoadedArea",
         &bLoadingScreenOptionsSeamlessFastTravelFromSurfaceMapMenuInLoadedArea},
        {"bLoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation",
         &bLoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation},
        {"bNoGravJumpLimit", &bNoGravJumpLimit},
        {"bNoSpaceshipLootCargoLimit", &bNoSpaceshipLootCargoLimit},
        {"bPapyrusArrayNoLimit", &bPapyrusArrayNoLimit},
        {"bPhotoModeActorsAllowNonCompanions", &bPhotoModeActorsAllowNonCompanions},
        {"bRecalculateLocationLevelAlways", &bRecalculateLocationLevelAlways},
        {"bRestoreModsUninstalledWarning", &bRestoreModsUninstalledWarning},
        {"bSelectiveHandscannerMenuSounds", &bSelectiveHandscannerMenuSounds},
        {"bSelectiveHandscannerMenuSoundsClose", &bSelectiveHandscannerMenuSoundsClose},
        {"bShowPlanetTemperatureInGalaxyStarMapMenu", &bShowPlanetTemperatureInGalaxyStarMapMenu},
        {"bSilentMenusFeature", &bSilentMenusFeature},
        {"bTestFixInfiniteQuestInitialization", &bTestFixInfiniteQuestInitialization},
        {"bUseAnyWeaponInHandscanner", &bUseAnyWeaponInHandscanner},
        {"bUseAnyWeaponInHandscannerDisableForcedWeaponStateChange",
         &bUseAnyWeaponInHandscannerDisableForcedWeaponStateChange},
    };
    return gates;
}

// Has to stay identical to the key in the table. AllOn compares the text, and with a different
// spelling it would no longer skip this gate.
inline constexpr const char* kCompatibilityMode = "bEngineLoadOptimizerActorBackgroundProcessPatchesCompatibilityMode";

} // namespace installtest
