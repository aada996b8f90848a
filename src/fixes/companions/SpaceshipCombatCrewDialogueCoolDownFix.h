#pragma once

// In ship combat the crew repeat the same lines without pause. The fix holds back a
// crew line that was said too recently, or any line while another is still heard.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace RE {
struct TESObjectREFR;
struct TESTopicInfo;
} // namespace RE

namespace SpaceshipCombatCrewDialogueCoolDownFix {

// One recently said crew line.
struct ShipDialogueRecord {
    std::uint32_t speakerFormID = 0;
    std::int32_t type = 0;
    std::int32_t subtype = 0;
    std::int32_t elapsedTicks = 0;
    std::chrono::steady_clock::time_point timeSaid{};
};

inline std::recursive_mutex RecentShipDialoguesLock;
} // namespace SpaceshipCombatCrewDialogueCoolDownFix

inline std::vector<SpaceshipCombatCrewDialogueCoolDownFix::ShipDialogueRecord> RecentShipDialogues;

namespace SpaceshipCombatCrewDialogueCoolDownFix {

struct TargetFuncStruct {
    static std::uint64_t SayDialogue(std::uint64_t a1, RE::TESObjectREFR* speaker, std::int32_t type,
                                     std::int32_t subtype, std::uint64_t a5, RE::TESObjectREFR* a6, char a7,
                                     RE::TESTopicInfo* topicInfo, std::uint64_t a9);
    static inline decltype(&SayDialogue) OriginalFunc = nullptr;
};

// The per-frame step that ages and drops the recent ship dialogues.
void UpdateRecentShipDialogues(std::chrono::steady_clock::time_point now);

} // namespace SpaceshipCombatCrewDialogueCoolDownFix
