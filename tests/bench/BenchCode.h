#pragma once

// Writing the game's own code back at a site for a run of the game alone,
// and the game's data loaded once for the whole program.

#include "Game.h"
#include "Host.h"
#include "WinServices.h"

#include "SFSE/SFSE.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

// The five bytes of a relative call from the site to the game function.
inline std::vector<std::uint8_t> CallBytes(std::uintptr_t site, std::uint64_t targetId) {
    const auto displacement = static_cast<std::int32_t>(static_cast<std::intptr_t>(game::Address(targetId)) -
                                                        static_cast<std::intptr_t>(site + 5));
    std::vector<std::uint8_t> bytes(5, 0xE8);
    std::memcpy(bytes.data() + 1, &displacement, sizeof(displacement));
    return bytes;
}

// Whether the plugin's code stands at the site, not the game's own bytes: a
// run "with the plugin" that found the game's code there measured nothing of it.
inline bool Installed(std::uintptr_t site, const std::vector<std::uint8_t>& gameBytes) {
    return game::ReadImage(site, gameBytes.size()) != gameBytes;
}

inline void WriteCode(std::uintptr_t site, const std::vector<std::uint8_t>& bytes) {
    auto* at = reinterpret_cast<void*>(site);
    DWORD old = 0;
    VirtualProtect(at, bytes.size(), PAGE_EXECUTE_READWRITE, &old);
    std::memcpy(at, bytes.data(), bytes.size());
    VirtualProtect(at, bytes.size(), old, &old);
}

// The post-data-load work registers the plugin's sinks; twice would register
// them twice, so it is delivered only while the data has not loaded.
inline void LoadGameDataOnce() {
    if (!bGameDataLoaded) {
        host::SendMessage(SFSE::MessagingInterface::kPostDataLoad);
    }
}

// The game's data has loaded once, so the guard finds every game object, and
// every periodic step of the frame driver is on: no detail or time lines.
inline void EveryPeriodicStep() {
    LoadGameDataOnce();
    for (Setting<bool>* gate :
         {&bFixSetScalePlayer, &bFixPlayerFacialExpression, &bFixNPCHeadtrackingAndMakeup, &bFixFlashlightUnEquip,
          &bCompanionDrawSheatheWeaponAfterPlayerDelay, &bTestFixInfiniteQuestInitialization, &bFixCompanionEyeTracking,
          &bCompanionEyeTrackingFixHeadTrackEyeContact, &bEyeContactNPCHello, &bKeepVanillaSpaceshipDecoration,
          &bUseAnyWeaponInHandscanner, &bFixDialogueEyeContact, &bFixDialogueFacialExpressionCompanions,
          &bFixSpaceshipCombatCrewDialogueCoolDown, &bFixCameraActorCollision}) {
        *gate = true;
    }
    bUpdateTimeLogger = false;
    bDebugLogging = false;
    // A save is loaded, so the stalled-quest watchdog does its work; its
    // quests never reach the timeout during a run.
    bSaveLoadedOnce = true;
    iTestInfiniteQuestInitializationTimeout = 0x7FFFFFFF;
}

} // namespace bench
