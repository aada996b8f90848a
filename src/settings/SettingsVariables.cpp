/*
 * Expands the one key list twice, into the variables and into the table behind SettingKeys(), so
 * that a variable and its table entry share name, kind and default.
 */
#include "settings/SettingsVariables.h"

#include "settings/Settings.h"

// Statically initialised with their defaults: bLogging and bDebugLogging are
// read before the first reading, and nothing else is read before it resets.
#define KORRELIND_SETTING(name, kind, defaultValue) constinit SettingOf<SettingKind::kind> name{defaultValue};
// The fallback plays no part in the definition; only the table below keeps it.
#define KORRELIND_SETTING_WITH_FALLBACK(name, kind, defaultValue, fallback) KORRELIND_SETTING(name, kind, defaultValue)
#include "settings/SettingKeys.inl"
#undef KORRELIND_SETTING
#undef KORRELIND_SETTING_WITH_FALLBACK

namespace {
#define KORRELIND_SETTING_WITH_FALLBACK(name, kind, defaultValue, fallback)                                            \
    SettingKey{#name, SettingKind::kind, &name, SettingType<SettingKind::kind>{defaultValue},                          \
               SettingType<SettingKind::kind>{fallback}},
// A key listed without a fallback of its own falls back to its default.
#define KORRELIND_SETTING(name, kind, defaultValue)                                                                    \
    KORRELIND_SETTING_WITH_FALLBACK(name, kind, defaultValue, defaultValue)
const SettingKey kSettingKeys[] = {
#include "settings/SettingKeys.inl"
};
#undef KORRELIND_SETTING
#undef KORRELIND_SETTING_WITH_FALLBACK

// Adding a key to the list means raising kSettingKeyCount as well.
static_assert(std::size(kSettingKeys) == kSettingKeyCount);
} // namespace

std::span<const SettingKey, kSettingKeyCount> SettingKeys() {
    return std::span<const SettingKey, kSettingKeyCount>(kSettingKeys);
}
