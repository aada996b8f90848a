#pragma once

// The game no longer warns when a selected save relies on plugins that are missing or
// inactive. The fix reads the save's plugin list and restores the warning.

#include <cstdint>
#include <string>

namespace RE {
struct BGSSaveLoadFileEntry;
} // namespace RE

namespace RestoreModsUninstalledWarning {

// The last selected save has missing or inactive plugins.
extern bool bCreationsAreMissing;
// The confirmation box's body text for that save.
extern std::string QueuedMessageText;

struct SaveLoadEntry {
    RE::BGSSaveLoadFileEntry* saveEntry = nullptr; // the game's, not owned
};
extern SaveLoadEntry LastSelectedSaveLoadEntry;

// True when the save (its file name without ".sfs") has plugins that are
// missing or inactive; the box's text is then queued. Never throws.
bool HandleSaveGameSelected(const std::string& saveLoadEntryName);
// Loads the entry through the game, without the confirmation box.
std::uint64_t LoadSaveEntry(RE::BGSSaveLoadFileEntry* saveEntry);

struct TargetFuncStruct {
    static void* BGSSaveLoadManagerHandleSaveSelectedCheckSaveGame(std::uint64_t a1, const char* saveName,
                                                                   std::int32_t a3, std::int32_t a4, std::uint64_t a5);
    static bool BGSSaveLoadManagerPreCheckSaveSelected(RE::BGSSaveLoadFileEntry* entry, std::uint32_t* a2,
                                                       std::uint32_t a3);
    static void InitiateVanillaSaveLoadCallback();
    static void InitiateModSaveLoadCallback(std::int32_t* a1, char a2);
    static std::uint32_t* FillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText(std::uint32_t* text,
                                                                                   const char* body);
    static inline decltype(&BGSSaveLoadManagerHandleSaveSelectedCheckSaveGame)
        OriginalFuncBGSSaveLoadManagerHandleSaveSelectedCheckSaveGame = nullptr;
    static inline decltype(&BGSSaveLoadManagerPreCheckSaveSelected) OriginalFuncBGSSaveLoadManagerPreCheckSaveSelected =
        nullptr;
    static inline decltype(&InitiateVanillaSaveLoadCallback) OriginalFuncInitiateVanillaSaveLoadCallback = nullptr;
    static inline decltype(&InitiateModSaveLoadCallback) OriginalFuncInitiateModSaveLoadCallback = nullptr;
    static inline decltype(&FillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText)
        OriginalFuncFillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText = nullptr;
};
} // namespace RestoreModsUninstalledWarning
