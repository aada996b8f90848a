#pragma once

// The kit's counted pointer to a game object. The game counts references to
// its world objects; a counted pointer gives its count back through the
// game's release function when it lets go.

#include "REL/Relocation.h"

#include <cstdint>
#include <utility>

namespace RE {

inline constexpr std::uint64_t kReferenceReleaseId = 35164;

template <class T> class NiPointer {
  public:
    NiPointer() = default;
    NiPointer(const NiPointer&) = delete;
    NiPointer& operator=(const NiPointer&) = delete;
    NiPointer(NiPointer&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    NiPointer& operator=(NiPointer&& other) noexcept {
        if (this != &other) {
            reset();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    ~NiPointer() { reset(); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

    // Gives the count back and empties the pointer.
    void reset() {
        if (ptr_ != nullptr) {
            using Fn = void (*)(T*);
            static const REL::Relocation<Fn> func{REL::ID(kReferenceReleaseId)};
            func(ptr_);
            ptr_ = nullptr;
        }
    }

  private:
    T* ptr_ = nullptr; // filled by the game's lookups, which take the count
};
static_assert(sizeof(NiPointer<int>) == 8);

} // namespace RE
