// The game's gameplay options add experience modifiers the player may not want. The
// option turns them off and keeps them off.

#include "fixes/menus/GameplayOptionDisableXPModifiers.h"

namespace GameplayOptionDisableXPModifiers {

void HandlePauseMenuClose() {}

} // namespace GameplayOptionDisableXPModifiers
