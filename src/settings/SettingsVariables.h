#pragma once

// One process-wide variable per key of the settings files, named as the key,
// made from the one key list in SettingKeys.inl. Written by the settings
// reader only; read directly everywhere else.

#include "core/RelaxedAtomic.h"

#include <cstdint>
#include <type_traits>

// How a key's text becomes its value. Integer keys accept digits only; the
// unchecked ones hand any text to the conversion (which takes a sign and stops
// at the first non-digit). Hot keys are hexadecimal. Floats and doubles accept
// digits and '.', the signed doubles '-' too.
enum class SettingKind { Boolean, Integer, UncheckedInteger, HotKey, Float, Double, SignedDouble };

template <SettingKind Kind>
using SettingType = std::conditional_t<
    Kind == SettingKind::Boolean, bool,
    std::conditional_t<
        Kind == SettingKind::Float, float,
        std::conditional_t<Kind == SettingKind::Double || Kind == SettingKind::SignedDouble, double, std::int32_t>>>;

// A reload writes the variables on one thread while hooks read them on
// others: each variable is a relaxed atomic.
template <typename T> using Setting = RelaxedAtomic<T>;

template <SettingKind Kind> using SettingOf = Setting<SettingType<Kind>>;

#define KORRELIND_SETTING(name, kind, defaultValue) extern SettingOf<SettingKind::kind> name;
#define KORRELIND_SETTING_WITH_FALLBACK(name, kind, defaultValue, fallback) KORRELIND_SETTING(name, kind, defaultValue)
#include "settings/SettingKeys.inl"
#undef KORRELIND_SETTING
#undef KORRELIND_SETTING_WITH_FALLBACK
