#pragma once

// The address library: identifiers of the game's functions and objects turned
// into addresses of the running game. The table comes from the address-library
// file of the runtime, loaded at first use.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace REL {

// The game's executable module as loaded in this process.
class Module {
  public:
    static Module& get();
    std::uintptr_t base() const { return base_; }

  private:
    Module();
    std::uintptr_t base_ = 0;
};

class IDDatabase {
  public:
    static IDDatabase& get();
    // Offset of the identifier from the module base; a missing identifier is
    // a fatal error of the kit, as in the game no plugin can go on without it.
    std::uint64_t id2offset(std::uint64_t id) const;
    // The same, but 0 where the identifier is not in the table.
    std::uint64_t try_id2offset(std::uint64_t id) const;
    std::size_t size() const;

  private:
    IDDatabase();
    struct Impl;
    Impl* impl_;
};

class ID {
  public:
    constexpr ID() = default;
    constexpr explicit ID(std::uint64_t id) : id_(id) {}
    std::uintptr_t address() const { return Module::get().base() + offset(); }
    std::uint64_t id() const { return id_; }
    std::size_t offset() const { return IDDatabase::get().id2offset(id_); }

  private:
    std::uint64_t id_ = 0;
};

class Offset {
  public:
    constexpr Offset() = default;
    constexpr explicit Offset(std::size_t offset) : offset_(offset) {}
    std::uintptr_t address() const { return Module::get().base() + offset_; }
    std::size_t offset() const { return offset_; }

  private:
    std::size_t offset_ = 0;
};

template <class T> class Relocation {
  public:
    Relocation() = default;
    explicit Relocation(std::uintptr_t address) : address_(address) {}
    explicit Relocation(ID id) : address_(id.address()) {}
    Relocation(ID id, std::ptrdiff_t offset) : address_(id.address() + offset) {}
    explicit Relocation(Offset offset) : address_(offset.address()) {}

    std::uintptr_t address() const { return address_; }
    std::size_t offset() const { return address_ - Module::get().base(); }

    T get() const requires(std::is_pointer_v<T> || std::is_member_function_pointer_v<T>) {
        return reinterpret_cast<T>(address_);
    }

    template <class U = T>
    requires std::is_pointer_v<U>
    auto operator->() const { return get(); }

    template <class U = T>
    requires(std::is_pointer_v<U> && !std::is_function_v<std::remove_pointer_t<U>>) decltype(auto) operator*() const {
        return *get();
    }

    template <class... Args>
    requires std::is_invocable_v<T, Args...>
    decltype(auto) operator()(Args&&... args) const { return get()(std::forward<Args>(args)...); }

  private:
    std::uintptr_t address_ = 0;
};

} // namespace REL
