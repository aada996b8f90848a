#pragma once

// The game fades to black and shows the same loading screen whatever brought
// the player there. These options fade to white after the player's own ship
// grav-jumps, hide the loading screen's clips then, blur the world behind the
// fader menu in step with its fade, and can let the screen fade back at once
// after the data menu closes.

#include <cstdint>

namespace RE {
struct TESObjectREFR;
struct BGSLocation;
} // namespace RE

// The last fade request stays faded with no duration and no delay.
inline bool bRecentQuickFade = false;

// The player sits in the pilot seat of the home ship whose grav jump started.
bool IsPlayerInGravJumpShip();

namespace LoadingScreenOptions {

// The home ship started a grav jump whose fader menu has not closed yet.
inline bool bGravJumpAnimStarted = false;
// This fix put the blur on the world and has not taken it off yet.
inline bool bAcrylicEffectApplied = false;

bool IsPlayerGunStateSupported();

void HandleGravJumpEvent(RE::TESObjectREFR* spaceshipRef, int iState, RE::BGSLocation* targetLocation);
void HandleLoadingMenuOpenClose(bool bOpening);
void HandleFaderMenuOpenClose(bool bOpen);
void HandleMonocleMenuOpenClose(bool bOpen);

struct TargetFuncStruct {
    static std::uint64_t GameFadeOutFadeInNative(bool abFadingOut, bool abBlackFade, float afFadeDuration,
                                                 bool abStayFaded, float afSecsBeforeFade, std::uint64_t a6,
                                                 bool abDisableInput, std::uint32_t a8);
    static std::uint64_t InvokeCallInitFade(std::uint64_t a1, std::uint64_t a2, std::uint64_t a3, std::uint64_t a4,
                                            std::uint64_t a5);
    static std::uint64_t InvokeCallUpdateFade(std::uint64_t a1, std::uint64_t a2, std::uint64_t a3, std::uint64_t a4,
                                              std::uint64_t a5);
    static inline decltype(&GameFadeOutFadeInNative) OriginalFuncGameFadeOutFadeInNative = nullptr;
    static inline decltype(&InvokeCallInitFade) OriginalFuncInvokeCallInitFade = nullptr;
    static inline decltype(&InvokeCallUpdateFade) OriginalFuncInvokeCallUpdateFade = nullptr;
};
} // namespace LoadingScreenOptions
