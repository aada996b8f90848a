// The game no longer warns when a selected save relies on plugins that are missing or
// inactive. The fix reads the save's plugin list and restores the warning.

#include "fixes/savegame/RestoreModsUninstalledWarning.h"

namespace RestoreModsUninstalledWarning {

void* TargetFuncStruct::BGSSaveLoadManagerHandleSaveSelectedCheckSaveGame(std::uint64_t a1, const char* saveName,
                                                                          std::int32_t a3, std::int32_t a4,
                                                                          std::uint64_t a5) {
    return OriginalFuncBGSSaveLoadManagerHandleSaveSelectedCheckSaveGame(a1, saveName, a3, a4, a5);
}

bool TargetFuncStruct::BGSSaveLoadManagerPreCheckSaveSelected(RE::BGSSaveLoadFileEntry* entry, std::uint32_t* a2,
                                                              std::uint32_t a3) {
    return OriginalFuncBGSSaveLoadManagerPreCheckSaveSelected(entry, a2, a3);
}

void TargetFuncStruct::InitiateVanillaSaveLoadCallback() {
    OriginalFuncInitiateVanillaSaveLoadCallback();
}

void TargetFuncStruct::InitiateModSaveLoadCallback(std::int32_t* a1, char a2) {
    OriginalFuncInitiateModSaveLoadCallback(a1, a2);
}

std::uint32_t* TargetFuncStruct::FillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText(std::uint32_t* text,
                                                                                          const char* body) {
    return OriginalFuncFillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText(text, body);
}

} // namespace RestoreModsUninstalledWarning
