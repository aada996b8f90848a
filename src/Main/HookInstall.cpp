// The one installation pass at plugin load.

#include "Main/Main.h"

#include "Helpers/Logging.h"
#include "SFSE/SFSE.h"
#include "settings/Settings.h"

namespace {
// The call hooks' jumps: from the host's branch pool, else a block of the kit's own.
void SetUpTrampoline() {
    constexpr std::size_t kTrampolineSize = 1024;
    auto& trampoline = SFSE::GetTrampoline();
    if (const auto* offered = SFSE::GetTrampolineInterface()) {
        if (void* block = offered->AllocateFromBranchPool(kTrampolineSize)) {
            trampoline.set_trampoline(block, kTrampolineSize);
            return;
        }
    }
    trampoline.create(kTrampolineSize);
}
} // namespace

bool HandleOnPluginLoad() {
    // Before anything else, so every fix sees the configured values from its first use on.
    ReloadSettings();
    SetUpTrampoline();
    return true;
}
