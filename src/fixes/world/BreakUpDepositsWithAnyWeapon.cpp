// Mineral deposits break up only under a cutter. The feature lets any weapon break
// up every deposit that carries the game's own keyword for deposits that break.

#include "fixes/world/BreakUpDepositsWithAnyWeapon.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Forms.h"
#include "Helpers/Logging.h"
#include "core/GameVariables.h"
#include "settings/SettingsVariables.h"

#include "RE/TESFlora.h"

namespace BreakUpDepositsWithAnyWeapon {

// Decides whether a weapon may break up a deposit. With the setting off, or with a null or wrongly
// typed flora or weapon, the question goes on unchanged to OriginalFunc and the game's own rule
// answers it. Otherwise the kind of weapon plays no part: the keyword on the flora alone gives the
// answer. OriginalFunc starts as null and is called without a test, so it must be set before the
// first call arrives.
bool TargetFuncStruct::CanBreakUpDeposit(RE::TESFlora* theFlora, RE::TESObjectWEAP** theWeapon) {
    if (!bBreakUpDepositsWithAnyWeapon) {
        return OriginalFunc(theFlora, theWeapon);
    }
    if (theFlora == nullptr) {
        LOG_INFO("exiting | theFlora is nullptr");
        return OriginalFunc(theFlora, theWeapon);
    }
    if (theWeapon == nullptr) {
        LOG_INFO("exiting | theWeapon is nullptr");
        return OriginalFunc(theFlora, theWeapon);
    }
    // The argument is a pointer to a weapon pointer, so both levels are tested before the weapon's
    // form type is read.
    RE::TESObjectWEAP* weapon = *theWeapon;
    if (weapon == nullptr) {
        LOG_INFO("exiting | Weapon is nullptr");
        return OriginalFunc(theFlora, theWeapon);
    }
    if (theFlora->formType != RE::kFloraFormType) {
        LOG_WARN("exiting | theFlora {} is not TESFlora", GetFormDescription(theFlora));
        return OriginalFunc(theFlora, theWeapon);
    }
    if (weapon->formType != RE::kWeaponFormType) {
        LOG_WARN("exiting | Weapon {} is not TESObjectWEAP", GetFormDescription(weapon));
        return OriginalFunc(theFlora, theWeapon);
    }
    // From here on the answer is final and OriginalFunc is not asked, whichever weapon was passed.
    if (!HasKeyword(theFlora, ElementalBlastAllowedResource)) {
        LOG_INFO("exiting | theFlora {} HasKeyword ElementalBlastAllowedResource == false",
                 GetFormDescription(theFlora));
        return false;
    }
    LOG_INFO("complete | theFlora {} | theWeapon {}", GetFormDescription(theFlora), GetFormDescription(weapon));
    return true;
}

} // namespace BreakUpDepositsWithAnyWeapon
