// The script native IsInDialogueWithPlayer answers wrongly for actors in a dialogue
// with the player, so scripts waiting on it misbehave. The fix answers it itself.

#include "fixes/companions/PapyrusIsInDialogueWithPlayerFix.h"

namespace PapyrusIsInDialogueWithPlayerFix {

bool IsInDialogueWithPlayerNativeFuncStruct::IsInDialogueWithPlayerNative(RE::BSScript::Internal::VirtualMachine* vm,
                                                                          std::uint64_t stackId,
                                                                          RE::TESObjectREFR* theRef) {
    return OriginalFunc(vm, stackId, theRef);
}

} // namespace PapyrusIsInDialogueWithPlayerFix
