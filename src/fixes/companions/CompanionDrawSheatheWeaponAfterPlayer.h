#pragma once

// Companions keep their weapons drawn or sheathed whatever the player does. The
// feature has them draw and sheathe after the player, with a delay.

#include <chrono>

// When the dialogue menu last closed; the draw and sheathe timing waits from then.
extern std::chrono::steady_clock::time_point DialogueMenuCloseTime;

// The dialogue menu closed now.
void RecordDialogueMenuCloseTime();

namespace CompanionDrawSheatheWeaponAfterPlayer {

// The feature's reaction to the player drawing or sheathing.
void HandleCompanionDrawSheatheWeaponAfterPlayerFeature(bool noImmediateChange);

// The per-frame step that carries out a due draw or sheathe request.
void ApplyCompanionDrawSheatheWeaponAfterPlayer(std::chrono::steady_clock::time_point now);

} // namespace CompanionDrawSheatheWeaponAfterPlayer
