#pragma once

// The game greets the player without looking at them: an actor's hello is said
// with no eye contact. The fix lets a hello through only when the player and the
// speaker face each other.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace RE {
struct BGSStoryTellerCustom;
struct TESObjectREFR;
} // namespace RE

namespace EyeContactNPCHello {

struct SayHelloFuncStruct {
    static std::uint64_t SayHelloFunc(RE::BGSStoryTellerCustom* storyTeller, std::int32_t index, std::int32_t subtype,
                                      RE::TESObjectREFR* subject, RE::TESObjectREFR* target, std::uint64_t a6,
                                      std::uint64_t a7, std::uint64_t a8, std::uint64_t a9);
    static inline decltype(&SayHelloFunc) OriginalFunc = nullptr;
};

// The actor the player last activated, and when; the frame driver empties it
// 251 ms later. Written on the main thread and read by the greeting hook on the
// story teller's thread, so both fields are atomic; the actor is only compared,
// never read through, so relaxed order is enough.
struct ActivatedActor {
    std::atomic<RE::TESObjectREFR*> actor{nullptr};
    std::atomic<std::chrono::steady_clock::time_point> time{};
};
inline ActivatedActor LastActivatedActor;

// True when the hello from subject to target is to be refused.
bool CannotSayHello(RE::TESObjectREFR* subject, RE::TESObjectREFR* target);
} // namespace EyeContactNPCHello
