#pragma once

// The hand scanner and the player's weapon. Opening the scanner forces the
// weapon sheathed (153811, its call at +0x32) and closing it gives the weapon
// its state back (+0x5F). While it is open the scanner checks the player's
// weapon (139661): the weapon state against a limit (the cmp at +0x83, whose
// fifth byte is the limit) and the game's weapon test when it opens (+0xC2),
// on each update (+0xF2) and when the player fires (+0x15E); firing asks one
// more test (139624 + 0x65), drawing one of its own (153785 + 0x53). The game
// takes only its cutter into the scanner.

#include <cstdint>

namespace game::monocle {

inline constexpr std::uint64_t kWeaponCheckId = 139661;
inline constexpr std::uint64_t kFireCheckId = 139624;
inline constexpr std::uint64_t kDrawCheckId = 153785;
inline constexpr std::uint64_t kWeaponStateCodeId = 153811;

// The player's weapon is the cutter (the one weapon the game takes) or not.
void SetPlayerHoldsCutter(bool cutter);

struct ScannerUse {
    bool opened = false;           // the scanner opened
    std::uint32_t stateOpen = 0;   // the weapon state once it was open
    bool drew = false;             // drawing the weapon while it was open worked
    bool fired = false;            // the weapon fired while it was open
    bool stayedOpen = false;       // the scanner was still open after its update
    std::uint32_t stateClosed = 0; // the weapon state after it closed
    bool operator==(const ScannerUse&) const = default;
};

// The player opens the hand scanner with his weapon as it is, draws it, fires
// it, the scanner updates, and he closes the scanner.
ScannerUse UseScanner();

} // namespace game::monocle
