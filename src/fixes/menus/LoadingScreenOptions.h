#pragma once

// Loading screens and fades hold the player longer than the game needs. The options
// shorten or skip the fades and loading screens the player chooses.

#include <cstdint>

namespace RE {
struct TESObjectREFR;
struct BGSLocation;
} // namespace RE

// The last fade asked for stays faded with no duration and no delay.
inline bool bRecentQuickFade = false;

namespace LoadingScreenOptions {

struct TargetFuncStruct {
    static std::uint64_t GameFadeOutFadeInNative(bool fadingOut, bool blackFade, float fadeDuration, bool stayFaded,
                                                 float secsBeforeFade, std::uint64_t a6, bool disableInput,
                                                 std::uint32_t a8);
    static std::uint64_t InvokeCallInitFade(std::uint64_t a1, std::uint64_t a2, std::uint64_t a3, std::uint64_t a4,
                                            std::uint64_t a5);
    static std::uint64_t InvokeCallUpdateFade(std::uint64_t a1, std::uint64_t a2, std::uint64_t a3, std::uint64_t a4,
                                              std::uint64_t a5);
    static inline decltype(&GameFadeOutFadeInNative) OriginalFuncGameFadeOutFadeInNative = nullptr;
    static inline decltype(&InvokeCallInitFade) OriginalFuncInvokeCallInitFade = nullptr;
    static inline decltype(&InvokeCallUpdateFade) OriginalFuncInvokeCallUpdateFade = nullptr;
};

// The home ship's grav jump has started and its fader menu has not closed yet.
inline bool bGravJumpAnimStarted = false;

void HandleGravJumpEvent(RE::TESObjectREFR* spaceshipRef, int iState, RE::BGSLocation* targetLocation);

// The options' reactions to the loading screen, the fader and the hand scanner opening (true) or closing.
void HandleLoadingMenuOpenClose(bool bOpening);
void HandleFaderMenuOpenClose(bool bOpening);
void HandleMonocleMenuOpenClose(bool bOpening);
} // namespace LoadingScreenOptions
