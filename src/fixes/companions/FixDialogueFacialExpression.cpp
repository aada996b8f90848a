// Talking actors in scenes lose their facial expression: the game resets it to the
// speaking archetype. The fix keeps the expressions of scene actors and companions.

#include "fixes/companions/FixDialogueFacialExpression.h"

#include "Helpers/ActorState.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Dialogue.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "Classes/GameContacts.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "RE/EyeTracking.h"
#include "RE/TESObjectARMO.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace FixDialogueFacialExpression {

namespace {

// The main singleton's status byte: non-zero while the game holds its world still.
bool IsWorldHeld() {
    // A missing singleton counts as held. ApplySceneActorFix returns in that case, which is why
    // ScanForTalkingCompanions can read the singleton without its own null check.
    const auto* main = static_cast<const RE::MainCustom*>(MainCustomSingleton);
    return main == nullptr || main->busy != 0;
}

// Whether a kept pointer still names the reference its handle was taken from.
bool IsLive(const RE::Actor* actor, std::uint32_t handle) {
    return actor != nullptr && GetRefByHandle(handle) == actor;
}

} // namespace

// Keeps an expression by returning without calling OriginalFunc, so the game's reset does not
// happen for that call. Every other case goes on to the game with its arguments unchanged.
void TargetFuncStruct::TryToResetFacialExpressionToSpeakingAnimFaceArchetypeFunc(RE::Actor* actor,
                                                                                 RE::BGSKeyword* keyword) {
    LOG_INFO("called | theActor {}", GetReferenceDescription(actor, false, false, true, true));
    // The null test must stay ahead of the formID read.
    if (bFixDialogueFacialExpression && actor != nullptr && actor->formID != GameContacts::kPlayerFormID &&
        !bFaderMenuOpen && bIsGameWorldBeingRendered && !IsWorldHeld()) {
        RE::TESObjectREFR* ref = actor;
        std::uint32_t inDialogue = 0;
        if (IsInDialogueWithPlayerConsole(&ref, 0, 0, &inDialogue) == 1) {
            LOG_INFO("preventing facial expression reset for scene actor {}",
                     GetReferenceDescription(actor, true, false, true, true));
            return;
        }
    }
    OriginalFunc(actor, keyword);
}

namespace Companions {

// The pass and the scan are parts of the step and log under its name.
#undef KORRELIND_LOG_FUNCTION
#define KORRELIND_LOG_FUNCTION "ApplySceneActorFix"

namespace {

// The step is called per frame but works at most once in this interval. With frames 16 ms apart it
// runs on every fifth one, after 80 ms.
constexpr auto kRunInterval = std::chrono::milliseconds(70);
// A companion at exactly 15 is still supported, since the test is >.
constexpr float kMaxPlayerDistance = 15.0f;
// Archetypes whose faces a scene never keeps.
constexpr std::array<std::uint32_t, 4> kNeverReapplied = {0x00100286, GameContacts::kNeutralFaceFormID,
                                                          GameContacts::kAnimFaceArchetypeNeutralFormID, 0x000C8670};

// Starts at the clock's epoch, so the interval does not hold back the first run.
std::chrono::steady_clock::time_point LastRunTime{};

// Compares form IDs and skips null slots; a list without a forms array contains nothing. The
// caller must have checked that DontLoopEmotions is not null.
bool IsInDontLoopEmotions(const RE::BGSKeyword* keyword) {
    const auto* list = static_cast<const RE::BGSListForm*>(DontLoopEmotions);
    for (std::uint32_t i = 0; list->forms != nullptr && i < list->formCount; ++i) {
        if (list->forms[i] != nullptr && list->forms[i]->formID == keyword->formID) {
            return true;
        }
    }
    return false;
}

bool IsNeverReapplied(const RE::BGSKeyword* keyword) {
    if (std::find(kNeverReapplied.begin(), kNeverReapplied.end(), keyword->formID) != kNeverReapplied.end()) {
        return true;
    }
    // When the list is loaded, an archetype has to be on it to be reapplied. When it is missing,
    // only the four fixed IDs above are refused.
    return DontLoopEmotions != nullptr && !IsInDontLoopEmotions(keyword);
}

std::string Describe(RE::TESObjectREFR* ref) {
    return GetReferenceDescription(ref, false, false, true, true);
}

std::string DescribeKeyword(RE::BGSKeyword* keyword) {
    return GetFormDescription(keyword, false, false, true, true);
}

// Handles the entry at i once its wait is over; false when it was removed.
bool UpdateEntry(SceneActorEntry& entry, std::chrono::steady_clock::time_point now) {
    // Entries are kept while the step is paused, so an actor may be gone by now. The log line
    // therefore prints the handle and leaves the pointer alone.
    if (!IsLive(entry.actor, entry.actorHandle)) {
        LOG_INFO("removing actor (handle: {}) | IsSupportedActor [1]", entry.actorHandle);
        return false;
    }
    const std::int64_t elapsed = (now - entry.lastTalkTime).count() / 1'000'000;
    // The wait, in milliseconds, counts from the last scan that saw the actor talking. If the
    // setting were 500 and that scan ran at 10,000, the entry is acted on in the first pass at
    // 10,500 or later.
    if (elapsed < iFixDialogueFacialExpressionCompanionsTime) {
        return true;
    }
    RE::Actor* actor = entry.actor;
    // Checked again because the actor may have left the player's team or moved out of range during
    // the wait.
    if (const auto code = IsSupportedActor(actor); code != 0) {
        LOG_INFO("removing actor {} | IsSupportedActor [{}]", Describe(actor), code);
        return false;
    }
    // Still talking, so the entry stays. lastTalkTime is not moved here; the scan does that for
    // visible actors, while one out of view is handled as soon as a pass finds it silent.
    if (IsTalking(actor)) {
        entry.bIsTalking = true;
        return true;
    }
    // The archetype is stored in one pass and applied in a later one. Returning true here sends
    // the entry through all the checks above again before the face is touched.
    if (entry.applyArchetype == nullptr) {
        RE::BGSKeyword* said = GetLastSaidTopicInfoAnimArchetypeKeyword(actor);
        if (said == nullptr) {
            LOG_INFO("couldn't query response archetype for actor {} | ApplyArchetype is nullptr (assuming Neutral)",
                     Describe(actor));
            entry.applyArchetype = AnimFaceArchetypeNeutral;
        } else {
            LOG_INFO("storing response archetype for actor {} | ApplyArchetype [{}]", Describe(actor),
                     DescribeKeyword(said));
            entry.applyArchetype = said;
        }
        return true;
    }
    if (IsNeverReapplied(entry.applyArchetype)) {
        LOG_INFO("couldn't apply scene actor fix for actor {} | ApplyArchetype is unsupported [{}]", Describe(actor),
                 DescribeKeyword(entry.applyArchetype));
        return false;
    }
    LOG_INFO("applying scene actor fix for actor {} | ApplyArchetype [{}]", Describe(actor),
             DescribeKeyword(entry.applyArchetype));
    // One attempt per entry: a failure is logged and the entry is removed all the same. The actor
    // is queued again when a scan next finds it talking.
    if (!SendAnimFaceEventFromKeyword(actor, entry.applyArchetype)) {
        LOG_ERROR("couldn't apply scene actor fix for actor {} | SetFaceAnimArchetypeByKeyword", Describe(actor));
    }
    return false;
}

void ScanForTalkingCompanions() {
    const auto* main = static_cast<const RE::MainCustom*>(MainCustomSingleton);
    if (main->sortedVisibleHighActorHandles == nullptr) {
        return;
    }
    // One time is used for all actors of this scan, so those seen talking together start their
    // wait together.
    const auto talkTime = WinServices::SteadyNow();
    for (std::uint32_t i = 0; i < main->sortedVisibleHighActorCount; ++i) {
        auto* ref = GetRefByHandle(main->sortedVisibleHighActorHandles[i].handle);
        if (ref == nullptr || ref->GetFormType() != RE::kACHR) {
            continue;
        }
        auto* actor = static_cast<RE::Actor*>(ref);
        // The support test comes first, so IsTalking is asked only for actors that are supported.
        if (IsSupportedActor(actor) != 0 || !IsTalking(actor)) {
            continue;
        }
        const std::uint32_t handle = actor->handleWord();
        // The handle is matched along with the pointer, so an entry left by a deleted actor is not
        // refreshed for a new one at the same address.
        auto it = std::find_if(SceneActors.begin(), SceneActors.end(), [&](const SceneActorEntry& entry) {
            return entry.actor == actor && entry.actorHandle == handle;
        });
        if (it != SceneActors.end()) {
            it->bIsTalking = true;
            it->lastTalkTime = talkTime;
            continue;
        }
        SceneActorEntry entry;
        entry.actor = actor;
        entry.bIsTalking = true;
        entry.applyArchetype = nullptr;
        entry.lastTalkTime = talkTime;
        entry.actorHandle = handle;
        SceneActors.push_back(entry);
        LOG_INFO("queuing scene actor fix for actor {}", Describe(actor));
    }
}

} // namespace

#undef KORRELIND_LOG_FUNCTION
// Puts the name back to the enclosing function for the code below; otherwise its log lines would
// carry the step's name.
#define KORRELIND_LOG_FUNCTION __func__

// The first failing test decides the code: a distant actor who is no teammate gives 4, not 5. The
// null test must stay first, as the others read the actor.
std::int32_t IsSupportedActor(RE::Actor* theActor) {
    if (theActor == nullptr) {
        return 1;
    }
    if (theActor->formID == GameContacts::kPlayerFormID) {
        return 2;
    }
    if (theActor->currentProcess == nullptr) {
        return 3;
    }
    if (!IsPlayerTeammate(theActor, IsPlayerTeammateFuncAddress)) {
        return 4;
    }
    if (GetDistance(theActor, PlayerChar, GetDistanceFuncAddress) > kMaxPlayerDistance) {
        return 5;
    }
    using HasKeywordFn = bool (*)(RE::TESObjectREFR*, RE::BGSKeyword*);
    if (!REL::Relocation<HasKeywordFn>{GameAddress<GameContacts::kHasKeywordId>()}(theActor, ActorTypeHuman)) {
        return 6;
    }
    return 0;
}

void ApplySceneActorFix(std::chrono::steady_clock::time_point now) {
    // An early return leaves both SceneActors and LastRunTime alone, so waiting entries survive a
    // pause and are picked up by the next run.
    if (!bFixDialogueFacialExpressionCompanions || bFaderMenuOpen || !bIsGameWorldBeingRendered || IsWorldHeld() ||
        now - LastRunTime < kRunInterval) {
        return;
    }
    LastRunTime = now;
    std::size_t i = 0;
    while (i < SceneActors.size()) {
        if (UpdateEntry(SceneActors[i], now)) {
            ++i;
        } else {
            // The following entry slides into index i, so i stays put. UpdateEntry holds a
            // reference into the vector, so entries may be erased only after it has returned.
            SceneActors.erase(SceneActors.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Kept after the loop because it appends to SceneActors, which can move the vector's storage,
    // and so that new entries are first judged in the next run.
    ScanForTalkingCompanions();
}

} // namespace Companions

} // namespace FixDialogueFacialExpression
