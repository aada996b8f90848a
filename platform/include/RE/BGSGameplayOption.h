#pragma once

#include "RE/TESForm.h"

namespace RE {

// A gameplay option of the game's settings menu.
struct BGSGameplayOption : TESForm {};

} // namespace RE
