// Mineral deposits break up only under a cutter. The feature lets any weapon break
// them up.

#include "fixes/world/BreakUpDepositsWithAnyWeapon.h"

namespace BreakUpDepositsWithAnyWeapon {

bool TargetFuncStruct::CanBreakUpDeposit(RE::TESFlora* flora, RE::TESObjectWEAP** weapon) {
    return OriginalFunc(flora, weapon);
}

} // namespace BreakUpDepositsWithAnyWeapon
