#pragma once

// Opening the hand scanner stutters while the game highlights every object at once.
// The fix highlights at a limited rate, up to a set number of objects.

#include <chrono>
#include <cstdint>
#include <vector>

namespace RE {
struct Actor;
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

inline std::chrono::steady_clock::time_point LastHighlightPassTime{};

// Appends the actor to the pass's list when it may be highlighted.
void TryToQueueActorForHighlight(RE::Actor* theActor, std::vector<RE::TESObjectREFR*>& Highlightables, bool bCrowd);
bool IsHighlightableObject(RE::TESObjectREFR* theRef);

} // namespace EngineLoadOptimizationsFeature::HandscannerMenuStutterFix
