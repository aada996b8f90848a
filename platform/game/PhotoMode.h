#pragma once

// The game's photo mode. Opening "PhotoModeMenu" makes the game ask its
// photo-mode actor test (the calls at 1721639 + 0xB7) about each reference near
// the player, fill its character array (1616252) with those it admitted, and
// run its weapon code (152677 + 0x1C1C) on each of them. The menu's Character
// and Expression steppers change the six script variables the menu shows and
// raise the stepper-changed event; refining a setting raises the refine-setting
// event. A chosen expression reaches each listed actor through the game's pose
// update (1536857: the override calls at +0x1B, +0x3D and, after the actor test
// at +0xB2, +0xBE), which changes the actor's face. Each frame the game's eye
// update (149003, its evaluation at +0x2A) moves the eyes of the loaded actors.

#include "RE/Actor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::photo {

inline constexpr std::uint64_t kBuildCharacterListId = 1721639;
inline constexpr std::uint64_t kSelectCharacterId = 1721640;
inline constexpr std::uint64_t kPoseUpdateId = 1536857;
inline constexpr std::uint64_t kPrepareCompanionId = 151014;
inline constexpr std::uint64_t kEyeUpdateId = 149003;
inline constexpr std::uint64_t kWeaponCodeId = 152677;
inline constexpr std::uint32_t kSheatheSite = 0x1C1C;
inline constexpr const char* kMenuName = "PhotoModeMenu";

// The interface language the game shows its labels in ("sLanguage:General");
// nullopt takes the setting away (the game then reads an empty text).
void SetLanguage(std::optional<std::string> language);
// The references the game considers when photo mode opens; by default the
// player and the actors of the process lists' high handles.
void SetNearby(std::optional<std::vector<RE::TESObjectREFR*>> nearby);

// Opens the menu (the open event first, then the character list).
void Open();
void Close();
bool IsOpen();
// What the game put into its character array at the last opening.
std::vector<RE::TESObjectREFR*> Characters();

// The Character stepper moves by steps (the player is first); the selected
// character is shown by name, or by the Player label.
void StepCharacter(int steps = 1);
RE::TESObjectREFR* SelectedCharacter();
// The Expression stepper shows the expression (empty: the none label) and the
// game applies it to every listed actor.
void ChooseExpression(const std::string& expression);
// The player refines the selected setting.
void RefineSetting();
// The refine-settings list's "disableInput" (nullopt: not there).
void SetDisableInput(std::optional<bool> disabled);

// The expression the game's override last gave the actor's face (empty: none).
std::string Face(const RE::Actor* actor);
// How often the game's eye evaluation moved the actor's eyes.
int EyeMoves(const RE::Actor* actor);
// How often the code that the weapon site replaced sheathed weapons.
int GameSheathes();

} // namespace game::photo
