#pragma once

// Measuring and moving references, and the lookups the same fixes need.

#include <cstdint>

namespace RE {
struct Actor;
struct BGSBaseAlias;
struct TESNPC;
struct TESObjectREFR;
struct TESQuest;
struct TESRace;
} // namespace RE

// The game's distance between two references; the address of the game's
// distance function may be passed in (0: resolved here).
float GetDistance(RE::TESObjectREFR* theRef01, RE::TESObjectREFR* theRef02, std::uint64_t getDistanceFuncAddress = 0);
// The rotation about the axis ('x', 'y' or 'z') in degrees.
float GetAngle(RE::TESObjectREFR* theRef, char chAxis);
float GetScale(RE::TESObjectREFR* theRef);
// Queues the game's move of movedRef to the target plus the offsets.
bool MoveTo(RE::TESObjectREFR* movedRef, RE::TESObjectREFR* moveToTargetRef, double x, double y, double z);
// Uniform in [min, max]; bounds given the wrong way round are swapped.
std::int32_t GetRandomInt(std::int32_t min, std::int32_t max);
float GetMovementState(RE::Actor* theActor);
RE::TESRace* GetRace(RE::TESNPC* theActorBase, std::uint64_t getRaceFuncAddress = 0);
RE::TESObjectREFR* GetAliasReference(RE::BGSBaseAlias* theAlias);
// The reference in the pilot-seat alias of the player's ship quest (null:
// looked up).
RE::TESObjectREFR* GetPlayerHomeshipPilotSeatRef(RE::TESQuest* theShipQuest);
