// The actor and player events: a reference's 3D set, followers warped to the
// player, the player's weapon drawn or sheathed, and the player's equipment
// changed.

#include "Helpers/ActorState.h"
#include "Helpers/Descriptions.h"
#include "Helpers/ExtraData.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "RE/Actor.h"
#include "RE/ExtraData.h"
#include "core/GameVariables.h"
#include "events/EventHandlers.h"
#include "fixes/companions/CompanionDrawSheatheWeaponAfterPlayer.h"
#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "fixes/companions/CompanionTeleportInPlayerViewFix.h"
#include "fixes/player/FlashlightFix.h"
#include "settings/SettingsVariables.h"

#include <cstdint>

namespace Events {

namespace {

constexpr std::uint32_t kHeadTrackTargetType = 0x42;

bool HasExtraDataOfType(RE::TESObjectREFR* theRef, std::uint32_t theType) {
    // A reference without an extra data list counts as not having the type.
    if (theRef->extraDataList == nullptr) {
        return false;
    }
    return ReadExtraDataOfType(theRef->extraDataList, theType, [](RE::BSExtraData* entry) { return entry != nullptr; });
}

} // namespace

// Queues the eye tracking fix for a teammate whose 3D was set, unless its extra data already holds
// a head track target. The form type is tested before the cast to Actor, since the event's
// reference may be something else.
void HandleReferenceSet3d(RE::TESObjectREFR* theRef) {
    if (!bFixCompanionEyeTracking || theRef->GetFormType() != RE::kACHR) {
        return;
    }
    auto* actor = static_cast<RE::Actor*>(theRef);
    if (!IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress)) {
        return;
    }
    if (HasExtraDataOfType(theRef, kHeadTrackTargetType)) {
        LOG_INFO("cannot queue companion {} for eye tracking fix because they have headtrack target",
                 GetReferenceDescription(theRef));
        return;
    }
    LOG_INFO("queuing companion {} for eye tracking fix", GetReferenceDescription(theRef));
    CompanionEyeTrackingFix::QueueEyeTrackingFix(actor, 1, false);
}

// Goes through the player's teammates and teleports those within dCompanionTeleportPlayerDistance,
// the limit itself included. A null entry is skipped but still counts in the index: with entry 0
// null, entry 1 is passed true as its last argument.
void HandleTESPlayerFollowerWarpEvent() {
    LOG_DEBUG("called");
    if (!bFixCompanionTeleportInPlayerView) {
        LOG_DEBUG("cannot apply companion teleport in player's view fix | bFixCompanionTeleportInPlayerView [0]");
        return;
    }
    const auto followers = GetPlayerTeammates(true, ProcessListsSingleton);
    for (std::size_t i = 0; i < followers.size(); ++i) {
        RE::Actor* follower = followers[i];
        if (follower == nullptr) {
            LOG_ERROR("follower is nullptr at ({})", i);
            continue;
        }
        const double distance = GetDistance(follower, PlayerChar, GetDistanceFuncAddress);
        if (distance <= dCompanionTeleportPlayerDistance) {
            // Only the list's first entry goes without the offset, moved or not.
            CompanionTeleportInPlayerViewFix::TeleportCompanion(follower, PlayerChar, i > 0);
        }
    }
}

// Takes three steps that do not depend on each other: the companions' weapons, the game's LOD flag
// and the flashlight. The flashlight step stands last because its early return would otherwise
// skip the others.
void HandlePlayerSetWeaponStateEvent() {
    LOG_DEBUG("called");
    CompanionDrawSheatheWeaponAfterPlayer::HandleCompanionDrawSheatheWeaponAfterPlayerFeature(IsMenuOpen("FaderMenu"));
    if (bEngineLoadOptimizer) {
        const bool drawn = IsWeaponDrawn(PlayerChar);
        if (bEngineLoadOptimizerLODPatches) {
            // The byte is the game's; read and written as the byte it is.
            auto* flag = reinterpret_cast<volatile std::uint8_t*>(LODPatchesGameFlag);
            // A drawn weapon gives 0, a sheathed one 1. The byte is written only when it differs,
            // so repeated events with the same state leave it alone.
            const std::uint8_t wanted = drawn ? 0 : 1;
            if (*flag != wanted) {
                *flag = wanted;
            }
        }
    }
    if (!bFixFlashlightUnEquip) {
        LOG_DEBUG("cannot apply spacesuit flashlight fix | bFixFlashlightUnEquip [0]");
        return;
    }
    FlashlightFix::QueueFlashlightFix("HandlePlayerSetWeaponStateEvent");
}

// Takes no actor, because the equip sink has already compared the form ID with the player's. It
// queues the same fix as the weapon event, under its own name.
void HandlePlayerTESEquipEvent() {
    LOG_DEBUG("called");
    if (!bFixFlashlightUnEquip) {
        LOG_DEBUG("cannot apply spacesuit flashlight fix | bFixFlashlightUnEquip [0]");
        return;
    }
    FlashlightFix::QueueFlashlightFix("HandlePlayerTESEquipEvent");
}

} // namespace Events
