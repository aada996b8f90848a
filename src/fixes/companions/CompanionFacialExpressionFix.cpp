// Companions lose their facial expression, and put their spacesuits on and off at the
// wrong moments, when the game decides whether their spacesuit shows. The fix takes
// that decision over for companions.

#include "fixes/companions/CompanionFacialExpressionFix.h"

#include "core/GameVariables.h"
#include "core/InstallKinds.h"

namespace CompanionFacialExpressionFix {

namespace {
constexpr std::uint64_t kActorVTableId = 422688;
constexpr std::size_t kGetDesiredSpacesuitVisibilitySlot = 308;

std::uint64_t CallGetDesiredSpacesuitVisibility(RE::Actor* actor) {
    using Func = std::uint64_t (*)(RE::Actor*);
    return reinterpret_cast<Func>(GetDesiredSpacesuitVisibilityFuncAddress)(actor);
}
} // namespace

std::uint64_t VFunc::VFuncStruct::GetDesiredSpacesuitVisibility(RE::Actor* actor) {
    return CallGetDesiredSpacesuitVisibility(actor);
}

bool InstallGetDesiredSpacesuitVisibilityVFunc() {
    return InstallKinds::WriteVTableSlot(
        kActorVTableId, kGetDesiredSpacesuitVisibilitySlot,
        reinterpret_cast<std::uintptr_t>(&VFunc::VFuncStruct::GetDesiredSpacesuitVisibility),
        VFunc::VFuncStruct::OriginalFunc);
}

} // namespace CompanionFacialExpressionFix
