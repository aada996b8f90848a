#pragma once

// The game writes its own scale into the player's nodes every frame, so a scale set on
// the player is lost or applied twice. The fix keeps the player's scale itself.

#include "RE/Script.h"

#include <atomic>
#include <cstdint>

namespace RE::BSScript::Internal {
struct VirtualMachine;
}

namespace PlayerSetScaleFix {

// The scale the player's first- and third-person nodes get. Scripts set it on
// their own thread while frames read it, hence relaxed atomic access.
inline std::atomic<float> fPlayerScale{1.0f};

struct SetScalePlayerFuncStruct {
    // The frame driver: the game's first-person node-scale call, once per frame.
    static std::uint64_t SetScalePlayerFunc1stP(std::uint64_t param01, std::uint64_t param02);
    static std::uint64_t SetScalePlayerFunc3rdP(std::uint64_t param01, std::uint64_t param02);
    static float GetScaleConsoleFunc(RE::TESObjectREFR* theRef);
    static float GetScalePapyrusFunc(RE::BSScript::Internal::VirtualMachine* vm, std::uint64_t stackId,
                                     RE::TESObjectREFR* theRef);
    static std::uint64_t SetScalePapyrusFunc(RE::BSScript::Internal::VirtualMachine* vm, std::uint64_t stackId,
                                             RE::TESObjectREFR* theRef, float newScale);

    static inline decltype(&SetScalePlayerFunc1stP) OriginalFuncSetScalePlayerFunc1stP = nullptr;
    static inline decltype(&SetScalePlayerFunc3rdP) OriginalFuncSetScalePlayerFunc3rdP = nullptr;
    static inline decltype(&GetScaleConsoleFunc) OriginalFuncGetScaleConsoleFunc = nullptr;
    static inline decltype(&GetScalePapyrusFunc) OriginalFuncGetScalePapyrusFunc = nullptr;
    static inline decltype(&SetScalePapyrusFunc) OriginalFuncSetScalePapyrusFunc = nullptr;
};

// Sets the player's scale to the saved one through the game's script method.
void ApplySavedPlayerScale();

// The execute function of the script command "SetScale".
bool SetScaleCommand(const RE::SCRIPT_PARAMETER* paramInfo, const char* compiledParams, RE::TESObjectREFR* thisObj,
                     RE::TESObjectREFR* containingObj, RE::Script* script, RE::ScriptLocals* locals, float* result,
                     std::uint32_t* opcodeOffset);

} // namespace PlayerSetScaleFix
