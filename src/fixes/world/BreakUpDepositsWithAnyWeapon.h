#pragma once

// Mineral deposits break up only under a cutter. The feature lets any weapon break
// them up.

#include <cstdint>

namespace RE {
struct TESFlora;
struct TESObjectWEAP;
} // namespace RE

namespace BreakUpDepositsWithAnyWeapon {

struct TargetFuncStruct {
    static bool CanBreakUpDeposit(RE::TESFlora* flora, RE::TESObjectWEAP** weapon);
    static inline decltype(&CanBreakUpDeposit) OriginalFunc = nullptr;
};
} // namespace BreakUpDepositsWithAnyWeapon
