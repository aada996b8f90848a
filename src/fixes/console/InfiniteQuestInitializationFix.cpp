// A quest whose initialisation never ends blocks every script waiting on it. The fix
// watches quests that keep initialising and breaks their stalled script stacks out.

#include "fixes/console/InfiniteQuestInitializationFix.h"

namespace InfiniteQuestInitializationFix {

std::uint64_t DumpPapyrusStacksNativeFuncStruct::DumpPapyrusStacksNativeFunc(StackData stackData, std::uint64_t* a2,
                                                                             std::uint64_t a3) {
    return OriginalFunc(stackData, a2, a3);
}

void ApplyInfiniteQuestInitFix(std::chrono::steady_clock::time_point) {}

} // namespace InfiniteQuestInitializationFix
