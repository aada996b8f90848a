#pragma once

// The settings reader: the settings file Korrelind.ini and its override file
// KorrelindCustom.ini in .\Data\SFSE\Plugins\, section [Settings], read into
// the settings variables at plugin load and on request again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "settings/SettingsVariables.h"

using SettingValue = std::variant<bool, std::int32_t, float, double>;
using SettingVariable = std::variant<Setting<bool>*, Setting<std::int32_t>*, Setting<float>*, Setting<double>*>;

struct SettingKey {
    const char* name;
    SettingKind kind;
    SettingVariable variable;
    SettingValue defaultValue;
    // What a text that fails to convert leaves.
    SettingValue fallback;
};

constexpr std::size_t kSettingKeyCount = 180;

// Every key, in reading order, bPreferCustomINI first.
std::span<const SettingKey, kSettingKeyCount> SettingKeys();

// The values of one reading, slot for slot with SettingKeys(), gathered before
// any variable changes, so code on other threads never sees a value that
// belongs to neither the old reading nor the new one.
struct SettingsReading {
    std::array<SettingValue, kSettingKeyCount> values;
};

// Every key at its default, but bAllowSearchFaceNPC, which keeps its value.
SettingsReading GetDefaultSettingsReading();

void ReloadSettings();

// Reads every key but bPreferCustomINI from one settings file (base name, such
// as "Korrelind") into the reading; bLogging and bDebugLogging go to the two
// read switches instead. A key without text changes nothing.
void ReloadSettingsInternal(const std::string& baseName, bool* readLogging, bool* readDebugLogging,
                            SettingsReading& reading);

// An empty folder means the settings folder; a given folder ends with a separator.
bool DoesPluginINIExist(const std::string& baseName, const std::string& folder);
std::string GetPluginINIValue(const std::string& baseName, const std::string& section, const std::string& key,
                              const std::string& folder);
