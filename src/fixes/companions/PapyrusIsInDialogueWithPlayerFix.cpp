// The script native IsInDialogueWithPlayer answers wrongly for actors in a dialogue
// with the player, so scripts waiting on it misbehave. The fix answers it itself.

#include "fixes/companions/PapyrusIsInDialogueWithPlayerFix.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Dialogue.h"
#include "Helpers/Logging.h"
#include "core/CodePatching.h"
#include "settings/SettingsVariables.h"

#include "RE/TESObjectREFR.h"

#include <string>

namespace PapyrusIsInDialogueWithPlayerFix {

bool IsInDialogueWithPlayerNativeFuncStruct::IsInDialogueWithPlayerNative(RE::BSScript::Internal::VirtualMachine* vm,
                                                                          std::uint64_t stackId,
                                                                          RE::TESObjectREFR* theRef) {
    // The game's own answer is only ever compared, never given to the script.
    const char* vanillaResult = "not called";
    if (bDebugTestVanillaIsInDialogueWithPlayer) {
        vanillaResult = OriginalFunc(vm, stackId, theRef) ? "1" : "0";
    }
    bool result = true;
    if (theRef != nullptr) {
        RE::TESObjectREFR* ref = theRef;
        std::uint32_t inDialogue = 0;
        result = IsInDialogueWithPlayerConsole(&ref, 0, 0, &inDialogue) == 1;
    }
    LOG_DEBUG("processed | vm [{}] | param02 [{}] | theRef {} | VanResult [{}] ModResult [{}]",
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(vm)), GetAddressAsHex(stackId, false),
              GetFormDescription(theRef), vanillaResult, static_cast<int>(result));
    return result;
}

} // namespace PapyrusIsInDialogueWithPlayerFix
