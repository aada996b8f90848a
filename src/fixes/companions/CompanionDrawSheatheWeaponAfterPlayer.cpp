// Companions keep their weapons drawn or sheathed whatever the player does. The
// feature has them draw and sheathe after the player, with a delay.
//
// The companions' weapon behaviour is one game float and one short jump in the
// game's companion code: together they make the drawn or the sheathed state.

#include "fixes/companions/CompanionDrawSheatheWeaponAfterPlayer.h"

#include "Helpers/ActorState.h"
#include "Helpers/Logging.h"
#include "Helpers/Menus.h"
#include "Main/Main.h"
#include "WinServices.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "Classes/GameContacts.h"

#include <cstring>
#include <vector>

// Makes the companions' weapons follow the player's by way of two pending requests, one to draw
// and one to sheathe. The player's event puts the companions into the opposite state at once,
// where allowed, and queues a request; the per-frame step waits out its delay and then sets the
// state the player's weapon has at that moment. Both sides share the requests and
// DialogueMenuCloseTime. The state itself is a float and two bytes of game code that are changed
// together.
std::chrono::steady_clock::time_point DialogueMenuCloseTime{};

void RecordDialogueMenuCloseTime() {
    DialogueMenuCloseTime = WinServices::SteadyNow();
}

namespace CompanionDrawSheatheWeaponAfterPlayer {

WeaponStateRequest DrawRequest{};
WeaponStateRequest SheatheRequest{};

namespace {

constexpr std::uint64_t kWeaponFloatId = 843384;
constexpr std::uint64_t kCompanionCodeId = 152677;
constexpr std::uint32_t kCompanionCodeOffset = 0x1AD2;
constexpr float kDrawnValue = 28.575F;
constexpr std::int64_t kDialogueCloseWaitMs = 1000;

// Both patterns are two bytes long, so writing either one fully replaces the other at the site.
const std::vector<std::uint8_t> kSheathedBytes = {0x76, 0x24};
const std::vector<std::uint8_t> kDrawnBytes = {0x90, 0x90};

bool IsDue(const WeaponStateRequest& request, std::chrono::steady_clock::time_point now) {
    // The bound is inclusive: a delay of 2000 is due when exactly 2000 ms have passed, and a delay
    // of 0 at once.
    return GetElapsedMilliseconds(request.queuedTime, now) >= request.delay;
}

// A change waits while a dialogue is still going on, when so configured.
bool DialogueWaitHolds(std::chrono::steady_clock::time_point now) {
    if (!bCompanionDrawSheatheWeaponWaitUntilDialoguesFinished) {
        return false;
    }
    // The wait outlasts the menu by a second: 400 ms after it closed, 400 < 1000 still holds the
    // change back. After that, a talking companion or a reopened menu can hold it for as long as
    // that lasts.
    return GetElapsedMilliseconds(DialogueMenuCloseTime, now) < kDialogueCloseWaitMs || IsAnyCompanionTalking() ||
           IsMenuOpen("DialogueMenu", UISingleton);
}

enum class Queued { New, Refreshed, Kept };

// The first call starts a request and fixes its delay; a repeat before it is due only restarts the
// clock. With a delay of 2000, queued at 0 and repeated at 1500, it is due at 3500. A changed
// setting reaches the next new request, not the waiting one.
Queued Queue(WeaponStateRequest& request, std::int32_t settingDelay, std::chrono::steady_clock::time_point now) {
    if (request.pending) {
        // A request that is due but held back by the per-frame step's waits
        // keeps its time: refreshing it would hold it back further.
        if (IsDue(request, now)) {
            return Queued::Kept;
        }
        request.queuedTime = now;
        return Queued::Refreshed;
    }
    request.delay = settingDelay;
    request.queuedTime = now;
    request.pending = true;
    return Queued::New;
}

} // namespace

void SetCompanionWeaponState(bool drawn) {
    const std::uintptr_t floatAddress = GameAddress<kWeaponFloatId>();
    const std::uintptr_t site = GameAddress<kCompanionCodeId>() + kCompanionCodeOffset;

    // The site may hold either state from an earlier call, so both patterns are accepted. Anything
    // else means the code there is not what this function knows, and nothing is written.
    if (!ReadCompareBytes(kSheathedBytes, site, true) && !ReadCompareBytes(kDrawnBytes, site, true)) {
        LOG_ERROR("signature mismatch at SetCompanionWeaponState 02");
        ShowPluginMessageBox("signature mismatch at SetCompanionWeaponState 02", true);
        return;
    }
    if (floatAddress == 0) {
        LOG_ERROR("floatPtr error at SetCompanionWeaponState 02");
        ShowPluginMessageBox("floatPtr error at SetCompanionWeaponState 02", true);
        return;
    }
    // The bytes go first and the float only once they are in place, so that a
    // failed write never leaves the two halves of the state disagreeing.
    if (!WriteBytes(drawn ? kDrawnBytes : kSheathedBytes, site)) {
        LOG_ERROR("write bytes error at SetCompanionWeaponState");
        return;
    }
    const float value = drawn ? kDrawnValue : 0.0F;
    std::memcpy(reinterpret_cast<void*>(floatAddress), &value, sizeof(value));
    LOG_DEBUG("successfully set to [{}]", drawn ? "drawn" : "sheathe");
}

bool QueueCompanionDrawWeaponAfterPlayer(std::chrono::steady_clock::time_point now, std::string_view caller,
                                         std::int32_t requiredTime) {
    switch (Queue(DrawRequest, iCompanionDrawWeaponAfterPlayerDelay, now)) {
    case Queued::New:
        LOG_INFO("queued companion [draw] weapon after player feature with requiredTime [{}] | called by [{}]",
                 requiredTime, caller);
        break;
    case Queued::Refreshed:
        LOG_INFO("updated companion draw weapon after player feature | called by [{}]", caller);
        break;
    case Queued::Kept:
        break;
    }
    return true;
}

bool QueueCompanionSheatheWeaponAfterPlayer(std::chrono::steady_clock::time_point now, std::string_view caller,
                                            std::int32_t requiredTime) {
    switch (Queue(SheatheRequest, iCompanionSheatheWeaponAfterPlayerDelay, now)) {
    case Queued::New:
        LOG_INFO("queued companion [sheathe] weapon after player feature with requiredTime [{}] | called by [{}]",
                 requiredTime, caller);
        break;
    case Queued::Refreshed:
        LOG_INFO("updated companion [sheathe] weapon after player feature | called by [{}]", caller);
        break;
    case Queued::Kept:
        break;
    }
    return true;
}

void HandleCompanionDrawSheatheWeaponAfterPlayerFeature(bool noImmediateChange) {
    if (!bCompanionDrawSheatheWeaponAfterPlayerDelay) {
        LOG_DEBUG("cannot apply companion draw weapon after player feature | "
                  "bCompanionDrawSheatheWeaponAfterPlayerDelay [{}]",
                  bCompanionDrawSheatheWeaponAfterPlayerDelay ? 1 : 0);
        return;
    }
    if (!bIsGameWorldBeingRendered) {
        LOG_DEBUG("cannot apply companion draw weapon after player feature | !bIsGameWorldBeingRendered");
        return;
    }
    // An event that comes while this menu is open is dropped and queues nothing, whereas
    // ApplyCompanionDrawSheatheWeaponAfterPlayer keeps a waiting request pending through it.
    if (IsMenuOpen("FavoritesMenu", UISingleton)) {
        LOG_INFO("cannot apply companion draw weapon after player feature | FavoritesMenu");
        return;
    }
    const auto now = WinServices::SteadyNow();
    if (UnityInProcess(now)) {
        LOG_DEBUG("cannot handle companion draw sheathe weapon after player feature | UnityInProcess");
        return;
    }
    // Within a second of the dialogue menu closing the companions keep their present state; the
    // request is still queued, so they follow the player later.
    const bool immediate =
        !noImmediateChange && GetElapsedMilliseconds(DialogueMenuCloseTime, now) >= kDialogueCloseWaitMs;
    constexpr const char* kCaller = "HandlePlayerSetWeaponStateEvent";
    if (IsWeaponDrawn(PlayerChar)) {
        if (immediate) {
            // The player has drawn, so the companions are first set to sheathed; otherwise they
            // could be in the drawn state before the delay has run.
            SetCompanionWeaponState(false);
        }
        const std::int32_t delay = iCompanionDrawWeaponAfterPlayerDelay;
        LOG_INFO("player drew their weapon | iCompanionDrawWeaponAfterPlayerDelay [{}] | halting companion weapon "
                 "draw...",
                 delay);
        QueueCompanionDrawWeaponAfterPlayer(now, kCaller, delay);
    } else {
        if (immediate) {
            SetCompanionWeaponState(true);
        }
        const std::int32_t delay = iCompanionSheatheWeaponAfterPlayerDelay;
        LOG_INFO("player holstered their weapon | iCompanionSheatheWeaponAfterPlayerDelay [{}] | halting companion "
                 "weapon sheathe...",
                 delay);
        QueueCompanionSheatheWeaponAfterPlayer(now, kCaller, delay);
    }
}

void ApplyCompanionDrawSheatheWeaponAfterPlayer(std::chrono::steady_clock::time_point now) {
    const bool draw = DrawRequest.pending;
    const bool sheathe = SheatheRequest.pending;
    if (!draw && !sheathe) {
        return;
    }
    // Neither request cancels the other, so a quick draw and holster leaves both pending. They
    // then run as one change once the later one is due: with delays of 2000, a draw at 0 and a
    // holster at 500 are settled together at 2500, if no wait holds them.
    if (draw && sheathe) {
        if (IsMenuOpen("FavoritesMenu", UISingleton)) {
            LOG_INFO("exiting due to FavoritesMenu");
            return;
        }
        if (!IsDue(SheatheRequest, now) || !IsDue(DrawRequest, now) || DialogueWaitHolds(now)) {
            return;
        }
        const bool drawn = IsWeaponDrawn(PlayerChar);
        LOG_INFO("applying companion [draw/sheathe] weapon after player feature after requested time [{}] (to "
                 "bIsDrawnWeapon: {})...",
                 SheatheRequest.delay, drawn ? 1 : 0);
        SetCompanionWeaponState(drawn);
        DrawRequest.pending = false;
        SheatheRequest.pending = false;
        return;
    }
    // A reference, so that clearing pending below ends the stored request and not a copy.
    auto& request = draw ? DrawRequest : SheatheRequest;
    if (!IsDue(request, now) || DialogueWaitHolds(now)) {
        return;
    }
    if (IsMenuOpen("FavoritesMenu", UISingleton)) {
        LOG_INFO("exiting due to FavoritesMenu");
        return;
    }
    // The player's weapon is read now, not inferred from the kind of request: a draw request ends
    // in the sheathed state if the player has no weapon drawn by this time.
    const bool drawn = IsWeaponDrawn(PlayerChar);
    LOG_INFO("applying companion [{}] weapon after player feature after requested time [{}] (to bIsDrawnWeapon: "
             "{})...",
             draw ? "draw" : "sheathe", request.delay, drawn ? 1 : 0);
    SetCompanionWeaponState(drawn);
    // One attempt ends the request, whatever SetCompanionWeaponState could do, so a failure is not
    // repeated and reported every frame.
    request.pending = false;
}

} // namespace CompanionDrawSheatheWeaponAfterPlayer
