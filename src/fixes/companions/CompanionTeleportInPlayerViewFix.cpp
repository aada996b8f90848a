// Followers that the game warps to the player land on the player's own spot, in
// plain view. The fix puts each warped companion a little way along the player's
// heading line instead, and spreads several of them apart.

#include "fixes/companions/CompanionTeleportInPlayerViewFix.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"

#include <cmath>
#include <cstdint>

namespace CompanionTeleportInPlayerViewFix {

namespace {
// The value the heading is converted with, as the fix has always used it.
constexpr double kPi = 3.141593;
} // namespace

void TeleportCompanion(RE::Actor* companionActor, RE::Actor* /*playerActor*/, bool bPerCompanionOffset) {
    if (companionActor == nullptr) {
        LOG_ERROR("parameter companionActor is nullptr");
        return;
    }
    if (PlayerChar == nullptr) {
        LOG_ERROR("parameter playerActor is nullptr");
        return;
    }
    RE::TESObjectREFR* player = PlayerChar;

    double angleZ = 0.0;
    double x = 0.0;
    double y = 0.0;
    try {
        angleZ = static_cast<double>(GetAngle(player, 'z'));
        const double radians = angleZ * kPi / 180.0;
        x = std::sin(radians) * dCompanionTeleportMoveToDistance;
        y = std::cos(radians) * dCompanionTeleportMoveToDistance;
        if (bPerCompanionOffset) {
            const double offset = GetRandomInt(1, 5) * dCompanionTeleportMoveToDistancePerCompanionOffset;
            x += GetRandomInt(0, 1) == 1 ? offset : -offset;
            y += GetRandomInt(0, 1) == 1 ? offset : -offset;
        }
    } catch (...) {
        LOG_ERROR("exception when getting angle for companion actor [{}]",
                  GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(companionActor)));
        return;
    }

    // A NaN offset would put the companion at a NaN position, which the save
    // keeps: only finite offsets move anyone.
    if ((x == 0.0 && y == 0.0) || !std::isfinite(x) || !std::isfinite(y)) {
        LOG_ERROR("x [{:f}] or y [{:f}] is 0 or out of range.", x, y);
        return;
    }

    LOG_INFO("->teleporting companion {} | x [{:f}] | y [{:f}] | (Player angleZ [{:f}])",
             GetFormDescription(companionActor), x, y, angleZ);
    MoveTo(companionActor, player, x, y, 0.0);
}

} // namespace CompanionTeleportInPlayerViewFix
