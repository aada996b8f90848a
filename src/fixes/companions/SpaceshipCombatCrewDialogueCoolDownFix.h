#pragma once

// In ship combat the crew repeat the same lines without pause. The fix holds back a
// crew line that was said too recently, or any line while another is still heard.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace RE {
struct Actor;
struct TESObjectREFR;
struct TESTopicInfo;
} // namespace RE

namespace SpaceshipCombatCrewDialogueCoolDownFix {

// One recently said line: the pair of dialogue type and subtype names it.
struct ShipDialogueRecord {
    std::uint32_t speakerFormID = 0;
    std::int32_t dialogueType = 0;
    std::int32_t dialogueSubtype = 0;
    std::int32_t elapsedTicks = 0; // frames aged since last said
    std::chrono::steady_clock::time_point timeSaid{};
};

// The fewest frames a line's record must have aged before the line is said again.
inline constexpr std::int32_t iMinRequiredTicksSinceSameDialogue = 20;

struct TargetFuncStruct {
    static std::uint64_t SayDialogue(std::uint64_t a1, RE::TESObjectREFR* speaker, std::int32_t type,
                                     std::int32_t subtype, std::uint64_t a5, RE::TESObjectREFR* a6, char a7,
                                     RE::TESTopicInfo* topicInfo, std::uint64_t a9);
    static inline decltype(&SayDialogue) OriginalFunc = nullptr;
};

// Whether a line of that type and subtype may be said now; under the lock.
bool CanSaySpaceshipDialogue(std::int32_t dialogueType, std::int32_t dialogueSubtype);
// Records a line that was let through; under the lock.
void SaveRecentShipDialogue(RE::Actor* speaker, std::int32_t dialogueType, std::int32_t dialogueSubtype,
                            std::chrono::steady_clock::time_point time);
// The per-frame step that ages and drops the recent ship dialogues.
void UpdateRecentShipDialogues(std::chrono::steady_clock::time_point now);

extern std::recursive_mutex RecentShipDialoguesLock;

} // namespace SpaceshipCombatCrewDialogueCoolDownFix

// Guarded by SpaceshipCombatCrewDialogueCoolDownFix::RecentShipDialoguesLock.
extern std::vector<SpaceshipCombatCrewDialogueCoolDownFix::ShipDialogueRecord> RecentShipDialogues;
