#pragma once

// The game's difficulty options raise or lower the experience the player earns. The
// option turns those experience modifiers off.

namespace GameplayOptionDisableXPModifiers {

// Applies the option as its settings ask, on each game load.
void ApplyGameplayOptionDisableXPModifiersFeature();
// Applies it again once the pause menu has closed.
void HandlePauseMenuClose();

} // namespace GameplayOptionDisableXPModifiers
