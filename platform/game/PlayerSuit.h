#pragma once

// The game's spacesuit code. When the player's surroundings change between
// breathable and not, the suit code (151076) asks the game's decision through
// its call at +0x156 whether the player's suit is to be hidden; when it is,
// the suit is hidden through 153804, whose call at +0x83 does the hiding. A
// hidden suit takes its helmet off (the graph variable "bHelmetIsVisible"
// false); a shown one puts the helmet back on when the actor wears one.

#include "InstallSites.h"

#include "RE/Actor.h"

#include <cstdint>

namespace game::suit {

inline constexpr std::uint64_t kSuitCodeId = 151076;
inline constexpr std::uint32_t kDecisionCall = 0x156;
inline constexpr std::uint64_t kHideCodeId = 153804;
inline constexpr std::uint32_t kHideCall = 0x83;
// The game's own functions those calls reach (the install sites' targets).
inline constexpr std::uint64_t kDecisionId = sites::kShouldHidePlayerSpacesuit;
inline constexpr std::uint64_t kHideId = sites::kHideSpacesuit;

// The actor wears a helmet with the suit; shown now.
void WearSuit(RE::Actor* actor, bool withHelmet = true);
// The player moves where the air is breathable or not, and the game's suit
// code runs for the player; returns whether the suit ended hidden.
bool SetPlayerInBreathableArea(bool breathable);
// The game hides the actor's suit through 153804 (an NPC's, say).
void HideSuitOf(RE::Actor* actor);
bool SuitHidden(const RE::Actor* actor);

} // namespace game::suit
