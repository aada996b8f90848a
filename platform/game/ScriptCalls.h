#pragma once

// Scripts of the world calling the script function "ObjectReference"."GetScale":
// the machine runs the native that the lea at 172037 + 0x2451 registered (the
// plugin may have redirected it).

#include "RE/TESObjectREFR.h"

#include <optional>

namespace game::scripts {

// A script asks the reference's scale; nullopt when no native is registered.
std::optional<float> ScriptGetScale(RE::TESObjectREFR* ref);

} // namespace game::scripts
