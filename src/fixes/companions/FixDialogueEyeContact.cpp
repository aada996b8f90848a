// Actors in dialogue look away from the one they speak to. The fix keeps the
// speakers' eyes on each other.

#include "fixes/companions/FixDialogueEyeContact.h"
#include "Classes/GameContacts.h"

#include "Classes/ProcessListsCustom.h"
#include "Helpers/ActorState.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Dialogue.h"
#include "Helpers/EyeTracking.h"
#include "Helpers/Handscanner.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>

// Every part of the step logs under its name, and only with its logger key.
#undef KORRELIND_LOG_FUNCTION
#define KORRELIND_LOG_FUNCTION "UpdateEyeTrack"
// The arguments sit inside the if, so with the logger off no Details string is built and no handle
// is looked up for it. The do/while wrapper makes each use one statement that takes its own
// semicolon, also under an if without braces.
#define EYECONTACT_LOG(LEVEL, ...)                                                                                     \
    do {                                                                                                               \
        if (bFixDialogueEyeContactLogger) {                                                                            \
            LEVEL(__VA_ARGS__);                                                                                        \
        }                                                                                                              \
    } while (0)

namespace FixDialogueEyeContact {

namespace {

// Stands for "no eye track handle". Callers put it in the variable before GetEyeTrackHandle and
// compare afterwards, so a call that reports success but leaves the variable alone is still
// refused.
constexpr std::uint32_t kNoEyeTrackHandle = 0xFFFFFFFF;
// Shared by the test that lists an actor and the test that keeps it. The comparisons use >, so a
// distance of exactly 20 still passes.
constexpr float kMaxDistance = 20.0f;

// The high-actor list of the running step, taken once at its start.
HandleSet HighActors;
// Set only while UpdateEyeTrack is working. At other times it is null and IsHighActor searches the
// process lists directly, so IsDialogueEyeTrackEntryValid can also be called outside the step.
const HandleSet* StepHighActors = nullptr;

bool IsHighActor(std::uint32_t handle) {
    return StepHighActors != nullptr ? StepHighActors->Contains(handle)
                                     : IsInHighActorHandles(handle, ProcessListsSingleton);
}

// Whether a kept pointer still names the reference its handle was taken from:
// an actor deleted while listed leaves a pointer into freed memory.
bool IsLive(const RE::Actor* actor, std::uint32_t handle) {
    // The pointer is compared, not read through, so a stale one can be tested here. This check has
    // to come before any access to the actor's members.
    return actor != nullptr && GetRefByHandle(handle) == actor;
}

float Distance(RE::TESObjectREFR* a, RE::TESObjectREFR* b) {
    return GetDistance(a, b, GetDistanceFuncAddress);
}

bool IsPlayer(const RE::TESObjectREFR* ref) {
    return ref->formID == GameContacts::kPlayerFormID;
}

// Entries are also logged after failing validation, when the pointer may be stale. In that case
// only the number is printed and the actor is not touched.
std::string Describe(RE::Actor* actor, std::uint32_t handle) {
    if (actor != nullptr && !IsLive(actor, handle)) {
        return "(handle: " + std::to_string(handle) + ")";
    }
    return GetReferenceDescription(actor, false, true, true, true);
}

std::string Details(const EyeTrackEntry& entry, bool withTarget) {
    // The text starts in the middle of a bracket: the callers' formats end in "eyeTrackHandle [{}"
    // and the "] |" here closes it. Change both sides together.
    std::string text = std::to_string(entry.eyeTrackHandle) + "] | iRandoms [" +
                       std::to_string(entry.iTransitionTimeStart) + "|" + std::to_string(entry.iTransitionTimeFinish) +
                       "] | actor " + Describe(entry.actor, entry.actorHandle);
    if (withTarget) {
        text += " | targetactor " + Describe(entry.targetActor, entry.targetActorHandle);
    }
    return text;
}

int WorldCamFlag(const EyeTrackEntry& entry) {
    return ShouldTargetWorldCam(entry.actor, entry.targetActor) ? 1 : 0;
}

// Equal bounds give a fixed time without a random draw: 300 and 300 return 300.
std::int32_t DrawTime(std::int32_t minTime, std::int32_t maxTime) {
    return minTime == maxTime ? minTime : GetRandomInt(minTime, maxTime);
}

bool IsInDialogue(RE::Actor* actor) {
    // The menu flag makes every entry that reaches this test count as in dialogue for one step,
    // which restarts its finish time. Without it the actor must be talking, or, when the setting
    // does not restrict the fix to talk, have target handle 1 and be in dialogue with the player.
    return bBarterOrContainerMenuOpened || IsTalking(actor) ||
           (!bFixDialogueEyeContactRestrictToTalk && GetActorTargetHandle(actor) == 1 && IsInDialogueWithPlayer(actor));
}

// Handles the entry at i; false when it was removed.
bool UpdateEntry(std::size_t i) {
    // The reference stays good because nothing in this function adds or erases entries. Removal is
    // left to the caller, which acts on the false result.
    auto& entry = EyeTrackEntries[i];
    // Must run before the rest: everything below passes the entry's pointers on as live actors.
    const std::int32_t code = IsDialogueEyeTrackEntryValid(&entry);
    const auto now = WinServices::SteadyNow();
    // Steady clock ticks of a nanosecond, divided down to milliseconds: 2,500,000,000 becomes
    // 2500. For a new entry the count starts when it was listed.
    const std::int64_t elapsed = (now - entry.lastInDialogueTime).count() / 1'000'000;
    if (code != 0) {
        EYECONTACT_LOG(LOG_INFO, "removing eyetrack actor | Invalid [{}] | eyeTrackHandle [{}", code,
                       Details(entry, true));
        return false;
    }
    // A new entry leaves the eyes alone until its start time has passed. With a start time of 300
    // it still waits at 300 ms; at 301 it is promoted and goes on to the dialogue test in the same
    // step.
    if (entry.bNew) {
        if (elapsed <= entry.iTransitionTimeStart) {
            return true;
        }
        EYECONTACT_LOG(LOG_INFO, "promoting eyetrack actor | eyeTrackHandle [{}", Details(entry, true));
        entry.bNew = false;
    }
    if (IsInDialogue(entry.actor)) {
        EYECONTACT_LOG(LOG_INFO,
                       "updating eyetrack actor | In Dialogue | bShouldTargetWorldCam [{}] | eyeTrackHandle [{}",
                       WorldCamFlag(entry), Details(entry, true));
        if (!SetEyeTarget(entry.actor, entry.targetActor, true)) {
            EYECONTACT_LOG(LOG_ERROR,
                           "SetEyeTarget error: could not update eyetrack actor | In Dialogue | bShouldTargetWorldCam "
                           "[{}] | eyeTrackHandle [{}",
                           WorldCamFlag(entry), Details(entry, false));
            return false;
        }
        // Restarts the finish time, so the countdown runs from the last step that found the actor
        // in dialogue.
        entry.lastInDialogueTime = now;
        return true;
    }
    // A just promoted entry can end here too, since elapsed still counts from its listing. With
    // start 500 and finish 400, an actor no longer in dialogue at 501 ms is removed without its
    // eyes being set.
    if (elapsed >= entry.iTransitionTimeFinish) {
        EYECONTACT_LOG(LOG_INFO, "removing eyetrack actor | Expired ({}) | eyeTrackHandle [{}", elapsed,
                       Details(entry, true));
        return false;
    }
    EYECONTACT_LOG(LOG_INFO,
                   "updating eyetrack actor | Finishing ({}) | bShouldTargetWorldCam [{}] | eyeTrackHandle [{}",
                   elapsed, WorldCamFlag(entry), Details(entry, true));
    // The eyes are held through pauses between lines. lastInDialogueTime is left as it is on this
    // path; refreshing it would keep the entry from ever expiring.
    if (!SetEyeTarget(entry.actor, entry.targetActor, true)) {
        EYECONTACT_LOG(LOG_ERROR,
                       "SetEyeTarget error: could not update eyetrack actor | bShouldTargetWorldCam [{}] | "
                       "eyeTrackHandle [{}",
                       WorldCamFlag(entry), Details(entry, false));
        return false;
    }
    return true;
}

// Both pointer and handle must match, so a new actor at a reused address is not mistaken for the
// old entry.
bool IsListed(const RE::Actor* actor, std::uint32_t handle) {
    return std::any_of(EyeTrackEntries.begin(), EyeTrackEntries.end(),
                       [&](const EyeTrackEntry& e) { return e.actor == actor && e.actorHandle == handle; });
}

// The actor's dialogue target when the actor qualifies for an entry, else null.
RE::Actor* QualifyingTarget(RE::Actor* actor, std::uint32_t* eyeTrackHandle) {
    // Getting listed requires actual talk, while a listed entry survives on the wider IsInDialogue
    // test or its finish time.
    if (IsPlayer(actor) || IsListed(actor, actor->handleWord()) || !IsTalking(actor)) {
        return nullptr;
    }
    RE::Actor* target = GetDialogueTarget(actor);
    if (target == nullptr || target->formID == actor->formID || Distance(actor, target) > kMaxDistance) {
        return nullptr;
    }
    if (!IsPlayer(target) && !IsHighActor(target->handleWord())) {
        return nullptr;
    }
    // The head must already be tracking the dialogue target; an actor whose head follows something
    // else gets no entry.
    RE::TESObjectREFR* headTrackTarget = GetHeadTrackTargetRef(actor);
    if (headTrackTarget == nullptr || headTrackTarget->formID == actor->formID || headTrackTarget != target ||
        Distance(actor, headTrackTarget) > kMaxDistance) {
        return nullptr;
    }
    *eyeTrackHandle = kNoEyeTrackHandle;
    if (!GetEyeTrackHandle(actor, eyeTrackHandle) || *eyeTrackHandle == kNoEyeTrackHandle) {
        return nullptr;
    }
    return target;
}

// Runs after the update pass, so an entry listed here gets its first UpdateEntry in the next step.
// An actor dropped earlier in this step can be listed again at once, with newly drawn times.
void ScanForTalkingActors() {
    const auto& handles = ProcessListsSingleton->highActorProcessHandles;
    for (std::uint32_t i = 0; handles.data != nullptr && i < handles.size; ++i) {
        auto* ref = GetRefByHandle(handles.data[i]);
        // The dialogue-target word is an actor's; a reference of another kind is
        // smaller than that.
        if (ref == nullptr || ref->GetFormType() != RE::kACHR) {
            continue;
        }
        auto* actor = static_cast<RE::Actor*>(ref);
        if (actor->targetHandle == 0) {
            continue;
        }
        std::uint32_t eyeTrackHandle = kNoEyeTrackHandle;
        RE::Actor* target = QualifyingTarget(actor, &eyeTrackHandle);
        if (target == nullptr) {
            continue;
        }
        EyeTrackEntry entry;
        entry.actor = actor;
        entry.actorHandle = actor->handleWord();
        entry.eyeTrackHandle = eyeTrackHandle;
        // Both times are drawn once and kept for the life of the entry, so actors do not all shift
        // their eyes after the same delay when the bounds differ.
        entry.iTransitionTimeStart =
            DrawTime(iFixDialogueEyeContactTransitionTimeStartMin, iFixDialogueEyeContactTransitionTimeStartMax);
        entry.iTransitionTimeFinish =
            DrawTime(iFixDialogueEyeContactTransitionTimeFinishMin, iFixDialogueEyeContactTransitionTimeFinishMax);
        entry.targetActor = target;
        entry.targetActorHandle = target->handleWord();
        entry.lastInDialogueTime = WinServices::SteadyNow();
        // The test is on the setting's maximum, not on the drawn value. With bounds 0 and 500, a
        // draw of 0 still goes through the waiting path; only a maximum of 0 or less sets the eyes
        // right now.
        if (iFixDialogueEyeContactTransitionTimeStartMax > 0) {
            EYECONTACT_LOG(LOG_INFO, "adding eyetrack actor | New | eyeTrackHandle [{}", Details(entry, false));
            EyeTrackEntries.push_back(entry);
            continue;
        }
        EYECONTACT_LOG(LOG_INFO, "updating eyetrack actor | New | eyeTrackHandle [{}", Details(entry, false));
        // With no start delay, the entry is stored only if the eyes could be set. After a failure
        // the actor stays unlisted and the next scan tries again.
        if (!SetEyeTarget(actor, target, false)) {
            EYECONTACT_LOG(LOG_ERROR, "SetEyeTarget error: could not update eyetrack actor | New | eyeTrackHandle [{}",
                           Details(entry, true));
            continue;
        }
        entry.bNew = false;
        EyeTrackEntries.push_back(entry);
    }
}

} // namespace

std::int32_t IsDialogueEyeTrackEntryValid(const EyeTrackEntry* entry) {
    // Liveness comes first because the handle word below is read through the actor pointer.
    if (entry == nullptr || !IsLive(entry->actor, entry->actorHandle)) {
        return 1;
    }
    RE::Actor* actor = entry->actor;
    const std::uint32_t handle = actor->handleWord();
    if (IsPlayer(actor) || handle == 0 || handle == 1 || handle != entry->actorHandle ||
        entry->eyeTrackHandle == kNoEyeTrackHandle || !IsLive(entry->targetActor, entry->targetActorHandle)) {
        return 1;
    }
    RE::Actor* target = entry->targetActor;
    const std::uint32_t targetHandle = target->handleWord();
    if (targetHandle == 0 || targetHandle != entry->targetActorHandle || target->formID == actor->formID) {
        return 1;
    }
    // An entry belongs to one target. When the actor turns to someone else the entry is invalid,
    // and the scan may list the actor anew with the new target.
    if (GetActorTargetHandle(actor) != targetHandle || Distance(actor, target) > kMaxDistance) {
        return 2;
    }
    RE::TESObjectREFR* headTrackTarget = GetHeadTrackTargetRef(actor);
    if (headTrackTarget == nullptr || headTrackTarget != target || Distance(actor, headTrackTarget) > kMaxDistance) {
        return 3;
    }
    // Only the presence of a handle is tested; the value is not compared with the one stored in
    // the entry.
    std::uint32_t eyeTrackHandle = kNoEyeTrackHandle;
    if (!GetEyeTrackHandle(actor, &eyeTrackHandle) || eyeTrackHandle == kNoEyeTrackHandle) {
        return 4;
    }
    RE::Actor* dialogueTarget = GetDialogueTarget(actor);
    if (dialogueTarget == nullptr || Distance(actor, dialogueTarget) > kMaxDistance) {
        return 5;
    }
    // The same rule as for listing: a target other than the player has to be among the high
    // actors.
    if (!IsPlayer(dialogueTarget) && !IsHighActor(dialogueTarget->handleWord())) {
        return 5;
    }
    return 0;
}

void UpdateEyeTrack(std::chrono::steady_clock::time_point) {
    // Dropping all entries here means no actor pointers are carried through a fader menu or a time
    // when the world is not rendered. The menu flag is not reset on this path, so it still counts
    // in the next full step.
    if (!bFixDialogueEyeContact || bFaderMenuOpen || !bIsGameWorldBeingRendered || bUnityInProcess) {
        EyeTrackEntries.clear();
        return;
    }
    const bool timed = bFixDialogueEyeContactLogger && bLogging;
    const auto started = timed ? WinServices::SteadyNow() : std::chrono::steady_clock::time_point{};

    // The set has to be filled before the pointer is published, since both passes below look
    // handles up through it.
    CollectHighActorHandles(HighActors, ProcessListsSingleton);
    StepHighActors = &HighActors;
    std::size_t i = 0;
    while (i < EyeTrackEntries.size()) {
        if (UpdateEntry(i)) {
            ++i;
        } else {
            // Erasing moves the next entry to index i, so i must not advance. With A, B, C,
            // removing B at 1 puts C at 1, where the loop handles it next.
            EyeTrackEntries.erase(EyeTrackEntries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Cleared only after the loop, so all entries of the step see the same value, and the flag
    // lasts for one update pass.
    bBarterOrContainerMenuOpened = false;
    ScanForTalkingActors();
    StepHighActors = nullptr;

    if (timed) {
        const auto runtime = std::chrono::duration_cast<std::chrono::microseconds>(WinServices::SteadyNow() - started);
        EYECONTACT_LOG(LOG_INFO, "function runtime: {}", runtime.count());
    }
}

} // namespace FixDialogueEyeContact
