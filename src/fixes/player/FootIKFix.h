#pragma once

// The game places the feet of most actors without regard to the ground, so they float
// or sink on slopes and stairs. The fix switches foot placement on for every actor
// that stands still within range.

#include <cstdint>

namespace RE {
struct Actor;
} // namespace RE

namespace FootIKFix {

namespace VFunc {
struct VFuncStruct {
    // Slot 210 of the actor's virtual table: prepares the animation update data.
    static std::uint64_t FootIKFix(RE::Actor* theActor, std::uint64_t updateData);
    // The entry the slot held before; the game's function is reached through
    // the game-object cache instead.
    static inline std::uintptr_t OriginalFunc = 0;
};
} // namespace VFunc

} // namespace FootIKFix

// False when the slot could not be written.
bool InstallFootIKFixVFunc();
