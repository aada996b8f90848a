/*
 * Decides, for a time point the caller hands in, whether periodic work must pause. It checks the
 * time since the credits menu last changed, then the needed game pointers, then the two menus. The
 * first check that fails answers true at once; false needs all of them to pass. The flags and the
 * credits time are shared globals that these functions never write.
 */
#include "core/RuntimeGuard.h"

#include "Helpers/Logging.h"
#include "RE/UI.h"
#include "core/GameVariables.h"

bool bGameDataLoaded = false;
RelaxedAtomic<bool> bIsGameWorldBeingRendered = false;
bool bSaveLoadedOnce = false;
bool bUnityInProcess = false;
RelaxedAtomic<bool> bFaderMenuOpen = false;

std::chrono::steady_clock::time_point LastEndGameCreditsMenuOpenCloseTime{};

namespace {
constexpr std::chrono::nanoseconds kCreditsStillTime{10'000'000'000LL};

// The guard asks every frame: the two names are made once and kept, as the
// game keeps its own interned menu names.
bool IsVideoMenuOpen() {
    // Allocated once and never freed, so the name stays valid even during process exit, when a
    // static object could already be destroyed.
    static const auto* name = new RE::BSFixedString("PlayBinkMenu");
    return UISingleton->IsMenuOpen(*name);
}

bool IsCreditsMenuOpen() {
    static const auto* name = new RE::BSFixedString("EndGameCreditsMenu");
    return UISingleton->IsMenuOpen(*name);
}
} // namespace

std::int64_t GetElapsedMilliseconds(std::chrono::steady_clock::time_point earlier,
                                    std::chrono::steady_clock::time_point later) {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(later - earlier).count();
    return nanoseconds / 1'000'000;
}

bool IsRequiredTimeHasElapsedSinceLastEndGameCreditsMenuOpenClose(std::chrono::steady_clock::time_point now) {
    const auto elapsed = now - LastEndGameCreditsMenuOpenCloseTime;
    // Exactly ten seconds is enough; at 9,999,999,999 ns the answer is still false and 9999 is
    // logged.
    if (elapsed >= kCreditsStillTime) {
        return true;
    }
    LOG_INFO("returning false | iElapsed: {}", GetElapsedMilliseconds(LastEndGameCreditsMenuOpenCloseTime, now));
    return false;
}

bool UnityInProcess(std::chrono::steady_clock::time_point now) {
    if (!IsRequiredTimeHasElapsedSinceLastEndGameCreditsMenuOpenClose(now)) {
        return true;
    }
    const struct {
        const void* pointer;
        const char* name;
    } required[] = {
        {UISingleton, "UISingleton"},
        {MainCustomSingleton, "MainCustomSingleton"},
        {CantMoveClutterToCargoKeyword, "CantMoveClutterToCargoKeyword"},
        {ProcessListsSingleton, "ProcessListsSingleton"},
        {PlayerChar, "PlayerChar"},
        {EquipManagerSingleton, "EquipManagerSingleton"},
        {PlayerCameraSingleton, "PlayerCameraSingleton"},
    };
    // The menu checks below go through UISingleton, so this loop must run before them. The array
    // is rebuilt on each call and so holds the pointers' current values.
    for (const auto& item : required) {
        if (item.pointer == nullptr) {
            LOG_ERROR("{} is nullptr", item.name);
            return true;
        }
    }
    if (IsVideoMenuOpen()) {
        LOG_ERROR("PlayBinkMenu is open");
        return true;
    }
    if (IsCreditsMenuOpen()) {
        LOG_ERROR("EndGameCreditsMenu is open");
        return true;
    }
    return false;
}
