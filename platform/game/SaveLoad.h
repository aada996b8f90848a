#pragma once

// The game's load menu: its save entries, the selection of one (167308, which
// runs the pre-check at +0xBF and the save check at +0xEB), the load start
// (1869664), which calls a callback for a save that failed a pre-load check
// (+0x154 for a save made with creations, +0x10B from the load menu and
// +0x12D from Continue for any other failed check), the confirmation box those
// callbacks open (its body text filled by 147924 through +0xA9), and the load
// itself, which raises the game-load event.

#include "RE/BGSSaveLoadFileEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::saveload {

inline constexpr std::uint64_t kSelectSaveId = 167308;
inline constexpr std::uint64_t kLoadStartId = 1869664;
inline constexpr std::uint64_t kConfirmBoxId = 147924;
inline constexpr std::uint64_t kLoadSaveEntryId = RE::kLoadSaveEntryId;
inline constexpr std::uint32_t kPreCheckSite = 0xBF;
inline constexpr std::uint32_t kCheckSaveSite = 0xEB;
inline constexpr std::uint32_t kVanillaCallbackSite = 0x10B;
inline constexpr std::uint32_t kContinueCallbackSite = 0x12D;
inline constexpr std::uint32_t kModCallbackSite = 0x154;
inline constexpr std::uint32_t kBodyTextSite = 0xA9;

// Pre-load checks the game's pre-check reports failed.
inline constexpr std::uint32_t kCheckCreations = 1; // the save was made with creations
inline constexpr std::uint32_t kCheckOther = 2;     // any other check (an older save, say)

// The box's own text, before anyone changes it.
inline constexpr const char* kGameBoxText = "This save failed the game's pre-load checks. Continue loading?";

struct EntryOptions {
    bool usesCreations = true;
    bool failsOtherCheck = false;
    // An entry whose name the game lost (a damaged list).
    bool nullName = false;
};

// A save entry of the load menu, for the file name without ".sfs".
RE::BGSSaveLoadFileEntry* AddEntry(const std::string& name, EntryOptions options = {});
// An entry for every .sfs file of the save folder that has none yet, as the
// menu lists them when it opens; all entries in the menu's order.
std::vector<RE::BGSSaveLoadFileEntry*> ListSaveFolder();
RE::BGSSaveLoadFileEntry* FindEntry(const std::string& name);

// The player selects the entry: the game's selection function runs. False when
// the game refused the selection (nothing is selected then).
bool Select(RE::BGSSaveLoadFileEntry* entry);
RE::BGSSaveLoadFileEntry* Selected();
// The player loads the selected save (or, with continueGame, the newest entry
// from the main menu's Continue, without a selection).
void StartLoad(bool continueGame = false);

struct Box {
    bool open = false;
    std::string text;
};
Box ConfirmBox();
// The player answers the box; yes loads the save the box was opened for.
void AnswerBox(bool yes);

// The saves the game loaded, by name, in order.
std::vector<std::string> LoadedSaves();

} // namespace game::saveload
