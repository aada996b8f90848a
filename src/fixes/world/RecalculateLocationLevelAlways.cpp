// A location keeps the level it got at the first visit, however strong the player has
// grown. The option raises the location's level to the player's, within the location's
// own range, whenever the game calculates it and whenever the location loads.

#include "fixes/world/RecalculateLocationLevelAlways.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/References.h"
#include "WinServices.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/BGSLocation.h"
#include "Classes/GameContacts.h"

#include <algorithm>

namespace RecalculateLocationLevelAlways {

namespace {
constexpr std::uint64_t kLevelChangedId = 86098;
constexpr std::uint32_t kLevelChangedFlag = 0x04000000;
} // namespace

bool CalculateLocationLevel(RE::BGSLocation* theLocation) {
    if (theLocation == nullptr || !bRecalculateLocationLevelAlways) {
        return false;
    }
    if (UnityInProcess(WinServices::SteadyNow())) {
        return false;
    }
    bool bPerformedCustomCalc = false;
    bool bException = false;
    const std::uint16_t initial = theLocation->locationLevel;
    try {
        const std::uint32_t lower = theLocation->minLevel;
        const std::uint32_t upper = theLocation->maxLevel;
        // A range whose lower bound lies above its upper one is not the game's data
        // to clamp to; the game's calculation stays in charge.
        if (upper > 0 && lower <= upper) {
            const std::uint32_t target = std::clamp(GetPlayerLevel(), lower, upper);
            if (initial <= target) {
                theLocation->locationLevel = static_cast<std::uint16_t>(target);
                bPerformedCustomCalc = true;
            }
        }
        if (bPerformedCustomCalc) {
            using Fn = void (*)(RE::BGSLocation*, std::uint32_t);
            REL::Relocation<Fn>{GameAddress<kLevelChangedId>()}(theLocation, kLevelChangedFlag);
        }
    } catch (...) {
        bException = true;
    }
    LOG_INFO("completed | Location = {} | InitialLocationLevel = {} | PostCalcLocationLevel = {} | "
             "bPerformedCustomCalc = {} | bException = {}",
             GetFormDescription(theLocation), initial, theLocation->locationLevel, bPerformedCustomCalc, bException);
    return bPerformedCustomCalc;
}

void TargetFuncStruct::CalculateLocationLevelNative(std::uint64_t location) {
    auto* theLocation = reinterpret_cast<RE::BGSLocation*>(location);
    if (theLocation == nullptr) {
        OriginalFunc(location);
        return;
    }
    const bool bPerformedCustomCalc = CalculateLocationLevel(theLocation);
    if (!bPerformedCustomCalc) {
        OriginalFunc(location);
    }
    LOG_INFO("completed | Location = {} | theLocation->locationLevel = {} | bPerformedCustomCalc = {}",
             GetFormDescription(theLocation), theLocation->locationLevel, bPerformedCustomCalc);
}

} // namespace RecalculateLocationLevelAlways
