#pragma once

// Loading screens, fades and travel in the simulated game: the fade request
// and the fader menu that plays it, the loading menu, the home ship's grav
// jump, the message-box menu, the star map's planet panel, fast travel from
// the hand scanner and the surface map with its confirmation box and its
// permission and encumbrance tests, the ship's fast travel, the surface map's
// marker names, the data menu's fill and fade-back, and the gameplay
// options' experience rewards. Tests and the runner play these; the plugin
// meets them only through the game's identifiers and layouts.

#include "Menus.h"

#include "RE/Actor.h"
#include "RE/BGSGameplayOption.h"
#include "RE/TESObjectREFR.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::travel {

// ---- identifiers served here ----
inline constexpr std::uint64_t kFadeNativeId = 84811;         // the script engine's fade native
inline constexpr std::uint64_t kTravelFadeId = 84731;         // the fade before a travel
inline constexpr std::uint64_t kFaderInitId = 166621;         // the fader's start
inline constexpr std::uint64_t kFaderUpdateId = 166633;       // one update of the fader
inline constexpr std::uint64_t kDataMenuCloseId = 141379;     // the data menu's close and fade-back
inline constexpr std::uint64_t kDataMenuFillId = 134211;      // the data menu's local environment
inline constexpr std::uint64_t kMessageBoxId = 167046;        // the message-box menu's set-up
inline constexpr std::uint64_t kPlanetPanelId = 143180;       // the star map's planet panel
inline constexpr std::uint64_t kPlanetTemperatureId = 167861; // native: the planet's temperature
inline constexpr std::uint64_t kPlayerSeatNativeId = 170441;  // native: the furniture the player sits in
inline constexpr std::uint64_t kPlayerSeatTestId = 106767;
inline constexpr std::uint64_t kGunStateId = 108590;
inline constexpr std::uint64_t kLinkedRefId = 107578;
inline constexpr std::uint64_t kTravelConditionId = 2157099;
inline constexpr std::uint64_t kHandscannerTravelId = 139571;
inline constexpr std::uint64_t kSurfaceMapTravelId = 143146;
inline constexpr std::uint64_t kHandscannerConfirmId = 139552;
inline constexpr std::uint64_t kSurfaceMapConfirmId = 143343;
inline constexpr std::uint64_t kPermissionTest01Id = 146831;
inline constexpr std::uint64_t kPermissionTest02Id = 153381;
inline constexpr std::uint64_t kEncumbranceCheckId = 153443;
inline constexpr std::uint64_t kShipTravel01Id = 142780;
inline constexpr std::uint64_t kShipTravel02Id = 142956;
inline constexpr std::uint64_t kMarkerNameId = 143161;
inline constexpr std::uint8_t kPlanetFormType = 186;

// ---- fades and the fader menu ----
struct FadeRequest {
    bool fadingOut = true;
    bool blackFade = true;
    float duration = 0.5f;
    bool stayFaded = false;
    float secsBeforeFade = 0.0f;
    std::uint64_t a6 = 0;
    bool disableInput = true;
    std::uint32_t a8 = 0;
};
// A fade as the game's fade function took it: the colour the player sees.
struct Fade {
    FadeRequest request;
    bool white() const { return !request.blackFade; }
};
// The fade request through one of its two callers (kFadeNativeId or
// kTravelFadeId); the result is the fade function's.
std::uint64_t RequestFade(const FadeRequest& request, std::uint64_t caller = kFadeNativeId);
std::vector<Fade> Fades();

// One update of the fader: the fade value as the menu holds it.
using FadeValue = menus::Variable;
// What the player saw at one update, read from the game after it.
struct FaderFrame {
    std::string spinnerAlpha;
    std::string menuAlpha;
    std::optional<float> blur;
};
// The fader menu plays a fade: it opens, the fader starts (the init call),
// one update call per value, and it closes.
std::vector<FaderFrame> PlayFader(const std::vector<FadeValue>& values);
// The same in steps, for tests that look in between.
void OpenFader();
void StartFader();
FaderFrame UpdateFader(const FadeValue& value);
void CloseFader();

// ---- the loading menu ----
// Opens; its clips are shown (alpha 1) the first time and keep what was
// last written to them after that.
void OpenLoadingMenu();
void CloseLoadingMenu();
// The clips' alphas as the player sees them: gradient, black rectangle, spinner.
std::vector<std::string> LoadingMenuClips();

// ---- grav jump, seats and the gun ----
struct GravJumpEvent {
    RE::TESObjectREFR* reference;
    std::int32_t state;
    void* location;
};
void SendGravJump(RE::TESObjectREFR* ship, std::int32_t state, void* location = nullptr);
// A saved game has loaded: the load event goes to its sinks.
struct LoadGameEvent {};
void SendGameLoaded();
// The furniture the player sits in (the seat native's answer) and the
// player test's answer (true unless told otherwise).
void SetPlayerSeat(RE::TESObjectREFR* seat);
void SetPlayerSeatTest(bool answer);
// The player's gun state as the game reports it.
void SetGunState(float state);

// ---- the message-box menu ----
// The game sets up its message-box menu with these flags; the result is the
// flags the menu keeps.
std::uint32_t ShowMessageBox(std::uint32_t flags);
// The same with no menu object (the game passes null).
std::uint32_t ShowMessageBoxWithoutMenu(std::uint32_t flags);

// ---- the star map ----
RE::TESForm* CreatePlanet(std::uint32_t formID, float temperature);
void SetTemperatureKeyword(std::uint32_t planetFormID, RE::BGSKeyword* keyword);
// The star map shows the planet's panel; the result is its temperature text.
std::string ShowPlanetPanel(std::uint32_t planetFormID);

// ---- markers and travel ----
void SetLinkedRef(RE::TESObjectREFR* ref, RE::TESObjectREFR* linked);
// The travel condition's value for the player (0 allows).
void SetTravelCondition(float value);
// The game's own answer of the two permission tests (true: allowed).
void SetFastTravelPermission(bool allowed);
void SetOverEncumbered(bool encumbered);
// How long the game takes between a confirmation box's target lookup and its text.
void SetConfirmationDelayMs(std::uint64_t milliseconds);

enum class Menu { Handscanner, SurfaceMap };
struct TravelResult {
    std::string boxText;        // the confirmation box's text
    bool refused = false;       // the game's permission or encumbrance tests said no
    bool gameTravel = false;    // the game's own fast travel ran
    bool loadingScreen = false; // a loading screen was shown
    bool encumbranceTested = false;
    bool stopped = false; // the game met bytes it could not run
};
// The player picks the marker in the menu and confirms the box.
TravelResult FastTravel(Menu menu, RE::TESObjectREFR* marker);
// The game's own fast travel's calls (its target handles).
std::vector<std::uint32_t> GameTravels();

// ---- the ship's fast travel ----
struct ShipTravel {
    bool travelled;
    std::uint8_t combatSeen;
};
// Through one of its two callers (1 or 2).
ShipTravel ShipFastTravel(int caller);

// ---- surface-map marker names ----
// Whether the surface map shows the marker's name: known is the marker's
// discovered state, named whether it has a name. Null when the game's code
// there is none it can run.
std::optional<bool> MarkerNameShown(bool known, bool named);

// ---- the data menu ----
// The data menu opens and fills its local environment; the result is the
// clock text the player sees (empty: none).
std::string OpenDataMenu();
// The data menu closes; the result is how many fade-back steps ran.
int CloseDataMenu();

// ---- gameplay options ----
struct Reward {
    std::string name;
    float value;
};
RE::BGSGameplayOption* CreateGameplayOption(std::uint32_t formID, const std::vector<Reward>& rewards);
// Puts the options into the data handler's array.
void SetGameplayOptions(const std::vector<RE::BGSGameplayOption*>& options);
std::vector<float> RewardValues(const RE::BGSGameplayOption* option);

} // namespace game::travel
