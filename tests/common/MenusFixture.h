#pragma once

// The plugin loaded with the loading-screen, menu and travel options chosen
// by the test, the game's data loaded, and a small world: the player's home
// ship with its pilot seat, and helpers that play the game's fades, menus
// and travels.

#include "GameFixture.h"

#include "Events.h"
#include "Forms.h"
#include "Handscanner.h"
#include "Menus.h"
#include "Travel.h"
#include "Ui.h"
#include "World.h"

#include "SFSE/SFSE.h"

#include <cstring>
#include <map>
#include <string>

namespace ktest {

class MenusFixture : public GameFixture {
  protected:
    // Every option of this group off unless the test names it.
    static std::map<std::string, std::string> Baseline() {
        return {
            {"bLogging", "1"},
            {"bLoadingScreenOptions", "0"},
            {"bLoadingScreenOptionsLogger", "1"},
            {"bLoadingScreenOptionsWhiteScreenAfterGravJump", "1"},
            {"bLoadingScreenOptionsAcrylicFaderMenu", "1"},
            {"bLoadingScreenOptionsInstantFadeBackAfterDataMenuClose", "0"},
            {"bLoadingScreenOptionsSeamlessFastTravelFromHandscannerMenuInLoadedArea", "0"},
            {"bLoadingScreenOptionsSeamlessFastTravelFromSurfaceMapMenuInLoadedArea", "0"},
            {"bLoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation", "0"},
            {"bLoadingScreenOptionsSeamlessFastTravelTeleportCompanions", "1"},
            {"bAcrylicMessageBoxMenu", "0"},
            {"bShowPlanetTemperatureInGalaxyStarMapMenu", "0"},
            {"bShowPlanetTemperatureInGalaxyStarMapMenuLogger", "1"},
            {"bDisableFastTravelRestrictions", "0"},
            {"bFixSurfaceMapMenuMapMarkerNames", "0"},
            {"bGameplayOptionDisableXPModifiersLogger", "1"},
            {"bDataMenuShowGameDateAndPlanetTimescale", "0"},
            {"bFixSetScalePlayer", "0"},
            {"bFixDuplicateAllItems", "0"},
            {"bEngineLoadOptimizer", "0"},
            {"bDisableLODSwap", "0"},
            {"bFixFootIK", "0"},
            {"bDisableWetness", "0"},
        };
    }

    static std::string SettingsText(const std::map<std::string, std::string>& changed) {
        auto keys = Baseline();
        for (const auto& [key, value] : changed) {
            keys[key] = value;
        }
        std::string text = "[Settings]\n";
        for (const auto& [key, value] : keys) {
            text += key + "=" + value + "\n";
        }
        return text;
    }

    // Loads the plugin with these settings; the game's data loads unless told not to.
    void Load(const std::map<std::string, std::string>& changed, bool dataLoaded = true) {
        WriteSettings("Korrelind.ini", SettingsText(changed));
        ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded) << LogText();
        if (dataLoaded) {
            host::SendMessage(SFSE::MessagingInterface::kPostDataLoad);
        }
    }

    // The settings file changed while the game runs (read again at the next reload).
    void ChangeSettings(const std::map<std::string, std::string>& changed) {
        WriteSettings("Korrelind.ini", SettingsText(changed));
    }

    // The home ship, with the pilot seat its quest names; the player sits in
    // it unless told otherwise.
    void BuildHomeShip(bool playerSeated = true) {
        homeShip_ = game::world::CreateReference(0x00F10001, nullptr);
        pilotSeat_ = game::world::CreateReference(0x00F10002, nullptr);
        game::world::SetHomeShip(homeShip_);
        auto* quest = reinterpret_cast<RE::TESQuest*>(game::forms::Find(0x000174A2));
        game::world::AddAlias(quest, 3, "PilotSeat", pilotSeat_);
        game::travel::SetPlayerSeat(playerSeated ? pilotSeat_ : nullptr);
    }

    int Count(const std::string& message) const {
        int n = 0;
        for (const auto& m : LogMessages()) {
            n += m.find(message) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    RE::TESObjectREFR* homeShip_ = nullptr;
    RE::TESObjectREFR* pilotSeat_ = nullptr;
};

} // namespace ktest
