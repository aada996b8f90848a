#pragma once

// In photo mode companions sheathe their weapons and lose their chosen expression,
// and only companions can pose. The fix keeps both and widens the choice of actors.

#include <cstdint>

namespace RE {
struct Actor;
} // namespace RE

namespace PhotoModeCode {

struct PhotoModeFuncsStruct {
    static bool CanBePhotoModeActor(RE::Actor* actor);
    static void SheatheWeaponCallFunc(RE::Actor* actor);
    static void ApplyPhotoModeActorExpressionOverride(RE::Actor* actor);
    static inline decltype(&CanBePhotoModeActor) OriginalFuncCanBePhotoModeActor = nullptr;
    static inline decltype(&SheatheWeaponCallFunc) OriginalFuncSheatheWeaponCallFunc = nullptr;
    static inline decltype(&ApplyPhotoModeActorExpressionOverride) OriginalFuncApplyPhotoModeActorExpressionOverride =
        nullptr;
};

// Photo mode opened: the player's teammates become photo-mode actors.
void HandleOnPhotoModeOpen();
// Photo mode closed: the actors get their flags back and the lists are emptied.
void HandleOnPhotoModeClose();
} // namespace PhotoModeCode
