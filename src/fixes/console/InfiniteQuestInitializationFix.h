#pragma once

// A quest whose initialisation never ends blocks every script waiting on it. The fix
// watches quests that keep initialising and breaks their stalled script stacks out.

#include <cstddef>
#include <chrono>
#include <cstdint>

namespace InfiniteQuestInitializationFix {

struct DumpPapyrusStacksNativeFuncStruct {
    // The script stack record the game passes by value: the register object at
    // 0x98 (its form ID at 0x40 of that object) and the stack's identifier at 0xB4.
    struct StackData {
        std::uint8_t pad00[0x98]; // 0x00
        void* registerObject;     // 0x98
        std::uint8_t padA0[0x14]; // 0xA0
        std::uint32_t stackID;    // 0xB4
    };
    static std::uint64_t DumpPapyrusStacksNativeFunc(StackData stackData, std::uint64_t* a2, std::uint64_t a3);
    static inline decltype(&DumpPapyrusStacksNativeFunc) OriginalFunc = nullptr;
};
static_assert(offsetof(DumpPapyrusStacksNativeFuncStruct::StackData, registerObject) == 0x98);
static_assert(offsetof(DumpPapyrusStacksNativeFuncStruct::StackData, stackID) == 0xB4);
static_assert(sizeof(DumpPapyrusStacksNativeFuncStruct::StackData) == 184);

// The per-frame watchdog over the quests that keep initialising.
void ApplyInfiniteQuestInitFix(std::chrono::steady_clock::time_point now);

} // namespace InfiniteQuestInitializationFix
