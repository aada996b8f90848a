// The game spends its frame on the high-process work and AI updates of actors far from
// the player. The feature keeps that work to actors near the player, lowers two
// engine values around the high-process update of actors close by, and spaces out
// the AI updates of the others.

#include "fixes/world/EngineLoadOptimizationsFeature.h"

#include "Classes/ActorLists.h"
#include "Classes/ProcessListsCustom.h"
#include "Helpers/Descriptions.h"
#include "Helpers/ExtraData.h"
#include "Helpers/Handscanner.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "Classes/GameContacts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace EngineLoadOptimizationsFeature {

namespace {

// Stands in front of several game functions through TargetFuncStruct and decides per call whether
// the original runs. The near-player functions drop calls for distant references, and the
// high-process update wraps some calls in LoweredUpdateScope. IsDead steers the AI updates:
// answering true makes an actor count as dead, so its update is skipped, while any other decision
// hands back the game's real answer. It keeps its memory in AIUpdateActors and the phase counters,
// and works on them only while holding AIUpdateActorsLock.
constexpr std::uint32_t kInteriorFlag = 0x1;

// Straight-line distance with height included, so an actor one floor up is not at distance zero.
// Neither pointer is tested; callers rule out null first.
float DistanceBetween(const RE::TESObjectREFR* a, const RE::TESObjectREFR* b) {
    const float dx = a->position.x - b->position.x;
    const float dy = a->position.y - b->position.y;
    const float dz = a->position.z - b->position.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool ActorHighProcessPredicate(RE::Actor* actor) {
    using Fn = bool (*)(RE::Actor*);
    // An address found earlier is preferred; while it is still 0 the function is looked up by its
    // ID instead.
    const std::uintptr_t address = ActorHighProcessPredicateFuncAddress != 0
                                       ? ActorHighProcessPredicateFuncAddress
                                       : GameAddress<GameContacts::kActorHighProcessPredicateId>();
    return reinterpret_cast<Fn>(address)(actor);
}

// The limit of each near-player hook inside the player's interior cell.
float InteriorLimit(std::uint32_t cellFormID, bool first) {
    // The second limit is not always the smaller one: cell 0x0004A181 gives 16 and then 21, cell
    // 0x00071D5A gives 14 and then 10, and 0x000F4ED4 gives 14 for both.
    switch (cellFormID) {
    case 0x002B3DA2:
    case 0x0004A181:
        return first ? 16.0F : 21.0F;
    case 0x00071D5A:
    case 0x00279D05:
        return first ? 14.0F : 10.0F;
    case 0x000F4ED4:
        return 14.0F;
    default:
        return first ? 32.0F : 28.0F;
    }
}

// The three answers of the near-player test: the game's function runs, or not.
bool RunsNearPlayer(RE::TESObjectREFR* ref, bool first) {
    // When the feature is off or there is nothing to measure against, the game's function runs as
    // usual.
    if (ref == nullptr || !bEngineLoadOptimizer || !bEngineLoadOptimizerActorBackgroundProcessPatches ||
        PlayerChar == nullptr) {
        return true;
    }
    const RE::TESObjectCELL* playerCell = PlayerChar->parentCell;
    const RE::TESObjectCELL* refCell = ref->parentCell;
    // Without both cells the interior rule below cannot be applied, so the work is dropped.
    if (playerCell == nullptr || refCell == nullptr) {
        return false;
    }
    float limit = first ? 45.0F : 37.0F;
    // Inside an interior the reference must share the player's cell before distance counts.
    // Outside, only the distance does: at 40 units the first function runs (limit 45) and the
    // second does not (limit 37).
    if ((playerCell->cellFlags & kInteriorFlag) != 0) {
        if (refCell->formID != playerCell->formID) {
            return false;
        }
        limit = InteriorLimit(playerCell->formID, first);
    }
    return DistanceBetween(ref, PlayerChar) <= limit;
}

// A null pointer is skipped, so callers may pass an address that was not found. Both arguments
// must agree on T, which is why the float callers write 0.1F and not 0.1.
template <class T> void WriteIfDifferent(T* value, T wanted) {
    if (value != nullptr && *value != wanted) {
        *value = wanted;
    }
}

// Lowers the two engine values for one update and puts back what it lowered, whatever
// the settings say by the time the update returns.
class LoweredUpdateScope {
  public:
    // A null address leaves its optional empty, and the destructor then leaves that engine value
    // alone.
    LoweredUpdateScope() {
        if (GameFlag865892 != nullptr) {
            savedFlag_ = *GameFlag865892;
            WriteIfDifferent(GameFlag865892, false);
        }
        if (GameValue865901 != nullptr) {
            savedValue_ = *GameValue865901;
            WriteIfDifferent(GameValue865901, 0.1F);
        }
    }
    ~LoweredUpdateScope() {
        if (savedFlag_) {
            WriteIfDifferent(GameFlag865892, true);
        }
        if (savedValue_) {
            WriteIfDifferent(GameValue865901, 1.0F);
        }
    }
    // A copy would run the destructor a second time and end the lowering while the update is still
    // going on.
    LoweredUpdateScope(const LoweredUpdateScope&) = delete;
    LoweredUpdateScope& operator=(const LoweredUpdateScope&) = delete;

  private:
    std::optional<bool> savedFlag_;
    std::optional<float> savedValue_;
};

} // namespace

void ApplyEngineLoadOptimizationsFeature(bool bApply, std::string sCaller) {
    if (!bEngineLoadOptimizer) {
        return;
    }
    LOG_INFO("applying patch | bApply [{}] | sCaller [{}]", bApply ? 1 : 0, sCaller);
    if (bEngineLoadOptimizerActorBackgroundProcessPatches) {
        // In compatibility mode these two values are left alone here, and
        // ActorHighProcessUpdateFunc does not lower them either. The values written are the same
        // ones LoweredUpdateScope writes when it ends, so the two places must be changed together.
        if (!bEngineLoadOptimizerActorBackgroundProcessPatchesCompatibilityMode) {
            WriteIfDifferent(GameValue865901, 1.0F);
            WriteIfDifferent(GameFlag865892, true);
        }
        WriteIfDifferent(GameValue842931, 1.0F);
        WriteIfDifferent(GameValue842929, 3.0F);
    }
    if (bEngineLoadOptimizerLODPatches) {
        WriteIfDifferent(LODPatchesGameFlag, true);
        WriteIfDifferent(GameValue830293, 0.75F);
    }
    // Depends on neither of the two patch settings, only on the feature as a whole being on.
    WriteIfDifferent(GameValue858788, 0.5F);
}

// Both near-player functions pass on to the same original and differ only in the limit they ask
// RunsNearPlayer for. A refused call is dropped entirely, not postponed.
void TargetFuncStruct::ActorHighProcessNearPlayerFunc1(std::uint64_t context, RE::TESObjectREFR* ref) {
    if (RunsNearPlayer(ref, true)) {
        OriginalFuncNearPlayer(context, ref);
    }
}

void TargetFuncStruct::ActorHighProcessNearPlayerFunc2(std::uint64_t context, RE::TESObjectREFR* ref) {
    if (RunsNearPlayer(ref, false)) {
        OriginalFuncNearPlayer(context, ref);
    }
}

std::uint8_t TargetFuncStruct::ActorHighProcessUpdateFunc(RE::Actor* actor) {
    // The order matters: the null tests come before the form ID and position are read. The player
    // and actors more than 20 units away get the plain update.
    if (!bEngineLoadOptimizer || !bEngineLoadOptimizerActorBackgroundProcessPatches ||
        bEngineLoadOptimizerActorBackgroundProcessPatchesCompatibilityMode || !bIsGameWorldBeingRendered ||
        actor == nullptr || PlayerChar == nullptr || actor == PlayerChar ||
        actor->formID == GameContacts::kPlayerFormID || DistanceBetween(actor, PlayerChar) > 20.0F) {
        return OriginalFuncActorHighProcessUpdateFunc(actor);
    }
    // One of three conditions is enough: the actor is a teammate, or the predicate holds for the
    // actor or for the player. The predicate is not called for a teammate, as the first true
    // answer ends the test.
    const bool lowered = IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress) || ActorHighProcessPredicate(actor) ||
                         ActorHighProcessPredicate(PlayerChar);
    if (!lowered) {
        return OriginalFuncActorHighProcessUpdateFunc(actor);
    }
    // Needs a name to live until the function returns: the original runs first and the destructor
    // afterwards. An unnamed temporary would be gone before the call.
    const LoweredUpdateScope scope;
    return OriginalFuncActorHighProcessUpdateFunc(actor);
}

namespace DelayedAIUpdate {

namespace {

constexpr std::uint32_t kDeletedFlag = 0x20;
// Bit 21, 0x200000, tested against flags37C.
constexpr std::uint32_t kCrowdFlag = 1U << 21;
constexpr std::uint32_t kAliasInstanceArrayType = 0x80;
constexpr std::uint32_t kPromotedRefType = 0x84;
// Inclusive: an actor at exactly 20.0 is still updated on every call.
constexpr float kAlwaysUpdateDistance = 20.0F;
constexpr float kVisibleAngle = 50.0F;

// Goes through the actor's own vtable, so a derived type's version answers.
bool RealIsDead(RE::Actor* actor, bool flag) {
    using Fn = bool (*)(RE::Actor*, bool);
    return reinterpret_cast<Fn>(actor->vtable[RE::Actor::kIsDeadSlot])(actor, flag);
}

// A missing singleton counts as not busy.
bool IsBusyRebuilding() {
    const auto* main = static_cast<const RE::MainCustom*>(MainCustomSingleton);
    return main != nullptr && main->busy != 0;
}

// A list of the game's taken into a set once per pass of its AI-update loop,
// which tests every actor against it: taken again when the list moved or
// changed length, or when the clock moved on by a millisecond.
struct PassList {
    HandleSet handles;
    const void* data = nullptr;
    std::uint32_t count = 0;
    std::chrono::steady_clock::time_point takenAt{};
    bool taken = false;

    bool IsCurrent(const void* listData, std::uint32_t listCount, std::chrono::steady_clock::time_point now) const {
        // The test for now >= takenAt is needed because an earlier time gives a negative
        // difference, which would also be below one millisecond. A list taken 0.4 ms ago is used
        // again; at 1 ms it is taken anew.
        return taken && data == listData && count == listCount && now >= takenAt &&
               now - takenAt < std::chrono::milliseconds(1);
    }
    // Only notes what the handles were taken from; the caller fills handles first.
    void Taken(const void* listData, std::uint32_t listCount, std::chrono::steady_clock::time_point now) {
        data = listData;
        count = listCount;
        takenAt = now;
        taken = true;
    }
};

PassList HighActorsOfPass;
PassList VisibleActorsOfPass;
// The time of the pass whose call is being decided; unset outside the hook.
std::optional<std::chrono::steady_clock::time_point> PassNow;

bool InHighActorList(std::uint32_t handle) {
    // Without a pass time there is no telling how old the set is, so the game's list is searched
    // directly.
    if (!PassNow.has_value()) {
        return IsInHighActorHandles(handle, ProcessListsSingleton);
    }
    const auto list = HighActorHandleList(ProcessListsSingleton);
    const auto count = static_cast<std::uint32_t>(list.size());
    if (!HighActorsOfPass.IsCurrent(list.data(), count, *PassNow)) {
        HighActorsOfPass.handles.Assign(list);
        HighActorsOfPass.Taken(list.data(), count, *PassNow);
    }
    return HighActorsOfPass.handles.Contains(handle);
}

bool InVisibleList(std::uint32_t handle) {
    const auto* main = static_cast<const RE::MainCustom*>(MainCustomSingleton);
    // A missing list counts as not visible, which leaves the decision to the angle test in
    // GetActorUpdateVerdict.
    if (main == nullptr || main->sortedVisibleHighActorHandles == nullptr) {
        return false;
    }
    const auto* elements = main->sortedVisibleHighActorHandles;
    const std::uint32_t count = main->sortedVisibleHighActorCount;
    if (!PassNow.has_value()) {
        return IsInSortedVisibleHighActors(handle);
    }
    if (!VisibleActorsOfPass.IsCurrent(elements, count, *PassNow)) {
        CollectVisibleHighActorHandles(VisibleActorsOfPass.handles, main);
        VisibleActorsOfPass.Taken(elements, count, *PassNow);
    }
    return VisibleActorsOfPass.handles.Contains(handle);
}

// Returns 0 when the base or its race is missing. The cast takes the base object to be an NPC; in
// IsDead, MustAlwaysUpdateActor has by then sent away actors whose form type is not kACHR.
std::uint32_t RaceFormIDOf(RE::Actor* actor) {
    auto* base = static_cast<RE::TESNPC*>(actor->baseObject);
    const auto* race = base != nullptr ? GetRace(base, GetRaceFuncAddress) : nullptr;
    return race != nullptr ? race->formID : 0;
}

bool IsCargoLink(RE::Actor* actor, std::uint32_t raceFormID) {
    return raceFormID == GameContacts::kAutopilotRaceFormID && OutpostCargoLinkFaction != nullptr &&
           actor->IsInFaction(OutpostCargoLinkFaction);
}

// Elapsed time and position are left out for an actor that is not in the list yet. Where IsDead
// counts an update it does so before logging, so iUpdates [3/10] already includes the update being
// reported.
std::string DecisionText(bool updating, RE::Actor* actor, std::optional<std::int64_t> elapsed,
                         std::optional<std::size_t> position, float distance, const char* reason) {
    std::string text = updating ? "  -->  updating AI of actor " : "  -->  cannot update AI of actor ";
    text += GetReferenceDescription(actor) + " of base " + GetFormDescription(actor->baseObject);
    if (elapsed) {
        text += " | iElapsed [" + std::to_string(*elapsed) + "]";
    }
    if (position) {
        text += " | iCounter [" + std::to_string(*position) + "]";
    }
    text += fmt::format(" | fDistance [{}] | iUpdates [{}/{}] | {}", distance, PhaseUpdateCount,
                        static_cast<std::int32_t>(iEngineLoadOptimizerAIUpdateMaxUpdatesPerPhase), reason);
    return text;
}

// Asked before any text is built, since the descriptions cost lookups for every actor.
bool Logging() {
    return bEngineLoadOptimizerAIUpdatePatchLogger && Log::Enabled(Log::Kind::Info);
}

const char* RefusalReason(AIUpdateVerdict verdict) {
    switch (verdict) {
    case AIUpdateVerdict::kInvalid:
        return "invalid AI Update actor";
    case AIUpdateVerdict::kNonHighActor:
        return "non HighActor";
    case AIUpdateVerdict::kNonVisibleNonHuman:
        return "non visible non Human";
    case AIUpdateVerdict::kMaxDistanceExceeded:
        return "max distance exceeded";
    case AIUpdateVerdict::kFaderMenuOpen:
        return "FaderMenu is open";
    case AIUpdateVerdict::kCanUpdate:
        return "can update";
    }
    // Reached by a value that no case names.
    return "";
}

} // namespace

// Accepts null because IsSupportedActor logs null actors through it. Without a player the distance
// is given as 0.
std::string GetActorLogData(RE::Actor* actor) {
    if (actor == nullptr) {
        return "[" + GetAddressAsHex(0, false) + "]";
    }
    const float distance = PlayerChar != nullptr ? DistanceBetween(actor, PlayerChar) : 0.0F;
    return fmt::format("[{}] | [{} | Distance [{}]", GetAddressAsHex(reinterpret_cast<std::uint64_t>(actor), false),
                       FormIDToHexString(actor->formID), distance);
}

// Tests run from the pointer outwards, and the first failure decides. Apart from null, it reads
// the actor's memory, so the pointer must still be valid; IsLiveSupportedEntry checks the handle
// first for that reason.
SupportedActorResult IsSupportedActor(RE::Actor* actor) {
    const bool logging = Logging();
    if (actor == nullptr) {
        if (logging) {
            LOG_WARN("  --> unsupported actor {} | invalid", GetActorLogData(actor));
        }
        return SupportedActorResult::kInvalid;
    }
    // All four fields at zero means invalid; a zero form ID beside a non-zero form type falls
    // through to the next test and is out of range instead.
    if (actor->formID == 0 && actor->pad2C == 0 && actor->formType == 0 && actor->pad2F == 0) {
        if (logging) {
            LOG_WARN("  --> unsupported actor {} | ID invalid", GetActorLogData(actor));
        }
        return SupportedActorResult::kInvalid;
    }
    if (actor->formID == 0 || actor->formID == GameContacts::kPlayerFormID) {
        if (logging) {
            LOG_WARN("  --> unsupported actor {} | ID out of range", GetActorLogData(actor));
        }
        return SupportedActorResult::kIDOutOfRange;
    }
    if ((actor->formFlags & kDeletedFlag) != 0) {
        if (logging) {
            LOG_WARN("  --> unsupported actor {} | deleted", GetActorLogData(actor));
        }
        return SupportedActorResult::kDeleted;
    }
    if ((actor->flags37C & kCrowdFlag) != 0) {
        if (logging) {
            LOG_WARN("  --> unsupported actor {} | Crowd", GetActorLogData(actor));
        }
        return SupportedActorResult::kCrowd;
    }
    return SupportedActorResult::kSupported;
}

// True means the actor bypasses the list, the interval and the cap. The two output values are
// filled on the way, cheapest tests first, so they are complete only when the answer is false,
// which is the only case in which IsDead uses them.
bool MustAlwaysUpdateActor(RE::Actor* actor, float& distance, std::uint32_t& raceFormID) {
    if (actor == PlayerChar || actor->formID == GameContacts::kPlayerFormID || PlayerChar == nullptr) {
        return true;
    }
    distance = DistanceBetween(actor, PlayerChar);
    if (distance <= kAlwaysUpdateDistance) {
        return true;
    }
    if (actor->formType != RE::kACHR || actor->word2B0 != 0) {
        return true;
    }
    if (ActorHighProcessPredicate(actor)) {
        return true;
    }
    raceFormID = RaceFormIDOf(actor);
    // A teammate of the autopilot race gets no free pass here and goes on to the tests below.
    if (IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress) && raceFormID != GameContacts::kAutopilotRaceFormID) {
        return true;
    }
    if (bEngineLoadOptimizerAIUpdateMustUpdateAliasedActors && actor->extraDataList != nullptr) {
        const auto* aliases = static_cast<const RE::ExtraAliasInstanceArray*>(
            GetExtraDataOfType(actor->extraDataList, kAliasInstanceArrayType));
        // An alias array that is present but empty does not count.
        if (aliases != nullptr && aliases->count > 0) {
            return true;
        }
    }
    if (bEngineLoadOptimizerAIUpdateMustUpdatePromotedPersistentActors && actor->extraDataList != nullptr &&
        GetExtraDataOfType(actor->extraDataList, kPromotedRefType) != nullptr) {
        return true;
    }
    return false;
}

// The checks run in a fixed order and the first that settles the matter wins. A verdict of
// kCanUpdate is not yet an update for a listed actor: IsDead still applies the interval and the
// cap.
AIUpdateVerdict GetActorUpdateVerdict(RE::Actor* actor, std::uint32_t expectedFormID, float distance,
                                      std::uint32_t raceFormID) {
    const std::uint32_t formID = actor->formID;
    // For a listed actor the expected ID is the one stored when it was added, so a different form
    // at the same address is noticed. A new actor is passed its own ID and meets only the other
    // tests.
    if (formID != expectedFormID || (actor->formFlags & kDeletedFlag) != 0 || formID == 0 || formID == 1 ||
        formID >= 0xFFFFFFFD) {
        return AIUpdateVerdict::kInvalid;
    }
    // Comes before the list, visibility and distance tests, so none of them holds an actor back
    // while this menu is open.
    if (bFaderMenuOpen) {
        return AIUpdateVerdict::kFaderMenuOpen;
    }
    const std::uint32_t handle = actor->pad24;
    if (bEngineLoadOptimizerAIUpdateSkipNonHighActors) {
        if (bEngineLoadOptimizerAIUpdateVectorBasedHighActorCheck) {
            if (!InHighActorList(handle)) {
                return AIUpdateVerdict::kNonHighActor;
            }
        } else if (actor->currentProcess == nullptr) {
            return AIUpdateVerdict::kNonHighActor;
        } else if (actor->currentProcess->high == nullptr) {
            // An outpost cargo link may update without a high process, and returns here without
            // the visibility and distance tests. The list-based check above makes no such
            // exception.
            return IsCargoLink(actor, raceFormID) ? AIUpdateVerdict::kCanUpdate : AIUpdateVerdict::kNonHighActor;
        }
    }
    if (bEngineLoadOptimizerAIUpdateSkipNonVisibleNonHuman) {
        // Zero means no race was found so far, so it is looked up once more.
        const std::uint32_t race = raceFormID != 0 ? raceFormID : RaceFormIDOf(actor);
        if (race != GameContacts::kHumanRaceFormID) {
            if (IsCargoLink(actor, race)) {
                return AIUpdateVerdict::kCanUpdate;
            }
            // Refused only when both signs of visibility fail. An actor outside the list at angle
            // -30 passes, one at 60 does not, and the angle is not computed for actors in the
            // list.
            if (!InVisibleList(handle) &&
                std::fabs(GetAngleToReference(actor, GetAngleToReferenceFuncAddress)) > kVisibleAngle) {
                return AIUpdateVerdict::kNonVisibleNonHuman;
            }
        }
    }
    const float maxDistance = fEngineLoadOptimizerAIUpdateMaxActorDistance;
    // A maximum of zero or less means no distance limit.
    if (maxDistance <= 0.0F || distance <= maxDistance) {
        return AIUpdateVerdict::kCanUpdate;
    }
    return AIUpdateVerdict::kMaxDistanceExceeded;
}

namespace {

// Re-resolving the handle of every listed actor on every call made the game's loop
// cost grow with the square of its actors; stale entries are dropped at most once
// per millisecond instead, and the one entry a call uses is checked before it is read.
std::chrono::steady_clock::time_point LastListCheckTime{};

// The handle is compared first and the actor read only if it still names the same one; swapping
// the two would read through a pointer that may be freed.
bool IsLiveSupportedEntry(const AIUpdateActor& entry) {
    return GetRefByHandle(entry.handle) == entry.actor &&
           IsSupportedActor(entry.actor) == SupportedActorResult::kSupported;
}

// Where each tracked actor's first entry stands, so that a call finds its
// actor without a walk of the list. It holds for the list as it was when
// taken (same storage, same length); a change it was not told of is found
// by that and the index taken again.
struct TrackedIndex {
    std::unordered_map<const RE::Actor*, std::size_t> positions;
    const AIUpdateActor* data = nullptr;
    std::size_t size = 0;
    bool valid = false;

    std::vector<AIUpdateActor>::iterator Find(std::vector<AIUpdateActor>& list, const RE::Actor* actor) {
        // Storage and length are all that is compared. An erase followed by an append can leave
        // both as they were with the positions shifted, so whoever erases must also clear valid.
        if (!valid || data != list.data() || size != list.size()) {
            positions.clear();
            for (std::size_t i = 0; i < list.size(); ++i) {
                // emplace keeps an existing key, so for an actor listed twice the first position
                // stays.
                positions.emplace(list[i].actor, i);
            }
            Taken(list);
        }
        const auto it = positions.find(actor);
        return it == positions.end() ? list.end() : list.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    void Appended(const std::vector<AIUpdateActor>& list) {
        // Meant to be called right after one push_back. With 4 entries indexed and 5 in the list
        // only the last is added; any other difference forces a rebuild. Positions are indexes, so
        // they survive a move of the storage, and Taken notes the new address.
        if (valid && size + 1 == list.size()) {
            positions.emplace(list.back().actor, list.size() - 1);
            Taken(list);
        } else {
            valid = false;
        }
    }
    void Taken(const std::vector<AIUpdateActor>& list) {
        data = list.data();
        size = list.size();
        valid = true;
    }
};
TrackedIndex Tracked;

// Decisions of the hook are of the time it read; the verdict's list tests
// use the sets of that pass.
class PassTime {
  public:
    // Resets on every way out of IsDead, so no later call can mistake an old time for the current
    // pass.
    explicit PassTime(std::chrono::steady_clock::time_point now) { PassNow = now; }
    ~PassTime() { PassNow.reset(); }
    PassTime(const PassTime&) = delete;
    PassTime& operator=(const PassTime&) = delete;
};

} // namespace

} // namespace DelayedAIUpdate

// Called in place of the game's death test. True without asking the game means "skip this actor
// now"; every path that allows the update returns RealIsDead, so a truly dead actor is still
// reported as dead.
bool TargetFuncStruct::IsDead(RE::Actor* actor, bool a2) {
    using namespace DelayedAIUpdate;
    if (actor == nullptr) {
        return true;
    }
    if (!bEngineLoadOptimizerAIUpdatePatch) {
        return RealIsDead(actor, a2);
    }
    // Never waits: when another call holds the list, this actor is passed over and gets its chance
    // on a later call.
    const std::unique_lock lock(AIUpdateActorsLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return true;
    }
    if (!bIsGameWorldBeingRendered || IsBusyRebuilding()) {
        // The stored pointers are not kept across a time when the world is not rendered or is
        // being rebuilt. The index notices the change by the list's length.
        AIUpdateActors.clear();
        return RealIsDead(actor, a2);
    }
    // An entry whose handle no longer names its actor was freed or reused: its
    // pointer is not read again.
    const auto now = WinServices::SteadyNow();
    if (GetElapsedMilliseconds(LastListCheckTime, now) >= 1) {
        LastListCheckTime = now;
        if (std::erase_if(AIUpdateActors, [](const AIUpdateActor& entry) { return !IsLiveSupportedEntry(entry); }) >
            0) {
            // Erasing moves later entries forward, so the stored positions no longer fit.
            Tracked.valid = false;
        }
    }
    // Declared after the lock and so destroyed before it: PassNow is reset while the lock is still
    // held.
    const PassTime passTime(now);
    float distance = 0.0F;
    std::uint32_t raceFormID = 0;
    // These updates are not counted, so actors close to the player use up nothing of the phase's
    // cap.
    if (MustAlwaysUpdateActor(actor, distance, raceFormID)) {
        return RealIsDead(actor, a2);
    }
    const std::int32_t phaseTime = iEngineLoadOptimizerAIUpdateMaxUpdatePhaseTime;
    bool newPhase = false;
    // With a phase time of 50, a call at 50 ms still belongs to the old phase and one at 51 ms
    // opens a new one with the count at zero.
    if (phaseTime > 0 && GetElapsedMilliseconds(PhaseStartTime, now) > phaseTime) {
        PhaseStartTime = now;
        PhaseUpdateCount = 0;
        newPhase = true;
    }
    const bool logging = Logging();
    auto found = Tracked.Find(AIUpdateActors, actor);
    // The sweep above runs at most once per millisecond, so the entry may have gone stale since.
    // It is dropped and the actor then treated as new, with its current form ID and handle.
    if (found != AIUpdateActors.end() && !IsLiveSupportedEntry(*found)) {
        AIUpdateActors.erase(found);
        Tracked.valid = false;
        found = AIUpdateActors.end();
    }
    if (found != AIUpdateActors.end()) {
        // Counted from 1 for the log: the first entry shows as iCounter [1].
        const std::size_t position = static_cast<std::size_t>(found - AIUpdateActors.begin()) + 1;
        const std::int64_t elapsed = GetElapsedMilliseconds(found->lastUpdate, now);
        const AIUpdateVerdict verdict = GetActorUpdateVerdict(actor, found->formID, distance, raceFormID);
        switch (verdict) {
        case AIUpdateVerdict::kInvalid:
            if (logging) {
                LOG_INFO("{}", DecisionText(false, actor, elapsed, position, distance, RefusalReason(verdict)));
            }
            // Comes after the log line, because erasing invalidates found.
            AIUpdateActors.erase(found);
            Tracked.valid = false;
            return true;
        case AIUpdateVerdict::kNonHighActor:
        case AIUpdateVerdict::kNonVisibleNonHuman:
        case AIUpdateVerdict::kMaxDistanceExceeded:
            if (logging) {
                LOG_INFO("{}", DecisionText(false, actor, elapsed, position, distance, RefusalReason(verdict)));
            }
            // The entry stays and lastUpdate is untouched, so the waiting time goes on adding up
            // and the interval may already be over once the verdict changes.
            return true;
        case AIUpdateVerdict::kFaderMenuOpen:
            // Counted and stamped like a normal update, but neither interval nor cap is asked.
            ++PhaseUpdateCount;
            found->lastUpdate = now;
            if (logging) {
                LOG_INFO("{}", DecisionText(true, actor, elapsed, position, distance, RefusalReason(verdict)));
            }
            return RealIsDead(actor, a2);
        case AIUpdateVerdict::kCanUpdate:
            break;
        }
        const std::int32_t interval = iEngineLoadOptimizerAIUpdateActorUpdateInterval;
        // With an interval of 100, an actor last updated 99 ms ago waits and one at 100 ms goes
        // on. Zero or less turns the spacing off.
        if (interval > 0 && elapsed < interval) {
            return true;
        }
        // Without a phase time the count never starts again: no cap then.
        const std::int32_t maxUpdates = iEngineLoadOptimizerAIUpdateMaxUpdatesPerPhase;
        // With a maximum of 10, counts 0 to 9 let the update through and 10 refuses it. Testing
        // for a positive maximum first keeps the cast from turning a negative setting into a huge
        // one. A refused actor keeps its lastUpdate and is tried again on later calls.
        if (maxUpdates > 0 && phaseTime > 0 && !newPhase &&
            PhaseUpdateCount >= static_cast<std::uint32_t>(maxUpdates)) {
            if (logging) {
                LOG_INFO("{}", DecisionText(false, actor, elapsed, position, distance, "max updates reached"));
            }
            return true;
        }
        ++PhaseUpdateCount;
        found->lastUpdate = now;
        if (logging) {
            LOG_INFO("{}", DecisionText(true, actor, elapsed, position, distance, "can update"));
        }
        return RealIsDead(actor, a2);
    }
    // From here on the actor is not in the list, so there is no stored form ID, waiting time or
    // position to use.
    const AIUpdateVerdict verdict = GetActorUpdateVerdict(actor, actor->formID, distance, raceFormID);
    switch (verdict) {
    case AIUpdateVerdict::kInvalid:
    case AIUpdateVerdict::kNonHighActor:
    case AIUpdateVerdict::kNonVisibleNonHuman:
    case AIUpdateVerdict::kMaxDistanceExceeded:
        if (logging) {
            LOG_INFO("{}", DecisionText(false, actor, std::nullopt, std::nullopt, distance, RefusalReason(verdict)));
        }
        return true;
    case AIUpdateVerdict::kFaderMenuOpen:
        if (logging) {
            LOG_INFO("{}", DecisionText(true, actor, std::nullopt, std::nullopt, distance, RefusalReason(verdict)));
        }
        // Updated without being added or counted; it enters the list on a later call that finds
        // the menu closed.
        return RealIsDead(actor, a2);
    case AIUpdateVerdict::kCanUpdate:
        break;
    }
    // The first update is granted at once, without asking the cap, though it counts towards it.
    // The stored time starts the interval, and handle and form ID are kept to recognise the actor
    // later.
    AIUpdateActors.push_back({actor, actor->pad24, actor->formID, now});
    // Must directly follow the push_back, since it relies on the list being exactly one entry
    // longer than the index.
    Tracked.Appended(AIUpdateActors);
    ++PhaseUpdateCount;
    if (logging) {
        LOG_INFO("{}", DecisionText(true, actor, std::nullopt, std::nullopt, distance, "added to AIUpdateActors"));
    }
    return RealIsDead(actor, a2);
}

} // namespace EngineLoadOptimizationsFeature
