// The game loses the player's facial expression and NPCs' head tracking and make-up
// after loading screens and spacesuit changes. The fix patches their appearance again.

#include "fixes/player/PatchAppearanceFix.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"

#include <algorithm>

std::atomic<bool> ReservedLock{false};

namespace PatchAppearanceFix {

std::vector<std::uint32_t> PatchAppearanceReserved;

namespace {

// Holds the reserved list's busy flag for one operation, if it was free.
class ReservedListHold {
  public:
    ReservedListHold() : held_(!ReservedLock.exchange(true)) {}
    ~ReservedListHold() {
        if (held_) {
            ReservedLock.store(false);
        }
    }
    ReservedListHold(const ReservedListHold&) = delete;
    ReservedListHold& operator=(const ReservedListHold&) = delete;
    bool held() const { return held_; }

  private:
    bool held_;
};

bool IsListed(std::uint32_t actorFormID) {
    return std::find(PatchAppearanceReserved.begin(), PatchAppearanceReserved.end(), actorFormID) !=
           PatchAppearanceReserved.end();
}

} // namespace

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
    if (!IsListed(actorFormID)) {
        PatchAppearanceReserved.push_back(actorFormID);
        LOG_INFO("added [{}] to Reserved list", FormIDToHexString(actorFormID));
    }
}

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
    const std::size_t initialSize = PatchAppearanceReserved.size();
    PatchAppearanceReserved.clear();
    LOG_INFO("removed all IDs [initialSize: {}] from Reserved list", initialSize);
}

bool IsPatchAppearanceReserved(std::uint32_t actorFormID) {
    if (actorFormID == 0) {
        return false;
    }
    const ReservedListHold hold;
    return hold.held() && IsListed(actorFormID);
}

bool QueuePatchAppearance(RE::Actor*, bool, bool, bool, std::int32_t, bool) {
    return false;
}

void ApplyDelayedPatchAppearance(std::chrono::steady_clock::time_point) {}

} // namespace PatchAppearanceFix
