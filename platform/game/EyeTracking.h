#pragma once

// The game's eye tracking: 800 slots of parallel arrays (the eye-track handle
// of the actor whose eyes use the slot, the 3D object those eyes track, a
// saccade record), the lock that guards them, the player camera and its
// states, the main singleton's sorted visible high actors, actors' eyes as
// counted 3D objects, and the game's eye-tracking calls and natives.

#include "RE/Actor.h"
#include "RE/EyeTracking.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace game::eyes {

inline constexpr std::uint64_t kHandlesId = 877989;
inline constexpr std::uint64_t kTargetsId = 858267;
inline constexpr std::uint64_t kSaccadesId = 858276;
inline constexpr std::uint64_t kLockId = 858265;
inline constexpr std::uint64_t kTryTakeLockId = 178545;
inline constexpr std::uint64_t kReleaseLockId = 178544;
inline constexpr std::uint64_t kEyes3DId = 152391;
inline constexpr std::uint64_t kSetEyeTrackFlagId = 152614;
inline constexpr std::uint64_t kSetEyeTrackTargetId = 152673;
inline constexpr std::uint64_t kCameraId = 878523;
inline constexpr std::uint64_t kCameraStateId = 166081;
inline constexpr std::uint64_t kMainSingletonId = 881027;
inline constexpr std::uint64_t kPhase1NativeId = 170503;
inline constexpr std::uint64_t kPhase2NativeId = 170416;
inline constexpr std::uint64_t kDetectionLOSNativeId = 170456;
// Stand-in: the release of a 3D object's count.
inline constexpr std::uint64_t kObjectReleaseId = 90003200;
inline constexpr std::size_t kSlots = 800;

// ---- the arrays ----
std::uint32_t* Handles();
RE::NiAVObject** Targets();
struct Saccade {
    float x, y, z;
};
Saccade* Saccades();
// Puts the actor's eye-track handle into the next free slot (the slot after
// it is marked as the end); returns the slot.
std::size_t AssignSlot(RE::Actor* actor);
// Empties every slot (the first one marks the end).
void ClearSlots();

// ---- the lock ----
// The game itself holds the lock (the plugin's tries then fail).
void SetLockHeldByGame(bool held);
// Takes by the plugin not yet given back.
int LockHeldByOthers();
// Releases of a lock that was not held.
int UnbalancedLockReleases();

// ---- eyes, tracking and the camera ----
// The actor's eyes (a 3D object the game creates once per actor), or none.
RE::NiAVObject* Eyes(RE::Actor* actor);
void SetHasEyes(RE::Actor* actor, bool hasEyes);
// Counts on eyes taken by the eyes query and not yet given back.
int OutstandingEyeCounts();
// The next eyes query throws (a fault inside the game's code).
void ThrowFromNextEyesQuery();
// What the actor's eyes were last told to track (nullopt: never told).
std::optional<RE::NiAVObject*> EyeTarget(const RE::Actor* actor);
// The eye-track flags set on the actor, in order.
std::vector<bool> EyeTrackFlags(const RE::Actor* actor);
// The camera states that hold (the state test answers true for these).
void SetCameraStates(std::vector<std::uint32_t> states);
void SetCameraPresent(bool present);
// The main singleton's status byte (0x448; non-zero: the world stands still).
void SetMainStatus(std::uint8_t status);
// The main singleton's sorted visible high actors.
void SetVisibleHighActors(const std::vector<std::uint32_t>& handles);
// The line of sight the detection native answers for a pair.
void SetDetectionLOS(const RE::Actor* looker, const RE::Actor* target, bool los);

} // namespace game::eyes
