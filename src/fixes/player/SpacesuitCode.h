#pragma once

// Showing or hiding the player's spacesuit drops the face and flashlight state the game
// set up. The fix notes each change so the appearance and flashlight fixes re-apply them.

#include <cstdint>

namespace RE {
struct Actor;
} // namespace RE

namespace SpacesuitCode {

struct ShowHideSpacesuitFuncStruct {
    static std::uint64_t ShouldHidePlayerSpacesuitFunc(RE::Actor* param01, RE::Actor* param02);
    static void HideSpacesuitFunc(RE::Actor* actor);
    static inline decltype(&ShouldHidePlayerSpacesuitFunc) OriginalFuncShouldHidePlayerSpacesuitFunc = nullptr;
    static inline decltype(&HideSpacesuitFunc) OriginalFuncHideSpacesuitFunc = nullptr;
};
} // namespace SpacesuitCode
