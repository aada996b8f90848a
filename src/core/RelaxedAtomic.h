#pragma once

// A process-wide value that one thread writes while hooks on the game's other
// threads read it: every read and write is a relaxed atomic one, so a reader
// sees the old value or the new one and never a torn or undefined one. No
// order between two such values is promised, nor needed: each stands alone.
// Reads and writes look like those of the plain value it holds.

#include <atomic>
#include <type_traits>

#include <fmt/format.h>

template <typename T> class RelaxedAtomic {
  public:
    static_assert(std::atomic<T>::is_always_lock_free);
    using value_type = T;

    constexpr RelaxedAtomic(T value) noexcept : value_(value) {}
    RelaxedAtomic(const RelaxedAtomic& other) noexcept : value_(other.load()) {}
    RelaxedAtomic& operator=(const RelaxedAtomic& other) noexcept {
        store(other.load());
        return *this;
    }
    RelaxedAtomic& operator=(T value) noexcept {
        store(value);
        return *this;
    }
    operator T() const noexcept { return load(); }
    // A held pointer reads through as the pointer itself does.
    template <typename U = T, typename = std::enable_if_t<std::is_pointer_v<U>>> U operator->() const noexcept {
        return load();
    }

    T load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }

  private:
    std::atomic<T> value_;
};

// The type a value is handed to the game's code as: a relaxed atomic passes
// the value it holds.
template <typename T> struct PlainValue { using type = T; };
template <typename T> struct PlainValue<RelaxedAtomic<T>> { using type = T; };
template <typename T> using PlainValueT = typename PlainValue<T>::type;

template <typename T> struct fmt::formatter<RelaxedAtomic<T>> : fmt::formatter<T> {
    template <typename FormatContext> auto format(const RelaxedAtomic<T>& value, FormatContext& context) const {
        return fmt::formatter<T>::format(value.load(), context);
    }
};
