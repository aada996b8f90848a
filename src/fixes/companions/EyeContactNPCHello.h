#pragma once

// The game greets the player without looking at them: an actor's hello is said
// with no eye contact. The fix turns the greeting actor's eyes to the player.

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
// 251 ms later.
struct ActivatedActor {
    RE::TESObjectREFR* actor = nullptr;
    std::chrono::steady_clock::time_point time{};
};
inline ActivatedActor LastActivatedActor;
} // namespace EyeContactNPCHello
