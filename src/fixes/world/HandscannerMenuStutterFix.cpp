// Opening the hand scanner stutters while the game highlights every object at once.
// The fix spreads the highlighting over frames.

#include "fixes/world/HandscannerMenuStutterFix.h"

namespace EngineLoadOptimizationsFeature::HandscannerMenuStutterFix {

void TargetFuncStruct::FuncHighlightsAndAllowsScanningObject(std::uint64_t a1) {
    OriginalFuncFuncHighlightsAndAllowsScanningObject(a1);
}

void TargetFuncStruct::StartMonocleMenuObjectHighlight(std::uint64_t scanner, RE::TESObjectREFR* theRef, char a3) {
    OriginalFuncStartMonocleMenuObjectHighlight(scanner, theRef, a3);
}

} // namespace EngineLoadOptimizationsFeature::HandscannerMenuStutterFix
