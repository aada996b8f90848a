#pragma once

// The hand scanner plays a sound for every kind of object it focuses and for its
// zoom; the feature switches each of them off as its setting says, by changing the
// first letter of the sound's name in the game's memory so that no sound matches it.

#include <cstdint>
#include <string>
#include <vector>

namespace SelectiveHandscannerMenuSoundsFeature {

// Sets the first byte of one sound name: 0x45 silences it, 0x55 restores it.
void EnableDisableMonocleMenuSound(bool disable, std::vector<std::uint8_t> bytes, std::uintptr_t address,
                                   std::string soundName);

} // namespace SelectiveHandscannerMenuSoundsFeature

// Switches each hand-scanner menu sound as its setting says.
void ApplySelectiveHandscannerMenuSounds();
