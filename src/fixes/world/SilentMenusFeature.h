#pragma once

// Menus and the hand scanner play their sounds every time. The feature silences every
// menu sound that passes the game's sound-name check, or only the hand scanner's
// closing sound when the selective hand-scanner sounds ask for that.

#include <cstdint>

#include "RE/BSFixedString.h"
#include "fixes/world/SelectiveHandscannerMenuSoundsFeature.h"

namespace SilentMenusFeature {

struct TargetFuncStruct {
    static bool IsEmptyBSFixedString(RE::BSFixedString* name);
    static inline decltype(&IsEmptyBSFixedString) OriginalFunc = nullptr;
};
} // namespace SilentMenusFeature
