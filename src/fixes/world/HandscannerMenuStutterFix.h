#pragma once

// Opening the hand scanner stutters while the game highlights every object at once.
// The fix spreads the highlighting over frames.

#include <cstdint>

namespace RE {
struct TESObjectREFR;
} // namespace RE

namespace EngineLoadOptimizationsFeature::HandscannerMenuStutterFix {

struct TargetFuncStruct {
    static void FuncHighlightsAndAllowsScanningObject(std::uint64_t a1);
    static void StartMonocleMenuObjectHighlight(std::uint64_t scanner, RE::TESObjectREFR* theRef, char a3);
    static inline decltype(&FuncHighlightsAndAllowsScanningObject) OriginalFuncFuncHighlightsAndAllowsScanningObject =
        nullptr;
    static inline decltype(&StartMonocleMenuObjectHighlight) OriginalFuncStartMonocleMenuObjectHighlight = nullptr;
};
} // namespace EngineLoadOptimizationsFeature::HandscannerMenuStutterFix
