#pragma once

// Scripts of the world calling "ObjectReference"."GetScale" and "SetScale": the
// machine runs the native that the lea of its registration loads (the plugin
// may have redirected it).

#include "RE/TESObjectREFR.h"

#include <optional>

namespace game::scripts {

// A script asks the reference's scale; nullopt when no native is registered.
std::optional<float> ScriptGetScale(RE::TESObjectREFR* ref);
// A script sets the reference's scale through the native registered at
// 172037 + 0x477E; false when none is registered.
bool ScriptSetScale(RE::TESObjectREFR* ref, float scale);

} // namespace game::scripts
