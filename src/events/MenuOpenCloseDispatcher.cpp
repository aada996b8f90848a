// The menu sink's reactions: every menu that opens or closes is compared with the
// menus the fixes care about, the menu-state flags they read are kept here, and the
// handlers of the loading screen, the title menu, the hand scanner, photo mode and
// dialogue run from here.

#include "events/MenuOpenCloseDispatcher.h"

#include "Helpers/ActorState.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/References.h"
#include "RE/Actor.h"
#include "RE/UI.h"
#include "Classes/GameContacts.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "events/EventHandlers.h"
#include "events/EventSinks.h"
#include "fixes/companions/CompanionDrawSheatheWeaponAfterPlayer.h"
#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "fixes/companions/CompanionFacialExpressionFix.h"
#include "fixes/companions/FixDialogueEyeContact.h"
#include "fixes/companions/FixPhotoModeEyeTracking.h"
#include "fixes/companions/PhotoModeCode.h"
#include "fixes/menus/DataMenuShowGameDateAndPlanetTimescale.h"
#include "fixes/menus/GameplayOptionDisableXPModifiers.h"
#include "fixes/menus/LoadingScreenOptions.h"
#include "fixes/player/CameraActorCollisionFix.h"
#include "fixes/player/FlashlightFix.h"
#include "fixes/player/MenuActorSpacesuitFix.h"
#include "fixes/player/PatchAppearanceFix.h"
#include "fixes/world/EngineLoadOptimizationsFeature.h"
#include "fixes/world/FixHandscannerMenuUnscannedPlanetResources.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"
#include "Main/Main.h"

#include <mutex>
#include <string>
#include <string_view>

namespace {

// The worker's initial stack commit; the image's default reserve stays, so the
// system grows the stack as the patch needs it.
constexpr SIZE_T kMenuActorWorkerStack = 4096;

// Lets the log lines show a switch as [1] or [0] instead of true or false.
constexpr int Flag(bool value) {
    return value ? 1 : 0;
}

// Asks the game's UI for the state at the moment of the call. Without a UI object the menu counts
// as closed.
bool IsDataMenuOpen() {
    if (UISingleton == nullptr) {
        return false;
    }
    const RE::BSFixedString name("DataMenu");
    return UISingleton->IsMenuOpen(name);
}

// The names must match exactly. "SpaceshipEditorMenu" is not among them because the dispatcher
// tests it separately and gives it a patch path of its own, with an optional delay.
bool IsDataMenuSubmenu(std::string_view name) {
    return name == "InventoryMenu" || name == "SkillsMenu" || name == "StatusMenu" || name == "BSMissionMenu" ||
           name == "PowersMenu" || name == "GalaxyStarMapMenu";
}

// The two values are dropped together. After that, closing a sub-menu patches nothing until
// another one has been seen opening inside the data menu.
void ClearDataMenuStoredData() {
    modelActorRef = nullptr;
    bDataMenuSubmenuWasActive = false;
}

// A missing player or cell counts as not being outside, so the caller skips its scan.
bool IsPlayerInExteriorCell() {
    if (PlayerChar == nullptr || PlayerChar->parentCell == nullptr) {
        return false;
    }
    return !PlayerChar->parentCell->IsInterior();
}

} // namespace

namespace Events {

// Runs through the whole chain of name tests for each event, in a fixed order. The loading, hand
// scanner and photo mode menus are served twice: first by the handlers further down, then, after
// the data menu work, by their fix's own handler. Every path returns kContinue, so the game's
// other sinks get the event too.
RE::BSEventNotifyControl Korrelind_MenuOpenCloseEventClass::ProcessEvent(const RE::MenuOpenCloseEvent& event,
                                                                         RE::BSTEventSource<RE::MenuOpenCloseEvent>*) {
    // A view into the event's string, not a copy, so it must not be kept beyond this call.
    const std::string_view name = event.menuName.c_str();
    const bool opening = event.opening;

    if (name == "EndGameCreditsMenu") {
        // Stamped on opening and on closing alike, so it holds the later of the two.
        LastEndGameCreditsMenuOpenCloseTime = WinServices::SteadyNow();
        if (!opening) {
            KeepVanillaSpaceshipDecoration::PlacedDecorationRecords.clear();
            KeepVanillaSpaceshipDecoration::StoredTempPlayerPlacedItems.clear();
            {
                // The limiter's hook walks and appends to the list on the game's AI thread.
                using namespace EngineLoadOptimizationsFeature::DelayedAIUpdate;
                const std::lock_guard lock(AIUpdateActorsLock);
                AIUpdateActors.clear();
            }
            // A failure ends the dispatch here, yet the event still goes on to the other sinks.
            if (!LoadGameVariablesOrShutDown(LOG_CALLER, false)) {
                return RE::BSEventNotifyControl::kContinue;
            }
        }
    }

    const bool loadingMenu = name == "LoadingMenu";
    if (loadingMenu) {
        HandleLoadingMenuOpenClose(opening);
    }
    if (name == "FaderMenu") {
        bFaderMenuOpen = opening;
        LoadingScreenOptions::HandleFaderMenuOpenClose(opening);
    }
    const bool monocleMenu = name == "MonocleMenu";
    // The handler runs for opening and closing alike and isn't told which it was.
    if (monocleMenu) {
        HandleMonocleMenuOpenClose();
    }
    if (name == "MainMenu") {
        HandleMainMenuOpenClose(opening);
    }
    const bool photoModeMenu = name == "PhotoModeMenu";
    if (photoModeMenu) {
        HandlePhotoModeMenuOpenClose(opening);
    }
    const bool spaceshipEditorMenu = name == "SpaceshipEditorMenu";
    if (spaceshipEditorMenu && bKeepVanillaSpaceshipDecoration) {
        bSpaceshipEditorMenuOpen = opening;
        // The flag is already false when these two calls run.
        if (!opening) {
            KeepVanillaSpaceshipDecoration::EnableSpacesuitEditorItemMover();
            KeepVanillaSpaceshipDecoration::ClearAndRemoveAllStoredTempPlayerPlacedItems();
        }
    }

    LOG_DEBUG("MenuOpenCloseEvent | RECEIVED: abOpening [{}] | MenuName [{}]", Flag(opening), name);

    // Asked once and used for both decisions below, so they agree on whether the data menu is
    // open.
    const bool dataMenuOpen = IsDataMenuOpen();
    const bool barterOrContainerMenu = name == "BarterMenu" || name == "ContainerMenu";
    // A container opened from inside the data menu leaves its state alone.
    const bool clearDataMenu = !opening && (name == "DataMenu" || (name == "ContainerMenu" && !dataMenuOpen) ||
                                            name == "BarterMenu" || name == "DialogueMenu");
    // Opening a menu never clears the state. Closing "ContainerMenu" clears it if the data menu is
    // shut and leaves it if the data menu is open, while closing "BarterMenu" clears it in both
    // cases.
    if (clearDataMenu) {
        LOG_DEBUG("clearing DataMenu stored data (01)");
        ClearDataMenuStoredData();
    }

    // The opening of a sub-menu raises the flag and its closing runs the patch. With the data menu
    // open, "InventoryMenu" opening sets the flag to true, and its closing then patches the menu
    // actor. The closing doesn't lower the flag; it stays up for the next sub-menu until the
    // stored data is cleared.
    if (dataMenuOpen && (IsDataMenuSubmenu(name) || spaceshipEditorMenu)) {
        if (opening) {
            LOG_DEBUG("DataMenu Submenu is opened | setting bDataMenuSubmenuWasActive to True");
            bDataMenuSubmenuWasActive = true;
        } else if (!bDataMenuSubmenuWasActive) {
            LOG_DEBUG("cannot patch MenuActor due to bDataMenuSubmenuWasActive is False");
        } else if (!spaceshipEditorMenu) {
            MenuActorSpacesuitFix::PatchInventoryMenuActorSpacesuit(event.menuName.c_str());
        } else if (iMenuActorSpacesuitFixDelay == 0) {
            // Without a delay the patch runs at once on this thread, with a text of its own in
            // place of the menu's name.
            MenuActorSpacesuitFix::PatchInventoryMenuActorSpacesuit("SpaceshipEditorMenuExit");
        } else {
            // The worker waits and hands the patch to the main thread; nothing
            // here waits for it, so its handle is closed at once.
            HANDLE thread = CreateThread(nullptr, kMenuActorWorkerStack,
                                         &MenuActorSpacesuitFix::Thread_DelayedMenuActorPatchFix, nullptr, 0, nullptr);
            // CreateThread returns null on failure. Closing the handle doesn't stop the running
            // thread; it only gives up this reference to it.
            if (thread != nullptr) {
                CloseHandle(thread);
            } else {
                LOG_ERROR("cannot start DelayedMenuActorPatchFix thread | CreateThread failed");
            }
        }
    }

    if (clearDataMenu) {
        LOG_DEBUG("clearing DataMenu stored data (02)");
        ClearDataMenuStoredData();
    }

    if (name == "DialogueMenu" && (bDrawForceHolsteredWeaponOnDialogueExit || bEngineLoadOptimizer)) {
        HandleDialogueMenuOpenClose(opening);
    }
    if (name == "DataMenu" && opening && bDataMenuShowGameDateAndPlanetTimescale) {
        DataMenuShowGameDateAndPlanetTimescale::ApplyOverrideGameDate();
    }
    // Raised when the menu closes, not when it opens. The end of a loading screen and a game load
    // both lower it again.
    if (bFixDialogueEyeContact && barterOrContainerMenu && !opening) {
        FixDialogueEyeContact::bBarterOrContainerMenuOpened = true;
    }

    // By now HandleLoadingMenuOpenClose() has finished, so bSaveLoadedOnce is already true on a
    // closing.
    if (loadingMenu) {
        LoadingScreenOptions::HandleLoadingMenuOpenClose(opening);
    }
    if (monocleMenu) {
        LoadingScreenOptions::HandleMonocleMenuOpenClose(opening);
    }
    if (photoModeMenu) {
        PhotoModeCode::FixPhotoModeEyeTracking::HandleOnPhotoModeOpenClose(opening);
    }

    if (name == "PauseMenu" && !opening) {
        GameplayOptionDisableXPModifiers::HandlePauseMenuClose();
    }

    // The last step of a finished loading screen, after both of its handlers.
    if (loadingMenu && !opening) {
        // The title menu lowers bIsGameWorldBeingRendered and a loaded save raises it, so a
        // loading screen that ends at the title menu starts no scan. The player's cell is looked
        // at only if both flags are set.
        if (bFixHandscannerMenuUnscannedPlanetResources && bIsGameWorldBeingRendered && IsPlayerInExteriorCell()) {
            FixHandscannerMenuUnscannedPlanetResources::TryToScanNearbyKnownButUnscannedPlanetResources();
        }
        // Done at the end of each loading screen, whether or not a scan was made.
        CameraActorCollisionFix::ClearCollidedActors(false);
    }

    return RE::BSEventNotifyControl::kContinue;
}

// Opening only drops what the fixes have gathered; closing does the work for the new scene. The
// early returns near the end skip just the player's face repair, since the companion,
// level-of-detail and dialogue steps come before them.
void HandleLoadingMenuOpenClose(bool bOpening) {
    LOG_DEBUG("called | bOpening [{}]", Flag(bOpening));

    if (bOpening) {
        LOG_INFO("removing all facial expression fix queued companions");
        {
            std::lock_guard lock(CompanionFacialExpressionFix::RegisteredActorsMutex);
            CompanionFacialExpressionFix::RegisteredActors.clear();
            ActorsRecentlyAutoEquipped.clear();
        }
        // bSaveLoadedOnce is first set by a closing, so the very first opening leaves the reserved
        // actors alone.
        if (bSaveLoadedOnce) {
            LOG_INFO("removing all reserved actors");
            PatchAppearanceFix::TryToRemoveAllFromPatchAppearanceReserved();
        } else {
            LOG_DEBUG("cannot remove reserved actors | first save game hasn't been loaded yet");
        }
        return;
    }

    CompanionDrawSheatheWeaponAfterPlayer::HandleCompanionDrawSheatheWeaponAfterPlayerFeature(true);

    // Remembers the first closing separately, because bSaveLoadedOnce is already true by the time
    // the test near the end needs the answer.
    bool firstClosing = false;
    if (!bSaveLoadedOnce) {
        LOG_INFO("first loaded game | setting bSaveLoadedOnce to true");
        bSaveLoadedOnce = true;
        firstClosing = true;
    }

    if (bFixCompanionEyeTracking) {
        for (auto* companion : GetPlayerTeammates(true, ProcessListsSingleton)) {
            if (companion == nullptr) {
                continue;
            }
            LOG_INFO("queuing companion {} for eye tracking fix [HandleLoadingMenuOpenClose]",
                     GetReferenceDescription(companion));
            CompanionEyeTrackingFix::QueueEyeTrackingFix(companion, 1, false);
        }
        // Nested in the block above, so the time stamp and the clearing need both switches on.
        if (bCompanionEyeTrackingFixHeadTrackEyeContact) {
            CompanionEyeTrackingFix::HeadTrackEyeContact::LoadingMenuTime = WinServices::SteadyNow();
            CompanionEyeTrackingFix::HeadTrackEyeContact::ClearHeadTrackActors();
        }
    }

    if (bEngineLoadOptimizer) {
        const bool weaponDrawn = IsWeaponDrawn(PlayerChar);
        // The pointer is tested before the byte behind it is touched.
        if (bEngineLoadOptimizerLODPatches && LODPatchesGameFlag != nullptr) {
            // The level-of-detail switch is off while the player holds a weapon drawn.
            // The byte is the game's; read and written as the byte it is.
            auto* flag = reinterpret_cast<volatile std::uint8_t*>(LODPatchesGameFlag);
            // A drawn weapon gives 0, a holstered one gives 1. The byte is written only if it
            // differs, so a value that is already right is left untouched.
            const std::uint8_t wanted = weaponDrawn ? 0 : 1;
            if (*flag != wanted) {
                *flag = wanted;
            }
        }
    }

    // The same two resets as on a game load, needed here too because a loading screen can also
    // appear without a save being loaded.
    if (bFixDialogueEyeContact) {
        FixDialogueEyeContact::EyeTrackEntries.clear();
        FixDialogueEyeContact::bBarterOrContainerMenuOpened = false;
    }

    // The load that follows start-up gives the player's face nothing to repair.
    if (firstClosing) {
        return;
    }
    // A loading screen can close before any load event has come in; the player's face is then left
    // alone.
    if (!bTESLoadGameEventReceived) {
        LOG_WARN("cannot apply player facial expression fix | first TESLoadGameEvent hasn't been received yet | "
                 "bFixPlayerFacialExpression [{}] | bPlayerFacialExpressionFixLoadScreen [{}]",
                 Flag(bFixPlayerFacialExpression), Flag(bPlayerFacialExpressionFixLoadScreen));
        return;
    }
    if (bFixPlayerFacialExpression && bPlayerFacialExpressionFixLoadScreen) {
        LOG_INFO("applying facial expression fix for actor {} with delay [{}]...", GetFormDescription(PlayerChar),
                 static_cast<std::int32_t>(iPlayerFacialExpressionFixLoadScreenDelay));
        // The switches are true, false, false for the face, where RefreshSkinToneOfHighActors()
        // passes false, false, true for the skin tone.
        PatchAppearanceFix::QueuePatchAppearance(PlayerChar, true, false, false,
                                                 iPlayerFacialExpressionFixLoadScreenDelay, false);
    } else {
        // Reached if either switch is off; both values are logged to show which one it was.
        LOG_WARN("cannot apply player facial expression fix | bFixPlayerFacialExpression [{}] | "
                 "bPlayerFacialExpressionFixLoadScreen [{}]",
                 Flag(bFixPlayerFacialExpression), Flag(bPlayerFacialExpressionFixLoadScreen));
    }
}

void HandleMainMenuOpenClose(bool bOpening) {
    LOG_DEBUG("called");
    if (bOpening) {
        LOG_INFO("MainMenu opened; Game World is not rendered");
        // Stays false until HandleTESLoadGameEvent() sets it again.
        bIsGameWorldBeingRendered = false;
        return;
    }
    // While this holds, PlayerChar keeps the address it has.
    if (UnityInProcess(WinServices::SteadyNow())) {
        return;
    }
    LOG_INFO("updating PlayerChar address...");
    // The game address holds a pointer to the player, not the player itself, so it is read again
    // here to pick up an object that has replaced the old one.
    PlayerChar = *REL::Relocation<RE::PlayerCharacter**>{GameAddress<GameContacts::kPlayerSingletonId>()};
}

void HandleMonocleMenuOpenClose() {
    LOG_DEBUG("called");
    if (bFixFlashlightUnEquip) {
        FlashlightFix::QueueFlashlightFix("HandleMonocleMenuOpenClose", false, nullptr, 0, 0);
    } else {
        LOG_DEBUG("cannot apply spacesuit flashlight fix | bFixFlashlightUnEquip [{}]", Flag(bFixFlashlightUnEquip));
    }
}

// Covers the facial expression part only. The eye-tracking handler is called by the dispatcher
// separately and doesn't depend on this switch.
void HandlePhotoModeMenuOpenClose(bool bOpening) {
    if (!bFixPhotoModeFacialExpression) {
        LOG_DEBUG("cannot apply PhotoMode facial expression fix | bFixPhotoModeFacialExpression [{}]",
                  Flag(bFixPhotoModeFacialExpression));
        return;
    }
    if (bOpening) {
        PhotoModeCode::HandleOnPhotoModeOpen();
    } else {
        PhotoModeCode::HandleOnPhotoModeClose();
    }
}

void HandleDialogueMenuOpenClose(bool bOpening) {
    LOG_DEBUG("called");
    // The dispatcher also calls in when only bEngineLoadOptimizer is on, so the option is tested
    // again here.
    if (!bDrawForceHolsteredWeaponOnDialogueExit) {
        return;
    }
    if (bOpening) {
        // A holstered weapon leaves what an earlier opening recorded.
        if (IsWeaponDrawn(PlayerChar)) {
            bPlayerWeaponDrawnAtDialogueOpen = true;
        }
        return;
    }
    // Recorded before the player's weapon is drawn, and also if none will be.
    if (bCompanionDrawSheatheWeaponAfterPlayerDelay) {
        RecordDialogueMenuCloseTime();
    }
    if (bPlayerWeaponDrawnAtDialogueOpen) {
        LOG_INFO("drawing force holstered weapon on dialogue exit...");
        DrawWeapon(PlayerChar);
    }
    // Lowered on each closing, so one recorded weapon is drawn only once. If the next dialogue
    // opens with the weapon holstered, the flag stays false and its closing draws nothing.
    bPlayerWeaponDrawnAtDialogueOpen = false;
}

} // namespace Events
