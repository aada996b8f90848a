// Fast travel to a place in the area already loaded still shows a loading screen.
// The feature moves the player and the teammates there directly.

#include "fixes/menus/SeamlessFastTravelInLoadedArea.h"

#include "Classes/Handscanner.h"
#include "Classes/ProcessListsCustom.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/Menus.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "Classes/GameContacts.h"
#include "RE/Actor.h"
#include "RE/BSFixedString.h"
#include "RE/TESNPC.h"
#include "RE/TESObjectREFR.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include <cmath>
#include <limits>
#include <vector>

namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea {

namespace {

// Replaces the game's fast travel with a direct move when the target can be reached without
// loading. Both hook entries go through FastTravel, which tries SeamlessFastTravel and hands the
// untouched arguments to OriginalFunc when that returns false. SeamlessFastTravel resolves the
// marker handle, prefers the marker's linked reference as the destination and asks
// CanBeMovedToWithoutLoadScreen before it moves the player. Teammates are noted before that move
// and brought after it, because TeleportCompanion places them relative to where the player then
// stands. Each false return comes before the move, so the fallback starts with the player still in
// place.
constexpr std::uint64_t kMessageQueueId = 878637;

constexpr std::uint8_t kSpaceshipFormType = 0x41;
constexpr std::uint32_t kVascoID = 0x57BE;
constexpr float kCompanionMinDistance = 6.5f;
constexpr double kBehindPlayer = -1.5;
constexpr std::uint32_t kHideMenuMessage = 2;

// May return null. SeamlessFastTravel then uses the marker itself as the destination.
RE::TESObjectREFR* GetLinkedRef(RE::TESObjectREFR* ref) {
    using Fn = RE::TESObjectREFR* (*)(RE::TESObjectREFR*, void*);
    return REL::Relocation<Fn>{GameAddress<GameContacts::kLinkedRefId>()}(ref, nullptr);
}

bool IsSpaceshipRef(RE::TESObjectREFR* ref) {
    return ref->baseObject != nullptr && ref->baseObject->GetFormType() == kSpaceshipFormType;
}

// Whether a cached teammate stays behind, with the line that says why.
bool SkipCompanion(RE::TESForm* form, std::uint32_t id, RE::TESObjectREFR* target) {
    const std::string hex = FormIDToHexString(id);
    if (form == nullptr) {
        LOG_WARN("  --->  skipping Companion | CompanionForm [{}] is nullptr", hex);
        return true;
    }
    // The type test has to come before the cast below: a form ID can name a form of another kind,
    // and the later tests read it as an Actor.
    const std::uint8_t type = form->GetFormType();
    if (type != RE::kACHR) {
        LOG_WARN("  --->  skipping Companion | CompanionForm [{}] is not Actor (FormType: {})", hex, type);
        return true;
    }
    auto* actor = reinterpret_cast<RE::Actor*>(form);
    if (!IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress)) {
        LOG_INFO("  --->  skipping Companion | Companion [{}] is not PlayerTeammate", hex);
        return true;
    }
    // Measured from the teammate to the travel target, not to the player. A teammate at 6.5 or
    // nearer already stands at the destination and stays put; one at 6.6 goes on to the next test.
    const float distance = GetDistance(actor, target, GetDistanceFuncAddress);
    if (distance <= kCompanionMinDistance) {
        LOG_INFO("  --->  skipping Companion | Companion [{}] is too close to MapMarkerLinkedRef (Distance: {:f})", hex,
                 distance);
        return true;
    }
    // A null race is let through; only a race that matches the autopilot form ID keeps the
    // teammate behind.
    const auto* race = GetRace(static_cast<RE::TESNPC*>(actor->baseObject), GetRaceFuncAddress);
    if (race != nullptr && race->formID == GameContacts::kAutopilotRaceFormID) {
        LOG_INFO("  --->  skipping Companion | Companion [{}] RaceFormID is AutopilotRace", hex);
        return true;
    }
    // This one form needs more than teammate status: it must also be in the follower or the
    // companion faction. Other teammates are not held to that.
    if (id == kVascoID && !actor->IsInFaction(CurrentFollowerFaction) && !actor->IsInFaction(CurrentCompanionFaction)) {
        LOG_INFO("  --->  skipping Companion | Companion [{}] is Vasco and not in CurrentFollowerFaction or "
                 "CurrentCompanionFaction",
                 hex);
        return true;
    }
    return false;
}

// Runs after the player has moved. Each ID is looked up afresh, so a form that no longer exists
// comes back as null and is skipped instead of being reached through an old pointer.
void BringCompanions(const std::vector<std::uint32_t>& CachedCompanionIDs, RE::TESObjectREFR* target) {
    if (CachedCompanionIDs.empty()) {
        LOG_INFO("  --->  exiting | CachedCompanionIDs.size == 0");
        return;
    }
    LOG_INFO("  --->  CachedCompanionIDs.size [{}]", CachedCompanionIDs.size());
    // SkipCompanion passes both factions to IsInFaction, so both must be set before the loop. If
    // either is null, no teammate is brought at all, though the player's move stands.
    if (CurrentCompanionFaction == nullptr) {
        LOG_ERROR("  --->  exiting | CurrentCompanionFaction is nullptr");
        return;
    }
    if (CurrentFollowerFaction == nullptr) {
        LOG_ERROR("  --->  exiting | CurrentFollowerFaction is nullptr");
        return;
    }
    for (std::size_t i = 0; i < CachedCompanionIDs.size(); ++i) {
        RE::TESForm* form = RE::LookupFormByID(CachedCompanionIDs[i]);
        if (SkipCompanion(form, CachedCompanionIDs[i], target)) {
            continue;
        }
        auto* companion = reinterpret_cast<RE::Actor*>(form);
        LOG_INFO("  --->  attempting to teleport Companion {}", GetReferenceDescription(companion));
        // The random offset depends on the position in the list, not on how many were moved. Entry
        // 0 gets the exact spot behind the player; entry 1 is scattered even when entry 0 was
        // skipped.
        TeleportCompanion(companion, PlayerChar, i > 0);
    }
}

} // namespace

// A chain of refusals: any failed test returns false and leaves the trip to the game. The null and
// exterior cell tests come first because the cell is handed to the game query that follows.
bool CanBeMovedToWithoutLoadScreen(RE::PlayerCharacter* player, RE::TESObjectREFR* target) {
    if (player == nullptr || target == nullptr) {
        return false;
    }
    RE::TESObjectCELL* cell = target->parentCell;
    if (cell == nullptr || (cell->cellFlags & RE::TESObjectCELL::kInterior) != 0) {
        return false;
    }
    using CellQuery = bool (*)(RE::TESObjectCELL*, bool);
    if (!REL::Relocation<CellQuery>{GameAddress<GameContacts::kIsCandidateCellValidId>()}(cell, true)) {
        return false;
    }
    using RefPredicate = bool (*)(RE::TESObjectREFR*);
    // Uses the address already held in the global when it is nonzero and otherwise resolves the
    // same function by its ID. A true answer for the target refuses the move.
    const std::uintptr_t vehicleTest = IsActorBlockedByGameStateFuncAddress != 0
                                           ? IsActorBlockedByGameStateFuncAddress
                                           : GameAddress<GameContacts::kIsActorBlockedByGameStateId>();
    if (reinterpret_cast<RefPredicate>(vehicleTest)(target)) {
        return false;
    }
    // The condition function takes the address of a pointer to the player, hence the local copy.
    // Its answer is read from the float, not from the return value: 0 lets the move go on,
    // anything else refuses it.
    RE::PlayerCharacter* subject = player;
    float condition = 0.0f;
    using Condition = bool (*)(RE::PlayerCharacter**, void*, void*, float*);
    REL::Relocation<Condition>{GameAddress<GameContacts::kPlayerActionBlockId>()}(&subject, nullptr, nullptr,
                                                                                  &condition);
    if (condition != 0.0f) {
        return false;
    }
    // A target without loaded 3D is refused, even if its cell passed the tests above.
    if (GetLoaded3D(target, false) == nullptr) {
        return false;
    }
    using AreaObject = void* (*)(RE::TESObjectREFR*);
    const REL::Relocation<AreaObject> areaObject{GameAddress<RE::PlayerLinkedCellHolder::kQueryId>()};
    void* targetArea = areaObject(target);
    // Target and player must give the same area object. The null test matters, since two null
    // answers would otherwise compare as equal and pass.
    return targetArea != nullptr && targetArea == areaObject(player);
}

// Reads the global PlayerChar for both the angle and the destination, so a caller cannot place a
// companion behind another actor through the second argument.
void TeleportCompanion(RE::Actor* companion, RE::Actor*, bool randomOffset) {
    if (companion == nullptr) {
        LOG_ERROR("parameter companionActor is nullptr");
        return;
    }
    if (PlayerChar == nullptr) {
        LOG_ERROR("parameter playerActor is nullptr");
        return;
    }
    const float angleZ = GetAngle(PlayerChar, 'z');
    // Turns the player's heading in degrees into an offset 1.5 units behind. At angle 0 the sine
    // is 0 and the cosine 1, giving x 0 and y -1.5; at 90 it is x -1.5 and y about 0.
    const double radians = static_cast<double>(angleZ) * 3.141593 / 180.0;
    double x = std::sin(radians) * kBehindPlayer;
    double y = std::cos(radians) * kBehindPlayer;
    if (randomOffset) {
        // One size is drawn for both axes, but each axis draws its own sign. A draw of 3 gives
        // 1.5, so at angle 0 x becomes 1.5 or -1.5 and y becomes 0 or -3.
        const double offset = GetRandomInt(1, 5) * 0.5;
        x += GetRandomInt(0, 1) != 0 ? offset : -offset;
        y += GetRandomInt(0, 1) != 0 ? offset : -offset;
    }
    constexpr double kLargest = std::numeric_limits<double>::max();
    // Written as a negated <= so that NaN is caught too, because every comparison with NaN is
    // false. Infinity fails as it exceeds the largest double.
    if ((x == 0.0 && y == 0.0) || !(std::fabs(x) <= kLargest) || !(std::fabs(y) <= kLargest)) {
        LOG_ERROR("x [{:f}] or y [{:f}] is 0 or out of range.", x, y);
        return;
    }
    LOG_INFO("->teleporting companion {} | x [{:f}] | y [{:f}] | (Player angleZ [{:f}])",
             GetReferenceDescription(companion), x, y, angleZ);
    MoveTo(companion, PlayerChar, x, y, 0.0);
}

bool SeamlessFastTravel(RE::PlayerCharacter* player, std::uint32_t targetMapMarkerHandle, bool fromMonocle) {
    // Looked up before anything else, so a missing queue ends in the game's own travel and not in
    // a moved player whose menus cannot be told to close.
    void* UIMsgQueue = *REL::Relocation<void**>{GameAddress<kMessageQueueId>()};
    if (UIMsgQueue == nullptr) {
        LOG_ERROR("UIMsgQueue is nullptr");
        return false;
    }
    RE::TESObjectREFR* TargetMapMarkerRef = GetRefByHandle(targetMapMarkerHandle);
    if (TargetMapMarkerRef == nullptr) {
        LOG_ERROR("TargetMapMarkerRef is nullptr");
        return false;
    }
    const std::string called =
        fmt::format("called (MonocleMenu ? {}) | TargetMapMarkerRef {} | targetMapMarkerHandle [{}]",
                    fromMonocle ? 1 : 0, GetReferenceDescription(TargetMapMarkerRef), targetMapMarkerHandle);
    // Tested on the marker itself, before its linked reference is looked up. Spaceship targets are
    // left to the game's fast travel.
    if (IsSpaceshipRef(TargetMapMarkerRef)) {
        LOG_INFO("{}", called);
        LOG_INFO("  --->  exiting | IsSpaceshipRef");
        return false;
    }
    RE::TESObjectREFR* MapMarkerLinkedRef = GetLinkedRef(TargetMapMarkerRef);
    LOG_INFO("{} | MapMarkerLinkedRef {}", called, GetReferenceDescription(MapMarkerLinkedRef));
    RE::TESObjectREFR* target = MapMarkerLinkedRef;
    if (target == nullptr) {
        LOG_INFO("  --->  MapMarkerLinkedRef is nullptr, will use TargetMapMarkerRef");
        target = TargetMapMarkerRef;
    }
    if (!CanBeMovedToWithoutLoadScreen(player, target)) {
        LOG_INFO("  --->  exiting | bCanBeMovedToWithoutLoadScreen");
        return false;
    }
    LOG_INFO("  --->  moving player to Reference {} | PlayerPos [{:f},{:f},{:f}]", GetReferenceDescription(target),
             player->position.x, player->position.y, player->position.z);
    std::vector<std::uint32_t> CachedCompanionIDs;
    // Read once, so that collecting the teammates here and bringing them below follow the same
    // choice.
    const bool teleportCompanions = bLoadingScreenOptionsSeamlessFastTravelTeleportCompanions;
    if (teleportCompanions) {
        // Form IDs are kept across the move, not pointers; BringCompanions resolves them again.
        for (auto* teammate : GetPlayerTeammates(false, ProcessListsSingleton)) {
            CachedCompanionIDs.push_back(teammate->formID);
            LOG_INFO("  --->  storing CompanionID [{}]", FormIDToHexString(teammate->formID));
        }
    }
    MoveTo(player, target, 0.0, 0.0, 0.0);
    // Only the surface map path asks for the star map and data menus to be hidden. A call from the
    // handscanner queues no message.
    if (!fromMonocle) {
        LOG_INFO("  --->  hiding menus...");
        const RE::BSFixedString starMap("GalaxyStarMapMenu");
        const RE::BSFixedString dataMenu("DataMenu");
        QueueMenuMessage(UIMsgQueue, &starMap, kHideMenuMessage);
        QueueMenuMessage(UIMsgQueue, &dataMenu, kHideMenuMessage);
    }
    if (teleportCompanions) {
        BringCompanions(CachedCompanionIDs, target);
    }
    // Reports the player's move only. Teammates that were skipped or could not be placed do not
    // change the result.
    return true;
}

namespace {
std::uint64_t FastTravel(bool gate, bool fromMonocle, RE::PlayerCharacter* player, std::uint32_t markerHandle,
                         std::uint8_t a3, std::uint8_t a4, std::uint8_t a5) {
    // The order matters: the settings and a nonzero handle are checked before SeamlessFastTravel,
    // which moves the player as a side effect. On success 1 is returned in place of the game's
    // result, and a3 to a5 go unused.
    if (bLoadingScreenOptions && gate && markerHandle != 0 && SeamlessFastTravel(player, markerHandle, fromMonocle)) {
        return 1;
    }
    return TargetFuncStruct::OriginalFunc(player, markerHandle, a3, a4, a5);
}
} // namespace

std::uint64_t TargetFuncStruct::FastTravelFuncMonocleMenu(RE::PlayerCharacter* player, std::uint32_t markerHandle,
                                                          std::uint8_t a3, std::uint8_t a4, std::uint8_t a5) {
    return FastTravel(bLoadingScreenOptionsSeamlessFastTravelFromHandscannerMenuInLoadedArea, true, player,
                      markerHandle, a3, a4, a5);
}

// Differs from the handscanner entry in its setting and in passing false, which makes the menus
// close. Both fall back to the same OriginalFunc.
std::uint64_t TargetFuncStruct::FastTravelFuncSurfaceMapMenu(RE::PlayerCharacter* player, std::uint32_t markerHandle,
                                                             std::uint8_t a3, std::uint8_t a4, std::uint8_t a5) {
    return FastTravel(bLoadingScreenOptionsSeamlessFastTravelFromSurfaceMapMenuInLoadedArea, false, player,
                      markerHandle, a3, a4, a5);
}

} // namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea
