// The game's difficulty options raise or lower the experience the player earns. The
// option turns those experience modifiers off.

#include "fixes/menus/GameplayOptionDisableXPModifiers.h"

namespace GameplayOptionDisableXPModifiers {

void ApplyGameplayOptionDisableXPModifiersFeature() {}

void HandlePauseMenuClose() {}

} // namespace GameplayOptionDisableXPModifiers
