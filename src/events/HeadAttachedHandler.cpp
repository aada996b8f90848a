// An actor's head has been attached again: the companion eye-tracking fix
// finishes for a queued companion, and an NPC whose appearance a plugin edited
// gets its skin tone back (the game loses it with the head).

#include "Helpers/Appearance.h"
#include "Classes/GameContacts.h"
#include "Helpers/Descriptions.h"
#include "Helpers/ExtraData.h"
#include "Helpers/Forms.h"
#include "Helpers/Logging.h"
#include "Helpers/References.h"
#include "RE/Actor.h"
#include "RE/ExtraData.h"
#include "RE/TESNPC.h"
#include "events/EventHandlers.h"
#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "fixes/savegame/LoadOrderData.h"
#include "settings/SettingsVariables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// Every function here is a part of the one handler and logs under its name.
#undef KORRELIND_LOG_FUNCTION
#define KORRELIND_LOG_FUNCTION "HandleActorHeadAttachedEvent"

namespace Events {

namespace {

constexpr std::uint32_t kPlayerBaseFormID = 0x7;
constexpr std::uint32_t kHighestSkinToneIndex = 8;
constexpr std::uint32_t kFaceNPCSourceType = 0x2B;

// An entry of type 0x2B with its field set: the face NPC is the appearance source.
bool UsesFaceNPCAppearance(RE::TESObjectREFR* theRef) {
    if (theRef->extraDataList == nullptr) {
        return false;
    }
    return ReadExtraDataOfType(theRef->extraDataList, kFaceNPCSourceType, [](RE::BSExtraData* entry) {
        return entry != nullptr && static_cast<RE::ExtraFaceNPCSource*>(entry)->source != nullptr;
    });
}

// The companion eye-tracking finish; true when it applied a fix for the actor.
// Every entry is checked by its handle before anything of its actor is read:
// a temporary follower may have been deleted while it waited.
bool FinishCompanionEyeTracking(RE::Actor* theActor) {
    auto& queue = CompanionEyeTrackingFix::QueuedCompanions;
    bool applied = false;
    std::size_t i = 0;
    while (i < queue.size()) {
        auto& entry = queue[i];
        if (entry.actor == nullptr || GetRefByHandle(entry.actorHandle) != entry.actor) {
            LOG_INFO("removing companion eye tracking fix queued companion (handle: {}) --> nullptr",
                     entry.actorHandle);
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (entry.pendingQueueAction > 2) {
            LOG_INFO("removing companion eye tracking fix queued companion {} --> pendingQueuedAction > 2",
                     GetReferenceDescription(entry.actor));
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!entry.bUpdated) {
            ++i;
            continue;
        }
        const std::uint32_t index = GetSkinToneIndex(entry.actor);
        if (index > kHighestSkinToneIndex) {
            LOG_INFO("removing companion eye tracking fix queued companion {} --> unknown SkinToneIndex",
                     GetReferenceDescription(entry.actor));
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (entry.actor->formID != theActor->formID) {
            ++i;
            continue;
        }
        LOG_INFO("applying companion eye tracking fix for companion {} | (post-blend)",
                 GetReferenceDescription(entry.actor));
        SetSkinTone(entry.actor, static_cast<std::uint8_t>(index));
        applied = true;
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return applied;
}

// A plugin that edits an NPC's appearance loses its skin tone when the head is
// attached again; the game's own NPCs are left to the game.
void ApplyNPCMakeupFix(RE::Actor* theActor) {
    auto* npc = static_cast<RE::TESNPC*>(theActor->baseObject);
    RE::TESNPC* source = npc;
    int sourceFlag = 0;
    if (UsesFaceNPCAppearance(theActor)) {
        source = GetFaceNPC(npc);
        sourceFlag = 1;
        if (source == nullptr) {
            LOG_ERROR("couldn't apply NPCMakeupFixMod for {} | appearanceSource (1)",
                      GetReferenceDescription(theActor));
            return;
        }
    }
    const std::string plugin = GetFormSourcePluginName(source);
    if (plugin.empty()) {
        LOG_ERROR("couldn't apply NPCMakeupFixMod for {} | [AS: {} ({})] [{}] | lastOverriderPlugin",
                  GetReferenceDescription(theActor), GetFormDescription(source), sourceFlag, plugin);
        return;
    }
    if (std::find(VanillaPlugins.begin(), VanillaPlugins.end(), plugin) != VanillaPlugins.end()) {
        LOG_INFO("couldn't apply NPCMakeupFixMod for {} | [AS: {} ({})] [{}] | not edited",
                 GetReferenceDescription(theActor), GetFormDescription(source), sourceFlag, plugin);
        return;
    }
    const std::uint32_t index = GetSkinToneIndex(theActor);
    if (index <= kHighestSkinToneIndex) {
        SetSkinTone(theActor, static_cast<std::uint8_t>(index));
        LOG_INFO("applied NPCMakeupFixMod for {} | [AS: {} ({})] [{}] | {}", GetReferenceDescription(theActor),
                 GetFormDescription(source), sourceFlag, plugin, index);
    } else {
        LOG_ERROR("couldn't apply NPCMakeupFixMod for {} | {}", GetReferenceDescription(theActor),
                  static_cast<std::int32_t>(index));
    }
}

} // namespace

void HandleActorHeadAttachedEvent(RE::Actor* theActor) {
    bool applied = false;
    if (bCompanionEyeTrackingFixUseUpdate && !CompanionEyeTrackingFix::QueuedCompanions.empty()) {
        applied = FinishCompanionEyeTracking(theActor);
    }
    if (bFixNPCMakeupMod && !applied && theActor->formID != GameContacts::kPlayerFormID &&
        theActor->baseObject != nullptr && theActor->baseObject->formID != kPlayerBaseFormID) {
        ApplyNPCMakeupFix(theActor);
    }
}

} // namespace Events
