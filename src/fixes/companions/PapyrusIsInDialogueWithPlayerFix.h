#pragma once

// The script native IsInDialogueWithPlayer answers wrongly for actors in a dialogue
// with the player, so scripts waiting on it misbehave. The fix answers it itself.

#include <cstdint>

namespace RE {
struct TESObjectREFR;
} // namespace RE
namespace RE::BSScript::Internal {
struct VirtualMachine;
}

namespace PapyrusIsInDialogueWithPlayerFix {

struct IsInDialogueWithPlayerNativeFuncStruct {
    static bool IsInDialogueWithPlayerNative(RE::BSScript::Internal::VirtualMachine* vm, std::uint64_t stackId,
                                             RE::TESObjectREFR* theRef);
    static inline decltype(&IsInDialogueWithPlayerNative) OriginalFunc = nullptr;
};
} // namespace PapyrusIsInDialogueWithPlayerFix
