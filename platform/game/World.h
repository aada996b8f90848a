#pragma once

// The game's world as the plugin's utility functions meet it: forms with
// names, editor IDs, keywords and files; references with handles, positions,
// loaded 3D and extra data; actors with processes, inventories, factions and
// teammates; the process lists; quests with aliases; game settings, INI
// settings and the calendar. Tests and the runner build a world through these
// calls; the plugin only ever reaches it through the game's identifiers and
// layouts.

#include "Game.h"

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "RE/BSFixedString.h"
#include "RE/BSLock.h"
#include "RE/Calendar.h"
#include "RE/ExtraData.h"
#include "RE/Inventory.h"
#include "RE/Setting.h"
#include "RE/TESDataHandler.h"
#include "RE/TESFile.h"
#include "RE/TESForm.h"
#include "RE/TESNPC.h"
#include "RE/TESObjectREFR.h"
#include "RE/TESQuest.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::world {

// ---- identifiers of the stand-in's own range served here ----
inline constexpr std::uint64_t kFormVTableId = 90002100;      // forms that are not references
inline constexpr std::uint64_t kReferenceVTableId = 90002101; // references that are not actors
inline constexpr std::uint64_t kFullNameVTableId = 90002102;  // full-name components
// The check inside the persistence native that its five bytes at +0x8F call.
inline constexpr std::uint64_t kPersistenceCheckId = 90002020;
inline constexpr std::uint32_t kPersistenceSiteOffset = 0x8F;
inline constexpr std::uint64_t kPersistenceNativeId = 110478;

// The values copied into the arena, as the game keeps its arrays; null when
// there are none.
template <class T> T* ArenaArray(const std::vector<T>& values) {
    if (values.empty()) {
        return nullptr;
    }
    auto* data = static_cast<T*>(ArenaAllocate(values.size() * sizeof(T), 16));
    std::memcpy(static_cast<void*>(data), values.data(), values.size() * sizeof(T));
    return data;
}

// ---- the game's lock ----
// Takes and releases the lock as the game's functions 178605 and 178609 do:
// one owner at a time (other threads wait), recursive for its owner.
void TakeLock(RE::BSSpinLock* lock);
void ReleaseLock(RE::BSSpinLock* lock);
bool IsLockHeld(const RE::BSSpinLock* lock);
// Releases of a lock the releasing thread does not hold (a fault of the caller).
int UnbalancedReleases();

// ---- fixed strings ----
RE::BSStringPoolEntry* Intern(std::string_view text);
// An entry that stands for the interned text through one indirection.
RE::BSStringPoolEntry* InternShallow(std::string_view text);
// Counts the pool holds for the text (0 once every holder let go).
int PoolCount(std::string_view text);
// Sets a fixed string in game memory without the kit (the game's own write).
void SetFixedString(RE::BSFixedString& target, std::string_view text);

// ---- forms ----
// A form of the given size with the generic form table, found by form ID.
RE::TESForm* CreateForm(std::uint32_t formID, std::uint8_t formType, std::size_t size = sizeof(RE::TESForm));
template <class T> T* CreateForm(std::uint32_t formID, std::uint8_t formType) {
    return reinterpret_cast<T*>(CreateForm(formID, formType, sizeof(T)));
}
// The editor ID the form's virtual getter answers (nullopt: it answers null).
void SetEditorID(RE::TESForm* form, std::optional<std::string> editorID);
// Gives the form a full-name component whose getter answers the name
// (nullopt: answers null); RemoveFullName takes the component away.
void SetFullName(RE::TESForm* form, std::optional<std::string> name);
void RemoveFullName(RE::TESForm* form);
// The name the game's own full-name function (86218) answers for the form,
// independent of the component (nullopt: it answers null).
void SetNativeFullName(RE::TESForm* form, std::optional<std::string> name);
RE::BGSKeyword* CreateKeyword(std::uint32_t formID, const std::string& editorID);
// Gives the form a keyword-list component with these entries (nulls allowed).
RE::BGSKeywordForm* SetKeywords(RE::TESForm* form, const std::vector<RE::BGSKeyword*>& keywords);
// The name of a form type in the game's type table (761416); the table lies
// in .rdata, so only while the game boots.
void SetFormTypeName(std::uint8_t formType, const char* name);

// ---- plugin files ----
RE::TESPackedFile* CreateFile(const std::string& fileName);
// The files the game's lookup (1077899) answers for the form: first = true
// asks for the source, false for the last override.
void SetFormFiles(RE::TESForm* form, RE::TESPackedFile* source, RE::TESPackedFile* lastOverride);
// The data handler's array at the offset (keywords, quests, gameplay options).
void SetDataHandlerArray(std::size_t offset, const std::vector<RE::TESForm*>& forms);
RE::TESDataHandler* DataHandler();

// ---- NPCs ----
RE::TESNPC* CreateNPC(std::uint32_t formID, std::uint16_t level = 1);
void SetRace(RE::TESNPC* npc, RE::TESRace* race);

// ---- references ----
RE::TESObjectREFR* CreateReference(std::uint32_t formID, RE::TESBoundObject* base, RE::NiPoint3 position = {});
// A reference object of a larger class (an actor), with its own table.
RE::TESObjectREFR* CreateReferenceObject(std::uint32_t formID, RE::TESBoundObject* base, std::size_t size,
                                         std::uint8_t formType, std::uint64_t vtableId, RE::NiPoint3 position = {});
// The handle of a reference (0 when it has none).
std::uint32_t HandleOf(const RE::TESObjectREFR* ref);
// The handle then names no live reference.
void DropHandle(RE::TESObjectREFR* ref);
// The live reference the handle names, or null; the reference is not read.
RE::TESObjectREFR* ReferenceOf(std::uint32_t handle);
// Counts taken by the game's lookups and not yet given back.
int RefCount(const RE::TESObjectREFR* ref);
// Loaded data, with or without a 3D root.
RE::NiAVObject* SetLoaded(RE::TESObjectREFR* ref, bool with3D);
RE::ExtraDataList* EnsureExtraDataList(RE::TESObjectREFR* ref);
RE::BSExtraData* FindExtraData(const RE::TESObjectREFR* ref, RE::ExtraDataType type);
// Adds a display-name override entry (type 150) whose fixed string is text;
// nullopt leaves its fixed string without a pool entry.
RE::ExtraTextDisplayData* AddDisplayNameOverride(RE::TESObjectREFR* ref, std::optional<std::string> text);
// Adds an entry of the type with no data of its own.
RE::BSExtraData* AddExtraData(RE::TESObjectREFR* ref, RE::ExtraDataType type);
// The keywords a reference carries for the game's keyword natives.
void AddReferenceKeyword(RE::TESObjectREFR* ref, RE::BGSKeyword* keyword);
bool ReferenceHasKeyword(const RE::TESObjectREFR* ref, const RE::BGSKeyword* keyword);
void SetHomeShip(RE::TESObjectREFR* ship);
// Runs inside the persistence native, between its entry and its check (tests
// look at the game's code there, or make the restore that follows fail).
void SetPersistenceProbe(std::function<void()> probe);
// The five bytes the persistence native holds at +0x8F when unpatched.
std::vector<std::uint8_t> PersistenceSiteBytes();

// ---- actors ----
struct ActorOptions {
    bool process = true;    // an AI process at 0x228
    bool highData = true;   // its high-process data (0x10)
    bool middleData = true; // its data with the fade alpha (0x08)
};
RE::Actor* CreateActor(std::uint32_t formID, RE::TESNPC* base, ActorOptions options = {});
RE::PlayerCharacter* Player();
// Calls of the actors' faction test (virtual slot 373) are recorded here.
inline constexpr std::uint64_t kIsInFactionRecordId = 90002200;
void SetTeammate(RE::Actor* actor, bool teammate);
void AddToFaction(RE::Actor* actor, const RE::TESForm* faction);
void SetMovementState(RE::Actor* actor, std::optional<float> value);
// What the condition evaluation (100877) answers for that subject, whatever the
// chosen result (nullopt: the chosen result again).
void SetConditionAnswer(const RE::Actor* subject, std::optional<bool> answer);
// The high-process handles of the process lists (any values, 0 and 1 too).
void SetHighActorHandles(const std::vector<std::uint32_t>& handles);
// The process-lists object, or lets the singleton pointer be null.
void* ProcessLists();
void SetProcessListsPresent(bool present);

// ---- inventory ----
RE::TBO_InstanceData* CreateInstanceData();
int InstanceRefCount(const RE::TBO_InstanceData* data);
// Appends an entry; returns its index.
std::uint32_t AddItem(RE::Actor* actor, RE::TESBoundObject* object, std::uint8_t flags,
                      RE::TBO_InstanceData* instance = nullptr);
RE::BGSInventoryList* InventoryOf(RE::Actor* actor);
// The game's own changes of an entry, under the inventory's lock: its flag
// byte, or the entry taken out (the later ones move up).
void SetItemFlags(RE::Actor* actor, std::uint32_t index, std::uint8_t flags);
void RemoveItem(RE::Actor* actor, std::uint32_t index);
// The next call of the game's instance constructor (101725) fills the pair and
// then throws.
void ThrowFromNextInstanceMake();

// ---- settings, values and the camera ----
RE::INISetting* AddINISetting(const std::string& name, const char* value, const char* defaultText = nullptr);
RE::Setting* AddGameSetting(const std::string& name);
// Calendar globals; nullopt removes that global.
void SetCalendar(std::optional<float> year, std::optional<float> month, std::optional<float> day,
                 std::optional<float> hour);
void SetPlanetLocalTime(float hours);
void SetCameraRoot(RE::NiAVObject* root);
// The strength of the inventory menu's image-space modifier while applied.
std::optional<float> AppliedImodStrength();
std::int32_t& GameFlag881136();
void* GameVM();

// ---- quests ----
RE::TESQuest* CreateQuest(std::uint32_t formID, const std::string& editorID);
RE::BGSBaseAlias* AddAlias(RE::TESQuest* quest, std::uint32_t aliasType, const std::string& name,
                           RE::TESObjectREFR* ref);
// Replaces the quest's alias array with these entries (nulls allowed).
void SetAliases(RE::TESQuest* quest, const std::vector<RE::BGSBaseAlias*>& aliases);
void SetTopicInfos(RE::TESQuest* quest, const std::vector<RE::TESTopicInfo*>& infos);

} // namespace game::world
