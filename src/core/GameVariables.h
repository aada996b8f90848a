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

// ---- game values and game settings: the addresses themselves, named by identifier ----
extern bool* GameFlag865892;
extern bool* LODPatchesGameFlag; // 872673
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
extern void* HandscannerSettingsObject;                   // 889586; its users test it for null
extern RE::Setting* iForcedMeshLODIndexSetting;           // 876881
extern RE::Setting* fMeshLODFadeScreenSizePercentSetting; // 876500
extern RE::Setting* fActorBoneLODDistanceSqrSetting;      // 865598
extern RE::Setting* fActorFootIKDistanceSqrSetting;       // 865616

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

// ---- game functions: their addresses ----
extern std::uintptr_t GetDesiredSpacesuitVisibilityFuncAddress; // 1536928
extern std::uintptr_t GetRaceFuncAddress;                       // 171601
extern std::uintptr_t ActorHighProcessPredicateFuncAddress;     // 170275
extern std::uintptr_t IsPlayerTeammateFuncAddress;              // 170280
extern std::uintptr_t GetDistanceFuncAddress;                   // 106562
extern std::uintptr_t GameFunc172731Address;                    // resolved only
extern std::uintptr_t GetAngleToReferenceFuncAddress;           // 1537024
extern std::uintptr_t IsActorBlockedByGameStateFuncAddress;     // 2157110
extern std::uintptr_t IsActorExcludedFromHighlightFuncAddress;  // 2157670
extern std::uintptr_t FootIKFuncAddress;                        // 151042
extern std::uintptr_t GetMovementStateFuncAddress;              // 108732
extern std::uintptr_t GetSitStateFuncAddress;                   // 170452
