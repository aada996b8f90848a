// The game fades to black and shows the same loading screen whatever brought
// the player there. These options fade to white after the player's own ship
// grav-jumps, hide the loading screen's clips then, blur the world behind the
// fader menu in step with its fade, and can let the screen fade back at once
// after the data menu closes.

#include "fixes/menus/LoadingScreenOptions.h"

#include "Helpers/ActorState.h"
#include "Helpers/Descriptions.h"
#include "Helpers/GameSettings.h"
#include "Helpers/Logging.h"
#include "Helpers/Menus.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "Helpers/Text.h"
#include "Classes/ScriptNative.h"
#include "Classes/GameContacts.h"
#include "RE/Actor.h"
#include "RE/TESObjectREFR.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include <array>
#include <stdexcept>
#include <string>

namespace {

// Detail lines of the fade options: they need their own key besides bLogging.
#define LSO_DETAIL(...)                                                                                                \
    do {                                                                                                               \
        if (bLoadingScreenOptionsLogger) {                                                                             \
            LOG_INFO(__VA_ARGS__);                                                                                     \
        }                                                                                                              \
    } while (0)
// Same gate as LSO_DETAIL, but at error level; the arguments are evaluated only when the key is
// on.
#define LSO_DETAIL_ERROR(...)                                                                                          \
    do {                                                                                                               \
        if (bLoadingScreenOptionsLogger) {                                                                             \
            LOG_ERROR(__VA_ARGS__);                                                                                    \
        }                                                                                                              \
    } while (0)

constexpr std::uint64_t kPlayerSeatNativeId = 170441;
constexpr std::uint64_t kPlayerSeatTestId = 106767;
constexpr std::uint64_t kPlayerGunStateId = 108590;

constexpr const char* kLoadingMenu = "LoadingMenu";
constexpr const char* kFaderMenu = "FaderMenu";
// The order matters to the log in HandleLoadingMenuOpenClose, which reads the clips back by index
// 0 to 2.
constexpr std::array<const char*, 3> kLoadingMenuClips = {
    "root1.Menu_mc.Gradient_mc.alpha", "root1.Menu_mc.BlackRect_mc.alpha", "root1.Menu_mc.Spinner_mc.alpha"};
constexpr const char* kSpinnerAlpha = "root1.Menu_mc.SpinnerIcon_mc.alpha";
constexpr const char* kMenuAlpha = "root1.Menu_mc.alpha";
constexpr const char* kFadeValue = "root1.Menu_mc.FadeValue";

// Shared gate of the handlers and hooks: the option must be on and the game data loaded. The hooks
// still pass the call on to the game when it is false.
bool Active() {
    return bLoadingScreenOptions && bGameDataLoaded;
}

// Used to skip the reading of menu variables and the building of descriptions that serve the log
// alone.
bool Detail() {
    return bLoadingScreenOptionsLogger && bLogging;
}

bool WhiteScreenForGravJump() {
    return bLoadingScreenOptionsWhiteScreenAfterGravJump && IsPlayerInGravJumpShip();
}

// The blur also depends on the player's weapon, so the answer can change between two calls during
// one fade.
bool AcrylicFaderMenu() {
    return bLoadingScreenOptionsAcrylicFaderMenu && LoadingScreenOptions::IsPlayerGunStateSupported();
}

void SetLoadingMenuClips(const char* value) {
    for (const char* clip : kLoadingMenuClips) {
        SetAS3Variable(kLoadingMenu, clip, value, UISingleton);
    }
}

std::string FaderValue(const char* path) {
    return GetAS3VariableAsString(kFaderMenu, path, UISingleton);
}

// The spinner's and the menu's alpha as the log quotes them; read only for the log.
std::string SpinnerAndMenuAlpha() {
    if (!Detail()) {
        return {};
    }
    return "SpinnerIcon_mc.alpha: " + FaderValue(kSpinnerAlpha) + ", Menu_mc.alpha: " + FaderValue(kMenuAlpha);
}

// Removes the effect and clears the flag together, so that bAcrylicEffectApplied keeps telling
// whether a blur put on here still has to come off.
void RemoveAcrylicEffect() {
    RemoveInventoryMenuImod();
    LoadingScreenOptions::bAcrylicEffectApplied = false;
}

} // namespace

// True only when three things hold: the jump animation flag is set, the player's seat is the pilot
// seat of the player's own ship, and the game's seat test agrees.
bool IsPlayerInGravJumpShip() {
    if (!LoadingScreenOptions::bGravJumpAnimStarted || PlayerChar == nullptr) {
        return false;
    }
    auto* seat = CallScriptNative<RE::TESObjectREFR*, kPlayerSeatNativeId>(PlayerChar);
    // The null check comes first so that a missing seat cannot equal a missing pilot seat and pass
    // as a match.
    if (seat == nullptr || seat != GetPlayerHomeshipPilotSeatRef(SQ_PlayerShip)) {
        return false;
    }
    using SeatTest = bool (*)(RE::PlayerCharacter*, bool);
    return REL::Relocation<SeatTest>{GameAddress<kPlayerSeatTestId>()}(PlayerChar, true);
}

namespace LoadingScreenOptions {

// A weapon that is not drawn is accepted at once. With a drawn one the game is asked for a number,
// and only exactly 1.0 or 2.0 is accepted.
bool IsPlayerGunStateSupported() {
    if (!IsWeaponDrawn(PlayerChar)) {
        return true;
    }
    // This start value stays when there is no player and fails the final test, so the result is
    // then false.
    float gunState = -1.0f;
    if (PlayerChar != nullptr) {
        gunState = 0.0f;
        // The game function takes the address of a player pointer, so it gets that of a local copy
        // and not that of the global.
        RE::PlayerCharacter* player = PlayerChar;
        using GunState = void (*)(RE::PlayerCharacter**, std::uint64_t, std::uint64_t, float*);
        REL::Relocation<GunState>{GameAddress<kPlayerGunStateId>()}(&player, 0, 0, &gunState);
    }
    LSO_DETAIL("GunState: {:f}", gunState);
    return gunState == 1.0f || gunState == 2.0f;
}

void HandleGravJumpEvent(RE::TESObjectREFR* spaceshipRef, int iState, RE::BGSLocation* targetLocation) {
    if (Detail()) {
        LSO_DETAIL("called | spaceshipRef [{}] | iState [{}] | targetLocation [{}]",
                   GetReferenceDescription(spaceshipRef), iState,
                   GetFormDescription(reinterpret_cast<RE::TESForm*>(targetLocation)));
    }
    // Only state 1 of the player's own ship sets the flag, and a repeat while it is set is
    // ignored. The flag then lasts until the fader menu closes, which lets the fade hooks and the
    // loading menu recognise the same jump.
    if (!Active() || iState != 1 || spaceshipRef == nullptr || bGravJumpAnimStarted ||
        spaceshipRef != GetPlayerHomeshipRef()) {
        return;
    }
    bGravJumpAnimStarted = true;
    LSO_DETAIL("Grav Jump anim started");
}

void HandleLoadingMenuOpenClose(bool bOpening) {
    if (!Active() || !bOpening) {
        return;
    }
    // The jump case is tested first and hides the clips. The acrylic case writes \"1\" to undo an
    // earlier \"0\"; with neither, the clips are not touched.
    if (WhiteScreenForGravJump()) {
        LSO_DETAIL("disabling Gradient, BlackRect and Spinner");
        SetLoadingMenuClips("0");
        if (Detail()) {
            const auto read = [](const char* clip) { return GetAS3VariableAsString(kLoadingMenu, clip, UISingleton); };
            LSO_DETAIL("disabled Gradient, BlackRect and Spinner ? ({}) ({}) ({})", read(kLoadingMenuClips[0]),
                       read(kLoadingMenuClips[1]), read(kLoadingMenuClips[2]));
        }
    } else if (AcrylicFaderMenu()) {
        LSO_DETAIL("exiting, failsafe enabling Gradient, BlackRect and Spinner");
        SetLoadingMenuClips("1");
    }
}

void HandleFaderMenuOpenClose(bool bOpen) {
    if (!Active()) {
        // Settings reloaded mid-fade: the blur this fix put on still comes off.
        if (!bOpen && bAcrylicEffectApplied) {
            RemoveAcrylicEffect();
        }
        return;
    }
    LSO_DETAIL("called | bOpen [{}]", bOpen ? 1 : 0);
    if (bOpen) {
        if (!AcrylicFaderMenu()) {
            return;
        }
        // No blur is wanted for a quick fade or a white jump fade, so spinner and menu are set
        // back to full alpha in case an earlier fade left them lower.
        if (bRecentQuickFade || WhiteScreenForGravJump()) {
            LSO_DETAIL("exiting, failsafe enabling SpinnerIcon and Menu_mc");
            SetAS3Variable(kFaderMenu, kSpinnerAlpha, "1", UISingleton);
            SetAS3Variable(kFaderMenu, kMenuAlpha, "1", UISingleton);
        } else {
            LSO_DETAIL("enabling acrylic effect");
        }
        return;
    }
    // Closing ends the jump: from here on IsPlayerInGravJumpShip returns false until the next
    // matching event.
    if (bGravJumpAnimStarted) {
        bGravJumpAnimStarted = false;
        LSO_DETAIL("Grav Jump fader menu closed");
    }
    // The flag is tested beside the option so that a blur already on screen is removed even if the
    // acrylic option was switched off during the fade.
    if (bLoadingScreenOptionsAcrylicFaderMenu || bAcrylicEffectApplied) {
        LSO_DETAIL("disabling acrylic effect");
        RemoveAcrylicEffect();
    }
    bRecentQuickFade = false;
}

void HandleMonocleMenuOpenClose(bool bOpen) {
    if (!Active()) {
        return;
    }
    // Opening this menu drops the quick-fade mark, so later fader updates take the normal path
    // again.
    if (bOpen) {
        bRecentQuickFade = false;
    }
    LSO_DETAIL("called | bOpen [{}]", bOpen ? 1 : 0);
}

std::uint64_t TargetFuncStruct::GameFadeOutFadeInNative(bool abFadingOut, bool abBlackFade, float afFadeDuration,
                                                        bool abStayFaded, float afSecsBeforeFade, std::uint64_t a6,
                                                        bool abDisableInput, std::uint32_t a8) {
    if (!Active()) {
        return OriginalFuncGameFadeOutFadeInNative(abFadingOut, abBlackFade, afFadeDuration, abStayFaded,
                                                   afSecsBeforeFade, a6, abDisableInput, a8);
    }
    // A quick fade is one that stays faded with no duration and no delay. Stay with 0 and 0 gives
    // true; a duration of 0.5 gives false. Each call while active overwrites the mark, which the
    // init and update hooks read afterwards.
    bRecentQuickFade = abStayFaded && afFadeDuration == 0.0f && afSecsBeforeFade == 0.0f;
    LSO_DETAIL("called | abFadingOut [{}] | abBlackFade [{}] | afFadeDuration [{:f}] | abStayFaded [{}] | "
               "afSecsBeforeFade [{:f}] | abDisableInput [{}] | a8 [{}] | bRecentQuickFade (updated) [{}]",
               abFadingOut ? 1 : 0, abBlackFade ? 1 : 0, afFadeDuration, abStayFaded ? 1 : 0, afSecsBeforeFade,
               abDisableInput ? 1 : 0, a8, bRecentQuickFade ? 1 : 0);
    bool blackFade = abBlackFade;
    // Only the colour argument is changed, from black to white; timing, direction and input
    // blocking go through as the caller gave them.
    if (WhiteScreenForGravJump()) {
        blackFade = false;
        LSO_DETAIL("forcing White fade color");
    }
    return OriginalFuncGameFadeOutFadeInNative(abFadingOut, blackFade, afFadeDuration, abStayFaded, afSecsBeforeFade,
                                               a6, abDisableInput, a8);
}

std::uint64_t TargetFuncStruct::InvokeCallInitFade(std::uint64_t a1, std::uint64_t a2, std::uint64_t a3,
                                                   std::uint64_t a4, std::uint64_t a5) {
    // The game's own call runs first, so the alpha values written below come after its work and
    // its result is returned unchanged.
    const std::uint64_t result = OriginalFuncInvokeCallInitFade(a1, a2, a3, a4, a5);
    if (!Active()) {
        return result;
    }
    // Quick fades are handled before the jump case, so the spinner is left alone for them even
    // during a grav jump.
    if (bRecentQuickFade) {
        if (AcrylicFaderMenu()) {
            LSO_DETAIL("exiting due to bRecentQuickFade, enabling Spinner ({})", SpinnerAndMenuAlpha());
            SetAS3Variable(kFaderMenu, kMenuAlpha, "1", UISingleton);
        } else {
            LSO_DETAIL("exiting due to bRecentQuickFade without enabling Spinner ({})", SpinnerAndMenuAlpha());
        }
    } else if (WhiteScreenForGravJump()) {
        LSO_DETAIL("disabling Spinner");
        SetAS3Variable(kFaderMenu, kSpinnerAlpha, "0", UISingleton);
        if (Detail()) {
            LSO_DETAIL("disabled Spinner ? ({})", FaderValue(kSpinnerAlpha));
        }
    } else {
        LSO_DETAIL("cannot disable Spinner ({})", SpinnerAndMenuAlpha());
    }
    return result;
}

// Runs the game's fade step, then adjusts the fader menu. A quick fade is left alone; an acrylic
// or white jump fade hides the spinner, and only the acrylic one outside a jump goes on to the
// blur. In other cases the menu alpha is brought back to 1 if needed.
std::uint64_t TargetFuncStruct::InvokeCallUpdateFade(std::uint64_t a1, std::uint64_t a2, std::uint64_t a3,
                                                     std::uint64_t a4, std::uint64_t a5) {
    const std::uint64_t result = OriginalFuncInvokeCallUpdateFade(a1, a2, a3, a4, a5);
    if (!Active()) {
        return result;
    }
    if (bRecentQuickFade) {
        LSO_DETAIL("exiting due to bRecentQuickFade ({})", SpinnerAndMenuAlpha());
        return result;
    }
    const bool inGravJump = IsPlayerInGravJumpShip();
    const bool acrylic = AcrylicFaderMenu();
    if (acrylic || (bLoadingScreenOptionsWhiteScreenAfterGravJump && inGravJump)) {
        LSO_DETAIL("disabling Spinner");
        SetAS3Variable(kFaderMenu, kSpinnerAlpha, "0", UISingleton);
        if (Detail()) {
            LSO_DETAIL("disabled Spinner ? ({})", FaderValue(kSpinnerAlpha));
        }
        // A jump with the acrylic option on stops here too: its spinner is hidden, but it gets no
        // blur and no alpha change.
        if (!AcrylicFaderMenu() || inGravJump) {
            return result;
        }
        // The blur follows the fader's own fade value; a value the menu cannot
        // give as a number in [0, 1] leaves the blur and the alpha as they are.
        const std::string text = FaderValue(kFadeValue);
        // Starts outside the valid range, so empty text or text with other characters, such as
        // \"1e-5\", is turned away by the range check below.
        float strength = -1.0f;
        if (!text.empty() && text.find_first_not_of("-.0123456789") == std::string::npos) {
            // The character test still lets through text like \"--\", for which std::stof throws;
            // the catch keeps that exception from leaving the hook.
            try {
                strength = std::stof(text);
            } catch (const std::exception&) {
                LSO_DETAIL_ERROR("cannot update Acrylic Effect blur | std::stof exception at sFadeValue [{}]", text);
                return result;
            }
        }
        if (!(strength >= 0.0f && strength <= 1.0f)) {
            LSO_DETAIL_ERROR("cannot update Acrylic Effect blur | fIMODStrength is out of range [{:f}]", strength);
            return result;
        }
        LSO_DETAIL("updating Acrylic Effect blur | fIMODStrength [{:f}]", strength);
        // At 0 the blur comes off. Between 0 and 1 the old effect is removed before one with the
        // new strength goes on. At exactly 1 the effect is left as the previous step set it.
        if (strength == 0.0f) {
            RemoveAcrylicEffect();
        } else if (strength < 1.0f) {
            RemoveInventoryMenuImod();
            ApplyInventoryMenuImod(strength);
            bAcrylicEffectApplied = true;
        }
        // The menu's alpha follows the same number as the blur, written with six decimals: 0.25 is
        // sent as \"0.250000\".
        SetAS3Variable(kFaderMenu, kMenuAlpha, fmt::format("{:f}", strength), UISingleton);
        return result;
    }
    float menuAlpha = 0.0f;
    // Writes only when the alpha can be read and differs from 1. A leftover 0.4 becomes \"1.0\",
    // while unreadable text changes nothing.
    if (StringToFloat(FaderValue(kMenuAlpha), &menuAlpha) && menuAlpha != 1.0f) {
        LSO_DETAIL("cannot disable Spinner, enabling Menu alpha ({})", SpinnerAndMenuAlpha());
        SetAS3Variable(kFaderMenu, kMenuAlpha, "1.0", UISingleton);
    } else {
        LSO_DETAIL("cannot disable Spinner ({})", SpinnerAndMenuAlpha());
    }
    return result;
}

} // namespace LoadingScreenOptions
