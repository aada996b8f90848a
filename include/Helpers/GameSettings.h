#pragma once

// Single values of the running game: INI settings and game settings by name,
// the inventory menu's image-space modifier, the calendar with the planet's
// local time, an actor's fade alpha and the camera's root node.

#include <cstdint>
#include <string>

namespace RE {
struct Actor;
struct NiAVObject;
struct Setting;
} // namespace RE

// -1 in every field whose source is missing.
struct UTAndLocalTimeData {
    std::int32_t iGameMinute = -1;
    std::int32_t iGameHour = -1;
    std::int32_t iLocalMinute = -1;
    std::int32_t iLocalHour = -1;
    std::int32_t iDay = -1;
    std::int32_t iMonth = -1;
    std::int32_t iYear = -1;
};

// The text value of the INI setting named so (letter case aside); empty when
// there is none.
std::string GetINISettingString(std::string theSettingName);
RE::Setting* GetGameSettingByName(const char* theSettingName);
bool ApplyInventoryMenuImod(float theStrength);
bool RemoveInventoryMenuImod();
UTAndLocalTimeData GetGameDateAndLocalTime();
bool GetActorAlpha(RE::Actor* theActor, float* theAlpha);
bool SetActorAlpha(RE::Actor* theActor, float theAlpha);
// The camera's root node; null while there is no camera object.
RE::NiAVObject* GetCamRoot();
