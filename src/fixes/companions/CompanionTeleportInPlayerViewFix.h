#pragma once

// Followers that the game warps to the player land on the player's own spot, in
// plain view. The fix puts each warped companion a little way along the player's
// heading line instead, and spreads several of them apart.

namespace RE {
struct Actor;
} // namespace RE

namespace CompanionTeleportInPlayerViewFix {

// Moves the companion beside the player; bPerCompanionOffset adds a random
// spread for the second and later companions. The player used is always the
// cached one: playerActor is not read.
void TeleportCompanion(RE::Actor* companionActor, RE::Actor* playerActor, bool bPerCompanionOffset);

} // namespace CompanionTeleportInPlayerViewFix
