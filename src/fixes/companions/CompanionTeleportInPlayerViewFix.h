#pragma once

// The game warps companions right next to the player, in plain view. The fix moves a
// warped companion to a spot behind the player instead.

namespace RE {
struct Actor;
} // namespace RE

namespace CompanionTeleportInPlayerViewFix {

// Places the companion behind the player; bPerCompanionOffset spreads several.
void TeleportCompanion(RE::Actor* theCompanion, RE::Actor* thePlayer, bool bPerCompanionOffset);

} // namespace CompanionTeleportInPlayerViewFix
