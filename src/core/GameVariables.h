#pragma once

// The game objects the fixes use over and over, resolved once by
// LoadGameVariables and read directly everywhere. The plugin never owns them.

#include "core/RelaxedAtomic.h"

#include <cstdint>
#include <string>

namespace RE {
struct UI;
struct PlayerCharacter;
struct ProcessListsCustom;
struct ActorEquipManager;
struct BGSKeyword;
struct TESDataHandler;
struct PlayerCamera;
struct TESFaction;
struct TESForm;
struct TESQuest;
struct Setting;
} // namespace RE

struct LoadGameVariablesResult {
    bool bSuccess = false;
    // The first item that was not found; empty on success.
    std::string sMissing;
};

// With bFunctionsOnly only the game functions' addresses are resolved.
LoadGameVariablesResult LoadGameVariables(bool bFunctionsOnly);

// ---- game objects ----
extern RE::UI* UISingleton;
// Read by hooks on the game's other threads: a relaxed atomic.
extern RelaxedAtomic<RE::PlayerCharacter*> PlayerChar;
extern RE::ProcessListsCustom* ProcessListsSingleton;
extern RE::ActorEquipManager* EquipManagerSingleton;
extern RE::BGSKeyword* CantMoveClutterToCargoKeyword;
extern void* MainCustomSingleton;
extern RE::TESDataHandler* DataHandlerSingleton;
extern void* CrowdManagerSingleton;
extern void* PlanetContentManagerSingleton;
extern RE::BGSKeyword* ElementalBlastAllowedResource;
extern RE::BGSKeyword* WorkshopItemKeyword;
extern RE::PlayerCamera* PlayerCameraSingleton;
extern RE::TESFaction* OutpostCargoLinkFaction;

// ---- game values and game settings: the addresses themselves (identifiers in GameVariables.cpp) ----
extern bool* GameFlag865892;
extern bool* LODPatchesGameFlag;
extern float* GameValue830293;
extern float* GameValue858788;
extern void* GameValue866636;
extern void* GameValue866633;
extern void* GameValue866630;
extern void* GameValue866627;
extern void* GameValue843837;
extern float* GameValue865901;
extern float* GameValue842931;
extern float* GameValue842929;
extern void* HandscannerSettingsObject; // its users test it for null
extern RE::Setting* iForcedMeshLODIndexSetting;
extern RE::Setting* fMeshLODFadeScreenSizePercentSetting;
extern RE::Setting* fActorBoneLODDistanceSqrSetting;
extern RE::Setting* fActorFootIKDistanceSqrSetting;

// ---- forms by form ID ----
extern RE::BGSKeyword* ArmorTypeSpacesuitHelmet;
extern RE::BGSKeyword* ArmorTypeSpacesuitBody;
extern RE::BGSKeyword* ArmorTypeSpacesuitBackpack;
extern RE::TESForm* ActorShouldShowSpacesuit;
extern RE::TESForm* BoostPackAV;
extern RE::BGSKeyword* LocTypeSurface;
extern RE::TESForm* ActionReload;
extern RE::TESForm* ActionMelee;
extern RE::BGSKeyword* HarvestTypeMineral;
extern RE::BGSKeyword* AnimFaceArchetypeNeutral;
extern RE::BGSKeyword* ActorTypeHuman;
extern RE::TESForm* DontLoopEmotions;
extern RE::TESForm* InventoryMenuImod;
extern RE::TESQuest* SQ_PlayerShip;
extern RE::BGSKeyword* SpaceshipKeyword;
extern RE::TESFaction* CurrentCompanionFaction;
extern RE::TESFaction* CurrentFollowerFaction;
extern RE::BGSKeyword* WeaponTypeMine;
extern RE::BGSKeyword* WeaponTypeThrown;
extern RE::BGSKeyword* AnimFaceArchetypePlayer;

// ---- game functions: their addresses (identifiers in GameVariables.cpp) ----
extern std::uintptr_t GetDesiredSpacesuitVisibilityFuncAddress;
extern std::uintptr_t GetRaceFuncAddress;
extern std::uintptr_t ActorHighProcessPredicateFuncAddress;
extern std::uintptr_t IsPlayerTeammateFuncAddress;
extern std::uintptr_t GetDistanceFuncAddress;
extern std::uintptr_t GameFunc172731Address; // resolved only
extern std::uintptr_t GetAngleToReferenceFuncAddress;
extern std::uintptr_t IsActorBlockedByGameStateFuncAddress;
extern std::uintptr_t IsActorExcludedFromHighlightFuncAddress;
extern std::uintptr_t FootIKFuncAddress;
extern std::uintptr_t GetMovementStateFuncAddress;
extern std::uintptr_t GetSitStateFuncAddress;
