// Showing or hiding the player's spacesuit drops the face and flashlight state the game
// set up. The fix notes each change so the appearance and flashlight fixes re-apply them.

#include "fixes/player/SpacesuitCode.h"
#include "Classes/GameContacts.h"

#include "Helpers/Appearance.h"
#include "Helpers/Logging.h"
#include "Helpers/Menus.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"
#include "fixes/player/FlashlightFix.h"
#include "fixes/player/PatchAppearanceFix.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"

namespace SpacesuitCode {

namespace {} // namespace

// The game asks here whether the player's suit is to be hidden; a suit that
// comes or goes takes the flashlight with it.
std::uint64_t ShowHideSpacesuitFuncStruct::ShouldHidePlayerSpacesuitFunc(RE::Actor* param01, RE::Actor* param02) {
    LOG_DEBUG("called | param01 [{}] | param02 [{}]", GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(param01)),
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(param02)));
    if (!bFixFlashlightUnEquip) {
        LOG_DEBUG("cannot apply spacesuit flashlight fix | bFixFlashlightUnEquip [0]");
    } else if (IsMenuOpen("DataMenu", UISingleton)) {
        LOG_DEBUG("cannot apply spacesuit flashlight fix | bDataMenuOpen [1]");
    } else {
        FlashlightFix::QueueFlashlightFix("ShouldHidePlayerSpacesuitFunc");
    }
    return OriginalFuncShouldHidePlayerSpacesuitFunc(param01, param02);
}

// Taking the helmet off leaves the player's face without its expressions
// until the face is set up again.
void ShowHideSpacesuitFuncStruct::HideSpacesuitFunc(RE::Actor* actor) {
    if (actor != nullptr && actor->formID == GameContacts::kPlayerFormID) {
        if (!bFixPlayerFacialExpression) {
            LOG_DEBUG("cannot apply player facial expression (after spacesuit) fix | bFixPlayerFacialExpression [0]");
        } else if (!bPlayerFacialExpressionFixSpacesuit) {
            LOG_DEBUG("cannot apply player facial expression (after spacesuit) fix | "
                      "bPlayerFacialExpressionFixSpacesuit [0]");
        } else if (IsMenuOpen("DataMenu", UISingleton)) {
            LOG_DEBUG("cannot apply player facial expression (after spacesuit) fix | bDataMenuOpen [1]");
        } else {
            const bool faderOpen = IsMenuOpen("FaderMenu", UISingleton);
            const bool takeoffOpen = IsMenuOpen("TakeoffMenu", UISingleton);
            if (faderOpen && !takeoffOpen) {
                LOG_DEBUG("cannot facial expression (after spacesuit) fix | bFaderMenuOpen [1] | bTakeoffMenuOpen [0]");
            } else if (!GetGraphVariableBool(actor, "bHelmetIsVisible")) {
                LOG_DEBUG("cannot apply player facial expression (after spacesuit) fix | bHelmetIsVisible [0]");
            } else {
                const std::int32_t delay = iPlayerFacialExpressionFixSpacesuitDelay;
                LOG_INFO("applying player facial expression (after spacesuit) fix with delay [{}]...", delay);
                PatchAppearanceFix::QueuePatchAppearance(PlayerChar, true, false, false, delay, false);
            }
        }
    }
    OriginalFuncHideSpacesuitFunc(actor);
}

} // namespace SpacesuitCode
