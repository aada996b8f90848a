// Script calls the world's scripts make through natives the engine registered.

#include "ScriptCalls.h"

#include "Game.h"
#include "World.h"

namespace game::scripts {

// Calls the scale natives the way a script would, through the targets registered for them; a
// target of 0 means none is registered, and the caller gets an empty result instead of a call.
std::optional<float> ScriptGetScale(RE::TESObjectREFR* ref) {
    const auto native = NativeTarget(172037, 0x2451);
    if (native == 0) {
        return std::nullopt;
    }
    using Fn = float (*)(void*, std::uint64_t, RE::TESObjectREFR*);
    return reinterpret_cast<Fn>(native)(world::GameVM(), 0, ref);
}

bool ScriptSetScale(RE::TESObjectREFR* ref, float scale) {
    const auto native = NativeTarget(172037, 0x477E);
    if (native == 0) {
        return false;
    }
    using Fn = std::uint64_t (*)(void*, std::uint64_t, RE::TESObjectREFR*, float);
    // The native's own answer is dropped, so true says only that it was called.
    reinterpret_cast<Fn>(native)(world::GameVM(), 0, ref, scale);
    return true;
}

} // namespace game::scripts
