#pragma once

// Base objects the deposit and scanner code meets: a flora (a harvestable
// plant or deposit, form type 46) and a weapon (form type 48).

#include "RE/TESForm.h"

namespace RE {

struct TESFlora : TESBoundObject {};
struct TESObjectWEAP : TESBoundObject {};

inline constexpr std::uint8_t kFloraFormType = 46;
inline constexpr std::uint8_t kWeaponFormType = 48;

} // namespace RE
