// Menus and the hand scanner play their opening sounds every time. The feature
// silences the menu sounds the player chooses.

#include "fixes/world/SilentMenusFeature.h"

namespace SilentMenusFeature {

bool TargetFuncStruct::IsEmptyBSFixedString(RE::BSFixedString* name) {
    return OriginalFunc(name);
}

} // namespace SilentMenusFeature

void ApplySelectiveHandscannerMenuSounds() {}
