#pragma once

// Menus and the hand scanner play their opening sounds every time. The feature
// silences the menu sounds the player chooses.

#include <cstdint>

#include "RE/BSFixedString.h"

namespace SilentMenusFeature {

struct TargetFuncStruct {
    static bool IsEmptyBSFixedString(RE::BSFixedString* name);
    static inline decltype(&IsEmptyBSFixedString) OriginalFunc = nullptr;
};
} // namespace SilentMenusFeature

// Switches each hand-scanner menu sound as its setting says.
void ApplySelectiveHandscannerMenuSounds();
