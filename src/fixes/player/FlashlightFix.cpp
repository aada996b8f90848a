// The player's flashlight goes out when equipment changes or the hand scanner closes.
// The fix switches it back on once the game has settled.

#include "fixes/player/FlashlightFix.h"
#include "Classes/GameContacts.h"

#include "Helpers/ActorState.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"

namespace FlashlightFix {

// Shared by QueueFlashlightFix, which adds or restarts a request, and ApplyDelayedFlashlightFix,
// which carries it out and erases it. Neither takes a lock, so their calls must not overlap.
std::vector<std::unique_ptr<FlashlightRequest>> FlashlightRequests;

namespace {
// ApplyDelayedFlashlightFix compares forcedState only with 1, so this value makes it read the
// light's state at the moment the request is carried out, not when it is queued.
constexpr std::int32_t kGameState = -1;
} // namespace

// Returns true when a player request is in the queue afterwards, whether new, restarted or already
// due and left alone. False means that a precondition failed and the queue was not touched.
bool QueueFlashlightFix(std::string sCaller, bool /*bFlag*/, RE::Actor* /*theActor*/, std::int32_t /*requiredTime*/,
                        std::int32_t /*forcedState*/) {
    if (!bSaveLoadedOnce) {
        LOG_DEBUG("cannot queue delayed flashlight fix | first save game hasn't been loaded yet | called by [{}]",
                  sCaller);
        return false;
    }
    if (!bFixFlashlightUnEquip) {
        LOG_DEBUG("cannot queue delayed flashlight fix | bFixFlashlightUnEquip [{}] | called by [{}]", 0, sCaller);
        return false;
    }
    if (UnityInProcess(WinServices::SteadyNow())) {
        LOG_DEBUG("cannot queue delayed flashlight fix | UnityInProcess | called by [{}]", sCaller);
        return false;
    }
    // The name is used only in log lines, yet an empty one still refuses the request.
    if (sCaller.empty()) {
        LOG_ERROR("parameter sCaller is empty");
        return false;
    }

    // index counts the entries visited, not the current position, because it also advances after
    // an erase. With two null entries at the front, the log reports 0 and 1 although both are
    // erased from position 0.
    std::size_t index = 0;
    for (auto it = FlashlightRequests.begin(); it != FlashlightRequests.end(); ++index) {
        FlashlightRequest* request = it->get();
        if (request == nullptr) {
            LOG_ERROR("request at ({}) is nullptr, erasing", index);
            it = FlashlightRequests.erase(it);
            continue;
        }
        if (request->theActor == nullptr) {
            LOG_ERROR("request->theActor at ({}) is nullptr, erasing", index);
            it = FlashlightRequests.erase(it);
            continue;
        }
        if (request->theActor->formID == GameContacts::kPlayerFormID) {
            const auto now = WinServices::SteadyNow();
            // A repeated call during the wait starts the wait again, so a burst of calls ends in
            // one application. With a requiredTime of 500, a call 300 ms after queueing moves the
            // due time from 500 to 800 ms. The entry keeps the requiredTime it was queued with.
            if (GetElapsedMilliseconds(request->queuedTime, now) < request->requiredTime) {
                request->queuedTime = now;
                LOG_INFO("updated delayed flashlight fix queue for already queued actor {} instead of readding to "
                         "queue | called by [{}]",
                         GetFormDescription(request->theActor), sCaller);
            } else {
                // Already due: the next frame step carries it out as it is.
                LOG_INFO("dropped delayed flashlight fix queue for already queued actor {} | called by [{}]",
                         GetFormDescription(request->theActor), sCaller);
            }
            return true;
        }
        ++it;
    }

    auto request = std::make_unique<FlashlightRequest>();
    request->requiredTime = iFlashlightCheckTime;
    request->forcedState = kGameState;
    request->theActor = PlayerChar;
    request->queuedTime = WinServices::SteadyNow();
    LOG_INFO("queued delayed flashlight fix for actor {} | with requiredTime [{}] | forced state [{}] | called by [{}]",
             GetFormDescription(request->theActor), request->requiredTime, request->forcedState, sCaller);
    FlashlightRequests.push_back(std::move(request));
    return true;
}

void ApplyDelayedFlashlightFix(std::chrono::steady_clock::time_point now) {
    if (FlashlightRequests.empty()) {
        return;
    }
    int runs = 0;
    int applied = 0;
    int waiting = 0;
    int removed = 0;
    std::size_t index = 0;
    // Only a request that is still waiting moves the iterator on. The other branches fall through
    // to the shared erase, so a request is either applied once or dropped, and is not retried.
    for (auto it = FlashlightRequests.begin(); it != FlashlightRequests.end(); ++index) {
        ++runs;
        FlashlightRequest* request = it->get();
        if (request == nullptr) {
            LOG_ERROR("request at ({}) is nullptr, erasing", index);
        } else if (!bIsGameWorldBeingRendered) {
            // Tested before the wait, so a request is dropped here even if it is not yet due.
            LOG_ERROR("request can't be processed ({}) if the Game World is not rendered, erasing", index);
        } else if (request->theActor == nullptr) {
            // An elapsed time equal to requiredTime already counts as due, because the next test
            // is a strict less-than.
            LOG_ERROR("request->theActor at ({}) is nullptr, erasing", index);
        } else if (GetElapsedMilliseconds(request->queuedTime, now) < request->requiredTime) {
            ++waiting;
            ++it;
            continue;
        } else {
            LOG_INFO("applying delayed flashlight fix for actor {} after requested time [{}]...",
                     GetFormDescription(request->theActor), request->requiredTime);
            ++applied;
            // Unless on is forced, the state just read is written back, so a light that reads as
            // off is set to off again.
            SetFlashlightState(request->theActor, request->forcedState == 1 ? true : IsFlashlightOn());
        }
        it = FlashlightRequests.erase(it);
        // Counts applied and dropped entries alike. One applied, one null and one waiting entry
        // give runs 3, applied 1, waiting 1 and removed 2.
        ++removed;
    }
    if (applied > 0) {
        LOG_INFO("applied delayed flashlight fix for [{}] actors with total run count [{}], exit count [{}] and remove "
                 "exit count [{}] | requests array size [{}]",
                 applied, runs, waiting, removed, FlashlightRequests.size());
    }
}

} // namespace FlashlightFix
