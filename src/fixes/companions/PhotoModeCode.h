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
// Takes the selected actor off the allowed list; false when there is none or it is not listed.
bool DisallowPhotoModeFacialExpressionOverride();
// What the menu's Expression entry shows: 0 not readable or not that entry,
// 1 the none value, 2 an expression.
int GetSelectedSettingScenario();

struct PhotoModeFuncsStruct {
    static bool CanBePhotoModeActor(RE::Actor* actor);
    static void SheatheWeaponCallFunc(RE::Actor* actor);
    static void ApplyPhotoModeActorExpressionOverride(RE::Actor* actor);
    static inline decltype(&CanBePhotoModeActor) OriginalFuncCanBePhotoModeActor = nullptr;
    // Kept by the install pass only: the code at the sheathing site is never run again.
    static inline decltype(&SheatheWeaponCallFunc) OriginalFuncSheatheWeaponCallFunc = nullptr;
    static inline decltype(&ApplyPhotoModeActorExpressionOverride) OriginalFuncApplyPhotoModeActorExpressionOverride =
        nullptr;
};

// Photo mode opened: the player's teammates become photo-mode actors.
void HandleOnPhotoModeOpen();
// Photo mode closed: the actors get their flags back and the lists are emptied.
void HandleOnPhotoModeClose();
void ApplyPhotoModeCompanionPatch();
void ApplyPostPhotoModeCompanionPatch();
} // namespace PhotoModeCode

// Allows or disallows the expression override for the selected actor.
void EvaluatePhotoModeExpressionOverride();
// One label of the photo-mode menu in the game's interface language (0 the
// none value, 1 Expression, 2 Character, 3 Player); empty for a language or
// number outside the table. The language as read goes to outLanguage.
std::string GetLocalizedPhotoModeLabel(int labelNumber, std::string* outLanguage = nullptr);
