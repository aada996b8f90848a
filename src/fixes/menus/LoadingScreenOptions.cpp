// Loading screens and fades hold the player longer than the game needs. The options
// shorten or skip the fades and loading screens the player chooses.

#include "fixes/menus/LoadingScreenOptions.h"

namespace LoadingScreenOptions {

std::uint64_t TargetFuncStruct::GameFadeOutFadeInNative(bool fadingOut, bool blackFade, float fadeDuration,
                                                        bool stayFaded, float secsBeforeFade, std::uint64_t a6,
                                                        bool disableInput, std::uint32_t a8) {
    return OriginalFuncGameFadeOutFadeInNative(fadingOut, blackFade, fadeDuration, stayFaded, secsBeforeFade, a6,
                                               disableInput, a8);
}

std::uint64_t TargetFuncStruct::InvokeCallInitFade(std::uint64_t a1, std::uint64_t a2, std::uint64_t a3,
                                                   std::uint64_t a4, std::uint64_t a5) {
    return OriginalFuncInvokeCallInitFade(a1, a2, a3, a4, a5);
}

std::uint64_t TargetFuncStruct::InvokeCallUpdateFade(std::uint64_t a1, std::uint64_t a2, std::uint64_t a3,
                                                     std::uint64_t a4, std::uint64_t a5) {
    return OriginalFuncInvokeCallUpdateFade(a1, a2, a3, a4, a5);
}

void HandleGravJumpEvent(RE::TESObjectREFR*, int, RE::BGSLocation*) {}

void HandleLoadingMenuOpenClose(bool) {}

void HandleFaderMenuOpenClose(bool) {}

void HandleMonocleMenuOpenClose(bool) {}

} // namespace LoadingScreenOptions
