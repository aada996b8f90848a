// In ship combat the crew repeat the same lines without pause. The fix holds back a
// crew line that was said too recently, or any line while another is still heard.

#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"

#include "Helpers/ActorState.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "WinServices.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "RE/TESQuest.h"
#include "Classes/GameContacts.h"

#include <string>

// Holds back ship crew lines by keeping a short history of the lines let through. SayDialogue puts
// an actor's line to CanSaySpaceshipDialogue, records an allowed one with SaveRecentShipDialogue
// and then calls the game's function; a refused line returns 0 and leaves the history untouched.
// UpdateRecentShipDialogues ages the records and drops the cooled ones. The history has at most
// one record per pair of type and subtype.
std::vector<SpaceshipCombatCrewDialogueCoolDownFix::ShipDialogueRecord> RecentShipDialogues;

namespace SpaceshipCombatCrewDialogueCoolDownFix {

std::recursive_mutex RecentShipDialoguesLock;

namespace {

constexpr std::int32_t kCombatDialogueType = 3;
// Both ends of the range count: 52 and 73 are inside, 51 and 74 are not.
constexpr std::int32_t kCombatSubtypeFirst = 52;
constexpr std::int32_t kCombatSubtypeLast = 73;

// Without a player object the answer is false, so lines in the combat range are refused then. The
// call goes through a slot of the player's virtual table, so slot and signature must match the
// game's class.
bool IsPlayerInCombat() {
    if (PlayerChar == nullptr) {
        return false;
    }
    using Fn = bool (*)(RE::PlayerCharacter*);
    return reinterpret_cast<Fn>(PlayerChar->vtable[RE::Actor::kIsInCombatSlot])(PlayerChar);
}

std::string TopicInfoText(RE::TESTopicInfo* topicInfo) {
    return GetFormDescription(topicInfo);
}

} // namespace

std::uint64_t TargetFuncStruct::SayDialogue(std::uint64_t a1, RE::TESObjectREFR* speaker, std::int32_t type,
                                            std::int32_t subtype, std::uint64_t a5, RE::TESObjectREFR* a6, char a7,
                                            RE::TESTopicInfo* topicInfo, std::uint64_t a9) {
    // With the fix off, or a speaker that is null or no actor, the line goes through unchecked and
    // unrecorded.
    if (!bFixSpaceshipCombatCrewDialogueCoolDown || speaker == nullptr || speaker->GetFormType() != RE::kACHR) {
        return OriginalFunc(a1, speaker, type, subtype, a5, a6, a7, topicInfo, a9);
    }
    LOG_DEBUG("   --->   called | akSpeaker [{}] | [Params: dialogueType: {} | dialogueSubtype: {} | a5: {} | a7: {} | "
              "theTopicInfo: {} | a9: {}] | theTopicInfo   --->   {}",
              GetReferenceDescription(speaker), type, subtype, a5, static_cast<int>(static_cast<signed char>(a7)),
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(topicInfo)), a9, TopicInfoText(topicInfo));
    if (topicInfo == nullptr) {
        LOG_INFO("skipping SpaceshipDialogue | theTopicInfo is nullptr");
        return OriginalFunc(a1, speaker, type, subtype, a5, a6, a7, topicInfo, a9);
    }
    if (topicInfo->parent == nullptr) {
        LOG_INFO("skipping SpaceshipDialogue | theTopicInfo->parent is nullptr");
        return OriginalFunc(a1, speaker, type, subtype, a5, a6, a7, topicInfo, a9);
    }
    {
        // The game's own function runs after the lock is given back, never under it.
        const std::lock_guard lock(RecentShipDialoguesLock);
        // The check and the save share one hold of the lock, so two threads cannot both pass the
        // same line before either is recorded.
        if (!CanSaySpaceshipDialogue(type, subtype)) {
            LOG_INFO("blocking SpaceshipDialogue [Type: {} | Subtype: {}] | theTopicInfo   --->   {}", type, subtype,
                     TopicInfoText(topicInfo));
            return 0;
        }
        LOG_INFO("allowing SpaceshipDialogue [Type: {} | Subtype: {}] | theTopicInfo   --->   {}", type, subtype,
                 TopicInfoText(topicInfo));
        // Saved before the game's function runs, so another line asked for meanwhile already meets
        // this record. The cast relies on the form type test at the top.
        SaveRecentShipDialogue(static_cast<RE::Actor*>(speaker), type, subtype, WinServices::SteadyNow());
    }
    return OriginalFunc(a1, speaker, type, subtype, a5, a6, a7, topicInfo, a9);
}

bool CanSaySpaceshipDialogue(std::int32_t dialogueType, std::int32_t dialogueSubtype) {
    if (dialogueType == kCombatDialogueType && dialogueSubtype >= kCombatSubtypeFirst &&
        dialogueSubtype <= kCombatSubtypeLast && !IsPlayerInCombat()) {
        LOG_INFO("cannot say ShipDialogue [Type: {} | Subtype: {}] (IsInCombat)", dialogueType, dialogueSubtype);
        return false;
    }
    const auto now = WinServices::SteadyNow();
    // With no history the random percentage is not consulted, so the line passes even when that
    // setting is 0.
    if (RecentShipDialogues.empty()) {
        return true;
    }
    const std::int32_t randomPercent = iFixSpaceshipCombatCrewDialogueCoolDownRandom;
    for (const auto& record : RecentShipDialogues) {
        const std::int64_t elapsed = GetElapsedMilliseconds(record.timeSaid, now);
        const auto refused = [&](std::string_view why) {
            // The type and subtype in this text are those of the record that blocks, not of the
            // line asked for.
            return fmt::format("cannot say ShipDialogue [Type: {} | Subtype: {} | iElapsedTicks: {} | iElapsed: {}] {}",
                               record.dialogueType, record.dialogueSubtype, record.elapsedTicks, elapsed, why);
        };
        if (randomPercent == 0) {
            return false;
        }
        if (randomPercent < 100) {
            const std::int32_t drawn = GetRandomInt(0, 99);
            // With a setting of 30, a draw of 29 goes on to the next tests and a draw of 30
            // refuses the line. From 100 up there is no draw.
            if (drawn >= randomPercent) {
                LOG_INFO("{}", refused(fmt::format("(iFixSpaceshipCombatCrewDialogueCoolDownRandom: {}/{})", drawn,
                                                   randomPercent)));
                return false;
            }
        }
        if (record.dialogueType == dialogueType && record.dialogueSubtype == dialogueSubtype) {
            // A repeat needs both enough ticks and enough time: a record with 19 ticks refuses it
            // however long ago the line was said.
            if (record.elapsedTicks < iMinRequiredTicksSinceSameDialogue) {
                LOG_INFO("{}", refused("(iMinRequiredTicksSinceSameDialogue)"));
                return false;
            }
            if (elapsed < iFixSpaceshipCombatCrewDialogueCoolDownTimeSameDialogue) {
                LOG_INFO("{}", refused("(iFixSpaceshipCombatCrewDialogueCoolDownTimeSameDialogue)"));
                return false;
            }
        } else if (elapsed < iFixSpaceshipCombatCrewDialogueCoolDownTimeAnyDialogue) {
            // A different line is held by the shorter history of one setting only, and just while
            // the record exists: updates drop it once the same-line time has passed.
            LOG_INFO("{}", refused("(iFixSpaceshipCombatCrewDialogueCoolDownTimeAnyDialogue)"));
            return false;
        }
        auto* speakerForm = RE::LookupFormByID(record.speakerFormID);
        // The record keeps a form ID and no pointer, so the speaker is looked up afresh. If no
        // actor is found, the line is refused for as long as this record stays unchanged.
        if (speakerForm == nullptr || speakerForm->GetFormType() != RE::kACHR) {
            LOG_ERROR("{}", refused("(SpeakerForm) " + FormIDToHexString(record.speakerFormID)));
            return false;
        }
        auto* speaker = reinterpret_cast<RE::Actor*>(speakerForm);
        // The time limits have passed at this point, yet the line still waits while the recorded
        // speaker is talking.
        if (IsTalking(speaker)) {
            LOG_INFO("{}", refused("(IsTalking) " + GetReferenceDescription(speaker)));
            return false;
        }
    }
    return true;
}

void SaveRecentShipDialogue(RE::Actor* speaker, std::int32_t dialogueType, std::int32_t dialogueSubtype,
                            std::chrono::steady_clock::time_point time) {
    const std::uint32_t speakerFormID = speaker != nullptr ? speaker->formID : 0;
    for (auto& record : RecentShipDialogues) {
        // Updating in place keeps one record per pair. The same line from another speaker replaces
        // the speaker and restarts both the tick count and the clock.
        if (record.dialogueType == dialogueType && record.dialogueSubtype == dialogueSubtype) {
            record.speakerFormID = speakerFormID;
            record.elapsedTicks = 0;
            record.timeSaid = time;
            LOG_INFO("updated ShipDialogue [Type: {} | Subtype: {}]", dialogueType, dialogueSubtype);
            return;
        }
    }
    RecentShipDialogues.push_back({speakerFormID, dialogueType, dialogueSubtype, 0, time});
    LOG_INFO("saved ShipDialogue [Type: {} | Subtype: {}]", dialogueType, dialogueSubtype);
}

void UpdateRecentShipDialogues(std::chrono::steady_clock::time_point now) {
    // A say-dialogue call on another thread has the list: this frame is skipped.
    std::unique_lock lock(RecentShipDialoguesLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return;
    }
    for (auto it = RecentShipDialogues.begin(); it != RecentShipDialogues.end();) {
        const std::int64_t elapsed = GetElapsedMilliseconds(it->timeSaid, now);
        // With a same-line time of 5000, a record at 4999 milliseconds gains a tick and stays, and
        // one at 5000 is dropped.
        if (elapsed < iFixSpaceshipCombatCrewDialogueCoolDownTimeSameDialogue) {
            ++it->elapsedTicks;
            ++it;
            continue;
        }
        LOG_INFO("ShipDialogue [Type: {} | Subtype: {} | iElapsedTicks: {} | iElapsed: {}] cooled off, removing from "
                 "RecentShipDialogues",
                 it->dialogueType, it->dialogueSubtype, it->elapsedTicks, elapsed);
        // erase returns the record after the removed one, so the loop must not advance again here.
        it = RecentShipDialogues.erase(it);
    }
}

} // namespace SpaceshipCombatCrewDialogueCoolDownFix
