#pragma once

// Making a placed reference persistent through the game's own script native,
// which refuses placed items unless five of its code bytes are taken out for
// the length of the call.

namespace RE {
struct TESObjectREFR;
}

// Every caller passes the same pair of flags; the behaviour is the same for
// any values.
bool ForcePersistent(RE::TESObjectREFR* theRef, bool bFlag01 = true, bool bFlag02 = true);
