#pragma once

// The plugin's own declarations of the game structures behind an actor's
// look-at and face animation, which the kit lacks: from the actor's process
// through its middle-high data to the look-at data, and from there to the
// face-animation data with its morph weights and running animations.

#include "RE/Actor.h"
#include "RE/Offsets.h"

#include <cstddef>
#include <cstdint>

namespace RE {

// One running face animation; its name is stored in the entry itself.
struct FaceAnimationEntry {
    static constexpr std::uint8_t kSkipped = 0x02;

    void* pad00;              // 0x00
    FaceAnimationEntry* next; // 0x08
    std::uint8_t pad10[0x04]; // 0x10
    std::uint8_t flags;       // 0x14
    std::uint8_t pad15[0x03]; // 0x15
    char name[1];             // 0x18 NUL-terminated
};
RE_OFFSET(FaceAnimationEntry, next, 0x08)
RE_OFFSET(FaceAnimationEntry, flags, 0x14)
RE_OFFSET(FaceAnimationEntry, name, 0x18)

inline constexpr std::size_t kFacialMorphCount = 101;

struct BSFaceGenAnimationData {
    std::uint8_t pad000[0x18];             // 0x000
    float morphWeights[kFacialMorphCount]; // 0x018 to 0x1AB
    std::uint8_t pad1AC[0x3B0 - 0x1AC];    // 0x1AC
    FaceAnimationEntry* animations;        // 0x3B0
};
RE_OFFSET(BSFaceGenAnimationData, morphWeights, 0x18)
RE_OFFSET(BSFaceGenAnimationData, animations, 0x3B0)
static_assert(offsetof(BSFaceGenAnimationData, morphWeights) + sizeof(float) * 100 == 0x1A8);

struct LookAtData {
    std::uint8_t pad000[0x180];       // 0x000
    BSFaceGenAnimationData* faceData; // 0x180
};
RE_OFFSET(LookAtData, faceData, 0x180)

struct LookAtHolder {
    std::uint8_t pad00[0x20]; // 0x00
    LookAtData* lookAtData;   // 0x20
};
RE_OFFSET(LookAtHolder, lookAtData, 0x20)

} // namespace RE

// The holder of the actor's look-at data (process, its data at 0x08, the
// pointer at 0x210 there), or null at the first missing link.
inline RE::LookAtHolder* GetLookAtHolder(const RE::Actor* theActor) {
    if (theActor == nullptr || theActor->currentProcess == nullptr || theActor->currentProcess->middleHigh == nullptr) {
        return nullptr;
    }
    return static_cast<RE::LookAtHolder*>(theActor->currentProcess->middleHigh->lookAtHolder);
}
