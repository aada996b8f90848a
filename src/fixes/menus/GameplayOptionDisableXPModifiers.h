#pragma once

// The game's gameplay options add experience bonuses and penalties that the
// player cannot switch off. The option sets those rewards to zero in the
// loaded game data after each game load and whenever the pause menu closes.

namespace GameplayOptionDisableXPModifiers {

void ApplyGameplayOptionDisableXPModifiersFeature();
void HandlePauseMenuClose();
void DisableXPModifiers();

} // namespace GameplayOptionDisableXPModifiers
