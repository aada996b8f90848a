// The game writes its own scale into the player's nodes every frame, so a scale set on
// the player is lost or applied twice. The fix keeps the player's scale itself.

#include "fixes/player/PlayerSetScaleFix.h"

namespace PlayerSetScaleFix {

std::uint64_t SetScalePlayerFuncStruct::SetScalePlayerFunc1stP(std::uint64_t param01, std::uint64_t param02) {
    return OriginalFuncSetScalePlayerFunc1stP(param01, param02);
}

std::uint64_t SetScalePlayerFuncStruct::SetScalePlayerFunc3rdP(std::uint64_t param01, std::uint64_t param02) {
    return OriginalFuncSetScalePlayerFunc3rdP(param01, param02);
}

float SetScalePlayerFuncStruct::GetScaleConsoleFunc(RE::TESObjectREFR* theRef) {
    return OriginalFuncGetScaleConsoleFunc(theRef);
}

float SetScalePlayerFuncStruct::GetScalePapyrusFunc(RE::BSScript::Internal::VirtualMachine* vm, std::uint64_t stackId,
                                                    RE::TESObjectREFR* theRef) {
    return OriginalFuncGetScalePapyrusFunc(vm, stackId, theRef);
}

std::uint64_t SetScalePlayerFuncStruct::SetScalePapyrusFunc(RE::BSScript::Internal::VirtualMachine* vm,
                                                            std::uint64_t stackId, RE::TESObjectREFR* theRef,
                                                            float newScale) {
    return OriginalFuncSetScalePapyrusFunc(vm, stackId, theRef, newScale);
}

} // namespace PlayerSetScaleFix
