#pragma once

// The companions' weapons: each frame the game's companion code (identifier
// 152677) runs for every follower. It reads the game float at identifier
// 843384 and decodes the instruction at +0x1AD2: while that is the game's short
// jump (76 24, a jbe) and the float is not above 0, the jump is taken and the
// follower sheathes; otherwise (the float above 0, or the jump gone) the
// follower draws when the player has drawn or stands within the float's
// distance of the player, and sheathes else.

#include "RE/Actor.h"

#include <cstdint>
#include <vector>

namespace game::companions {

inline constexpr std::uint64_t kCompanionCodeId = 152677;
inline constexpr std::uint32_t kWeaponJumpOffset = 0x1AD2;
inline constexpr std::uint64_t kWeaponFloatId = 843384;
// The float's value in the game before anyone writes it.
inline constexpr float kGameWeaponFloat = 1.0F;

// The player's followers: loaded teammates, in the high-process list, in this
// order.
void SetFollowers(const std::vector<RE::Actor*>& followers);
std::vector<RE::Actor*> Followers();

// The float as the game keeps it.
float& WeaponFloat();

// Runs the companion code for every follower, as a frame does.
void RunCompanionCode();

} // namespace game::companions
