#pragma once

// The script function "Actor"."UnequipAll": the machine runs the native that
// the lea at 170311 + 0x2CEA registered (the plugin may have redirected it).
// The game's own native takes every worn item off the actor and answers how
// many it took off. The game's scripts run on the calling thread or on a
// script thread of the engine's own.

#include "InstallSites.h"

#include "RE/Actor.h"

#include <cstdint>
#include <thread>

namespace game::unequip {

inline constexpr std::uint64_t kRegistrationId = 170311;
inline constexpr std::uint32_t kRegistrationOffset = 0x2CEA;
inline constexpr std::uint64_t kNativeId = sites::kUnequipAllNative;
// Every run of the script function, with the object's handle and the stack.
inline constexpr std::uint64_t kMethodId = 90017101;

// A script calls UnequipAll on the actor (null: on none), on a stack of its
// own; the native's answer (0 when none is registered).
std::uint64_t RunScript(RE::Actor* actor);
// The engine's own script thread runs that script the given number of times.
std::thread RunScriptsOnThread(RE::Actor* actor, int times);
// Items of the actor that the game's native took off, over all its calls.
int ItemsTakenOff(const RE::Actor* actor);

} // namespace game::unequip
