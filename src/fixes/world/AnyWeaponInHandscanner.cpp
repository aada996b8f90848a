// The hand scanner puts the weapon away, so the player cannot strike or reload while
// scanning. The feature keeps the weapon usable there and gives two hot keys for the
// reload and the melee attack.

#include "fixes/world/AnyWeaponInHandscanner.h"

#include "Helpers/ActorState.h"
#include "Helpers/Logging.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "RE/UI.h"
#include "Classes/GameContacts.h"

namespace AnyWeaponInHandscanner {

namespace {

constexpr std::chrono::milliseconds kRepeatTime{600};

std::chrono::steady_clock::time_point LastReloadTime{};
std::chrono::steady_clock::time_point LastMeleeTime{};

bool IsPressed(std::int32_t virtualKey) {
    return (static_cast<std::uint16_t>(GetKeyState(virtualKey)) & 0x8000U) != 0;
}

bool IsHandscannerOpen() {
    static const auto* name = new RE::BSFixedString("MonocleMenu");
    return UISingleton != nullptr && UISingleton->IsMenuOpen(*name);
}

// What must hold for a hot key to act; the game's own test leaves its value at 0.0
// only while nothing keeps the player from acting.
bool CanAct(std::chrono::steady_clock::time_point now) {
    if (!bIsGameWorldBeingRendered || !IsHandscannerOpen() || UnityInProcess(now) || PlayerChar == nullptr) {
        return false;
    }
    float blocked = 0.0F;
    using Fn = void (*)(RE::PlayerCharacter**, std::uint64_t, std::uint64_t, float*);
    RE::PlayerCharacter* player = PlayerChar;
    REL::Relocation<Fn>{GameAddress<GameContacts::kPlayerActionBlockId>()}(&player, 0, 0, &blocked);
    return blocked == 0.0F;
}

} // namespace

void EvaluateUseAnyWeaponInHandscannerHotkeys(std::chrono::steady_clock::time_point now) {
    if (!bUseAnyWeaponInHandscanner) {
        return;
    }
    const std::int32_t reloadKey = iUseAnyWeaponInHandscannerReloadHotkey;
    const std::int32_t meleeKey = iUseAnyWeaponInHandscannerMeleeAttackHotkey;
    if (reloadKey <= 0 && meleeKey <= 0) {
        return;
    }
    const bool reload = IsPressed(reloadKey);
    const bool melee = IsPressed(meleeKey);
    if (reload && now - LastReloadTime >= kRepeatTime) {
        LastReloadTime = now;
        if (!CanAct(now)) {
            return;
        }
        LOG_INFO("initiating Reload");
        PerformPlayerAction(ActionReload);
    }
    if (melee && now - LastMeleeTime >= kRepeatTime) {
        LastMeleeTime = now;
        if (!CanAct(now)) {
            return;
        }
        LOG_INFO("initiating Melee Attack");
        PerformPlayerAction(ActionMelee);
    }
}

} // namespace AnyWeaponInHandscanner
