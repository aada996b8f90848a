// The game-object cache. Every pass resolves every item again; a value is
// stored as soon as it is known, never cleared first, since hooks on the game's
// other threads read these pointers while a pass runs.

#include "core/GameVariables.h"

#include "Classes/GameContacts.h"
#include "Classes/Handscanner.h"
#include "Classes/ProcessListsCustom.h"

#include <cstdint>

// Everything here is null until a full LoadGameVariables pass has stored it; a functions-only pass
// leaves these untouched. The game owns the objects, and nothing here frees them.
RE::UI* UISingleton = nullptr;
// The one pointer of this cache kept in a RelaxedAtomic; the others are plain. Its assignment is
// used directly as an argument of Found, so it must yield something that converts to a const void
// pointer.
RelaxedAtomic<RE::PlayerCharacter*> PlayerChar = nullptr;
RE::ProcessListsCustom* ProcessListsSingleton = nullptr;
RE::ActorEquipManager* EquipManagerSingleton = nullptr;
RE::BGSKeyword* CantMoveClutterToCargoKeyword = nullptr;
void* MainCustomSingleton = nullptr;
RE::TESDataHandler* DataHandlerSingleton = nullptr;
void* CrowdManagerSingleton = nullptr;
void* PlanetContentManagerSingleton = nullptr;
RE::BGSKeyword* ElementalBlastAllowedResource = nullptr;
RE::BGSKeyword* WorkshopItemKeyword = nullptr;
RE::PlayerCamera* PlayerCameraSingleton = nullptr;
RE::TESFaction* OutpostCargoLinkFaction = nullptr;

// From here to HandscannerSettingsObject the variables hold addresses inside the game, not copies,
// so reading through them gives the game's current value. A pass doesn't check them and succeeds
// even if one is null.
bool* GameFlag865892 = nullptr;
bool* LODPatchesGameFlag = nullptr;
float* GameValue830293 = nullptr;
float* GameValue858788 = nullptr;
void* GameValue866636 = nullptr;
void* GameValue866633 = nullptr;
void* GameValue866630 = nullptr;
void* GameValue866627 = nullptr;
void* GameValue843837 = nullptr;
float* GameValue865901 = nullptr;
float* GameValue842931 = nullptr;
float* GameValue842929 = nullptr;
void* HandscannerSettingsObject = nullptr;
// These four point at the game's own setting objects, so a write through them changes the game's
// setting. HandleOnPostDataLoad relies on them being non-null, and LoadGameValues checks each one
// for that.
RE::Setting* iForcedMeshLODIndexSetting = nullptr;
RE::Setting* fMeshLODFadeScreenSizePercentSetting = nullptr;
RE::Setting* fActorBoneLODDistanceSqrSetting = nullptr;
RE::Setting* fActorFootIKDistanceSqrSetting = nullptr;

// The variables of this group are found by form ID rather than by address, so they can be filled
// only once the game's forms exist.
RE::BGSKeyword* ArmorTypeSpacesuitHelmet = nullptr;
RE::BGSKeyword* ArmorTypeSpacesuitBody = nullptr;
RE::BGSKeyword* ArmorTypeSpacesuitBackpack = nullptr;
RE::TESForm* ActorShouldShowSpacesuit = nullptr;
RE::TESForm* BoostPackAV = nullptr;
RE::BGSKeyword* LocTypeSurface = nullptr;
RE::TESForm* ActionReload = nullptr;
RE::TESForm* ActionMelee = nullptr;
RE::BGSKeyword* HarvestTypeMineral = nullptr;
RE::BGSKeyword* AnimFaceArchetypeNeutral = nullptr;
RE::BGSKeyword* ActorTypeHuman = nullptr;
RE::TESForm* DontLoopEmotions = nullptr;
RE::TESForm* InventoryMenuImod = nullptr;
RE::TESQuest* SQ_PlayerShip = nullptr;
RE::BGSKeyword* SpaceshipKeyword = nullptr;
RE::TESFaction* CurrentCompanionFaction = nullptr;
RE::TESFaction* CurrentFollowerFaction = nullptr;
RE::BGSKeyword* WeaponTypeMine = nullptr;
RE::BGSKeyword* WeaponTypeThrown = nullptr;
RE::BGSKeyword* AnimFaceArchetypePlayer = nullptr;

// Addresses of game functions, kept as integers; a caller has to cast one to the right signature
// before calling it. They are 0 until LoadGameFunctions has run, which both kinds of pass do.
std::uintptr_t GetDesiredSpacesuitVisibilityFuncAddress = 0;
std::uintptr_t GetRaceFuncAddress = 0;
std::uintptr_t ActorHighProcessPredicateFuncAddress = 0;
std::uintptr_t IsPlayerTeammateFuncAddress = 0;
std::uintptr_t GetDistanceFuncAddress = 0;
std::uintptr_t GameFunc172731Address = 0;
std::uintptr_t GetAngleToReferenceFuncAddress = 0;
std::uintptr_t IsActorBlockedByGameStateFuncAddress = 0;
std::uintptr_t IsActorExcludedFromHighlightFuncAddress = 0;
std::uintptr_t FootIKFuncAddress = 0;
std::uintptr_t GetMovementStateFuncAddress = 0;
std::uintptr_t GetSitStateFuncAddress = 0;

namespace {

// The pointer a singleton's identifier holds; null where the address is.
template <class T, std::uint64_t Id> T* HeldAt() {
    // Goes one step further than AddressAs: the identifier leads to a slot, and the result is the
    // pointer stored in it. If the slot is at A and holds P, this returns P, while AddressAs would
    // return A. A slot that is still empty gives null, which Found then reports.
    const std::uintptr_t address = GameAddress<Id>();
    return address == 0 ? nullptr : *reinterpret_cast<T* const*>(address);
}

template <class T, std::uint64_t Id> T* AddressAs() {
    // For things that lie at the address itself, such as a flag, a number or a setting object. An
    // address of 0 becomes a null pointer, so Found can test the result like any other.
    return reinterpret_cast<T*>(GameAddress<Id>());
}

// The game's own lookup by form ID.
template <class T> T* LookupForm(std::uint32_t formID) {
    // The cast doesn't check the kind of form: the ID must belong to a form that really is a T, or
    // later uses of the pointer read the wrong layout. An unknown ID shows up as null.
    return reinterpret_cast<T*>(RE::LookupFormByID(formID));
}

// Callers write the assignment as the second argument, so the global is already stored when the
// test runs, and an item that wasn't found is left null. The name ends up in the message shown to
// the player.
bool Found(const char* name, const void* value, LoadGameVariablesResult& result) {
    if (value == nullptr) {
        result.sMissing = name;
        return false;
    }
    return true;
}

// Each item is stored before the next one is resolved: after a failure the
// items before it hold fresh values and the rest what they held.
bool LoadGameObjects(LoadGameVariablesResult& r) {
    // The && chain resolves from left to right and stops at the first null, so sMissing names one
    // item even if several are absent. If MainCustomSingleton is null, for example, its name is
    // reported and DataHandlerSingleton and those after it aren't looked up. A new item needs its
    // own Found link in the chain, or its absence goes unnoticed.
    return Found("UISingleton", UISingleton = HeldAt<RE::UI, 878339>(), r) &&
           Found("PlayerChar", PlayerChar = HeldAt<RE::PlayerCharacter, GameContacts::kPlayerSingletonId>(), r) &&
           Found("ProcessListsSingleton", ProcessListsSingleton = HeldAt<RE::ProcessListsCustom, RE::kProcessListsId>(),
                 r) &&
           Found("EquipManagerSingleton", EquipManagerSingleton = HeldAt<RE::ActorEquipManager, 879425>(), r) &&
           Found("CantMoveClutterToCargoKeyword",
                 CantMoveClutterToCargoKeyword = LookupForm<RE::BGSKeyword>(0x0029FE18), r) &&
           Found("MainCustomSingleton", MainCustomSingleton = HeldAt<void, 881027>(), r) &&
           Found("DataHandlerSingleton", DataHandlerSingleton = HeldAt<RE::TESDataHandler, 825890>(), r) &&
           Found("CrowdManagerSingleton", CrowdManagerSingleton = HeldAt<void, 878341>(), r) &&
           Found("PlanetContentManagerSingleton", PlanetContentManagerSingleton = HeldAt<void, 878432>(), r) &&
           Found("ElementalBlastAllowedResource",
                 ElementalBlastAllowedResource = LookupForm<RE::BGSKeyword>(0x0006FB66), r) &&
           Found("WorkshopItemKeyword", WorkshopItemKeyword = HeldAt<RE::BGSKeyword, 856389>(), r) &&
           Found("PlayerCameraSingleton", PlayerCameraSingleton = HeldAt<RE::PlayerCamera, 878523>(), r) &&
           Found("OutpostCargoLinkFaction", OutpostCargoLinkFaction = LookupForm<RE::TESFaction>(0x002491F6), r);
}

// Handles two kinds of item: the plain addresses are stored without a check, and only the four
// settings at the end can make the pass fail.
bool LoadGameValues(LoadGameVariablesResult& r) {
    GameFlag865892 = AddressAs<bool, 865892>();
    LODPatchesGameFlag = AddressAs<bool, 872673>();
    GameValue830293 = AddressAs<float, 830293>();
    GameValue858788 = AddressAs<float, 858788>();
    GameValue866636 = AddressAs<void, 866636>();
    GameValue866633 = AddressAs<void, 866633>();
    GameValue866630 = AddressAs<void, 866630>();
    GameValue866627 = AddressAs<void, 866627>();
    GameValue843837 = AddressAs<void, 843837>();
    GameValue865901 = AddressAs<float, 865901>();
    GameValue842931 = AddressAs<float, 842931>();
    GameValue842929 = AddressAs<float, 842929>();
    // The last unchecked address; whoever uses one of these has to allow for null.
    HandscannerSettingsObject = AddressAs<void, RE::HandscannerSettings::kId>();
    // The names given to Found are those of the settings, without the Setting suffix of the
    // variables, so the error text reads "iForcedMeshLODIndex".
    return Found("iForcedMeshLODIndex", iForcedMeshLODIndexSetting = AddressAs<RE::Setting, 876881>(), r) &&
           Found("fMeshLODFadeScreenSizePercent",
                 fMeshLODFadeScreenSizePercentSetting = AddressAs<RE::Setting, 876500>(), r) &&
           Found("fActorBoneLODDistanceSqr", fActorBoneLODDistanceSqrSetting = AddressAs<RE::Setting, 865598>(), r) &&
           Found("fActorFootIKDistanceSqr", fActorFootIKDistanceSqrSetting = AddressAs<RE::Setting, 865616>(), r);
}

// Runs last of the three checked groups, so a failure here leaves the objects and values already
// refreshed. The IDs are passed as full 32-bit form IDs, some written here and some taken from
// GameContacts.
bool LoadForms(LoadGameVariablesResult& r) {
    return Found("ArmorTypeSpacesuitHelmet", ArmorTypeSpacesuitHelmet = LookupForm<RE::BGSKeyword>(0x0023C7C1), r) &&
           Found("ArmorTypeSpacesuitBody", ArmorTypeSpacesuitBody = LookupForm<RE::BGSKeyword>(0x0023C7C0), r) &&
           Found("ArmorTypeSpacesuitBackpack", ArmorTypeSpacesuitBackpack = LookupForm<RE::BGSKeyword>(0x0023C7BF),
                 r) &&
           Found("ActorShouldShowSpacesuit", ActorShouldShowSpacesuit = LookupForm<RE::TESForm>(0x00194ABF), r) &&
           Found("BoostPackAV", BoostPackAV = LookupForm<RE::TESForm>(0x00024021), r) &&
           Found("LocTypeSurface", LocTypeSurface = LookupForm<RE::BGSKeyword>(0x00016503), r) &&
           Found("ActionReload", ActionReload = LookupForm<RE::TESForm>(0x00004A56), r) &&
           Found("ActionMelee", ActionMelee = LookupForm<RE::TESForm>(0x00004A59), r) &&
           Found("HarvestTypeMineral", HarvestTypeMineral = LookupForm<RE::BGSKeyword>(0x000638EB), r) &&
           Found("AnimFaceArchetypeNeutral",
                 AnimFaceArchetypeNeutral = LookupForm<RE::BGSKeyword>(GameContacts::kAnimFaceArchetypeNeutralFormID),
                 r) &&
           Found("ActorTypeHuman", ActorTypeHuman = LookupForm<RE::BGSKeyword>(0x0025E194), r) &&
           Found("DontLoopEmotions", DontLoopEmotions = LookupForm<RE::TESForm>(GameContacts::kDontLoopEmotionsFormID),
                 r) &&
           Found("InventoryMenuImod", InventoryMenuImod = LookupForm<RE::TESForm>(0x0012BC08), r) &&
           Found("SQ_PlayerShip", SQ_PlayerShip = LookupForm<RE::TESQuest>(GameContacts::kPlayerShipQuestFormID), r) &&
           Found("SpaceshipKeyword",
                 SpaceshipKeyword = LookupForm<RE::BGSKeyword>(GameContacts::kSpaceshipKeywordFormID), r) &&
           Found("CurrentCompanionFaction",
                 CurrentCompanionFaction = LookupForm<RE::TESFaction>(GameContacts::kCurrentCompanionFactionFormID),
                 r) &&
           Found("CurrentFollowerFaction", CurrentFollowerFaction = LookupForm<RE::TESFaction>(0x0003BD86), r) &&
           Found("WeaponTypeMine", WeaponTypeMine = LookupForm<RE::BGSKeyword>(0x0010C414), r) &&
           Found("WeaponTypeThrown", WeaponTypeThrown = LookupForm<RE::BGSKeyword>(0x0004A0A6), r) &&
           Found("AnimFaceArchetypePlayer", AnimFaceArchetypePlayer = LookupForm<RE::BGSKeyword>(0x000D755E), r);
}

// Nothing here is looked up in the game's data, so this also works before the data is loaded. An
// address of 0 isn't reported and doesn't fail the pass.
void LoadGameFunctions() {
    GetDesiredSpacesuitVisibilityFuncAddress = GameAddress<1536928>();
    GetRaceFuncAddress = GameAddress<GameContacts::kGetRaceNativeId>();
    ActorHighProcessPredicateFuncAddress = GameAddress<GameContacts::kActorHighProcessPredicateId>();
    IsPlayerTeammateFuncAddress = GameAddress<GameContacts::kIsPlayerTeammateNativeId>();
    GetDistanceFuncAddress = GameAddress<GameContacts::kGetDistanceId>();
    GameFunc172731Address = GameAddress<172731>();
    GetAngleToReferenceFuncAddress = GameAddress<GameContacts::kGetAngleToReferenceId>();
    IsActorBlockedByGameStateFuncAddress = GameAddress<GameContacts::kIsActorBlockedByGameStateId>();
    IsActorExcludedFromHighlightFuncAddress = GameAddress<GameContacts::kIsActorExcludedFromHighlightId>();
    FootIKFuncAddress = GameAddress<151042>();
    GetMovementStateFuncAddress = GameAddress<GameContacts::kGetMovementStateId>();
    GetSitStateFuncAddress = GameAddress<GameContacts::kGetSitStateNativeId>();
}

} // namespace

// With bFunctionsOnly the three checked groups are skipped and the pass can't fail. Without it the
// game's data must be loaded, because the form lookups depend on it.
LoadGameVariablesResult LoadGameVariables(bool bFunctionsOnly) {
    LoadGameVariablesResult result;
    // The groups run in this order and stop at the first failure. The early return relies on
    // bSuccess starting out false, and it leaves the function addresses as an earlier pass set
    // them.
    if (!bFunctionsOnly && !(LoadGameObjects(result) && LoadGameValues(result) && LoadForms(result))) {
        return result;
    }
    LoadGameFunctions();
    // The only place that reports success, reached once every requested group has passed.
    result.bSuccess = true;
    return result;
}
