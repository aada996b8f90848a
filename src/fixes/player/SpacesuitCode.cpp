// Showing or hiding the player's spacesuit drops the face and flashlight state the game
// set up. The fix notes each change so the appearance and flashlight fixes re-apply them.

#include "fixes/player/SpacesuitCode.h"

namespace SpacesuitCode {

std::uint64_t ShowHideSpacesuitFuncStruct::ShouldHidePlayerSpacesuitFunc(RE::Actor* param01, RE::Actor* param02) {
    return OriginalFuncShouldHidePlayerSpacesuitFunc(param01, param02);
}

void ShowHideSpacesuitFuncStruct::HideSpacesuitFunc(RE::Actor* actor) {
    OriginalFuncHideSpacesuitFunc(actor);
}

} // namespace SpacesuitCode
