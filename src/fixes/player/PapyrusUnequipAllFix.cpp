// The script native UnequipAll strips an actor's face and body appearance along with
// its equipment. The fix re-applies the actor's appearance after the game's unequip.

#include "fixes/player/PapyrusUnequipAllFix.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "core/CodePatching.h"
#include "fixes/player/PatchAppearanceFix.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"

namespace PapyrusUnequipAllFix {

std::uint64_t UnequipAllFuncStruct::UnequipAllNative(RE::BSScript::Internal::VirtualMachine* vm, std::uint64_t stackId,
                                                     RE::Actor* actor) {
    const std::uint64_t result = OriginalFunc(vm, stackId, actor);
    LOG_DEBUG("processed | vm [{}] | param02 [{}] | theActor [{}] | Result [{}]",
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(vm)), GetAddressAsHex(stackId, false),
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(actor)), result);
    if (actor != nullptr) {
        // A request still waiting for the actor would refuse both patches.
        PatchAppearanceFix::TryToRemoveFromPatchAppearanceReserved(actor->formID);
        PatchAppearanceFix::QueuePatchAppearance(actor, true, true, false, 0, false);
        PatchAppearanceFix::QueuePatchAppearance(actor, false, false, true, iFixNPCMakeupTime, false);
    }
    return result;
}

} // namespace PapyrusUnequipAllFix
