// The game places the feet of most actors without regard to the ground, so they float
// or sink on slopes and stairs. The fix switches foot placement on for every actor
// that stands still within range.

#include "fixes/player/FootIKFix.h"

#include "core/GameVariables.h"
#include "core/InstallKinds.h"

namespace FootIKFix {

namespace {
constexpr std::uint64_t kActorVTableId = 422688;
constexpr std::size_t kModifyAnimationUpdateDataSlot = 210;

std::uint64_t CallFootIKTarget(RE::Actor* theActor, std::uint64_t updateData) {
    using Func = std::uint64_t (*)(RE::Actor*, std::uint64_t);
    return reinterpret_cast<Func>(FootIKFuncAddress)(theActor, updateData);
}
} // namespace

std::uint64_t VFunc::VFuncStruct::FootIKFix(RE::Actor* theActor, std::uint64_t updateData) {
    return CallFootIKTarget(theActor, updateData);
}

} // namespace FootIKFix

bool InstallFootIKFixVFunc() {
    return InstallKinds::WriteVTableSlot(FootIKFix::kActorVTableId, FootIKFix::kModifyAnimationUpdateDataSlot,
                                         reinterpret_cast<std::uintptr_t>(&FootIKFix::VFunc::VFuncStruct::FootIKFix),
                                         FootIKFix::VFunc::VFuncStruct::OriginalFunc);
}
