// The one installation pass at plugin load: every hook and byte patch whose
// settings are on, block by block in a fixed order. A block that fails stops
// the pass; what the blocks before it changed stays changed.

#include "Main/Main.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "SFSE/SFSE.h"
#include "settings/Settings.h"
#include "WinServices.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"
#include "core/InstallKinds.h"
#include "settings/SettingsVariables.h"

#include "fixes/companions/CompanionFacialExpressionFix.h"
#include "fixes/companions/EyeContactNPCHello.h"
#include "fixes/companions/FixDialogueFacialExpression.h"
#include "fixes/companions/FixPhotoModeEyeTracking.h"
#include "fixes/companions/PapyrusIsInDialogueWithPlayerFix.h"
#include "fixes/companions/PhotoModeCode.h"
#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"
#include "fixes/console/DisableBackgroundConsoleCallLogging.h"
#include "fixes/console/GetGameSettingConsoleFunctionBoolFix.h"
#include "fixes/console/InfiniteQuestInitializationFix.h"
#include "fixes/menus/AcrylicMessageBoxMenu.h"
#include "fixes/menus/DisableFastTravelRestrictions.h"
#include "fixes/menus/LoadingScreenOptions.h"
#include "fixes/menus/SeamlessFastTravelInLoadedArea.h"
#include "fixes/menus/SeamlessFastTravelNotifyAboutDistantLocation.h"
#include "fixes/menus/ShowPlanetTemperatureInGalaxyStarMapMenu.h"
#include "fixes/player/CameraActorCollisionFix.h"
#include "fixes/player/FootIKFix.h"
#include "fixes/player/MenuActorSpacesuitFix.h"
#include "fixes/player/PapyrusUnequipAllFix.h"
#include "fixes/player/PlayerSetScaleFix.h"
#include "fixes/player/SpacesuitCode.h"
#include "fixes/savegame/RestoreModsUninstalledWarning.h"
#include "fixes/world/BreakUpDepositsWithAnyWeapon.h"
#include "fixes/world/EngineLoadOptimizationsFeature.h"
#include "fixes/world/FixHandscannerMenuUnscannedPlanetResources.h"
#include "fixes/world/HandscannerMenuStutterFix.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"
#include "fixes/world/RecalculateLocationLevelAlways.h"
#include "fixes/world/SilentMenusFeature.h"

#include <iterator>
#include <string>

using namespace InstallKinds;

// Every function here is a block of HandleOnPluginLoad or serves one: their
// lines, and those the install kinds write for them, carry the pass's name.
#undef KORRELIND_LOG_FUNCTION
// The redefinition stands below the includes because a macro takes effect where it is expanded.
// Code in the headers above has already been expanded under the earlier definition, while the log
// lines in this unit pick up the pass's name.
#define KORRELIND_LOG_FUNCTION "HandleOnPluginLoad"

namespace {

// On x64 0x90 is a one-byte no-op, so these bytes clear exactly five bytes, the length of a near
// call with its 32-bit displacement. The count has to match what is cleared: a shorter run would
// leave the tail of an instruction to be executed as code, and a longer one would cut into the
// next instruction.
const Bytes kFiveNops = {0x90, 0x90, 0x90, 0x90, 0x90};

// The call hooks' jumps: from the host's branch pool, else a block of the kit's own.
void SetUpTrampoline() {
    // One budget for the whole pass. The hooks of all blocks draw on the same trampoline, so a
    // block that gains call hooks uses up part of these 1024 bytes.
    constexpr std::size_t kTrampolineSize = 1024;
    auto& trampoline = SFSE::GetTrampoline();
    // Two things lead to the fallback below: the host offers no trampoline interface, or its pool
    // returns null for this size. Neither is treated as an error.
    if (const auto* offered = SFSE::GetTrampolineInterface()) {
        if (void* block = offered->AllocateFromBranchPool(kTrampolineSize)) {
            trampoline.set_trampoline(block, kTrampolineSize);
            // Leaving here keeps the host's block in use. Falling through would go on to create a
            // second block for the same trampoline.
            return;
        }
    }
    trampoline.create(kTrampolineSize);
}

// A virtual-table installer that could not write its slot leaves the game's
// function in place: that is the block's failure, not a patched line.
bool VTableInstalled(bool written, std::size_t slot, std::string_view function) {
    // The result is passed through unchanged, so a caller can install, log and test in one
    // condition. The slot number and function name serve the error line only; the write has
    // already been tried by the time this runs.
    if (!written) {
        LOG_ERROR("vtable slot [{}] write error for {}", slot, function);
    }
    return written;
}

// This shows the contract shared by the blocks in kBlocks: true lets the pass go on, and a setting
// that is off also counts as true. Only a failed comparison or write returns false, which ends the
// pass for the blocks after it.
bool InstallIsInDialogueWithPlayer() {
    using Fix = PapyrusIsInDialogueWithPlayerFix::IsInDialogueWithPlayerNativeFuncStruct;
    if (!bFixPapyrusIsInDialogueWithPlayer) {
        LOG_WARN("skipped patching IsInDialogueWithPlayerNative");
        return true;
    }
    // The site is given as a function id and a byte offset into that function. The handler goes in
    // there, and Fix::OriginalFunc is the slot for the game's own function, from which the handler
    // can reach it. The braces hold the log texts for each outcome, so a failure can be told apart
    // by its wording.
    return Native(LOG_CALLER, 172037, 0x2EEB, &Fix::IsInDialogueWithPlayerNative, Fix::OriginalFunc,
                  {"signature mismatch at IsInDialogueWithPlayer", "IsInDialogueWithPlayerNative_bytes error",
                   "IsInDialogueWithPlayerNative_bytes done", "patched IsInDialogueWithPlayerNative at address [",
                   true});
}

// Works like the block before it, with another native function as the target. The last field of
// the braced list is left out here, where the block above passes true.
bool InstallUnequipAll() {
    using Fix = PapyrusUnequipAllFix::UnequipAllFuncStruct;
    if (!bFixPapyrusUnequipAll) {
        LOG_WARN("skipped patching UnequipAllNative");
        return true;
    }
    return Native(LOG_CALLER, 170311, 0x2CEA, &Fix::UnequipAllNative, Fix::OriginalFunc,
                  {"signature mismatch at UnequipAll", "UnequipAllNative_bytes error", "UnequipAllNative_bytes done",
                   "patched UnequipAllNative at address ["});
}

// The frame driver runs the periodic step of every one of these fixes, so it is
// needed whenever any of them is on, not only for the player's scale.
bool FrameDriverNeeded() {
    // A fix whose periodic step is run by the frame driver needs its setting in this list. If it
    // were missing, the fix would still work whenever another listed setting happened to be on,
    // and would stand still when it was the only one.
    return bFixSetScalePlayer || bFixPlayerFacialExpression || bFixNPCHeadtrackingAndMakeup || bFixFlashlightUnEquip ||
           bCompanionDrawSheatheWeaponAfterPlayerDelay || bTestFixInfiniteQuestInitialization ||
           bFixCompanionEyeTracking || bEyeContactNPCHello || bKeepVanillaSpaceshipDecoration ||
           bUseAnyWeaponInHandscanner || bFixDialogueEyeContact || bFixDialogueFacialExpressionCompanions ||
           bFixSpaceshipCombatCrewDialogueCoolDown || bFixCameraActorCollision || bFixMenuActorSpacesuit;
}

// Two jobs with different conditions share this block. The scale patches and hooks depend on
// bFixSetScalePlayer alone, while the first-person hook also carries the frame driver and goes in
// for any setting in FrameDriverNeeded. The byte patches come first, so a mismatch there ends the
// block before it has placed a hook.
bool InstallPlayerScaleAndFrameDriver() {
    using Fix = PlayerSetScaleFix::SetScalePlayerFuncStruct;
    // These five bytes are one instruction, a store of the float in xmm0 to the address in rcx
    // plus 0x3C. kFiveNops has the same length, so clearing it leaves the next instruction where
    // it was.
    const Bytes scaleStore = {0xC5, 0xFA, 0x11, 0x41, 0x3C};
    if (bFixSetScalePlayer) {
        // The conditions are tried from left to right and stop at the first failure. If the
        // first-person site is patched and the third-person site does not match, the first patch
        // stays in the game's code and the block returns false.
        if (!Patch(LOG_CALLER, 153799, 0x4DF, scaleStore, kFiveNops, "signature mismatch at SetScale 01",
                   "SetScale_BSFadeNode_1stP_newBytes error", "SetScale_BSFadeNode_1stP_newBytes done") ||
            !Patch(LOG_CALLER, 153799, 0x6C1, scaleStore, kFiveNops, "signature mismatch at SetScale 02",
                   "SetScale_BSFadeNode_3rdP_newBytes error", "SetScale_BSFadeNode_3rdP_newBytes done")) {
            return false;
        }
    }
    const bool frameDriver = FrameDriverNeeded();
    if (frameDriver) {
        // This call lies 26 bytes before the first-person store patched above (0x4DF - 0x4C5 =
        // 0x1A). With only another fix's setting on, the hook is placed while that store is still
        // the game's own, so the handler has to cope with both cases. CallHook hands nothing back
        // to be tested, so a hook does not decide the block's result.
        CallHook(LOG_CALLER, 153799, 0x4C5, &Fix::SetScalePlayerFunc1stP, Fix::OriginalFuncSetScalePlayerFunc1stP,
                 "patched SetScalePlayerFunc at address [");
    }
    // The third-person hook stands the same 26 bytes before its store (0x6C1 - 0x6A7 = 0x1A) and
    // belongs to the scale fix only; the frame driver does not need it.
    if (bFixSetScalePlayer) {
        CallHook(LOG_CALLER, 153799, 0x6A7, &Fix::SetScalePlayerFunc3rdP, Fix::OriginalFuncSetScalePlayerFunc3rdP,
                 "patched SetScalePlayerFunc at address [");
        CallHook(LOG_CALLER, 108846, 0xA8, &Fix::GetScaleConsoleFunc, Fix::OriginalFuncGetScaleConsoleFunc,
                 "patched GetScaleFunc at address [");
        // The script functions come last and can still fail. By then the two cleared stores and
        // the three call hooks are in place and stay there when the block returns false.
        if (!Native(LOG_CALLER, 172037, 0x2451, &Fix::GetScalePapyrusFunc, Fix::OriginalFuncGetScalePapyrusFunc,
                    {"signature mismatch at GetScale 01", "GetScalePapyrus_bytes error", "GetScalePapyrus_bytes done",
                     "patched GetScaleFunc at address ["}) ||
            !Native(LOG_CALLER, 172037, 0x477E, &Fix::SetScalePapyrusFunc, Fix::OriginalFuncSetScalePapyrusFunc,
                    {"signature mismatch at SetScale 03", "SetScalePapyrus_bytes error", "SetScalePapyrus_bytes done",
                     "patched SetScalePapyrusFunc at address ["})) {
            return false;
        }
    }
    // Reached only when every setting in FrameDriverNeeded is off. bFixSetScalePlayer is one of
    // them, so this line also means that the block has changed nothing.
    if (!frameDriver) {
        LOG_WARN("skipped patching SetScalePlayer");
    }
    return true;
}

// Either of the two settings brings in the first four hooks; the expression overrides further down
// need bFixPhotoModeFacialExpression itself.
bool InstallPhotoModeActors() {
    using Fix = PhotoModeCode::PhotoModeFuncsStruct;
    if (!bFixPhotoModeFacialExpression && !bPhotoModeActorsAllowNonCompanions) {
        LOG_INFO("skipped patching CanBePhotoModeActor for PhotoModeActorsAllowNonCompanions.");
        return true;
    }
    constexpr const char* kCanBe = "patched CanBePhotoModeActor at address [";
    // Three call sites lead to one handler and share one slot for the game's function. That holds
    // only as long as the three sites call the same function, so a site with another target would
    // need a slot of its own.
    CallHook(LOG_CALLER, 1721639, 0xB7, &Fix::CanBePhotoModeActor, Fix::OriginalFuncCanBePhotoModeActor, kCanBe);
    CallHook(LOG_CALLER, 1721640, 0x13, &Fix::CanBePhotoModeActor, Fix::OriginalFuncCanBePhotoModeActor, kCanBe);
    CallHook(LOG_CALLER, 1536857, 0xB2, &Fix::CanBePhotoModeActor, Fix::OriginalFuncCanBePhotoModeActor, kCanBe);
    // A call through a pointer in memory takes six bytes on x64, one more than a direct near call,
    // hence the separate helper. Using the five-byte one on such a site would leave its last byte
    // behind as the start of the next instruction.
    SixByteCallHook(LOG_CALLER, 152677, 0x1C1C, &Fix::SheatheWeaponCallFunc, Fix::OriginalFuncSheatheWeaponCallFunc,
                    "patched SheatheWeaponCall at address [");
    // With only bPhotoModeActorsAllowNonCompanions on, the block ends here with the four hooks
    // above in place. The warning is about the expression overrides alone.
    if (!bFixPhotoModeFacialExpression) {
        LOG_WARN("skipped patching PhotoModeFacialExpression functions");
        return true;
    }
    constexpr const char* kOverride = "patched ApplyPhotoModeActorExpressionOverride at address [";
    // These three calls are in the same function as the third CanBePhotoModeActor hook. That one
    // covers 0xB2 to 0xB6, so it ends before the last offset here, 0xBE. An offset added to the
    // list must keep clear of the others in the same way.
    for (const std::uint32_t offset : {0x1B, 0x3D, 0xBE}) {
        CallHook(LOG_CALLER, 1536857, offset, &Fix::ApplyPhotoModeActorExpressionOverride,
                 Fix::OriginalFuncApplyPhotoModeActorExpressionOverride, kOverride);
    }
    return true;
}

bool InstallSpacesuitVisibility() {
    using Fix = SpacesuitCode::ShowHideSpacesuitFuncStruct;
    // Three separate fixes rely on the same pair of hooks, so any one of them installs both. Both
    // are skipped only when all three settings are off, which is why two warnings are written
    // together.
    if (!bFixPlayerFacialExpression && !bFixFlashlightUnEquip && !bFixNPCHeadtrackingAndMakeup) {
        LOG_WARN("skipped patching HideSpacesuit func");
        LOG_WARN("skipped patching ShouldHideSpacesuit func");
        return true;
    }
    CallHook(LOG_CALLER, 151076, 0x156, &Fix::ShouldHidePlayerSpacesuitFunc,
             Fix::OriginalFuncShouldHidePlayerSpacesuitFunc, "patched ShouldHideSpacesuit func at address [");
    CallHook(LOG_CALLER, 153804, 0x83, &Fix::HideSpacesuitFunc, Fix::OriginalFuncHideSpacesuitFunc,
             "patched HideSpacesuit func at address [");
    return true;
}

bool InstallMenuActorSpacesuit() {
    using Fix = MenuActorSpacesuitFix::InventoryMenuActorFuncStruct;
    // When the setting is off this block writes no log line, unlike most of its neighbours. The
    // setting is also in FrameDriverNeeded, so turning it on brings in the frame driver's hook as
    // well as this one.
    if (bFixMenuActorSpacesuit) {
        CallHook(LOG_CALLER, 138791, 0x169, &Fix::InventoryMenuActorFunc, Fix::OriginalFunc,
                 "patched InventoryMenuActorFunc func at address [");
    }
    return true;
}

bool InstallFastTravelRestrictions() {
    using Fix = DisableFastTravelRestrictions::ShipFastTravelFuncStruct;
    if (!bDisableFastTravelRestrictions) {
        LOG_INFO("skipped patching FastTravel functions for DisableFastTravel.");
        return true;
    }
    // The compared bytes are whole instructions, and each is replaced by one of the same length.
    // Here 40 8A C7 copies a register into al, and its replacement B0 01 90 loads 1 into al and
    // pads with a no-op: three bytes for three.
    const Bytes permission01 = {0x40, 0x8A, 0xC7};
    const Bytes permission02 = {0x41, 0x0F, 0xB6, 0xC5};
    const Bytes encumbrance = {0x48, 0x8B, 0xCF};
    // A mismatch at any of the three sites leaves all of the game's code as it
    // was: every site is compared before the first one is written.
    if (!Check(LOG_CALLER, Site(146831, 0x1A0), permission01, "signature mismatch at CanFastTravel 01") ||
        !Check(LOG_CALLER, Site(153381, 0x95D), permission02, "signature mismatch at CanFastTravel 02") ||
        !Check(LOG_CALLER, Site(153443, 0x79), encumbrance, "signature mismatch at NoFastTravelEncumberanceTest")) {
        return false;
    }
    // WriteOnly is given no expected bytes, so it relies on the comparisons above and must not be
    // moved ahead of them. A write can still fail after all three have passed: if the second one
    // does, the first stays written.
    if (!WriteOnly(LOG_CALLER, 146831, 0x1A0, {0xB0, 0x01, 0x90}, "CanFastTravel_01_newBytes error",
                   "CanFastTravel_01_newBytes done") ||
        !WriteOnly(LOG_CALLER, 153381, 0x95D, {0x41, 0xB5, 0x01, 0x90}, "CanFastTravel_02_newBytes error",
                   "CanFastTravel_02_newBytes done")) {
        return false;
    }
    // Logged only after both writes have succeeded, so these two lines never appear for a pair
    // that was left half done.
    LogPatched(LOG_CALLER, "patched CanFastTravel at address [", Site(146831, 0x1A0));
    LogPatched(LOG_CALLER, "patched CanFastTravel at address [", Site(153381, 0x95D));
    // Two places in the game start the same ship travel call, so both get the one handler and
    // share its slot for the game's function.
    CallHook(LOG_CALLER, 142780, 0x1B, &Fix::ShipFastTravelFunc, Fix::OriginalFunc,
             "patched ShipFastTravelFunc at address [");
    CallHook(LOG_CALLER, 142956, 0x84, &Fix::ShipFastTravelFunc, Fix::OriginalFunc,
             "patched ShipFastTravelFunc at address [");
    // Eight bytes are cleared, the three compared above and the five that follow them. This is the
    // last step, so a failure here returns false with both permission patches and both ship hooks
    // already in place.
    return WriteOnly(LOG_CALLER, 153443, 0x79, {0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90},
                     "NoFastTravelEncumberanceTest_newBytes error", "NoFastTravelEncumberanceTest_newBytes done");
}

bool InstallBackgroundConsoleOutput() {
    using Fix = DisableBackgroundConsoleCallLogging::ConsoleLogPrintFuncStruct;
    if (!bDisableBackgroundConsoleCallLogging) {
        LOG_INFO("skipped patching ConsolePrint func for DisableBackgroundConsoleCallLogging.");
        return true;
    }
    // Only this one call site is redirected. Calls to the same game function from other places do
    // not pass through the handler.
    CallHook(LOG_CALLER, 166327, 0xBC9, &Fix::ConsoleLogPrintFunc, Fix::OriginalFunc,
             "patched ConsolePrint func at address [");
    return true;
}

// The companions' weapon-state fix writes this site itself while the game runs.
bool InstallCompanionWeaponStateCheck() {
    // The block changes nothing; it only tests at load whether the two bytes are still the game's
    // own. That test makes sense only at this point, because once the fix has begun to write
    // there, a difference would no longer mean an unknown game build. With the setting off,
    // neither a comparison nor a log line is made.
    if (!bCompanionDrawSheatheWeaponAfterPlayerDelay) {
        return true;
    }
    return Check(LOG_CALLER, Site(152677, 0x1AD2), {0x76, 0x24}, "signature mismatch at SetCompanionWeaponState 01");
}

bool InstallStalledQuestInitialization() {
    using Fix = InfiniteQuestInitializationFix::DumpPapyrusStacksNativeFuncStruct;
    // This setting needs two hooks from two blocks: the one here, and the frame driver's hook that
    // InstallPlayerScaleAndFrameDriver places because the setting is listed in FrameDriverNeeded.
    if (bTestFixInfiniteQuestInitialization) {
        CallHook(LOG_CALLER, 196953, 0x156, &Fix::DumpPapyrusStacksNativeFunc, Fix::OriginalFunc,
                 "patched DumpPapyrusStacksNative at address [");
    }
    return true;
}

bool InstallCompanionSpacesuitVisibility() {
    // Two companion fixes share this one replacement, so the slot is taken over when either is on,
    // and the game's function stays only when both are off.
    if (!bFixCompanionFacialExpression && !bFixCompanionSpacesuitAutoEquip) {
        LOG_WARN("skipped patching GetDesiredSpacesuitVisibility.");
        return true;
    }
    // The installation happens while the first argument is evaluated. The number 308 is used only
    // in the error text, so changing it here does not change which slot is written; the installer
    // and this number have to be kept in step by hand.
    if (!VTableInstalled(CompanionFacialExpressionFix::InstallGetDesiredSpacesuitVisibilityVFunc(), 308,
                         "GetDesiredSpacesuitVisibility")) {
        return false;
    }
    LOG_INFO("patched GetDesiredSpacesuitVisibility.");
    return true;
}

bool InstallLocationLevels() {
    using Fix = RecalculateLocationLevelAlways::TargetFuncStruct;
    if (!bRecalculateLocationLevelAlways) {
        LOG_WARN("skipped patching CalculateLocationLevelNative for RecalculateLocationLevelAlways.");
        return true;
    }
    // Neither hook is given a log text of its own; the single line after them stands for both. The
    // two sites are in different game functions but share one handler and one slot.
    CallHook(LOG_CALLER, 84771, 0x1C2, &Fix::CalculateLocationLevelNative, Fix::OriginalFunc);
    CallHook(LOG_CALLER, 84808, 0x21D, &Fix::CalculateLocationLevelNative, Fix::OriginalFunc);
    LOG_INFO("patched CalculateLocationLevelNative for RecalculateLocationLevelAlways.");
    return true;
}

bool InstallGreetingEyeContact() {
    using Fix = EyeContactNPCHello::SayHelloFuncStruct;
    if (!bEyeContactNPCHello) {
        LOG_WARN("skipped patching SayHello for EyeContactNPCHello.");
        return true;
    }
    // Both calls are in the same game function, 0x60 bytes apart. Hooking only one would let
    // greetings that take the other path go past the handler.
    CallHook(LOG_CALLER, 106675, 0xA3, &Fix::SayHelloFunc, Fix::OriginalFunc);
    CallHook(LOG_CALLER, 106675, 0x103, &Fix::SayHelloFunc, Fix::OriginalFunc);
    LOG_INFO("patched SayHello for EyeContactNPCHello.");
    return true;
}

bool InstallFurnitureInZeroGravity() {
    if (!bCanUseAnyFurnitureInZeroG) {
        return true;
    }
    // The same exchange as at the first fast travel site: a register copy into al becomes a load
    // of 1, with a no-op to keep the length at three. No text for success is passed, and the block
    // is also silent when the setting is off.
    return Patch(LOG_CALLER, 102975, 0x78, {0x40, 0x8A, 0xC7}, {0xB0, 0x01, 0x90},
                 "signature mismatch at CanUseAnyFurnitureInZeroG", "write bytes error at CanUseAnyFurnitureInZeroG");
}

bool InstallShipDecoration() {
    using Fix = KeepVanillaSpaceshipDecoration::KeepVanillaSpaceshipDecorationFuncStruct;
    if (!bKeepVanillaSpaceshipDecoration) {
        LOG_WARN("skipped patching SpaceshipEditorExitItemMoverHandler for KeepVanillaSpaceshipDecoration.");
        return true;
    }
    // The fix switches the game's cargo transfer off and on here while the game runs;
    // the item test is redirected only where those are the game's own bytes.
    if (!Check(LOG_CALLER, GetSpaceshipEditorExitItemMoverHandlerAddress(), {0xB0, 0x01},
               "signature mismatch at SpaceshipEditorExitItemMoverHandler")) {
        return false;
    }
    CallHook(LOG_CALLER, 1721326, 0x30B, &Fix::CanItemBePlacedInContainer, Fix::OriginalFunc);
    // Set only on this path, after the bytes have matched and the hook is in. When the setting is
    // off or the bytes differ, the function has already returned and the flag keeps its earlier
    // value.
    KeepVanillaSpaceshipDecoration::bSpaceshipEditorItemMoverChecked = true;
    // Gives the time stamp a first reading, so that a span measured from it starts at installation
    // and not at whatever the variable held before. A steady clock does not jump when the system
    // time is changed.
    KeepVanillaSpaceshipDecoration::ShipInteriorCheckTime = WinServices::SteadyNow();
    LOG_INFO("patched SpaceshipEditorExitItemMoverHandler for KeepVanillaSpaceshipDecoration.");
    return true;
}

// Returns nothing on purpose: a failure in here is logged but does not reach the pass, so it
// cannot keep the blocks that follow from being installed.
void InstallHandscannerMenuStutterFix() {
    using Fix = EngineLoadOptimizationsFeature::HandscannerMenuStutterFix::TargetFuncStruct;
    if (!bEngineLoadOptimizerHandscannerMenuStutterFix) {
        LOG_WARN("skipped patching HandscannerMenuStutterFix funcs for EngineLoadOptimizationsFeature.");
        return;
    }
    // Without its NOP the two hooks would highlight twice; the optimisation is
    // left out then, and the rest of the plugin loads.
    const std::uintptr_t nopSite = Site(138064, 0x29);
    // The clearing write has to come before the hooks. If it fails, the function returns with
    // neither hook placed, and the scanner menu runs on the game's own code.
    if (!WriteBytes(kFiveNops, nopSite)) {
        LOG_ERROR("write bytes error at: {}", GetAddressAsHex(nopSite, false));
        return;
    }
    CallHook(LOG_CALLER, 138074, 0x15, &Fix::FuncHighlightsAndAllowsScanningObject,
             Fix::OriginalFuncFuncHighlightsAndAllowsScanningObject);
    CallHook(LOG_CALLER, 137854, 0x3F2, &Fix::StartMonocleMenuObjectHighlight,
             Fix::OriginalFuncStartMonocleMenuObjectHighlight);
    LOG_INFO("patched HandscannerMenuStutterFix funcs for EngineLoadOptimizationsFeature.");
}

// The settings are nested. bEngineLoadOptimizer gates the whole block, including the scanner menu
// part, and the other settings have an effect only while it is on. With it off, the block returns
// without a log line.
bool InstallEngineLoadOptimizations() {
    using Fix = EngineLoadOptimizationsFeature::TargetFuncStruct;
    if (!bEngineLoadOptimizer) {
        return true;
    }
    if (bEngineLoadOptimizerActorBackgroundProcessPatches) {
        // Two handlers for two call sites, but one slot for the game's function, so both sites
        // must lead to the same one.
        CallHook(LOG_CALLER, 154167, 0x116, &Fix::ActorHighProcessNearPlayerFunc1, Fix::OriginalFuncNearPlayer);
        CallHook(LOG_CALLER, 128489, 0x120, &Fix::ActorHighProcessNearPlayerFunc2, Fix::OriginalFuncNearPlayer);
        // Depends on the background process setting around it as well as on its own. With the
        // outer setting off, this hook is not placed even when bEngineLoadOptimizerAIUpdatePatch
        // is on.
        if (bEngineLoadOptimizerAIUpdatePatch) {
            SixByteCallHook(LOG_CALLER, 151140, 0x3B3, &Fix::IsDead, Fix::OriginalFuncIsDead, {});
        }
        // Compatibility mode leaves out just this one hook. The two near-player hooks above, and
        // the IsDead hook if chosen, are already in place in either mode.
        if (!bEngineLoadOptimizerActorBackgroundProcessPatchesCompatibilityMode) {
            CallHook(LOG_CALLER, 152566, 0x41, &Fix::ActorHighProcessUpdateFunc,
                     Fix::OriginalFuncActorHighProcessUpdateFunc);
            LOG_INFO("patched ActorHighProcessFuncs for EngineLoadOptimizationsFeature.");
        } else {
            LOG_INFO("patched ActorHighProcessFuncs (Compatibility Mode) for EngineLoadOptimizationsFeature.");
        }
    } else {
        LOG_WARN("skipped patching ActorHighProcessFuncs for EngineLoadOptimizationsFeature.");
    }
    // Stands outside the branch above because it has a setting of its own: it is tried whether or
    // not the background process hooks were wanted.
    InstallHandscannerMenuStutterFix();
    return true;
}

bool InstallAnyWeaponInHandscanner() {
    if (!bUseAnyWeaponInHandscanner) {
        LOG_WARN("skipped patching MonocleMenuFunc for UseAnyWeaponInHandscanner.");
        return true;
    }
    // The six writes are chained, so the first failure skips the rest. If 03 fails, 01 and 02 stay
    // written, 04 to 06 are not tried, and the block returns false. None of the sites is compared
    // with expected bytes first, so a wrong offset would not be noticed here. The number in each
    // text tells which write failed.
    const bool written =
        WriteOnly(LOG_CALLER, 139661, 0xF2, kFiveNops, "write bytes error at UseAnyWeaponInHandscanner 01") &&
        WriteOnly(LOG_CALLER, 139661, 0xC2, kFiveNops, "write bytes error at UseAnyWeaponInHandscanner 02") &&
        WriteOnly(LOG_CALLER, 139661, 0x15E, kFiveNops, "write bytes error at UseAnyWeaponInHandscanner 03") &&
        WriteOnly(LOG_CALLER, 139661, 0x87, {0x03}, "write bytes error at UseAnyWeaponInHandscanner 04") &&
        WriteOnly(LOG_CALLER, 139624, 0x65, kFiveNops, "write bytes error at UseAnyWeaponInHandscanner 05") &&
        WriteOnly(LOG_CALLER, 153785, 0x53, kFiveNops, "write bytes error at UseAnyWeaponInHandscanner 06");
    if (written) {
        LOG_INFO("patched MonocleMenuFunc for UseAnyWeaponInHandscanner.");
    }
    return written;
}

bool InstallForcedWeaponStateChange() {
    // The second setting extends the first and does nothing on its own. With the handscanner
    // weapon setting off, the warning appears even if the extension is switched on.
    if (!bUseAnyWeaponInHandscanner || !bUseAnyWeaponInHandscannerDisableForcedWeaponStateChange) {
        LOG_WARN("skipped patching MonocleMenu ChangeWeaponState for DisableForcedWeaponStateChangeInHandscanner.");
        return true;
    }
    // Both writes must succeed for the summary line. If only the second fails, the log has its
    // error text, the first site stays cleared, and the pass ends.
    const bool written = WriteOnly(LOG_CALLER, 153811, 0x32, kFiveNops,
                                   "write bytes error at DisableForcedWeaponStateChangeInHandscanner 01") &&
                         WriteOnly(LOG_CALLER, 153811, 0x5F, kFiveNops,
                                   "write bytes error at DisableForcedWeaponStateChangeInHandscanner 02");
    if (written) {
        LOG_INFO("patched MonocleMenu ChangeWeaponState for DisableForcedWeaponStateChangeInHandscanner.");
    }
    return written;
}

bool InstallScriptArraySize() {
    if (!bPapyrusArrayNoLimit) {
        LOG_WARN("skipped patching Papyrus array for PapyrusArrayNoLimit.");
        return true;
    }
    // cmp edx, 128; jbe becomes cmp edx, 0; jae, which is always taken.
    return Patch(LOG_CALLER, 197894, 0x217, {0x81, 0xFA, 0x80, 0x00, 0x00, 0x00, 0x76, 0x2E},
                 {0x81, 0xFA, 0x00, 0x00, 0x00, 0x00, 0x73, 0x2E}, "signature mismatch at PapyrusArrayNoLimit",
                 "write bytes error at PapyrusArrayNoLimit", "patched Papyrus array for PapyrusArrayNoLimit.");
}

bool InstallMenuSounds() {
    using Fix = SilentMenusFeature::TargetFuncStruct;
    // Both scanner sound settings must be on for this feature to count. With only one of them on
    // and the silent menus off, no hook is placed.
    const bool selective = bSelectiveHandscannerMenuSounds && bSelectiveHandscannerMenuSoundsClose;
    // Built before the test because both the skipped and the patched line use it. With silent
    // menus on and the selective sounds incomplete, the brackets read [1] and [0], so the log
    // shows which feature asked for the hook.
    const std::string features =
        fmt::format("IsEmptyBSFixedString (PlayMenuSound_In) for Silent Menus feature [{}] and Selective Handscanner "
                    "Menu Sounds feature [{}]",
                    bSilentMenusFeature ? 1 : 0, selective ? 1 : 0);
    if (!bSilentMenusFeature && !selective) {
        LOG_WARN("skipped patching {}", features);
        return true;
    }
    CallHook(LOG_CALLER, 167343, 0x32, &Fix::IsEmptyBSFixedString, Fix::OriginalFunc);
    LOG_INFO("patched {}", features);
    return true;
}

bool InstallDataMenuDate() {
    if (!bDataMenuShowGameDateAndPlanetTimescale) {
        LOG_WARN("skipped patching FillLocalEnvironmentDataFunc for DataMenuShowGameDateAndPlanetTimescale.");
        return true;
    }
    // The five bytes are cleared without a comparison, and no handler is put in their place at
    // this site. The last text is logged on success, so a separate log line is not needed.
    return WriteOnly(LOG_CALLER, 134211, 0x2D6, kFiveNops, "write bytes error at FillLocalEnvironmentDataFunc",
                     "patched FillLocalEnvironmentDataFunc for DataMenuShowGameDateAndPlanetTimescale.");
}

bool InstallTranslucentMessageBoxes() {
    using Fix = AcrylicMessageBoxMenu::TargetFuncStruct;
    if (!bAcrylicMessageBoxMenu) {
        LOG_WARN("skipped patching SetMessageBoxMenuFlags for AcrylicMessageBoxMenu.");
        return true;
    }
    CallHook(LOG_CALLER, 167046, 0xC2, &Fix::SetMessageBoxMenuFlags, Fix::OriginalFunc,
             "patched SetMessageBoxMenuFlags for AcrylicMessageBoxMenu.");
    return true;
}

bool InstallSaveModMark() {
    if (!bDisableSaveModMark) {
        LOG_WARN("skipped patching AreCreationsInstalled for DisableSaveModMark.");
        return true;
    }
    // Two bytes for two: a copy of bl into al becomes a load of 0 into al, the register that
    // carries a bool result on x64. The caller then sees false, whatever the game had worked out.
    return Patch(LOG_CALLER, 85097, 0x83, {0x8A, 0xC3}, {0xB0, 0x00}, "read bytes error at DisableSaveModMark",
                 "write bytes error at DisableSaveModMark", "patched AreCreationsInstalled for DisableSaveModMark.");
}

bool InstallMissingModsWarning() {
    using Fix = RestoreModsUninstalledWarning::TargetFuncStruct;
    if (!bRestoreModsUninstalledWarning) {
        LOG_WARN("skipped patching BGSSaveLoadManagerHandleSaveSelected for RestoreModsUninstalledWarning.");
        LOG_WARN("skipped patching save load callback funcs for RestoreModsUninstalledWarning.");
        return true;
    }
    // The hooks in this block cover several stages of loading a save and belong together, so one
    // setting switches them all. None of them gives a result to test, which is why the block
    // cannot fail once it has started.
    CallHook(LOG_CALLER, 167308, 0xEB, &Fix::BGSSaveLoadManagerHandleSaveSelectedCheckSaveGame,
             Fix::OriginalFuncBGSSaveLoadManagerHandleSaveSelectedCheckSaveGame,
             "patched BGSSaveLoadManagerHandleSaveSelectedCheckSaveGame for RestoreModsUninstalledWarning.");
    CallHook(LOG_CALLER, 167308, 0xBF, &Fix::BGSSaveLoadManagerPreCheckSaveSelected,
             Fix::OriginalFuncBGSSaveLoadManagerPreCheckSaveSelected,
             "patched BGSSaveLoadManagerPreCheckSaveSelected for RestoreModsUninstalledWarning.");
    // These two sites share one handler and slot, while the third call in the same function, at
    // 0x154, gets the handler for the mod callback. None of the four hooks from here on has a log
    // text; the line at the end covers them.
    CallHook(LOG_CALLER, 1869664, 0x12D, &Fix::InitiateVanillaSaveLoadCallback,
             Fix::OriginalFuncInitiateVanillaSaveLoadCallback);
    CallHook(LOG_CALLER, 1869664, 0x10B, &Fix::InitiateVanillaSaveLoadCallback,
             Fix::OriginalFuncInitiateVanillaSaveLoadCallback);
    CallHook(LOG_CALLER, 1869664, 0x154, &Fix::InitiateModSaveLoadCallback,
             Fix::OriginalFuncInitiateModSaveLoadCallback);
    CallHook(LOG_CALLER, 147924, 0xA9, &Fix::FillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText,
             Fix::OriginalFuncFillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText);
    LOG_INFO("patched save load callback funcs for RestoreModsUninstalledWarning.");
    return true;
}

bool InstallShipLootCargoLimit() {
    if (!bNoSpaceshipLootCargoLimit) {
        LOG_WARN("skipped patching GetShipMaxCargoWeight for NoSpaceshipLootCargoLimit.");
        return true;
    }
    // Clears five bytes and puts no other limit in their place. There is no comparison, so success
    // means only that the write went through.
    return WriteOnly(LOG_CALLER, 173895, 0x26, kFiveNops, "write bytes error at NoSpaceshipLootCargoLimit",
                     "patched GetShipMaxCargoWeight for NoSpaceshipLootCargoLimit.");
}

bool InstallGravJumpLimit() {
    if (!bNoGravJumpLimit) {
        LOG_WARN("skipped patching CalcPlotRouteResultFuncs for NoGravJumpLimit.");
        return true;
    }
    // Each patch turns one byte into zero, from 1, 3 and 2 in that order; the other bytes in each
    // group are written back unchanged and serve to recognise the site. The chain stops at the
    // first failure, so a mismatch at 02 leaves 01 patched and 03 untouched.
    return Patch(
               LOG_CALLER, 173763, 0x9F6, {0x41, 0xBE, 0x01}, {0x41, 0xBE, 0x00},
               "read bytes error at CalcPlotRouteResultFunc 01: ", "write bytes error at CalcPlotRouteResultFunc 01: ",
               "patched CalcPlotRouteResultFunc 01 for NoGravJumpLimit.") &&
           Patch(LOG_CALLER, 173763, 0x751, {0x41, 0xBE, 0x03}, {0x41, 0xBE, 0x00},
                 "read bytes error at NoGravJumpLimit 02: ", "write bytes error at CalcPlotRouteResultFunc 02: ",
                 "patched CalcPlotRouteResultFunc 02 for NoGravJumpLimit.") &&
           Patch(LOG_CALLER, 173763, 0x6E6, {0xB8, 0x02, 0x00}, {0xB8, 0x00, 0x00},
                 "read bytes error at NoGravJumpLimit 03: ", "write bytes error at CalcPlotRouteResultFunc 03: ",
                 "patched CalcPlotRouteResultFunc 03 for NoGravJumpLimit.");
}

bool InstallSceneFacialExpressions() {
    using Fix = FixDialogueFacialExpression::TargetFuncStruct;
    if (!bFixDialogueFacialExpression) {
        LOG_WARN("skipped patching TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc for "
                 "CompanionFacialExpressionFix::SceneFix.");
        return true;
    }
    // The log texts name this feature as a part of the companion expression fix, but it has its
    // own setting and is installed independently of InstallCompanionSpacesuitVisibility.
    CallHook(LOG_CALLER, 151259, 0x78, &Fix::TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc,
             Fix::OriginalFunc,
             "patched TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc for "
             "CompanionFacialExpressionFix::SceneFix.");
    return true;
}

bool InstallCrewDialogueCoolDown() {
    using Fix = SpaceshipCombatCrewDialogueCoolDownFix::TargetFuncStruct;
    if (!bFixSpaceshipCombatCrewDialogueCoolDown) {
        LOG_WARN("skipped patching SayDialogue for SpaceshipCombatCrewDialogueCoolDownFix.");
        return true;
    }
    // The hook is placed before the patch below is compared. If the bytes at 0xF2 do not match,
    // the block returns false with this hook already in the game's code.
    CallHook(LOG_CALLER, 146839, 0x11D, &Fix::SayDialogue, Fix::OriginalFunc,
             "patched SayDialogue for SpaceshipCombatCrewDialogueCoolDownFix.");
    // The three bytes are a call through register r8, and three no-ops remove it. The site ends at
    // 0xF4, well before the hooked call at 0x11D in the same function.
    return Patch(LOG_CALLER, 146839, 0xF2, {0x41, 0xFF, 0xD0}, {0x90, 0x90, 0x90},
                 "read bytes error at SpaceshipCombatCrewDialogueCoolDownFix::SayDialogue: ",
                 "write bytes error at SpaceshipCombatCrewDialogueCoolDownFix::SayDialogue: ",
                 "patched SayDialogue 02 for SpaceshipCombatCrewDialogueCoolDownFix.");
}

// Has no result because it consists of call hooks only. Each menu gets a pair, one hook for the
// target lookup and one for the message text, and each of the four has its own skip line when the
// setting is off.
void InstallDistantLocationNotice() {
    using Fix = LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea::
        LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation::TargetFuncStruct;
    if (!bLoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation) {
        LOG_WARN("skipped patching CreateMessageBoxTextMonocleMenu for "
                 "LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation");
        LOG_WARN("skipped patching LookupFastTravelTargetRefMonocleMenu for "
                 "LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation");
        LOG_WARN("skipped patching CreateMessageBoxTextSurfaceMapMenu for "
                 "LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation");
        LOG_WARN("skipped patching LookupFastTravelTargetRefSurfaceMapMenu for "
                 "LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation");
        return;
    }
    CallHook(LOG_CALLER, 139552, 0x281, &Fix::CreateMessageBoxTextMonocleMenu,
             Fix::OriginalFuncCreateMessageBoxTextMonocleMenu,
             "patched CreateMessageBoxTextMonocleMenu for "
             "LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation at: ");
    CallHook(LOG_CALLER, 139552, 0x58, &Fix::LookupFastTravelTargetRefMonocleMenu,
             Fix::OriginalFuncLookupFastTravelTargetRefMonocleMenu,
             "patched LookupFastTravelTargetRefMonocleMenu for "
             "LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation: ");
    CallHook(LOG_CALLER, 143343, 0x110, &Fix::CreateMessageBoxTextSurfaceMapMenu,
             Fix::OriginalFuncCreateMessageBoxTextSurfaceMapMenu,
             "patched CreateMessageBoxTextSurfaceMapMenu for "
             "LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation: ");
    CallHook(LOG_CALLER, 143343, 0xA9, &Fix::LookupFastTravelTargetRefSurfaceMapMenu,
             Fix::OriginalFuncLookupFastTravelTargetRefSurfaceMapMenu,
             "patched LookupFastTravelTargetRefSurfaceMapMenu for "
             "LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation: ");
}

void InstallSeamlessFastTravel() {
    using Fix = LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea::TargetFuncStruct;
    const bool handscanner = bLoadingScreenOptionsSeamlessFastTravelFromHandscannerMenuInLoadedArea;
    const bool surfaceMap = bLoadingScreenOptionsSeamlessFastTravelFromSurfaceMapMenuInLoadedArea;
    // With both menus off the function leaves without a log line, and the distant location hooks
    // are not considered either, whatever their own setting says.
    if (!handscanner && !surfaceMap) {
        return;
    }
    // The two menus are switched separately, each with its own handler, but both handlers use the
    // same slot for the game's function. The two sites therefore have to call the same one.
    if (handscanner) {
        CallHook(LOG_CALLER, 139571, 0x1C, &Fix::FastTravelFuncMonocleMenu, Fix::OriginalFunc,
                 "patched FastTravelFunc for LoadingScreenOptionsSeamlessHandscannerFastTravelInLoadedArea at: ");
    } else {
        LOG_WARN("skipped patching FastTravelFunc for LoadingScreenOptionsSeamlessHandscannerFastTravelInLoadedArea");
    }
    if (surfaceMap) {
        CallHook(LOG_CALLER, 143146, 0xAB, &Fix::FastTravelFuncSurfaceMapMenu, Fix::OriginalFunc,
                 "patched FastTravelFunc for LoadingScreenOptionsSeamlessSurfaceMapFastTravelInLoadedArea at: ");
    } else {
        LOG_WARN("skipped patching FastTravelFunc for LoadingScreenOptionsSeamlessSurfaceMapFastTravelInLoadedArea");
    }
    // Reached when at least one menu is on. The notice function does not look at which one, so
    // with only the surface map enabled its hooks for the handscanner menu are installed too.
    InstallDistantLocationNotice();
}

bool InstallLoadingScreens() {
    using Fix = LoadingScreenOptions::TargetFuncStruct;
    // The main switch for all that follows, including seamless travel and the instant fade back.
    // With it off, those further settings have no effect in this block, and only the four fade
    // hooks are reported as skipped.
    if (!bLoadingScreenOptions) {
        LOG_WARN("skipped patching GameFadeOutFadeInNative 01 for LoadingScreenOptions");
        LOG_WARN("skipped patching GameFadeOutFadeInNative 02 for LoadingScreenOptions");
        LOG_WARN("skipped patching InvokeCallInitFade for LoadingScreenOptions");
        LOG_WARN("skipped patching InvokeCallUpdateFade for LoadingScreenOptions");
        return true;
    }
    // Two game functions start the same fade, so both calls go to one handler with one slot. The
    // numbers 01 and 02 in the texts tell the sites apart in the log.
    CallHook(LOG_CALLER, 84811, 0x180, &Fix::GameFadeOutFadeInNative, Fix::OriginalFuncGameFadeOutFadeInNative,
             "patched GameFadeOutFadeInNative 01 for LoadingScreenOptions at: ");
    CallHook(LOG_CALLER, 84731, 0x24A, &Fix::GameFadeOutFadeInNative, Fix::OriginalFuncGameFadeOutFadeInNative,
             "patched GameFadeOutFadeInNative 02 for LoadingScreenOptions at: ");
    CallHook(LOG_CALLER, 166621, 0x150, &Fix::InvokeCallInitFade, Fix::OriginalFuncInvokeCallInitFade,
             "patched InvokeCallInitFade for LoadingScreenOptions at: ");
    CallHook(LOG_CALLER, 166633, 0x5E, &Fix::InvokeCallUpdateFade, Fix::OriginalFuncInvokeCallUpdateFade,
             "patched InvokeCallUpdateFade for LoadingScreenOptions at: ");
    InstallSeamlessFastTravel();
    // By this point the fade hooks are in place, so skipping here still counts as success. Only
    // the two writes below can make this block fail, and then the hooks above stay.
    if (!bLoadingScreenOptionsInstantFadeBackAfterDataMenuClose) {
        LOG_WARN("skipped patching FaderMenu funcs for LoadingScreenOptionsInstantFadeBackAfterDataMenuClose");
        return true;
    }
    return WriteOnly(LOG_CALLER, 141379, 0xA5, kFiveNops,
                     "write bytes error at LoadingScreenOptionsInstantFadeBackAfterDataMenuClose 01: ",
                     "patched FaderMenu func 01 for LoadingScreenOptionsInstantFadeBackAfterDataMenuClose") &&
           WriteOnly(LOG_CALLER, 141379, 0xB8, kFiveNops,
                     "write bytes error at LoadingScreenOptionsInstantFadeBackAfterDataMenuClose 02: ",
                     "patched FaderMenu func 02 for LoadingScreenOptionsInstantFadeBackAfterDataMenuClose");
}

bool InstallGameSettingConsoleQuery() {
    using Fix = GetGameSettingConsoleFunctionBoolFix::TargetFuncStruct;
    if (!bGetGameSettingConsoleFunctionBoolFix) {
        LOG_WARN("skipped patching LogConsoleCall for GetGameSettingConsoleFunctionBoolFix");
        return true;
    }
    // A block with a single hook and nothing to compare: once the setting is on, there is no path
    // that returns false. The same goes for the eye tracking and resource scanning blocks after
    // it.
    CallHook(LOG_CALLER, 109559, 0x2A4, &Fix::LogConsoleCall, Fix::OriginalFunc,
             "patched LogConsoleCall for GetGameSettingConsoleFunctionBoolFix at: ");
    return true;
}

bool InstallPhotoModeEyeTracking() {
    using Fix = PhotoModeCode::FixPhotoModeEyeTracking::TargetFuncStruct;
    if (!bFixPhotoModeEyeTracking) {
        LOG_WARN("skipped patching EvaluateEyeTracking for Photo Mode Eye Tracking Fix");
        return true;
    }
    CallHook(LOG_CALLER, 149003, 0x2A, &Fix::EvaluateEyeTracking, Fix::OriginalFunc,
             "patched EvaluateEyeTracking for Photo Mode Eye Tracking Fix at: ");
    return true;
}

bool InstallUnscannedPlanetResources() {
    using Fix = FixHandscannerMenuUnscannedPlanetResources::TargetFuncStruct;
    if (!bFixHandscannerMenuUnscannedPlanetResources) {
        LOG_WARN("skipped patching IsScannableFunc for Handscanner Menu Unscanned Floras fix");
        return true;
    }
    CallHook(LOG_CALLER, 138106, 0xE5, &Fix::IsScannableFunc, Fix::OriginalFunc,
             "patched IsScannableFunc for Handscanner Menu Unscanned Floras fix at: ");
    return true;
}

// This block's failures end the game rather than the load.
void FailAndExit(std::string_view text, std::uintptr_t site) {
    // The same text goes to the log and to the message box, and the log line is written first so
    // that it is there when the game ends. The caller does not return after this call but runs on
    // into its next step, so it depends on the message box call with true not coming back.
    const std::string message = WithSite(text, site);
    LOG_ERROR("{}", message);
    ShowPluginMessageBox(message, true);
}

bool InstallBreakUpDeposits() {
    using Fix = BreakUpDepositsWithAnyWeapon::TargetFuncStruct;
    if (!bBreakUpDepositsWithAnyWeapon) {
        LOG_WARN("skipped patching CanBreakUpDeposit for Break Up Deposits With Any Weapon feature");
        return true;
    }
    const std::uintptr_t site = Site(156152, 0xB9C);
    // Seven bytes written over five compared: the two after them belong to the
    // jump that the new test ends in.
    if (!ReadCompareBytes({0x45, 0x33, 0xED, 0x84, 0xC0}, site)) {
        FailAndExit("signature mismatch at BreakUpDepositsWithAnyWeapon: ", site);
    }
    // The seven bytes are a two-byte compare of bl with itself, three no-ops and the two-byte
    // opcode of a near jump if not equal; the jump's distance behind them is kept. A register
    // always equals itself, so the jump is never taken, and execution reaches the code that
    // contains the hooked call at 0xBC5.
    if (!WriteBytes({0x38, 0xDB, 0x90, 0x90, 0x90, 0x0F, 0x85}, site)) {
        FailAndExit("write bytes error at BreakUpDepositsWithAnyWeapon: ", site);
    }
    CallHook(LOG_CALLER, 156152, 0xBC5, &Fix::CanBreakUpDeposit, Fix::OriginalFunc,
             "patched CanBreakUpDeposit for Break Up Deposits With Any Weapon feature at: ");
    return true;
}

bool InstallFootPlacement() {
    if (!bFixFootIK) {
        LOG_WARN("skipped patching ModifyAnimationUpdateData vFunc for FootIK fix");
        return true;
    }
    // As with the spacesuit slot, the installer itself decides which slot is written, and 210 only
    // appears in the error text. A false result ends the pass, and the success line below is then
    // not logged.
    if (!VTableInstalled(InstallFootIKFixVFunc(), 210, "ModifyAnimationUpdateData")) {
        return false;
    }
    LOG_INFO("patched ModifyAnimationUpdateData vFunc for FootIK fix");
    return true;
}

bool InstallCameraActorCollision() {
    using Fix = CameraActorCollisionFix::TargetFuncStruct;
    // This setting also brings in the frame driver through FrameDriverNeeded, so the fix consists
    // of the hook here and a periodic step that runs from the other one.
    if (!bFixCameraActorCollision) {
        LOG_WARN("skipped patching Actor Collision func for Disable Camera Actor Collision feature");
        return true;
    }
    CallHook(LOG_CALLER, 166168, 0xBB2, &Fix::ActorCollisionFunc, Fix::OriginalFunc,
             "patched Actor Collision func for Disable Camera Actor Collision feature at: ");
    return true;
}

bool InstallPlanetTemperature() {
    using Fix = ShowPlanetTemperatureInGalaxyStarMapMenu::TargetFuncStruct;
    if (!bShowPlanetTemperatureInGalaxyStarMapMenu) {
        LOG_WARN("skipped patching TargetFunc for Show Planet Temperature Value in the Galaxy Starmap Menu feature");
        LOG_WARN("skipped patching TargetFunc2 for Show Planet Temperature Value in the Galaxy Starmap Menu feature");
        return true;
    }
    // Both calls are in the same game function, 0x1A bytes apart, and each has its own handler and
    // slot because they are replaced by different functions. One setting covers the pair, so they
    // go in together.
    CallHook(LOG_CALLER, 143180, 0x198, &Fix::TargetFunc, Fix::OriginalFuncTargetFunc,
             "patched TargetFunc for Show Planet Temperature Value in the Galaxy Starmap Menu feature at: ");
    CallHook(LOG_CALLER, 143180, 0x1B2, &Fix::TargetFunc2, Fix::OriginalFuncTargetFunc2,
             "patched TargetFunc2 for Show Planet Temperature Value in the Galaxy Starmap Menu feature at: ");
    return true;
}

// The blocks in the order the game's code must be changed in.
constexpr bool (*kBlocks[])() = {
    InstallIsInDialogueWithPlayer,
    InstallUnequipAll,
    InstallPlayerScaleAndFrameDriver,
    InstallPhotoModeActors,
    InstallSpacesuitVisibility,
    InstallMenuActorSpacesuit,
    InstallFastTravelRestrictions,
    InstallBackgroundConsoleOutput,
    InstallCompanionWeaponStateCheck,
    InstallStalledQuestInitialization,
    InstallCompanionSpacesuitVisibility,
    InstallLocationLevels,
    InstallGreetingEyeContact,
    InstallFurnitureInZeroGravity,
    InstallShipDecoration,
    InstallEngineLoadOptimizations,
    InstallAnyWeaponInHandscanner,
    InstallForcedWeaponStateChange,
    InstallScriptArraySize,
    InstallMenuSounds,
    InstallDataMenuDate,
    InstallTranslucentMessageBoxes,
    InstallSaveModMark,
    InstallMissingModsWarning,
    InstallShipLootCargoLimit,
    InstallGravJumpLimit,
    InstallSceneFacialExpressions,
    InstallCrewDialogueCoolDown,
    InstallLoadingScreens,
    InstallGameSettingConsoleQuery,
    InstallPhotoModeEyeTracking,
    InstallUnscannedPlanetResources,
    InstallBreakUpDeposits,
    InstallFootPlacement,
    InstallCameraActorCollision,
    InstallPlanetTemperature,
};
// The array takes its size from its initialiser, so this catches an entry dropped or added by
// accident at compile time. It says nothing about the order. A new block needs its entry at the
// right place in the list and this number raised.
static_assert(std::size(kBlocks) == 36);

} // namespace

// Settings come first because every block decides by them, and the game variables and the
// trampoline have to be ready before the first block runs. The result is true only when all blocks
// have returned true, which includes those that were skipped.
bool HandleOnPluginLoad() {
    // Before anything else, so every fix sees the configured values from its first use on.
    ReloadSettings();
    LoadGameVariablesOrShutDown(LOG_CALLER, true);
    // Must come before the loop, since the call hooks take their jumps from this memory.
    SetUpTrampoline();
    // The blocks run in table order. If the seventh, the fast travel one, fails its comparison,
    // the six before it keep their changes and the 29 after it are not run. Nothing is rolled
    // back, so a false result does not mean that the game's code is untouched.
    for (const auto block : kBlocks) {
        if (!block()) {
            return false;
        }
    }
    return true;
}
