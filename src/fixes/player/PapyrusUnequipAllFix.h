#pragma once

// The script native UnequipAll strips an actor's face and body appearance along with
// its equipment. The fix re-applies the actor's appearance after the game's unequip.

#include <cstdint>

namespace RE {
struct Actor;
} // namespace RE
namespace RE::BSScript::Internal {
struct VirtualMachine;
}

namespace PapyrusUnequipAllFix {

struct UnequipAllFuncStruct {
    static std::uint64_t UnequipAllNative(RE::BSScript::Internal::VirtualMachine* vm, std::uint64_t stackId,
                                          RE::Actor* actor);
    static inline decltype(&UnequipAllNative) OriginalFunc = nullptr;
};
} // namespace PapyrusUnequipAllFix
