#pragma once

// The game's eye tracking as the plugin reads it: the parallel arrays of
// tracking slots with their lock, the saccade records, the player camera, the
// visible high actors of the main singleton, and a counted pointer to a 3D
// object such as an actor's eyes.

#include "RE/Offsets.h"
#include "REL/Relocation.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace RE {

struct NiAVObject;

inline constexpr std::size_t kEyeTrackSlots = 800;
inline constexpr std::uint64_t kAllEyeTrackHandlesId = 877989;
inline constexpr std::uint64_t kEyeTrackTargetsId = 858267;
inline constexpr std::uint64_t kSaccadeDatasId = 858276;
inline constexpr std::uint64_t kEyeTrackLockId = 858265;
inline constexpr std::uint64_t kEyeTrackLockTryTakeId = 178545;
inline constexpr std::uint64_t kEyeTrackLockReleaseId = 178544;
// 0xFFFFFFFF in the handle array ends the slots in use.
inline constexpr std::uint32_t kEyeTrackHandleEnd = 0xFFFFFFFF;

struct SaccadeData {
    float x;
    float y;
    float z;
};
static_assert(sizeof(SaccadeData) == 12);

// The player camera; its state test is the game function 166081.
struct PlayerCamera {
    static constexpr std::uint64_t kSingletonId = 878523;
    static constexpr std::uint64_t kIsInStateId = 166081;

    void** vtable; // 0x00

    bool IsInState(std::uint32_t state) const {
        using Fn = bool (*)(const PlayerCamera*, std::uint32_t);
        static const REL::Relocation<Fn> func{REL::ID(kIsInStateId)};
        return func(this, state);
    }
};

// The game object at identifier 881027, as far as the plugin reads it: the
// handles of the visible high actors, sorted by the game, and its status byte.
struct MainCustom {
    static constexpr std::uint64_t kSingletonId = 881027;

    struct VisibleActor {
        std::uint32_t pad00;  // 0x00
        std::uint32_t handle; // 0x04
    };

    void* pad00;                                 // 0x00
    std::uint32_t sortedVisibleHighActorCount;   // 0x08
    std::uint32_t pad0C;                         // 0x0C
    VisibleActor* sortedVisibleHighActorHandles; // 0x10
    std::uint8_t pad18[0x430];                   // 0x18
    std::uint8_t busy;                           // 0x448 non-zero: the game holds its world still
};
RE_OFFSET(MainCustom, sortedVisibleHighActorCount, 0x08)
RE_OFFSET(MainCustom, sortedVisibleHighActorHandles, 0x10)
RE_OFFSET(MainCustom, busy, 0x448)
static_assert(sizeof(MainCustom::VisibleActor) == 8);

// The kit's release of a 3D object's count, which the game has no
// address-library identifier for.
inline constexpr std::uint64_t kNiObjectReleaseId = 90003200;

// A counted pointer to a 3D object: filled by the game's functions, which
// take a count, and gives the count back when it lets go.
class NiAVObjectPointer {
  public:
    NiAVObjectPointer() = default;
    NiAVObjectPointer(const NiAVObjectPointer&) = delete;
    NiAVObjectPointer& operator=(const NiAVObjectPointer&) = delete;
    ~NiAVObjectPointer() { reset(); }

    NiAVObject* get() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    void reset() {
        if (ptr_ != nullptr) {
            using Fn = void (*)(NiAVObject*);
            static const REL::Relocation<Fn> func{REL::ID(kNiObjectReleaseId)};
            func(std::exchange(ptr_, nullptr));
        }
    }

  private:
    NiAVObject* ptr_ = nullptr;
};
static_assert(sizeof(NiAVObjectPointer) == 8);

} // namespace RE
