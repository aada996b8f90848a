#pragma once

// The game's own loops and queries around actors, the hand scanner and the
// world that the plugin's hooks sit in: the high-process passes (154167,
// 128489, 152566), the AI-update loop (151140) and its dead test, the crowd
// manager, the hand scanner's update (138064) with its highlight pass
// (138074) and highlight start (137854), its is-scannable query (138106),
// the planet key and the set-scanned native, the menu sound player (167343)
// with the sound names at their identifiers, the deposit code (156152),
// and locations with their two level calculations.

#include "RE/Actor.h"
#include "RE/BGSLocation.h"
#include "RE/TESFlora.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::ai {

inline constexpr std::uint64_t kNearPlayerPass1Id = 154167;
inline constexpr std::uint64_t kNearPlayerPass2Id = 128489;
inline constexpr std::uint64_t kHighProcessUpdateLoopId = 152566;
inline constexpr std::uint64_t kAIUpdateLoopId = 151140;

// The references the game's near-player work ran for, in order, per pass.
std::vector<RE::TESObjectREFR*> RunNearPlayerPass(int pass);
// One high-process update the game ran, with the two engine values it saw.
struct HighProcessUpdate {
    RE::Actor* actor;
    bool flag865892;
    float value865901;
};
std::vector<HighProcessUpdate> RunHighProcessUpdates();
// The actors whose AI the game updated (those its dead test let through): the
// high actors, then the actors of the lower process levels.
std::vector<RE::Actor*> RunAIUpdate();
// The actors of the lower process levels (not in the high-actor handles) that
// the AI update passes after the high ones.
void SetLowerProcessActors(const std::vector<RE::Actor*>& actors);
// The crowd manager's actors, by handle.
void SetCrowdActors(const std::vector<std::uint32_t>& handles);

} // namespace game::ai

namespace game::scanning {

inline constexpr std::uint64_t kScannerUpdateId = 138064;
inline constexpr std::uint64_t kHighlightPassId = 138074;
inline constexpr std::uint64_t kHighlightStartId = 137854;
inline constexpr std::uint64_t kIsScannableId = 138106;
inline constexpr std::uint64_t kSetScannedNativeId = 172577;
inline constexpr std::uint64_t kLinkedWorkshopId = 107578;

// The references the scanner's update may highlight when it highlights all.
void SetScannables(const std::vector<RE::TESObjectREFR*> refs);
// Runs one update of the open hand scanner; the references highlighted in it.
std::vector<RE::TESObjectREFR*> RunScannerUpdate();
// The object under the scanner's crosshair (null: none): each update
// highlights it through the highlight start.
void SetAimedAt(RE::TESObjectREFR* ref);
// Every highlight the game started, in order (reference, the scanned flag).
std::vector<std::pair<RE::TESObjectREFR*, int>> Highlights();
// Forgets the highlights started so far (a long run of updates).
void ClearHighlights();
// The scanner's is-scannable query, as its menu asks it.
bool AskIsScannable(RE::TESObjectREFR* ref);
// The game's own answer of the query (true unless set otherwise).
void SetGameScannable(const RE::TESObjectREFR* ref, bool scannable);
void SetPlanetKey(std::uint32_t key);

} // namespace game::scanning

namespace game::sounds {

inline constexpr std::uint64_t kPlayMenuSoundId = 167343;
// Plays the menu sound of that name when the game finds one; the names the
// game finds are the texts at their identifiers (and the close sound).
void PlayMenuSound(const std::string& name);
std::vector<std::string> Played();
void ClearPlayed();

} // namespace game::sounds

namespace game::deposits {

inline constexpr std::uint64_t kBreakUpDepositId = 156152;
// Whether the hit of the weapon breaks the deposit up.
bool Hit(RE::TESFlora* deposit, RE::TESObjectWEAP* weapon);
// The weapons the game itself breaks deposits with.
void SetCutter(const RE::TESObjectWEAP* weapon);

} // namespace game::deposits

namespace game::locations {

inline constexpr std::uint64_t kLocationLoadedCalcId = 84771;
inline constexpr std::uint64_t kLocationCalcId = 84808;
inline constexpr std::uint64_t kLevelChangedId = 86098;

RE::BGSLocation* CreateLocation(std::uint32_t formID, std::uint8_t minLevel, std::uint8_t maxLevel,
                                std::uint16_t level);
// The game loads the location: raises the location-loaded event, then
// calculates its level.
void Load(RE::BGSLocation* location);
// The game calculates the level again.
void Recalculate(RE::BGSLocation* location);

} // namespace game::locations
