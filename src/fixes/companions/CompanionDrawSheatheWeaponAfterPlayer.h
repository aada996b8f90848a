#pragma once

// Companions keep their weapons drawn or sheathed whatever the player does. The
// feature has them draw and sheathe after the player, with a delay.

#include <chrono>
#include <cstdint>
#include <string_view>

// When the dialogue menu last closed; the draw and sheathe timing waits from then.
extern std::chrono::steady_clock::time_point DialogueMenuCloseTime;

// The dialogue menu has just closed.
void RecordDialogueMenuCloseTime();

namespace CompanionDrawSheatheWeaponAfterPlayer {

// One pending change of the companions' weapons after the player's.
struct WeaponStateRequest {
    bool pending = false;
    std::int32_t delay = 0; // milliseconds, fixed when first queued
    std::chrono::steady_clock::time_point queuedTime{};
};

extern WeaponStateRequest DrawRequest;
extern WeaponStateRequest SheatheRequest;

// Puts the companions' weapon behaviour into the drawn or the sheathed state.
void SetCompanionWeaponState(bool drawn);

// requiredTime goes only into the log line of a new request; the delay kept is
// the setting's. Both always return true.
bool QueueCompanionDrawWeaponAfterPlayer(std::chrono::steady_clock::time_point now, std::string_view caller,
                                         std::int32_t requiredTime);
bool QueueCompanionSheatheWeaponAfterPlayer(std::chrono::steady_clock::time_point now, std::string_view caller,
                                            std::int32_t requiredTime);

// The player drew or holstered: the companions take the opposite state at once
// (unless noImmediateChange) and follow the player once the delay has passed.
void HandleCompanionDrawSheatheWeaponAfterPlayerFeature(bool noImmediateChange);

// The per-frame step that carries out a due draw or sheathe request.
void ApplyCompanionDrawSheatheWeaponAfterPlayer(std::chrono::steady_clock::time_point now);

} // namespace CompanionDrawSheatheWeaponAfterPlayer
