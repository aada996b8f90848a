#pragma once

// One process-wide variable per key of the settings files, named as the key,
// made from the one key list in SettingKeys.inl. Written by the settings
// reader only; read directly everywhere else.

#include <atomic>
#include <cstdint>
#include <type_traits>

#include <fmt/format.h>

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
// others: every read and write is a relaxed atomic one, so a reader sees the
// old value or the new one and never a torn or undefined one. No order between
// two variables is promised, nor needed: each is a switch or a value of its own.
// Reads and writes look like those of the plain value they hold.
template <typename T> class Setting {
  public:
    static_assert(std::atomic<T>::is_always_lock_free);
    using value_type = T;

    constexpr Setting(T value) noexcept : value_(value) {}
    Setting(const Setting& other) noexcept : value_(other.load()) {}
    Setting& operator=(const Setting& other) noexcept {
        store(other.load());
        return *this;
    }
    Setting& operator=(T value) noexcept {
        store(value);
        return *this;
    }
    operator T() const noexcept { return load(); }

    T load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }

  private:
    std::atomic<T> value_;
};

template <typename T> struct fmt::formatter<Setting<T>> : fmt::formatter<T> {
    template <typename FormatContext> auto format(const Setting<T>& setting, FormatContext& context) const {
        return fmt::formatter<T>::format(setting.load(), context);
    }
};

template <SettingKind Kind> using SettingOf = Setting<SettingType<Kind>>;

#define KORRELIND_SETTING(name, kind, defaultValue) extern SettingOf<SettingKind::kind> name;
#define KORRELIND_SETTING_WITH_FALLBACK(name, kind, defaultValue, fallback) KORRELIND_SETTING(name, kind, defaultValue)
#include "settings/SettingKeys.inl"
#undef KORRELIND_SETTING
#undef KORRELIND_SETTING_WITH_FALLBACK
