#pragma once

// The game's animation update: each pass walks the actors that have update
// data and calls slot 210 of the actor table (identifier 422688) with it;
// the game's own slot asks the foot-IK function (151042), which writes its
// decision into the data's enable byte at 0x6D. Sit states are what the sit
// native (170452) answers per actor.

#include "RE/Actor.h"

#include <cstdint>
#include <vector>

namespace game::animation {

inline constexpr std::uint64_t kFootIKFunctionId = 151042;
inline constexpr std::uint64_t kSitStateNativeId = 170452;
inline constexpr std::size_t kModifyUpdateDataSlot = 210;
inline constexpr std::size_t kEnableOffset = 0x6D;
inline constexpr std::size_t kUpdateDataSize = 0x80;

// Gives the actor update data; without it the pass still calls the slot for
// the actor, with null data. Returns the data.
std::uint8_t* SetUpdateData(RE::Actor* actor, bool present = true);
std::uint8_t* UpdateData(const RE::Actor* actor);
// What the game's foot-IK function decides for the actor (0 unless set).
void SetGameFootIK(const RE::Actor* actor, std::uint8_t enable);
void SetSitState(const RE::Actor* actor, std::uint32_t state);

// One animation pass over the actors with update data, in the order given
// (all of them with update data when the list is empty). Returns how many
// slots ran.
int UpdateActors(const std::vector<RE::Actor*>& actors = {});

} // namespace game::animation
