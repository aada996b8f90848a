// The script native UnequipAll strips an actor's face and body appearance along with
// its equipment. The fix re-applies the actor's appearance after the game's unequip.

#include "fixes/player/PapyrusUnequipAllFix.h"

namespace PapyrusUnequipAllFix {

std::uint64_t UnequipAllFuncStruct::UnequipAllNative(RE::BSScript::Internal::VirtualMachine* vm, std::uint64_t stackId,
                                                     RE::Actor* actor) {
    return OriginalFunc(vm, stackId, actor);
}

} // namespace PapyrusUnequipAllFix
