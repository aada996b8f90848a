/*
 * Clears a quest's aliases, stops a quest and reaches two script-machine entry points through the
 * game's own functions. Both quest calls also raise a shared game flag, the one MoveTo raises as
 * well.
 */
#include "Helpers/Quests.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"

#include "RE/TESQuest.h"
#include "Classes/GameContacts.h"

#include <cstdint>

namespace {
constexpr std::uint64_t kClearAllAliasesId = 112476;
constexpr std::uint64_t kStopQuestId = 112658;
constexpr std::uint64_t kBeforeLatentReturnId = 110456;

void SetGameFlag() {
    if (auto* flag = reinterpret_cast<std::int32_t*>(GameAddress<GameContacts::kGameFlagId>())) {
        *flag = 1;
    }
}
} // namespace

bool ClearAllAliases(RE::TESQuest* theQuest) {
    if (theQuest == nullptr) {
        return false;
    }
    // The flag goes up before the aliases are cleared, whereas StopQuest raises it after its call;
    // keep each order when editing.
    SetGameFlag();
    using Fn = std::uint64_t (*)(RE::TESQuest*);
    const std::uint64_t result = REL::Relocation<Fn>{GameAddress<kClearAllAliasesId>()}(theQuest);
    LOG_DEBUG("result --> {} | params: theQuest {}", result, GetFormDescription(theQuest));
    // True only says that the quest was not null and the call was made; the game's own result goes
    // to the log.
    return true;
}

bool StopQuest(RE::TESQuest* theQuest, bool bFlag) {
    (void)bFlag;
    if (theQuest == nullptr) {
        return false;
    }
    using Fn = std::uint64_t (*)(RE::TESQuest*, bool, bool);
    const std::uint64_t result = REL::Relocation<Fn>{GameAddress<kStopQuestId>()}(theQuest, false, true);
    LOG_DEBUG("result --> {} | params: theQuest {}", result, GetFormDescription(theQuest));
    SetGameFlag();
    return true;
}

void CallGameFunctionBeforeLatentReturn() {
    using Fn = void (*)();
    REL::Relocation<Fn>{GameAddress<kBeforeLatentReturnId>()}();
}

void* GetGameVM() {
    // The address is that of a slot holding the pointer, hence the dereference; whatever the slot
    // holds at that moment is returned, null included.
    return *REL::Relocation<void**>{GameAddress<GameContacts::kGameVMId>()};
}
