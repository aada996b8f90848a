// The star map describes a planet's temperature only by a word. The feature shows the
// planet's temperature in degrees instead, optionally after the game's word.

#include "fixes/menus/ShowPlanetTemperatureInGalaxyStarMapMenu.h"

#include "Classes/ScriptNative.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Classes/GameContacts.h"
#include "RE/TESForm.h"
#include "settings/SettingsVariables.h"

#include <cfloat>
#include <cmath>
#include <mutex>
#include <string>

namespace ShowPlanetTemperatureInGalaxyStarMapMenu {

namespace {

// Shows a planet's temperature in degrees by pairing two hooks. TargetFunc runs the game's keyword
// lookup and saves the temperature of the same planet; TargetFunc2 receives the text and swaps in
// the saved number. They share one saved value under a mutex, with FLT_MIN meaning that there is
// none, and each enabled lookup clears it first. Whenever no usable number is available, the
// game's own text goes through unchanged.
#define TEMPERATURE_DETAIL(kind, ...)                                                                                  \
    do {                                                                                                               \
        if (bShowPlanetTemperatureInGalaxyStarMapMenuLogger) {                                                         \
            kind(__VA_ARGS__);                                                                                         \
        }                                                                                                              \
    } while (0)

constexpr std::uint64_t kPlanetTemperatureNativeId = 167861;
constexpr std::uint8_t kPlanetFormType = 186;

// The temperature the keyword lookup found for the text fill that follows it;
// FLT_MIN when there is none.
std::mutex TemperatureMutex;
// FLT_MIN is the smallest positive normal float, not the most negative one, so 0 and temperatures
// below zero remain valid. The exact comparisons work because the marker is assigned, never
// calculated.
float fSavedPlanetTemperature = FLT_MIN;

// The number as the text shows it, or nothing when the game's value is none
// of the ones a text can hold (not finite, or beyond a 32-bit whole number).
bool FormatTemperature(float temperature, std::string& number) {
    if (!std::isfinite(temperature)) {
        return false;
    }
    if (bShowPlanetTemperatureInGalaxyStarMapMenuPrintTempAsFloat) {
        // This form has no whole-number limit; any finite value is printed with two decimals.
        number = fmt::format("{:.2f}", temperature);
        return true;
    }
    // Cuts toward zero instead of rounding: 21.9 gives 21 and -3.7 gives -3. The range is tested
    // as a double, which holds both 32-bit limits exactly, because casting a value outside them is
    // undefined.
    const double whole = std::trunc(static_cast<double>(temperature));
    if (whole < -2147483648.0 || whole > 2147483647.0) {
        return false;
    }
    number = std::to_string(static_cast<std::int32_t>(whole));
    return true;
}

} // namespace

// Returns the game's keyword in every case; the only addition is the saved temperature. With the
// feature off, neither the lock nor the saved value is touched.
RE::BGSKeyword* TargetFuncStruct::TargetFunc(std::uint32_t thePlanetFormID, std::uint32_t second) {
    if (!bShowPlanetTemperatureInGalaxyStarMapMenu) {
        return OriginalFuncTargetFunc(thePlanetFormID, second);
    }
    // Held across the original call as well. The mutex is not recursive, so the original must not
    // lead back into either hook on the same thread.
    const std::lock_guard lock(TemperatureMutex);
    // Cleared before the lookup, so that each early return below leaves no temperature from an
    // earlier planet.
    fSavedPlanetTemperature = FLT_MIN;
    RE::BGSKeyword* result = OriginalFuncTargetFunc(thePlanetFormID, second);
    if (result == nullptr) {
        TEMPERATURE_DETAIL(LOG_INFO, "exiting | Result is nullptr | thePlanetFormID [{}]", thePlanetFormID);
        return result;
    }
    RE::TESForm* planet = RE::LookupFormByID(thePlanetFormID);
    // The form type is checked before the native runs, since the ID could name a form that is no
    // planet.
    if (planet == nullptr || planet->GetFormType() != kPlanetFormType) {
        TEMPERATURE_DETAIL(LOG_INFO, "exiting | Planet is nullptr | thePlanetFormID [{}]", thePlanetFormID);
        return result;
    }
    const float temperature = CallScriptNative<float, kPlanetTemperatureNativeId>(planet);
    if (temperature == FLT_MIN) {
        TEMPERATURE_DETAIL(LOG_INFO, "exiting | fTemperature == FLT_MIN | Planet {}", GetFormDescription(planet));
    } else {
        fSavedPlanetTemperature = temperature;
        TEMPERATURE_DETAIL(LOG_INFO, "complete | saved last calculated planet temperature [{:f}] of Planet {}",
                           temperature, GetFormDescription(planet));
    }
    return result;
}

bool TargetFuncStruct::TargetFunc2(std::uint32_t* target, const char* text, std::uint64_t a3) {
    if (!bShowPlanetTemperatureInGalaxyStarMapMenu) {
        return OriginalFuncTargetFunc2(target, text, a3);
    }
    // Tested before any string is built, because constructing a std::string from a null pointer is
    // undefined.
    if (text == nullptr) {
        TEMPERATURE_DETAIL(LOG_WARN, "exiting | a2 is nullptr");
        return OriginalFuncTargetFunc2(target, nullptr, a3);
    }
    const std::lock_guard lock(TemperatureMutex);
    if (fSavedPlanetTemperature == FLT_MIN) {
        TEMPERATURE_DETAIL(LOG_INFO, "exiting | fSavedPlanetTemperature == FLT_MIN");
        return OriginalFuncTargetFunc2(target, text, a3);
    }
    std::string number;
    if (!FormatTemperature(fSavedPlanetTemperature, number)) {
        TEMPERATURE_DETAIL(LOG_WARN, "exiting | fSavedPlanetTemperature cannot be shown [{}]", fSavedPlanetTemperature);
        return OriginalFuncTargetFunc2(target, text, a3);
    }
    // With the word "Cold" and -3.7 saved, this gives "Cold (-3 C)" when the game's word is kept
    // and "-3 C" when it is not. Float mode gives "-3.70 C".
    const std::string newText = bShowPlanetTemperatureInGalaxyStarMapMenuPrintVanillaTempDescriptor
                                    ? std::string(text) + " (" + number + " C)"
                                    : number + " C";
    TEMPERATURE_DETAIL(LOG_INFO, "complete | overriding Result [{}] with [{}]", text, newText);
    // The pointer belongs to newText and is valid only until this function returns.
    return OriginalFuncTargetFunc2(target, newText.c_str(), a3);
}

} // namespace ShowPlanetTemperatureInGalaxyStarMapMenu
