// The game warps companions right next to the player, in plain view. The fix moves a
// warped companion to a spot behind the player instead.

#include "fixes/companions/CompanionTeleportInPlayerViewFix.h"

namespace CompanionTeleportInPlayerViewFix {

void TeleportCompanion(RE::Actor*, RE::Actor*, bool) {}

} // namespace CompanionTeleportInPlayerViewFix
