#pragma once

// The game's reaction to its third-person camera touching actors: each
// collision pass runs the actor-collision code (166168), whose call at
// +0xBB2 reaches the game's own reaction (the camera pushed away), given a
// pointer to the actor's pointer. The size queries (172444 height, 172476
// width, 172449 length) and the process fades (152387 out, 152386 in) answer
// and change per actor.

#include "RE/Actor.h"

#include <cstdint>
#include <vector>

namespace game::camera {

inline constexpr std::uint64_t kActorCollisionCodeId = 166168;
inline constexpr std::uint32_t kActorCollisionCall = 0xBB2;
inline constexpr std::uint64_t kHeightId = 172444;
inline constexpr std::uint64_t kWidthId = 172476;
inline constexpr std::uint64_t kLengthId = 172449;
inline constexpr std::uint64_t kFadeInId = 152386;
inline constexpr std::uint64_t kFadeOutId = 152387;

void SetSize(const RE::TESObjectREFR* ref, float height, float width, float length);
// Where the camera root stands (the root the game's camera object holds).
void PlaceCamera(RE::NiPoint3 position);
// The actor-collision code for the actor; true when the game's own reaction ran.
bool Collide(RE::Actor* actor);
// One pass of the game's camera: every actor given that stands within reach
// (2.0 units of the camera) collides. Returns how many did.
int CollisionPass(const std::vector<RE::Actor*>& actors);
// How often the game's own reaction pushed the camera away from the actor.
int Reactions(const RE::Actor* actor);
// How many actors the game's process fade has faded out now.
int FadedActors();
// Whether the game's process fade has the actor faded out.
bool ProcessFaded(const RE::Actor* actor);

} // namespace game::camera
