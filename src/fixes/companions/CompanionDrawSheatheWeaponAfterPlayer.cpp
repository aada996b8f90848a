// Companions keep their weapons drawn or sheathed whatever the player does. The
// feature has them draw and sheathe after the player, with a delay.

#include "fixes/companions/CompanionDrawSheatheWeaponAfterPlayer.h"

#include "WinServices.h"

std::chrono::steady_clock::time_point DialogueMenuCloseTime{};

void RecordDialogueMenuCloseTime() {
    DialogueMenuCloseTime = WinServices::SteadyNow();
}

namespace CompanionDrawSheatheWeaponAfterPlayer {

void HandleCompanionDrawSheatheWeaponAfterPlayerFeature(bool) {}

void ApplyCompanionDrawSheatheWeaponAfterPlayer(std::chrono::steady_clock::time_point) {}

} // namespace CompanionDrawSheatheWeaponAfterPlayer
