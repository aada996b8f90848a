// Companions stare past the player and the people they talk to. The fix turns their
// eyes and heads to whom they talk with.

#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "Classes/GameContacts.h"

#include "Helpers/Appearance.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Dialogue.h"
#include "Helpers/EyeTracking.h"
#include "Helpers/Handscanner.h"
#include "Helpers/Logging.h"
#include "Helpers/Menus.h"
#include "Helpers/Movement.h"
#include "Helpers/ActorState.h"
#include "Helpers/References.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "fixes/companions/FixDialogueEyeContact.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "RE/EyeTracking.h"
#include "RE/TESNPC.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace CompanionEyeTrackingFix {

namespace {

// Turns companions' eyes in two separate steps, each with its own list. QueueEyeTrackingFix adds
// to QueuedCompanions, and ApplyCompanionEyeTrackingFix drops entries that no longer qualify,
// waits out ticks and time, runs phase 1 and queues the same companion again for phase 2.
// ApplyHeadTrackEyeContact either lists visible companions or goes over those listed, pointing
// their eyes at the player and dropping an entry after ten calls. Entries pair a raw pointer with
// the handle taken from it, and IsLive has to confirm the pair before the actor is read.
constexpr std::uint32_t kPlayerBaseFormID = 0x7;
constexpr std::uint32_t kHighestSkinToneIndex = 8;
// The count stops here: starting again at 0 would reopen a game load's
// window without appearance updates every 65,536 frames.
constexpr std::int32_t kTickCountLimit = 65535;

// Whether the entry's pointer still names the actor its handle was taken from:
// a temporary follower may be deleted while it is listed.
bool IsLive(RE::Actor* actor, std::uint32_t handle) {
    // The pointer is only compared with what the handle resolves to and is not followed, so this
    // can be asked about an actor that has been deleted.
    return actor != nullptr && GetRefByHandle(handle) == actor;
}

bool IsHumanNPC(RE::Actor* actor) {
    auto* race = GetRace(static_cast<RE::TESNPC*>(actor->baseObject));
    return race != nullptr && race->formID == GameContacts::kHumanRaceFormID;
}

// The actor's query in its table's slot 122: null while the actor may be listed.
void* ActorSlot122(RE::Actor* actor) {
    using Fn = void* (*)(RE::Actor*);
    return reinterpret_cast<Fn>(actor->vtable[RE::Actor::kGetCurrentAmmoSlot])(actor);
}

RE::Actor* Player() {
    return PlayerChar;
}

// Why a queued companion cannot be fixed, or null while it can.
const char* RemovalReason(QueuedCompanion& entry) {
    // The order matters: the actor is read only once its handle has confirmed it, and baseObject
    // is tested for null before IsHumanNPC takes the race from it.
    if (!IsLive(entry.actor, entry.actorHandle)) {
        return " --> nullptr";
    }
    RE::Actor* actor = entry.actor;
    if (actor->formID == GameContacts::kPlayerFormID) {
        return " --> refID";
    }
    if (!IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress)) {
        return " --> not teammate";
    }
    if (actor->baseObject == nullptr || actor->baseObject->formID == kPlayerBaseFormID) {
        return " --> baseID";
    }
    if (!IsHumanNPC(actor)) {
        return " --> not HumanRace";
    }
    if (GetLoaded3D(actor, false) == nullptr) {
        return " --> not 3D loaded";
    }
    if (actor->IsDead(false)) {
        return " --> dead";
    }
    // An index of 8 passes and 9 is refused, but only while appearance updates are in use; without
    // them the index is not looked up.
    if (bCompanionEyeTrackingFixUseUpdate && GetSkinToneIndex(actor) > kHighestSkinToneIndex) {
        return " --> unknown SkinToneIndex";
    }
    return nullptr;
}

} // namespace

bool QueueEyeTrackingFix(RE::Actor* theActor, std::int32_t pendingQueueAction, bool bUpdated) {
    if (theActor != nullptr) {
        // Refuses a companion already waiting in phase 1 or 2, whichever phase is asked for. A
        // null actor skips this test and is added with handle 0, to be removed by the next run of
        // ApplyCompanionEyeTrackingFix.
        for (const auto& entry : QueuedCompanions) {
            if (entry.actor == theActor && entry.pendingQueueAction >= 1) {
                return false;
            }
        }
    }
    const auto now = WinServices::SteadyNow();
    LOG_INFO("queuing companion {} with pendingQueueAction: {}", GetReferenceDescription(theActor), pendingQueueAction);
    QueuedCompanion entry;
    entry.bUpdated = bUpdated;
    entry.ticks = 0;
    entry.pendingQueueAction = pendingQueueAction;
    entry.addedToQueueTime = now;
    entry.actor = theActor;
    entry.actorHandle = theActor != nullptr ? theActor->handleWord() : 0;
    QueuedCompanions.push_back(entry);
    return true;
}

void ApplyCompanionEyeTrackingFix() {
    if (TickCount < kTickCountLimit) {
        ++TickCount;
    }
    auto& queue = QueuedCompanions;
    if (queue.empty()) {
        return;
    }
    if (!bIsGameWorldBeingRendered) {
        LOG_INFO("removing all queued companions --> !bIsGameWorldBeingRendered");
        queue.clear();
    }

    // Phase 1 appends phase-2 requests during the walk, so it goes by index and
    // reads the size anew each time.
    std::size_t i = 0;
    while (i < queue.size()) {
        auto& entry = queue[i];
        if (const char* reason = RemovalReason(entry); reason != nullptr) {
            // A stale pointer is never read: only its handle is named.
            if (entry.actor == nullptr || IsLive(entry.actor, entry.actorHandle)) {
                LOG_INFO("removing queued companion {}{}", GetReferenceDescription(entry.actor), reason);
            } else {
                LOG_INFO("removing queued companion (handle: {}){}", entry.actorHandle, reason);
            }
            // The next entry moves into index i, so i stays as it is; raising it here would skip
            // that companion.
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }

        const std::int64_t elapsed = GetElapsedMilliseconds(entry.addedToQueueTime, WinServices::SteadyNow());
        const bool phase1 = entry.pendingQueueAction == 1;
        const bool phase2 = entry.pendingQueueAction == 2;
        if (phase1 || phase2) {
            const std::int32_t tickThreshold =
                phase1 ? iCompanionEyeTrackingFixPhase01Ticks : iCompanionEyeTrackingFixPhase02Ticks;
            const std::int64_t timeThreshold =
                phase1 ? iCompanionEyeTrackingFixPhase01Time : iCompanionEyeTrackingFixPhase02Time;
            // Both waits must pass, ticks first and then time. With a tick threshold of 10 the
            // count goes from 0 to 11 over eleven runs, and the twelfth goes on to the time, which
            // must be greater than its own threshold, not equal to it.
            if (entry.ticks <= tickThreshold) {
                ++entry.ticks;
                ++i;
                continue;
            }
            if (elapsed <= timeThreshold) {
                ++i;
                continue;
            }
        }

        if (phase1) {
            // With the screen faded the player cannot see the companion's face change.
            if (HasDetectionLOS(Player(), entry.actor) && !IsMenuOpen("FaderMenu", UISingleton)) {
                LOG_INFO("skipping queued companion {} --> has LOS", GetReferenceDescription(entry.actor));
                // The companion stays queued with its waits already over, so it is tried again on
                // each run until the line of sight is gone or the screen is faded.
                ++i;
                continue;
            }
            // The appearance is updated only once TickCount is above the setting: with 300 set, a
            // count of 300 is too early and 301 will do. Until then phase 1 goes ahead without the
            // update and bUpdated stays as it was queued.
            const bool bUpdate =
                bCompanionEyeTrackingFixUseUpdate && TickCount > iCompanionEyeTrackingFixLoadGameEventTicks;
            LOG_INFO("applying companion eye tracking fix (01) for companion {} after queued time {} and tick: {}/{} "
                     "[bUpdate: {}] [bLoadGameTicks: {}]",
                     GetReferenceDescription(entry.actor), elapsed, entry.ticks, iCompanionEyeTrackingFixPhase01Ticks,
                     static_cast<int>(bUpdate), TickCount);
            ApplyEyeTrackingPhase1Native(entry.actor);
            if (bUpdate) {
                UpdateAppearance(entry.actor, false, 0, false);
                entry.bUpdated = true;
            }
            // Both values are copied because after the erase entry no longer refers to this
            // companion. The erase has to come before the queuing: QueueEyeTrackingFix refuses an
            // actor that is still listed, so phase 2 would be lost. The new entry goes to the end
            // with ticks and time restarted, and this same walk still reaches it.
            RE::Actor* companion = entry.actor;
            const bool bUpdated = entry.bUpdated;
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
            QueueEyeTrackingFix(companion, 2, bUpdated);
            continue;
        }

        if (phase2) {
            LOG_INFO("applying companion eye tracking fix ({}) for companion {} after queued time {} and tick: {}/{} "
                     "[bUpdated: {}] [bLoadGameTicks: {}]",
                     "02", GetReferenceDescription(entry.actor), elapsed, entry.ticks,
                     iCompanionEyeTrackingFixPhase02Ticks, static_cast<int>(entry.bUpdated), TickCount);
            ApplyEyeTrackingPhase2Native(entry.actor);
            // An updated companion repeats phase 2 until its new head is attached.
            if (!entry.bUpdated) {
                queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Ticks and time stay past their thresholds, so phase 2 is applied again on each run
            // until the entry is removed.
            ++i;
            continue;
        }

        // Any other action skips the waits above and is dropped on its first visit, so an unknown
        // value does not linger in the queue.
        LOG_ERROR("cannot apply companion eye tracking fix for companion {} after queued time {} because "
                  "pendingQueuedAction is unknown: {}",
                  GetReferenceDescription(entry.actor), elapsed, entry.pendingQueueAction);
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

namespace HeadTrackEyeContact {

// Every line of the head-track eye contact has its own switch besides bLogging.
#define HEADTRACK_LOG(LEVEL, ...)                                                                                      \
    do {                                                                                                               \
        if (bCompanionEyeTrackingFixHeadTrackEyeContactLogging) {                                                      \
            LEVEL(__VA_ARGS__);                                                                                        \
        }                                                                                                              \
    } while (0)

// The scan and the list pass are parts of the step and log under its name.
#undef KORRELIND_LOG_FUNCTION
#define KORRELIND_LOG_FUNCTION "ApplyHeadTrackEyeContact"

namespace {

constexpr auto kLoadingMenuWait = std::chrono::milliseconds(5001);
constexpr auto kScanInterval = std::chrono::milliseconds(126);
constexpr std::int32_t kMaxSetEyeTrackCalls = 10;

RE::MainCustom* Main() {
    return static_cast<RE::MainCustom*>(MainCustomSingleton);
}

// The visible list of the running pass over the listed companions, taken once
// at its start.
HandleSet VisibleOfPass;
// True only while ApplyHeadTrackEyeContact walks its list. Outside that walk VisibleOfPass is left
// over from an earlier pass, so IsVisibleHighActor looks in the current visible list instead.
bool PassRunning = false;

bool IsVisibleHighActor(std::uint32_t handle) {
    if (PassRunning) {
        return VisibleOfPass.Contains(handle);
    }
    return IsInSortedVisibleHighActors(handle);
}

// The entry's actor as a log names it: its form ID, or its stored handle once
// the pointer no longer names it.
std::string EntryName(const HeadTrackActor& entry) {
    if (entry.actor == nullptr) {
        return {};
    }
    if (!IsLive(entry.actor, entry.actorHandle)) {
        return "(handle: " + std::to_string(entry.actorHandle) + ")";
    }
    return FormIDToHexString(entry.actor->formID);
}

// The form type is checked before the cast to Actor, and the player is ruled out by form ID.
// Whoever remains must be a human teammate who is not talking and whose head is turned to nobody
// or to the player.
bool ShouldList(RE::TESObjectREFR* ref) {
    if (ref == nullptr || ref->GetFormType() != RE::kACHR || ref->formID == GameContacts::kPlayerFormID) {
        return false;
    }
    auto* actor = static_cast<RE::Actor*>(ref);
    if (!IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress) || !IsHumanNPC(actor) || ActorSlot122(actor) != nullptr) {
        return false;
    }
    if (IsInDialogueWithPlayer(actor) || IsTalking(actor)) {
        return false;
    }
    auto* headTrackTarget = GetHeadTrackTargetRef(actor);
    if (headTrackTarget != nullptr && headTrackTarget != Player()) {
        return false;
    }
    const std::uint32_t handle = actor->handleWord();
    // Pointer and handle must both match, so an old entry whose address now belongs to a different
    // actor does not keep that actor out.
    const auto same = [&](const auto& entry) { return entry.actor == actor && entry.actorHandle == handle; };
    if (std::any_of(HeadTrackActors.begin(), HeadTrackActors.end(), same)) {
        return false;
    }
    // An actor listed by the dialogue fix is left to it, so that two fixes do not steer the same
    // eyes; that list counts only while bFixDialogueEyeContact is on.
    const auto& dialogue = FixDialogueEyeContact::EyeTrackEntries;
    return !bFixDialogueEyeContact || std::none_of(dialogue.begin(), dialogue.end(), same);
}

// Lists every companion in view that qualifies; true when it listed anyone.
bool Scan() {
    const auto* main = Main();
    if (main->sortedVisibleHighActorHandles == nullptr) {
        return false;
    }
    bool listed = false;
    for (std::uint32_t i = 0; i < main->sortedVisibleHighActorCount; ++i) {
        auto* ref = GetRefByHandle(main->sortedVisibleHighActorHandles[i].handle);
        if (!ShouldList(ref)) {
            continue;
        }
        auto* actor = static_cast<RE::Actor*>(ref);
        HeadTrackActor entry;
        entry.actor = actor;
        entry.actorHandle = actor->handleWord();
        // The first pass may set the eyes even if they are not on the player. The line of sight
        // noted below is the starting point for telling later whether it was gained.
        entry.bFirstPass = true;
        entry.bHadDetectionLOS = HasDetectionLOS(actor, Player());
        HeadTrackActors.push_back(entry);
        HEADTRACK_LOG(LOG_INFO, "queuing headtrack actor fix for actor {}", GetReferenceDescription(actor));
        listed = true;
    }
    return listed;
}

// Looks at the entry's eyes and, when it is time, points them at the player.
void UpdateEntry(HeadTrackActor& entry, std::chrono::steady_clock::time_point now) {
    GetCurrentEyeTrackDataParams params;
    params.theActor = entry.actor;
    params.theActorEyeTrackHandle = 0;
    params.bUseLock = true;
    params.bTryPlayerAndWorldCam = true;
    params.bTrySortedVisibleHighActors = false;
    params.bTryHighActorProcessHandles = false;
    params.bGetSaccadeData = true;
    params.ProcessListsCustomPassThru = ProcessListsSingleton;
    params.MainCustomPassThru = MainCustomSingleton;
    params.PlayerCamPassThru = PlayerCameraSingleton;
    params.PlayerCharacterPassThru = PlayerChar;
    params.bLog = bCompanionEyeTrackingFixHeadTrackEyeContactEyeTrackLogging;
    GetCurrentEyeTrackDataResult result{};
    if (!GetCurrentEyeTrackData(&params, &result)) {
        HEADTRACK_LOG(LOG_WARN, "GetCurrentEyeTrackData returned false at actor {}",
                      GetReferenceDescription(entry.actor));
        return;
    }

    const bool lookingAtPlayer = result.eyeTrackedRef != nullptr && result.eyeTrackedRef == Player();
    const bool hasLOS = HasDetectionLOS(entry.actor, Player());
    // bHadDetectionLOS dates from the listing or the last SetEyeTarget call, not from the last
    // pass. A line of sight that appears while the entry is cooling off, and lasts, therefore
    // still counts as gained when the wait is over.
    const bool gainedLOS = hasLOS && !entry.bHadDetectionLOS;
    const bool firstPass = entry.bFirstPass;
    // Cleared ahead of the returns below, so the first-pass exception is used once; a failed read
    // above leaves it for the next pass.
    entry.bFirstPass = false;
    // A later pass renews only a look that already rests on the player. Eyes in a saccade or on
    // something else are left alone, unless a line of sight has been gained.
    if (!firstPass && !gainedLOS) {
        const auto* saccade = result.saccadeData;
        if (saccade != nullptr && (saccade->x > 0.0f || saccade->y > 0.0f || saccade->z > 0.0f)) {
            HEADTRACK_LOG(LOG_WARN, "exiting due to SaccadeData [{:f},{:f},{:f}] at actor {}", saccade->x, saccade->y,
                          saccade->z, GetReferenceDescription(entry.actor));
            return;
        }
        if (!lookingAtPlayer) {
            return;
        }
    }
    // With a coolingOffTime of 3000, a pass 2999 ms after the last call returns and one at 3000
    // goes on.
    if (GetElapsedMilliseconds(entry.lastSetEyeTargetTime, now) < entry.coolingOffTime) {
        return;
    }

    if (SetEyeTarget(entry.actor, Player(), true)) {
        HEADTRACK_LOG(LOG_INFO, "called SetEyeTarget for headtrack actor {}", GetReferenceDescription(entry.actor));
    } else {
        HEADTRACK_LOG(LOG_ERROR, "couldn't SetEyeTarget for headtrack actor {}", GetReferenceDescription(entry.actor));
    }
    // The cooldown and the call count advance even when SetEyeTarget failed, so a companion it
    // does not work for is not retried before the cooldown ends and still leaves the list after
    // ten calls. Equal bounds give a fixed time without a random draw.
    const std::int32_t minTime = iCompanionEyeTrackingFixHeadTrackEyeContactEyeContactTimeMin;
    const std::int32_t maxTime = iCompanionEyeTrackingFixHeadTrackEyeContactEyeContactTimeMax;
    entry.coolingOffTime = minTime == maxTime ? minTime : GetRandomInt(minTime, maxTime);
    entry.lastSetEyeTargetTime = now;
    ++entry.iSetEyeTrackCalls;
    entry.bHadDetectionLOS = hasLOS;
    HEADTRACK_LOG(LOG_INFO,
                  "updated headtrack actor {} data | coolingOffTime: {} | iSetEyeTrackCalls: {} | bHasDetectionLOS: {} "
                  "| bHadDetectionLOS: {} | bGainedLOS: {}",
                  GetReferenceDescription(entry.actor), entry.coolingOffTime, entry.iSetEyeTrackCalls,
                  static_cast<int>(hasLOS), static_cast<int>(entry.bHadDetectionLOS), static_cast<int>(gainedLOS));
}

} // namespace

#undef KORRELIND_LOG_FUNCTION
#define KORRELIND_LOG_FUNCTION __func__

// Returns 1 to keep the entry; 0 and the negative codes tell which test failed and go into the
// removal log. The identity test comes first because the others read the actor. Conditions already
// met at listing are tested again, since they can change between passes.
int IsHeadTrackCandidate(const HeadTrackActor& entry) {
    RE::Actor* actor = entry.actor;
    if (!IsLive(actor, entry.actorHandle) || actor->handleWord() != entry.actorHandle ||
        !IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress)) {
        return 0;
    }
    if (GetLoaded3D(actor, true) == nullptr) {
        return -1;
    }
    std::uint32_t eyeTrackHandle = 0;
    if (!GetEyeTrackHandle(actor, &eyeTrackHandle) || eyeTrackHandle == 0) {
        return -2;
    }
    RE::TESObjectREFR* self = actor;
    std::uint32_t inDialogue = 0;
    if (ActorSlot122(actor) != nullptr || IsInDialogueWithPlayerConsole(&self, 0, 0, &inDialogue) == 1) {
        return -3;
    }
    if (!IsHumanNPC(actor)) {
        return -4;
    }
    auto* headTrackTarget = GetHeadTrackTargetRef(actor);
    if (headTrackTarget != nullptr && headTrackTarget != Player()) {
        return -5;
    }
    if (!IsVisibleHighActor(entry.actorHandle)) {
        return -6;
    }
    return 1;
}

void ApplyHeadTrackEyeContact(std::chrono::steady_clock::time_point now) {
    // The null test of Main() must stay ahead of the read of busy, and Scan relies on it too. At
    // 5000 ms after LoadingMenuTime the step still waits and from 5001 ms it may run, then at most
    // once in 126 ms, because a scan that lists someone and a full pass both set LastScanTime.
    if (!bCompanionEyeTrackingFixHeadTrackEyeContact || !bIsGameWorldBeingRendered || bUnityInProcess ||
        Main() == nullptr || Main()->busy != 0 || now - LoadingMenuTime < kLoadingMenuWait ||
        now - LastScanTime < kScanInterval) {
        return;
    }
    // Newly listed companions get their first look in the next run.
    if (Scan()) {
        LastScanTime = now;
        return;
    }
    auto& list = HeadTrackActors;
    // The snapshot is taken before PassRunning is set, because from then on IsVisibleHighActor
    // answers from it alone. The whole pass thus judges its companions by the same list.
    CollectVisibleHighActorHandles(VisibleOfPass, Main());
    PassRunning = true;
    std::size_t i = 0;
    while (i < list.size()) {
        auto& entry = list[i];
        const int code = IsHeadTrackCandidate(entry);
        if (code != 1) {
            HEADTRACK_LOG(LOG_INFO, "removing invalid [{}] headtrack actor {}", code, EntryName(entry));
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The tenth call is made in one pass and the removal follows in a later one. Scan may list
        // the companion again afterwards as a new entry.
        if (entry.iSetEyeTrackCalls >= kMaxSetEyeTrackCalls) {
            HEADTRACK_LOG(LOG_INFO, "removing headtrack actor {} due to iSetEyeTrackCalls [{}]", EntryName(entry),
                          entry.iSetEyeTrackCalls);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        UpdateEntry(entry, now);
        ++i;
    }
    // Without this, IsHeadTrackCandidate calls made between passes would be answered from the old
    // snapshot.
    PassRunning = false;
    LastScanTime = now;
}

// Drops the entries only; LastScanTime stays, so the next scan still waits for its interval.
void ClearHeadTrackActors() {
    if (HeadTrackActors.empty()) {
        return;
    }
    HEADTRACK_LOG(LOG_INFO, "clearing all ({} headtrack actors", HeadTrackActors.size());
    HeadTrackActors.clear();
}

#undef HEADTRACK_LOG

} // namespace HeadTrackEyeContact

} // namespace CompanionEyeTrackingFix
