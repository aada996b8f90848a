#pragma once

// In photo mode companions sheathe their weapons and lose their chosen expression,
// and only companions can pose. The fix keeps both and widens the choice of actors.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace RE {
struct Actor;
} // namespace RE

// The companions the photo-mode open routine prepared.
inline std::vector<RE::Actor*> PhotoModeActors;

namespace PhotoModeCode {

// Per recorded actor its facial morph weights, by name.
inline std::map<RE::Actor*, std::vector<std::pair<std::string, float>>> PhotoModeActorMorphMaps;
// The actors to which the game may apply the expression override.
inline std::vector<RE::Actor*> ExpressionOverrideAllowedActors;
// Per recorded actor its display name.
inline std::map<std::string, RE::Actor*> PhotoModeActorNames;
// The actor the menu's Character entry shows, as last read.
inline RE::Actor* SelectedPhotoModeActor = nullptr;

// Reads the selected character from the menu.
void TryUpdateSelectedPhotoModeActor();
// Adds the selected actor to the allowed list; false when there is none or it is listed.
bool AllowPhotoModeFacialExpressionOverride();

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

// Allows or disallows the expression override for the selected actor.
void EvaluatePhotoModeExpressionOverride();
