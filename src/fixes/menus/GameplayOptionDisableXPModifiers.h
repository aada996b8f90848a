#pragma once

// The game's gameplay options add experience modifiers the player may not want. The
// option turns them off and keeps them off.

namespace GameplayOptionDisableXPModifiers {

// The pause menu closed: the player may have changed the gameplay options.
void HandlePauseMenuClose();

} // namespace GameplayOptionDisableXPModifiers
