// The game refuses fast travel while the player is over-encumbered, in combat or in
// restricted places. The option lifts those restrictions, for ship travel too.

#include "fixes/menus/DisableFastTravelRestrictions.h"

#include "Helpers/Logging.h"
#include "Main/Main.h"
#include "RE/Actor.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"

#include <string>

namespace DisableFastTravelRestrictions {

namespace {
// The whole byte is compared with this value, so 0x01 or 0x13 does not count as a match even
// though bit 0x01 is set in both.
constexpr std::uint8_t kInCombat = 0x11;
constexpr std::uint8_t kInCombatBit = 0x01;
} // namespace

// Stands in front of OriginalFunc and hides the combat bit from it for the length of one call.
void ShipFastTravelFuncStruct::ShipFastTravelFunc(std::uint8_t* param01, std::uint32_t* param02) {
    LOG_DEBUG("called | param01 [{}] | param01_deref [{}] | param02 [{}] | param02_deref [{}]",
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(param01)),
              param01 != nullptr ? std::to_string(*param01) : std::string(),
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(param02)),
              param02 != nullptr ? std::to_string(*param02) : std::string());
    // The pointer is null just when there is no player. That case is logged, shown in a message
    // box and ended without reaching OriginalFunc.
    std::uint8_t* combatFlag = PlayerChar != nullptr ? &PlayerChar->combatFlags : nullptr;
    if (combatFlag == nullptr) {
        const std::string text = "cannot apply disable fast travel restrictions | combatFlag is nullptr | "
                                 "combatFlag addr : " +
                                 GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(combatFlag));
        LOG_ERROR("{}", text);
        ShowPluginMessageBox(text, true);
        return;
    }
    if (*combatFlag != kInCombat) {
        OriginalFunc(param01, param02);
        return;
    }
    // The full byte is kept, so the write after the call brings back every bit. With 0x11, the
    // cleared byte is 0x11 & ~0x01 = 0x10, and 0x11 is stored again afterwards.
    const std::uint8_t initial = *combatFlag;
    *combatFlag = static_cast<std::uint8_t>(initial & ~kInCombatBit);
    const std::uint8_t cleared = *combatFlag;
    // Must run between clearing and restoring, since it is the one step meant to see the changed
    // byte.
    OriginalFunc(param01, param02);
    *combatFlag = initial;
    LOG_INFO("successfully applied disable fast travel restrictions | was in combat | combatFlag initial value [{}] | "
             "bitwise result [{}] | reapplying flag | combatFlag final value [{}]",
             ByteToHexString(initial), ByteToHexString(cleared), ByteToHexString(*combatFlag));
}

} // namespace DisableFastTravelRestrictions
