// The world and ship events: the home ship's interior has loaded, the home ship
// changed, the ship editor saved its changes, and a save game loaded while the
// main or pause menu is open.

#include "Helpers/Logging.h"
#include "Helpers/Menus.h"
#include "Helpers/References.h"
#include "Main/Main.h"
#include "RE/Actor.h"
#include "RE/BSFixedString.h"
#include "RE/UI.h"
#include "Classes/GameContacts.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "events/EventHandlers.h"
#include "events/EventSinks.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"
#include "settings/SettingsVariables.h"

namespace Events {

namespace {

// The ship whose interior the reference is in (none outside a ship).
RE::TESObjectREFR* GetShipOfInterior(RE::TESObjectREFR* theRef) {
    using Fn = RE::TESObjectREFR* (*)(RE::TESObjectREFR*, bool);
    static const REL::Relocation<Fn> func{GameAddress<GameContacts::kShipOfReferenceId>()};
    return func(theRef, true);
}

} // namespace

// The name is the kit's own fixed string, released when the query is done, so
// asking leaves the game's string pool as it was.
bool IsMenuOpen(const char* menuName) {
    return ::IsMenuOpen(menuName, UISingleton);
}

void HandleTESCellFullyLoadedEvent(RE::TESObjectCELL* theCell) {
    if (!bIsGameWorldBeingRendered || !bKeepVanillaSpaceshipDecoration || theCell == nullptr) {
        return;
    }
    RE::PlayerCharacter* player = PlayerChar;
    if (player == nullptr || player->parentCell != theCell) {
        return;
    }
    RE::TESObjectREFR* ship = GetShipOfInterior(player);
    if (ship == nullptr || ship != GetPlayerHomeshipRef()) {
        return;
    }
    LOG_INFO("Player's Homeship Interior Cell has been fully loaded | queuing decoration check with delay [{}]",
             iSpaceshipDecorationShipInteriorEnterCheckDelay);
    KeepVanillaSpaceshipDecoration::ShipInteriorCheckTime = WinServices::SteadyNow();
    KeepVanillaSpaceshipDecoration::bShipInteriorCheckPending = true;
}

void HandleSaveLoadEvent() {
    if (bModIndexFeedbackMainMenu && IsMenuOpen("MainMenu")) {
        ShowPluginMessageBox(GetModIndexFeedbackText(), false);
        return;
    }
    if (bModIndexFeedbackPauseMenu && IsMenuOpen("PauseMenu")) {
        ShowPluginMessageBox(GetModIndexFeedbackText(), false);
    }
}

void HandleHomeShipSetEvent() {
    if (!bKeepVanillaSpaceshipDecoration) {
        return;
    }
    LOG_INFO("home ship has been set/changed");
    KeepVanillaSpaceshipDecoration::EnableSpacesuitEditorItemMover();
    KeepVanillaSpaceshipDecoration::PlacedDecorationRecords.clear();
}

void HandleShipEditor_OnExitConfirmSaveAndExit() {
    if (!bKeepVanillaSpaceshipDecoration) {
        return;
    }
    if (bSpaceshipEditorMenuOpen) {
        LOG_INFO("ship modification confirm save message callback received");
        KeepVanillaSpaceshipDecoration::DisableSpacesuitEditorItemMover();
    } else {
        LOG_ERROR("ship modification confirm save message callback received but SpaceshipEditorMenu is not open");
    }
}

} // namespace Events
