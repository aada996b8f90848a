// The game loses the player's facial expression and NPCs' head tracking and make-up
// after loading screens and spacesuit changes. The fix patches their appearance again.

#include "fixes/player/PatchAppearanceFix.h"
#include "Classes/GameContacts.h"

#include "Helpers/Appearance.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "RE/TESNPC.h"

#include <algorithm>
#include <string>

// Zero-cost to skip: an operation that finds the flag set leaves the list as it is. A second hold
// on the same thread fails too, so code that already holds the flag must not call another function
// that takes it.
std::atomic<bool> ReservedLock{false};

namespace PatchAppearanceFix {

std::vector<std::uint32_t> PatchAppearanceReserved;
std::vector<std::unique_ptr<PatchAppearanceRequest>> PatchAppearanceRequests;
std::recursive_mutex PatchAppearanceRequestsLock;

namespace {

// Holds the reserved list's busy flag for one operation, if it was free.
class ReservedListHold {
  public:
    // The exchange sets the flag and returns its former value in one step. A former value of false
    // means this object took the flag; true means another operation has it, and held() then
    // answers false.
    ReservedListHold() : held_(!ReservedLock.exchange(true)) {}
    ~ReservedListHold() {
        // Only the object that took the flag may clear it. Clearing it after a failed attempt
        // would open the list while its real holder is still working on it.
        if (held_) {
            ReservedLock.store(false);
        }
    }
    // A copy would carry held_ along and clear the flag a second time, possibly while another
    // operation holds it.
    ReservedListHold(const ReservedListHold&) = delete;
    ReservedListHold& operator=(const ReservedListHold&) = delete;
    bool held() const { return held_; }

  private:
    bool held_;
};

// Reads the list without taking the flag, so the caller must hold it already. Taking it again in
// here would fail and make each lookup useless.
bool IsListed(std::uint32_t actorFormID) {
    return std::find(PatchAppearanceReserved.begin(), PatchAppearanceReserved.end(), actorFormID) !=
           PatchAppearanceReserved.end();
}

} // namespace

// Adds the ID under the busy flag. Refusals for 0 or a busy list are only logged, so the caller
// gets no sign of them.
void TryToAddToPatchAppearanceReserved(std::uint32_t actorFormID) {
    if (actorFormID == 0) {
        LOG_ERROR("cannot add out of range ActorID [{}] to Reserved list", FormIDToHexString(actorFormID));
        return;
    }
    const ReservedListHold hold;
    if (!hold.held()) {
        LOG_WARN("cannot add [{}] to Reserved list due to ReservedLock", FormIDToHexString(actorFormID));
        return;
    }
    // An ID already listed is left where it is, without a log line, which keeps the entries
    // unique.
    if (!IsListed(actorFormID)) {
        PatchAppearanceReserved.push_back(actorFormID);
        LOG_INFO("added [{}] to Reserved list", FormIDToHexString(actorFormID));
    }
}

// Counterpart of TryToAddToPatchAppearanceReserved, with the same refusals. An ID that is not
// listed is silently accepted, so callers may release an actor without asking first whether it was
// reserved.
void TryToRemoveFromPatchAppearanceReserved(std::uint32_t actorFormID) {
    if (actorFormID == 0) {
        LOG_ERROR("cannot remove out of range ActorID [{}] from Reserved list", FormIDToHexString(actorFormID));
        return;
    }
    const ReservedListHold hold;
    if (!hold.held()) {
        LOG_WARN("cannot remove [{}] from Reserved list due to ReservedLock", FormIDToHexString(actorFormID));
        return;
    }
    if (IsListed(actorFormID)) {
        LOG_INFO("removed [{}] from Reserved list", FormIDToHexString(actorFormID));
        // std::remove moves the kept IDs forward in their old order and erase cuts off the
        // leftover tail; one without the other would not shorten the list.
        PatchAppearanceReserved.erase(
            std::remove(PatchAppearanceReserved.begin(), PatchAppearanceReserved.end(), actorFormID),
            PatchAppearanceReserved.end());
    }
}

void TryToRemoveAllFromPatchAppearanceReserved() {
    const ReservedListHold hold;
    if (!hold.held()) {
        LOG_WARN("cannot remove any ID from Reserved list due to ReservedLock");
        return;
    }
    // Read before the clear, since the log line reports how many IDs were dropped.
    const std::size_t initialSize = PatchAppearanceReserved.size();
    PatchAppearanceReserved.clear();
    LOG_INFO("removed all IDs [initialSize: {}] from Reserved list", initialSize);
}

bool IsPatchAppearanceReserved(std::uint32_t actorFormID) {
    if (actorFormID == 0) {
        return false;
    }
    const ReservedListHold hold;
    // The short circuit matters: without the flag the vector must not be read, as another thread
    // may be changing it.
    return hold.held() && IsListed(actorFormID);
}

namespace {

// The form type a base object must report before QueuePatchAppearance casts it to TESNPC.
constexpr std::uint8_t kNPCFormType = 0x32;
constexpr std::uint32_t kFullAppearanceFlags = 0x28;
// The highest index that is accepted, so 0 to 8 are valid and 9 is the first value out of range.
constexpr int kMaxSkinToneIndex = 8;

// Makes the log show 0 or 1, where fmt would print a bool as false or true.
int Flag(bool value) {
    return value ? 1 : 0;
}

// The request's actor, or null when the handle it was queued with no longer
// names that actor (the actor may be gone): nothing reads through it then.
RE::Actor* LiveActor(const PatchAppearanceRequest& request) {
    if (request.theActor == nullptr || GetRefByHandle(request.handle) != request.theActor) {
        return nullptr;
    }
    return request.theActor;
}

} // namespace

// The refusals come in order: the game's state, the parameters, the actor, its race, its skin tone
// and last the reservation. A delayed patch passes through here twice, once when it is queued and
// again when it is due, because the actor or the game may have changed in between.
bool QueuePatchAppearance(RE::Actor* theActor, bool bDoUpdateChargen, bool bDoUpdateFull, bool bDoSkinToneUpdate,
                          std::int32_t iDelay, bool bIgnoreReserved) {
    std::string params;
    // The description is built only when some logging is on; otherwise params stays empty and the
    // formatting work is saved.
    if (bLogging || bDebugLogging) {
        params = fmt::format(" | theActor {} | bDoUpdateChargen [{}] | bDoUpdateFull [{}] | bDoSkinToneUpdate [{}] | "
                             "iDelay [{}] | bIgnoreReserved [{}]",
                             GetFormDescription(theActor), Flag(bDoUpdateChargen), Flag(bDoUpdateFull),
                             Flag(bDoSkinToneUpdate), iDelay, Flag(bIgnoreReserved));
    }
    if (!bSaveLoadedOnce) {
        LOG_DEBUG("cannot patch appearance | first save game hasn't been loaded yet{}", params);
        return false;
    }
    if (!bIsGameWorldBeingRendered) {
        LOG_DEBUG("cannot patch appearance | !bIsGameWorldBeingRendered{}", params);
        return false;
    }
    if (UnityInProcess(WinServices::SteadyNow())) {
        LOG_DEBUG("cannot patch appearance | UnityInProcess{}", params);
        return false;
    }
    // At least one kind of update must be asked for, or a request would take up a reservation and
    // a place in the queue for nothing.
    if (!bDoUpdateChargen && !bDoUpdateFull && !bDoSkinToneUpdate) {
        LOG_ERROR("cannot patch appearance | all bDoUpdate params are false{}", params);
        return false;
    }
    if (theActor == nullptr) {
        LOG_ERROR("cannot patch appearance | theActor is nullptr{}", params);
        return false;
    }
    if (GetLoaded3D(theActor, false) == nullptr) {
        LOG_DEBUG("cannot patch appearance | Is3DLoaded [0]{}", params);
        return false;
    }
    if (theActor->IsDead(true)) {
        LOG_DEBUG("cannot patch appearance | bIsDead [1]{}", params);
        return false;
    }
    RE::TESBoundObject* base = theActor->baseObject;
    if (base == nullptr) {
        LOG_ERROR("cannot patch appearance | BaseObject is nullptr{}", params);
        return false;
    }
    // This check is what makes the static_cast below valid, as the cast itself verifies nothing.
    if (base->GetFormType() != kNPCFormType) {
        LOG_ERROR("cannot patch appearance | BaseObject is not TESNPC{}", params);
        return false;
    }
    auto* npc = static_cast<RE::TESNPC*>(base);
    RE::TESRace* race = GetRace(npc, GetRaceFuncAddress);
    if (race == nullptr) {
        LOG_ERROR("cannot patch appearance | Race is nullptr{}", params);
        return false;
    }
    if (race->formID != GameContacts::kHumanRaceFormID) {
        LOG_DEBUG("cannot patch appearance | Race is not HumanRace | Race->formID [{}]{}",
                  FormIDToHexString(race->formID), params);
        return false;
    }

    // The index is worked out again whenever a request is carried out.
    int skinToneIndex = -1;
    // Starts from -1, which the range check further down refuses. A stored 5 is taken as it is; a
    // stored 200 sends the search to the face NPC, or leaves -1 in place when bAllowSearchFaceNPC
    // is off.
    if (bDoSkinToneUpdate) {
        const int stored = ReadSkinToneByte(npc);
        if (stored <= kMaxSkinToneIndex) {
            skinToneIndex = stored;
        } else if (bAllowSearchFaceNPC) {
            // A templated NPC keeps its skin tone on the NPC whose face it uses.
            RE::TESNPC* faceNPC = GetFaceNPC(npc);
            if (faceNPC == nullptr) {
                LOG_ERROR("cannot patch appearance | skinToneIndex is out of range ({}) and couldn't find FaceNPC {}{}",
                          stored, GetFormDescription(nullptr), params);
                return false;
            }
            LOG_WARN("skinToneIndex is out of range ({}) but found FaceNPC {} getting skinToneIndex...{}", stored,
                     GetFormDescription(faceNPC), params);
            // This value has not been checked yet; it goes through the same range test as any
            // other just below.
            skinToneIndex = ReadSkinToneByte(faceNPC);
        }
        if (skinToneIndex < 0 || skinToneIndex > kMaxSkinToneIndex) {
            if (bAllowSearchFaceNPC) {
                LOG_ERROR("cannot patch appearance | skinToneIndex is out of range ({}) even after checking FaceNPC{}",
                          stored, params);
            } else {
                LOG_WARN(
                    "cannot patch appearance | skinToneIndex is out of range ({}), this actor might be templated{}",
                    stored, params);
            }
            return false;
        }
    }

    // Comes after the other checks, so a call they refuse adds no reservation. A delayed patch
    // keeps its actor listed while it waits, and a second call for that actor without
    // bIgnoreReserved is refused meanwhile.
    if (!bIgnoreReserved) {
        if (IsPatchAppearanceReserved(theActor->formID)) {
            LOG_WARN("cannot patch appearance | theActorV is reserved{}", params);
            return false;
        }
        TryToAddToPatchAppearanceReserved(theActor->formID);
    }

    // The immediate path bypasses the queue and is the only one that uses the index found above. A
    // queued request does not store it.
    if (iDelay == 0) {
        PatchAppearanceInternal(theActor, bDoUpdateChargen, bDoUpdateFull, bDoSkinToneUpdate, skinToneIndex);
        return true;
    }
    // The request is filled in before the lock is taken, so the lock covers just the append.
    auto request = std::make_unique<PatchAppearanceRequest>();
    request->iDelay = iDelay;
    request->bDoUpdateFull = bDoUpdateFull;
    request->bDoUpdateChargen = bDoUpdateChargen;
    request->bDoSkinToneUpdate = bDoSkinToneUpdate;
    request->queuedTime = WinServices::SteadyNow();
    request->theActor = theActor;
    // Stored next to the pointer so that LiveActor can later compare the two before anything reads
    // through the pointer.
    request->handle = theActor->handleWord();
    const std::lock_guard lock(PatchAppearanceRequestsLock);
    PatchAppearanceRequests.push_back(std::move(request));
    return true;
}

// Carries out each requested kind of update independently, in the order chargen, full, skin tone.
// It checks neither the actor nor the index itself, so both must have been validated before the
// call.
void PatchAppearanceInternal(RE::Actor* theActor, bool bDoUpdateChargen, bool bDoUpdateFull, bool bDoSkinToneUpdate,
                             std::int32_t iSkinToneIndex) {
    bool patched = false;
    if (bDoUpdateChargen) {
        if (theActor->formID == GameContacts::kPlayerFormID) {
            // Under a shown helmet the face is hidden and the switch would not take.
            if (!GetGraphVariableBool(theActor, "bHelmetIsVisible")) {
                // The order decides the outcome: the neutral archetype is set last and is the one
                // that remains.
                ChangeAnimArchetype(PlayerChar, AnimFaceArchetypePlayer);
                ChangeAnimArchetype(PlayerChar, AnimFaceArchetypeNeutral);
                patched = true;
            }
        } else {
            UpdateChargenAppearance(theActor);
            patched = true;
        }
    }
    // Not tied to the helmet test above, so a player with a visible helmet still gets the full
    // update when it was asked for.
    if (bDoUpdateFull) {
        UpdateAppearance(theActor, false, kFullAppearanceFlags, false);
        patched = true;
    }
    if (bDoSkinToneUpdate) {
        // The index must be 0 to 8 here. When no skin tone update is asked for it is -1, which
        // this cast would turn into 255, so the call has to stay under the condition.
        SetSkinTone(theActor, static_cast<std::uint8_t>(iSkinToneIndex));
    }
    const std::string tail =
        fmt::format(" | bDoUpdateChargen [{}] | bDoUpdateFull [{}] | bDoSkinToneUpdate [{}] | iSkinToneIndex [{}]",
                    Flag(bDoUpdateChargen), Flag(bDoUpdateFull), Flag(bDoSkinToneUpdate), iSkinToneIndex);
    // The warning is reached in one case: a chargen update alone, for the player, while the helmet
    // is visible.
    if (bDoSkinToneUpdate || patched) {
        LOG_INFO("successfully patched appearance | theActor {}{}", GetFormDescription(theActor), tail);
    } else {
        LOG_WARN("couldn't apply appearance patch because spacesuit helmet was visible | theActor {}{}",
                 GetFormDescription(theActor), tail);
    }
    // Runs also when the helmet prevented the patch, so that the actor can be queued again.
    TryToRemoveFromPatchAppearanceReserved(theActor->formID);
}

// Walks the whole queue once per call. Requests that are not due stay in place; the others are
// erased, whether their patch succeeded or not.
void ApplyDelayedPatchAppearance(std::chrono::steady_clock::time_point now) {
    // A script appending right now keeps the queue until the next frame.
    const std::unique_lock lock(PatchAppearanceRequestsLock, std::try_to_lock);
    if (!lock.owns_lock() || PatchAppearanceRequests.empty()) {
        return;
    }
    int visited = 0;
    int notDue = 0;
    int erased = 0;
    int applied = 0;
    int failed = 0;
    // Erasing moves the next request into the same index, so the loop continues without advancing
    // i after calling this.
    const auto eraseAt = [&](std::size_t index) {
        PatchAppearanceRequests.erase(PatchAppearanceRequests.begin() + static_cast<std::ptrdiff_t>(index));
        ++erased;
    };
    // By index, with the size read again each time: a patch may reach the
    // spacesuit hook, which appends on this thread.
    for (std::size_t i = 0; i < PatchAppearanceRequests.size();) {
        // Counts visits, not places in the vector: if the first of three requests is erased, the
        // second has position 1 but index 0.
        const int position = visited++;
        // Points at the request itself, which its unique_ptr keeps in place. It therefore stays
        // valid when an append during the patch makes the vector reallocate.
        const PatchAppearanceRequest* request = PatchAppearanceRequests[i].get();
        if (request == nullptr) {
            LOG_ERROR("request at ({}) is nullptr, erasing", position);
            eraseAt(i);
            continue;
        }
        // Requests are dropped here, not kept for later, once the game world is no longer
        // rendered.
        if (!bIsGameWorldBeingRendered) {
            LOG_ERROR("request can't be processed ({}) if the Game World is not rendered, erasing", position);
            eraseAt(i);
            continue;
        }
        // Has to come before any use of the actor, including the log line that describes it.
        RE::Actor* actor = LiveActor(*request);
        if (actor == nullptr) {
            LOG_ERROR("request->theActor at ({}) is nullptr, erasing", position);
            eraseAt(i);
            continue;
        }
        // Whole milliseconds, with the fraction cut off: for a delay of 500, 499.9 ms counts as
        // 499 and waits for a later frame, while 500 is due.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - request->queuedTime).count();
        if (elapsed < request->iDelay) {
            ++notDue;
            ++i;
            continue;
        }
        LOG_INFO("applying delayed patch appearance for actor {} after requested time [{}] (elapsed: {})...",
                 GetFormDescription(actor), request->iDelay, elapsed);
        // A delay of 0 patches at once instead of queueing again. The reservation must be ignored,
        // since the actor may still be listed from when this very request was queued, and that
        // would refuse it.
        if (QueuePatchAppearance(actor, request->bDoUpdateChargen, request->bDoUpdateFull, request->bDoSkinToneUpdate,
                                 0, true)) {
            ++applied;
        } else {
            ++failed;
        }
        // There is no second try after a refusal. This destroys the request, so nothing may read
        // it afterwards; appends during the patch went to the end, so i still names it.
        eraseAt(i);
    }
    // One summary for each pass that tried something. A pass that only found waiting requests
    // stays silent, which matters for a step run every frame.
    if (applied > 0) {
        LOG_INFO("applied delayed patch appearance for [{}] actors with total run count [{}], error count [{}], exit "
                 "count [{}] and remove exit count [{}] | requests array size [{}]",
                 applied, visited, failed, notDue, erased, PatchAppearanceRequests.size());
    } else if (failed > 0) {
        LOG_WARN(
            "could not apply delayed patch appearance for [{}] actors with total run count [{}], apply count [{}], "
            "exit count [{}] and remove exit count [{}] | requests array size [{}]",
            failed, visited, applied, notDue, erased, PatchAppearanceRequests.size());
    }
}

} // namespace PatchAppearanceFix
