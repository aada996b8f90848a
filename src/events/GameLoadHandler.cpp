// A save game has been loaded: the game world is rendered again, the per-save
// state the fixes gathered in the previous game is thrown away, and the
// options that must be applied per load are applied.

#include "Helpers/Descriptions.h"
#include "Classes/GameContacts.h"
#include "Helpers/Forms.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "Main/Main.h"
#include "RE/Actor.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "events/EventHandlers.h"
#include "events/EventSinks.h"
#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "fixes/companions/CompanionFacialExpressionFix.h"
#include "fixes/companions/EyeContactNPCHello.h"
#include "fixes/companions/FixDialogueEyeContact.h"
#include "fixes/companions/FixDialogueFacialExpression.h"
#include "fixes/companions/FixPhotoModeEyeTracking.h"
#include "fixes/companions/PhotoModeCode.h"
#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"
#include "fixes/menus/FixSurfaceMapMenuMapMarkerNames.h"
#include "fixes/menus/GameplayOptionDisableXPModifiers.h"
#include "fixes/menus/LoadingScreenOptions.h"
#include "fixes/player/MenuActorSpacesuitFix.h"
#include "fixes/player/PatchAppearanceFix.h"
#include "fixes/player/PlayerSetScaleFix.h"
#include "fixes/savegame/DeepScan.h"
#include "fixes/savegame/DumpPluginFormData.h"
#include "fixes/savegame/LoadOrderData.h"
#include "fixes/world/EngineLoadOptimizationsFeature.h"
#include "fixes/world/FixHandscannerMenuUnscannedPlanetResources.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"
#include "fixes/world/SilentMenusFeature.h"
#include "settings/Settings.h"
#include "settings/SettingsVariables.h"

#include "Classes/ProcessListsCustom.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

// Every function here is a part of the game-load handler and logs under its name.
#undef KORRELIND_LOG_FUNCTION
#define KORRELIND_LOG_FUNCTION "HandleTESLoadGameEvent"

// Stays false until the first load event. The handler below uses it to tell a first load from a
// later one, and HandleLoadingMenuOpenClose() skips the player's face repair while it is false.
bool bTESLoadGameEventReceived = false;

namespace Events {

namespace {

// Compared with the form ID of a reference's base object, as a second way to recognise the player
// beside the reference's own form ID.
constexpr std::uint32_t kPlayerBaseFormID = 0x7;
// In nanoseconds, so 251 ms.
constexpr std::chrono::nanoseconds kActivatedActorLifetime{251'000'000};

// The override file decides when it has the key, whatever bPreferCustomINI
// says; only the text "1" turns the reload on.
bool ReadReloadSwitch() {
    // The order of the names is the order of precedence: the first file that gives a text ends the
    // search. "0" in the override file beats "1" in the main one, and a text such as "true" counts
    // as off.
    for (const char* file : {"KorrelindCustom", "Korrelind"}) {
        const std::string text = GetPluginINIValue(file, "Settings", "bDebugReloadINIOnLoadGameEvent", "");
        if (!text.empty()) {
            return text == "1";
        }
    }
    return false;
}

// The NPCs around the player lose their skin tone with a load; each gets an
// appearance request, but the player and the companions whose skin tone other
// fixes look after.
void RefreshSkinToneOfHighActors() {
    // Works through the process lists' array of high actors. Each entry that cannot be used is
    // skipped on its own, so one bad handle doesn't stop the others.
    if (!bFixNPCHeadtrackingAndMakeup) {
        LOG_DEBUG("cannot apply NPC makeup and headtracking fix | bFixNPCHeadtrackingAndMakeup [0]");
        return;
    }
    if (ProcessListsSingleton == nullptr) {
        LOG_ERROR("ProcessListsSingleton is nullptr");
        return;
    }
    // A reference, not a copy: the loop reads the list in place and asks for its size again on
    // each pass.
    auto& handles = ProcessListsSingleton->highActorProcessHandles;
    if (handles.size == 0) {
        LOG_ERROR("HighActorHandles.size == 0");
        return;
    }
    std::uint32_t patched = 0;
    for (std::uint32_t i = 0; i < handles.size; ++i) {
        const std::uint32_t handle = handles.data[i];
        // These two values are turned away before any lookup is tried.
        if (handle == 0 || handle == 1) {
            LOG_WARN("handle: {} at ({}) is out of range", handle, i);
            continue;
        }
        // The list holds handles, so the actor has to be looked up and may be gone. A reference
        // with a runtime form ID is skipped in the same branch.
        RE::TESObjectREFR* ref = GetRefByHandle(handle);
        if (ref == nullptr || IsRuntimeFormID(ref)) {
            LOG_WARN("Ref (handle: {}) is nullptr", handle);
            continue;
        }
        RE::TESBoundObject* base = ref->baseObject;
        if (base == nullptr) {
            LOG_ERROR("Ref (handle: {}) GetBaseObject() is nullptr", handle);
            continue;
        }
        // Either ID is enough to leave the player out.
        if (ref->formID == GameContacts::kPlayerFormID || base->formID == kPlayerBaseFormID) {
            LOG_DEBUG("Ref {}] PlayerRef or PlayerBase error", GetFormDescription(ref));
            continue;
        }
        // The static_cast below checks nothing itself, so the form type has to be proved first.
        if (ref->GetFormType() != RE::kACHR) {
            LOG_ERROR("Ref {}] (handle: {}) is not ACHR", GetFormDescription(ref), handle);
            continue;
        }
        auto* actor = static_cast<RE::Actor*>(ref);
        // A teammate is left out only while one of the other fixes is active. With
        // bFixCompanionEyeTracking on, but bCompanionEyeTrackingFixUseUpdate and bFixNPCMakeupMod
        // both off, the teammate gets a request like any other NPC.
        if (IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress) &&
            ((bFixCompanionEyeTracking && bCompanionEyeTrackingFixUseUpdate) || bFixNPCMakeupMod)) {
            continue;
        }
        // Only a request that reports success is counted, so the summary can show fewer patched
        // actors than handles.
        if (PatchAppearanceFix::QueuePatchAppearance(actor, false, false, true, iFixNPCMakeupTime, false)) {
            ++patched;
        }
    }
    LOG_INFO("all HighActors [{}] | patched actors [{}]", handles.size, patched);
}

} // namespace

std::string GetModIndexFeedbackText() {
    return "Mod Index Feedback | Highest Mod Index [" + std::to_string(GetHighestModIndex()) + "]";
}

// The order matters: game objects are resolved again before anything uses them, then state from
// the previous game is dropped, and the settings are reloaded before the options that follow them
// are applied.
void HandleTESLoadGameEvent() {
    modelActorRef = nullptr;
    bDataMenuSubmenuWasActive = false;

    // The objects were resolved at data load; a later load resolves them again.
    if (bTESLoadGameEventReceived) {
        // A failure here ends the handler, with only the two resets above done.
        if (!LoadGameVariablesOrShutDown(LOG_CALLER, false)) {
            return;
        }
        // Held to the end of this block, so it covers both containers.
        // HandleLoadingMenuOpenClose() clears the same pair under the same mutex.
        std::lock_guard lock(CompanionFacialExpressionFix::RegisteredActorsMutex);
        CompanionFacialExpressionFix::RegisteredActors.clear();
        ActorsRecentlyAutoEquipped.clear();
    }
    // Set only after the test above, so the first event still sees false.
    bTESLoadGameEventReceived = true;
    bPlayerWeaponDrawnAtDialogueOpen = false;

    // The selected actor is reset together with the photo mode containers, so no selection
    // outlasts the game it was made in.
    PhotoModeCode::PhotoModeActorMorphMaps.clear();
    PhotoModeCode::ExpressionOverrideAllowedActors.clear();
    PhotoModeCode::PhotoModeActorNames.clear();
    PhotoModeCode::SelectedPhotoModeActor = nullptr;
    PhotoModeActors.clear();

    CompanionEyeTrackingFix::TickCount = 0;
    // The opening title menu sets this to false; the closing loading screen tests it before it
    // scans for planet resources.
    bIsGameWorldBeingRendered = true;
    GetSpaceshipEditorExitItemMoverHandlerAddress();
    LOG_INFO("TESLoadGameEvent received; Game World is being rendered");

    // HandleActorHeadAttachedEvent() walks this queue, so entries from the previous game must not
    // stay in it.
    CompanionEyeTrackingFix::QueuedCompanions.clear();
    FixDialogueEyeContact::EyeTrackEntries.clear();
    FixDialogueEyeContact::bBarterOrContainerMenuOpened = false;
    FixDialogueFacialExpression::Companions::SceneActors.clear();
    {
        // Each lock has its own braces and is released before the next is taken, so this function
        // never holds two of them at once.
        std::lock_guard lock(SpaceshipCombatCrewDialogueCoolDownFix::RecentShipDialoguesLock);
        RecentShipDialogues.clear();
    }
    LoadingScreenOptions::bGravJumpAnimStarted = false;
    bRecentQuickFade = false;
    {
        std::lock_guard lock(PhotoModeCode::FixPhotoModeEyeTracking::PhotoModeMenuOpenMutex);
        PhotoModeCode::FixPhotoModeEyeTracking::bPhotoModeMenuOpen = false;
    }
    {
        std::lock_guard lock(FixHandscannerMenuUnscannedPlanetResources::ScannedPlanetResourcesLock);
        FixHandscannerMenuUnscannedPlanetResources::ScannedPlanetResources.clear();
    }

    if (bModIndexFeedbackOnGameLoadEvent) {
        ShowPluginMessageBox(GetModIndexFeedbackText(), false);
    }
    if (bEngineLoadOptimizer) {
        EngineLoadOptimizationsFeature::ApplyEngineLoadOptimizationsFeature(bEngineLoadOptimizer,
                                                                            "HandleTESLoadGameEvent");
    }

    const auto now = WinServices::SteadyNow();
    auto& activated = EyeContactNPCHello::LastActivatedActor;
    // With the time now at 10.000 s, an actor activated at 9.700 s is dropped and one from 9.900 s
    // is kept.
    if (activated.actor.load(std::memory_order_relaxed) != nullptr &&
        now - activated.time.load(std::memory_order_relaxed) >= kActivatedActorLifetime) {
        activated.actor.store(nullptr, std::memory_order_relaxed);
    }

    // Asked anew on every load, and settled before ReloadSettings() runs.
    bDebugReloadINIOnLoadGameEvent = ReadReloadSwitch();
    if (bDebugReloadINIOnLoadGameEvent) {
        LOG_WARN("reloading settings...");
        ReloadSettings();
    }

    // The switches from here on are tested after the reload, so they count with the values it
    // left.
    if (bDumpPluginFormDataOnGameLoadEvent) {
        DumpPluginFormData::DumpPluginFormData();
    }
    if (bDeepScanLoadOrderOnGameLoadEvent) {
        DeepScan::DeepScanLoadOrder();
    }

    if (bFixSetScalePlayer) {
        PlayerSetScaleFix::fPlayerScale = 1.0f;
        // A saved scale of 0 means there is none to restore. With 1.1 saved and the player at 1.0,
        // the saved scale is applied; if the two are equal, nothing is called.
        if (fPlayerSetScaleSavedScale != 0.0f) {
            const float scale = GetScale(PlayerChar);
            if (scale != fPlayerSetScaleSavedScale) {
                LOG_INFO("Player Scale [{:.6f}] and fPlayerSetScaleSavedScale are not equal, calling "
                         "ApplySavedPlayerScale()",
                         scale);
                PlayerSetScaleFix::ApplySavedPlayerScale();
            }
        }
    }

    ApplySelectiveHandscannerMenuSounds();
    GameplayOptionDisableXPModifiers::ApplyGameplayOptionDisableXPModifiersFeature();
    // Takes the switch as its argument, so it is called for off as well as for on.
    FixSurfaceMapMenuMapMarkerNames::ApplyPatch(bFixSurfaceMapMenuMapMarkerNames);

    LOG_DEBUG("called");
    // Runs last, so it uses the makeup switch and delay as they stand after a reload.
    RefreshSkinToneOfHighActors();
}

} // namespace Events
