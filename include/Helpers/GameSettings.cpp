/*
 * Reads and writes single values in the running game, either through its singletons or by calling
 * its functions by address. Singleton pointers are fetched again on each call and tested for null,
 * since the game may not have created the object yet. Text and time values pass through the small
 * helpers at the top, which turn missing or unusable input into an empty string or leave -1 in
 * place.
 */
#include "Helpers/GameSettings.h"

#include "core/GameVariables.h"

#include "RE/Actor.h"
#include "RE/Calendar.h"
#include "RE/Setting.h"
#include "Classes/GameContacts.h"

#include <cctype>
#include <cmath>
#include <algorithm>
#include <limits>
#include <optional>

namespace {
constexpr std::uint64_t kApplyImodNativeId = 171562;
constexpr std::uint64_t kRemoveImodId = 105038;

// A null text becomes an empty string, so callers can compare names without testing them first.
std::string LowerCopy(const char* text) {
    std::string lower = text != nullptr ? text : "";
    for (auto& c : lower) {
        // std::tolower is undefined for negative values other than EOF, so a char above 127 has to
        // go through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Truncation toward zero; nothing for a value no 32-bit integer holds (not a
// number, infinite, out of range).
std::optional<std::int32_t> Truncate(double value) {
    // The limits lie one beyond the integer range and are exclusive, because the fraction is
    // dropped afterwards: 2147483647.5 still gives 2147483647, while 2147483648.0 is refused.
    // Converting an unrepresentable value would be undefined behaviour, so this test must come
    // before the cast.
    if (!std::isfinite(value) || value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()) - 1.0 ||
        value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1.0) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Hour and minute of a time in hours (-1.0: none, both stay -1). The minute is
// rounded, so within half a minute of the next hour it comes out as 60; it is
// kept as computed and the hour is not carried.
void SplitHours(float hours, std::int32_t& hour, std::int32_t& minute) {
    if (hours == -1.0f) {
        return;
    }
    const auto whole = Truncate(hours);
    if (!whole) {
        return;
    }
    hour = *whole;
    // For 13.75 the whole part is 13 and the fraction 0.75, giving minute 45. For 13.995 the
    // fraction gives about 59.7, which rounds to 60 while the hour stays 13.
    const double fraction = static_cast<double>(hours) - static_cast<double>(*whole);
    minute = Truncate(std::round(fraction * 60.0)).value_or(-1);
}

RE::TESGlobal* HourGlobal(const RE::Calendar* calendar) {
    return calendar != nullptr ? calendar->hour : nullptr;
}
} // namespace

std::string GetINISettingString(std::string theSettingName) {
    if (theSettingName.empty()) {
        return {};
    }
    const auto* collection = *REL::Relocation<RE::INISettingCollection**>{GameAddress<RE::kINISettingCollectionId>()};
    if (collection == nullptr) {
        return {};
    }
    const std::string wanted = LowerCopy(theSettingName.c_str());
    // The first node is embedded in the collection and the others hang off its next pointer. The
    // search stops at the first matching name, even when that setting has no text.
    for (const RE::INISettingNode* node = &collection->settings; node != nullptr; node = node->next) {
        const RE::INISetting* setting = node->setting;
        if (setting == nullptr || LowerCopy(setting->name) != wanted) {
            continue;
        }
        // The current text wins over the default, and an empty current text still counts as a
        // value.
        if (setting->valueText != nullptr) {
            return setting->valueText;
        }
        return setting->defaultText != nullptr ? std::string(setting->defaultText) : std::string();
    }
    return {};
}

RE::Setting* GetGameSettingByName(const char* theSettingName) {
    if (theSettingName == nullptr) {
        return nullptr;
    }
    auto* collection = *REL::Relocation<RE::GameSettingCollection**>{GameAddress<RE::kGameSettingCollectionId>()};
    // Before the game has made its collection there is nothing to look in.
    if (collection == nullptr) {
        return nullptr;
    }
    using Fn = RE::Setting* (*)(RE::GameSettingCollection*, const char*);
    // The name is passed on unchanged, unlike in the INI search, so any treatment of letter case
    // is up to the game's function.
    return REL::Relocation<Fn>{GameAddress<RE::kGameSettingLookupId>()}(collection, theSettingName);
}

bool ApplyInventoryMenuImod(float theStrength) {
    if (InventoryMenuImod == nullptr) {
        return false;
    }
    using Fn = void (*)(void*, std::uint32_t, RE::TESForm*, float);
    REL::Relocation<Fn>{GameAddress<kApplyImodNativeId>()}(nullptr, 0, InventoryMenuImod, theStrength);
    // True means that the modifier form was there and the call was made; the game's function
    // reports nothing back.
    return true;
}

bool RemoveInventoryMenuImod() {
    if (InventoryMenuImod == nullptr) {
        return false;
    }
    using Fn = void (*)(RE::TESForm*);
    REL::Relocation<Fn>{GameAddress<kRemoveImodId>()}(InventoryMenuImod);
    return true;
}

UTAndLocalTimeData GetGameDateAndLocalTime() {
    UTAndLocalTimeData data;
    const auto* calendar = *REL::Relocation<RE::Calendar**>{GameAddress<RE::kCalendarId>()};
    const RE::TESGlobal* hour = HourGlobal(calendar);
    // The date is filled in only when the hour global exists, so a calendar without it leaves
    // year, month and day at -1 as well.
    if (hour != nullptr) {
        if (calendar->year != nullptr) {
            const auto year = Truncate(calendar->year->value);
            // The global counts years from 2000, so 330 becomes 2330. The comparison comes before
            // the addition because a value above 2147481647 would overflow; such a year is
            // reported as -1.
            data.iYear = !year || *year > std::numeric_limits<std::int32_t>::max() - 2000 ? -1 : *year + 2000;
        }
        if (calendar->month != nullptr) {
            data.iMonth = Truncate(calendar->month->value).value_or(-1);
        }
        if (calendar->day != nullptr) {
            data.iDay = Truncate(calendar->day->value).value_or(-1);
        }
    }
    // Local time comes from a separate object and is filled in even when the calendar is missing.
    if (const auto* planet = *REL::Relocation<RE::PlanetTimeHolder**>{GameAddress<RE::kPlanetTimeHolderId>()}) {
        SplitHours(planet->localTimeHours, data.iLocalHour, data.iLocalMinute);
    }
    if (hour != nullptr) {
        SplitHours(hour->value, data.iGameHour, data.iGameMinute);
    }
    return data;
}

// When this returns false, theAlpha keeps whatever the caller had in it.
bool GetActorAlpha(RE::Actor* theActor, float* theAlpha) {
    if (theActor == nullptr || theAlpha == nullptr || theActor->currentProcess == nullptr ||
        theActor->currentProcess->middleHigh == nullptr) {
        return false;
    }
    *theAlpha = theActor->currentProcess->middleHigh->fadeAlpha;
    return true;
}

// Changes just the stored fade value, and reports true also when it was already equal and nothing
// was written.
bool SetActorAlpha(RE::Actor* theActor, float theAlpha) {
    if (theActor == nullptr || theActor->currentProcess == nullptr || theActor->currentProcess->middleHigh == nullptr) {
        return false;
    }
    float& stored = theActor->currentProcess->middleHigh->fadeAlpha;
    // Not-a-number compares unequal to everything, itself included.
    if (!(stored == theAlpha)) {
        stored = theAlpha;
    }
    return true;
}

RE::NiAVObject* GetCamRoot() {
    // The address is resolved once and kept, but the camera pointer stored there is read on each
    // call, so a camera created or replaced later is still found.
    static const std::uintptr_t cameraObjectAddress = GameAddress<RE::kCameraObjectId>();
    const auto* camera = *reinterpret_cast<RE::CameraRootHolder* const*>(cameraObjectAddress);
    return camera != nullptr ? camera->cameraRoot : nullptr;
}
