#pragma once

// References from handles, the player's teammates among the actors the game
// processes at the highest level, the companion and the home ship, and a few
// fields of actors and references.

#include <cstdint>
#include <string>
#include <vector>

namespace RE {
struct Actor;
struct TESBoundObject;
struct TESForm;
struct TESObjectREFR;
struct ProcessListsCustom;
} // namespace RE

// The reference a handle names, without a count held; null for 0 or none.
RE::TESObjectREFR* GetRefByHandle(std::uint32_t theHandle);
// The game's teammate query; the address of the query may be passed in (0:
// resolved here).
bool IsPlayerTeammate(RE::Actor* theActor, std::uint64_t isPlayerTeammateFuncAddress = 0);
// With skipLock the loaded-data record read unlocked (a yes-or-no answer),
// else the 3D root read under the reference's lock.
void* GetLoaded3D(RE::TESObjectREFR* theRef, bool skipLock);
// The teammates among the high-process actors, in the lists' order.
std::vector<RE::Actor*> GetPlayerTeammates(bool onlyWith3D, RE::ProcessListsCustom* processListsPassThru = nullptr);
// Whether the handle is among the game's sorted visible high-process actors
// (the main object's list; none while that object or its list is missing).
bool IsInSortedVisibleHighActors(std::uint32_t theHandle);
RE::Actor* GetCurrentCompanionActor();
RE::TESObjectREFR* GetPlayerHomeshipRef();
std::uint32_t GetPlayerLevel();
RE::TESBoundObject* GetRefBaseObject(RE::TESObjectREFR* theRef);
std::uint32_t GetFormIDOrZero(RE::TESForm* theForm);
bool RemoveCantMoveClutterToCargoKeyword(RE::TESObjectREFR* theRef);
// An empty text sets the base object's full name.
bool SetReferenceDisplayName(RE::TESObjectREFR* theRef, std::string theName);
bool GetEyeTrackHandle(RE::Actor* theActor, std::uint32_t* theHandle);
bool GetHeadTrackTargetHandle(RE::Actor* theActor, std::uint32_t* theHandle);
RE::TESObjectREFR* GetHeadTrackTargetRef(RE::Actor* theActor);
std::uint32_t GetActorTargetHandle(RE::Actor* theActor);
