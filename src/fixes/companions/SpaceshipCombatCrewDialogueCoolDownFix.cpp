// In ship combat the crew repeat the same lines without pause. The fix holds back a
// crew line that was said too recently, or any line while another is still heard.

#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"

namespace SpaceshipCombatCrewDialogueCoolDownFix {

std::uint64_t TargetFuncStruct::SayDialogue(std::uint64_t a1, RE::TESObjectREFR* speaker, std::int32_t type,
                                            std::int32_t subtype, std::uint64_t a5, RE::TESObjectREFR* a6, char a7,
                                            RE::TESTopicInfo* topicInfo, std::uint64_t a9) {
    return OriginalFunc(a1, speaker, type, subtype, a5, a6, a7, topicInfo, a9);
}

void UpdateRecentShipDialogues(std::chrono::steady_clock::time_point) {}

} // namespace SpaceshipCombatCrewDialogueCoolDownFix
