// The game no longer warns when a selected save relies on plugins that are missing or
// inactive. The fix reads the save's plugin list and restores the warning.

#include "fixes/savegame/RestoreModsUninstalledWarning.h"

#include "Helpers/Logging.h"
#include "fixes/savegame/SaveGameLog.h"
#include "Helpers/Text.h"
#include "fixes/savegame/LoadOrderData.h"
#include "fixes/savegame/SaveGameCode.h"

#include "Classes/GameContacts.h"
#include "RE/BGSSaveLoadFileEntry.h"

#include <algorithm>
#include <exception>

// Compares the plugins a selected save lists with the player's Plugins.txt and, when some are
// missing or inactive, has the game's confirmation box name them. The functions of
// TargetFuncStruct stand in front of the game's own and share three globals. The pre-check clears
// the flag and the text and remembers the entry, and the save check may then set flag and text.
// The two callbacks read them to choose between the game's box and a direct load, and the
// body-text function puts the queued text into the box. The pre-check has to come first, or the
// result of an earlier save would still stand.
#define LOG_INFO_FOR(function, ...) SAVEGAME_LOG_AS(::Log::Kind::Info, function, __VA_ARGS__)

namespace RestoreModsUninstalledWarning {

// Raised by HandleSaveGameSelected along with QueuedMessageText; the pre-check of the next
// selection clears both.
bool bCreationsAreMissing = false;
std::string QueuedMessageText;
// Points to an entry the game owns. Null means there is nothing to load directly, which leaves the
// callbacks to the game.
SaveLoadEntry LastSelectedSaveLoadEntry;

namespace {

// The formatter prints only void pointers as addresses, so the typed pointer is converted first.
const void* Address(const RE::BGSSaveLoadFileEntry* entry) {
    return entry;
}

// Names the calling function by hand, so the log lines carry HandleSaveGameSelected and not this
// helper.
void LogNames(const char* what, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        LOG_INFO_FOR("HandleSaveGameSelected", "{} ---> (size: {}) {}", what, name.size(),
                     SaveGameCode::LoggedName(name));
    }
}

// Compares exactly: both the list and the name must already be in lower case.
bool ContainsLowered(const std::vector<std::string>& lowered, const std::string& name) {
    return std::find(lowered.begin(), lowered.end(), name) != lowered.end();
}

} // namespace

// Runs inside the game's selection: nothing may unwind into the game's code.
bool HandleSaveGameSelected(const std::string& saveLoadEntryName) {
    try {
        LOG_INFO("called | saveLoadEntryName [{}]", saveLoadEntryName);
        if (GetFilesWithExtension(SaveGameCode::GetSaveGamePath(), ".sfs").empty()) {
            LOG_ERROR("allSaveFiles.size == 0");
            return false;
        }
        SaveGameCode::StarfieldSaveGame save;
        // The entry name comes without its extension: "Save1" is read from "Save1.sfs".
        if (!SaveGameCode::GetReadSaveGame(saveLoadEntryName + ".sfs", &save)) {
            LOG_ERROR("couldn't get SaveInfo for selected save: {}", saveLoadEntryName);
            return false;
        }
        for (const auto& name : save.PluginNames) {
            LOG_INFO("extracted plugin ---> (size: {}) {}", name.size(), SaveGameCode::LoggedName(name));
        }
        std::vector<std::string> savePlugins;
        for (const auto& name : save.PluginNames) {
            // The official files are left out here, so one that Plugins.txt does not list raises
            // no warning.
            if (std::find(VanillaPlugins.begin(), VanillaPlugins.end(), name) == VanillaPlugins.end()) {
                savePlugins.push_back(name);
            }
        }
        bool activeRead = true;
        bool inactiveRead = true;
        // The two calls differ only in which half of the list they ask for. Each has its own
        // success flag, because an empty result alone would not tell an empty list from a failed
        // read.
        const auto active = SaveGameCode::GetPluginsTxtPlugins(true, false, &activeRead);
        const auto inactive = SaveGameCode::GetPluginsTxtPlugins(false, true, &inactiveRead);
        if (!activeRead || !inactiveRead) {
            // Without the player's list every plugin would look missing. The
            // remembered entry goes too, so the game's own checks and box decide.
            LOG_ERROR("couldn't read Plugins.txt: the game checks the save [{}] itself", saveLoadEntryName);
            LastSelectedSaveLoadEntry.saveEntry = nullptr;
            return false;
        }
        // Lowered once before the loop, so that "MyMod.esm" in the save matches "mymod.esm" in the
        // player's list without lowering the list again for each plugin.
        std::vector<std::string> activeLowered;
        for (const auto& name : active) {
            activeLowered.push_back(ToLowerCopy(name));
        }
        std::vector<std::string> missing;
        std::vector<std::string> inactiveFound;
        for (const auto& name : savePlugins) {
            const std::string lowered = ToLowerCopy(name);
            // The active list is asked first, so a plugin that appears in both lists counts as
            // present.
            if (ContainsLowered(activeLowered, lowered)) {
                continue;
            }
            const auto listed = std::find_if(inactive.begin(), inactive.end(),
                                             [&](const std::string& entry) { return ToLowerCopy(entry) == lowered; });
            if (listed != inactive.end()) {
                // An inactive plugin is shown as Plugins.txt spells it, a missing one as the save
                // spells it.
                inactiveFound.push_back(*listed);
            } else {
                missing.push_back(name);
            }
        }
        if (missing.empty() && inactiveFound.empty()) {
            LOG_INFO("no Creation is missing, the save can be loaded without callback");
            // The flag stays clear and the entry stays remembered, which makes the callbacks load
            // the save directly without a box.
            return false;
        }
        LogNames("active plugin", active);
        LogNames("inactive plugin", inactive);
        LogNames("missing plugin", missing);
        LogNames("missing inactive plugin", inactiveFound);
        LogNames("vanilla plugin", VanillaPlugins);
        std::string text = "This save relies on content that is no longer present. Some objects may no longer be "
                           "available. Continue Loading?\n";
        for (const auto& name : missing) {
            text += SaveGameCode::LoggedName(name) + " (missing) \n";
        }
        for (const auto& name : inactiveFound) {
            text += SaveGameCode::LoggedName(name) + " (inactive) \n";
        }
        // The flag makes GameCallbackNeeded let the game's box run, and the text is what that box
        // then shows. Both are needed: with an empty text the box would keep the game's own words.
        bCreationsAreMissing = true;
        QueuedMessageText = text;
        LOG_INFO("Creation is missing | queued callback text: {}", text);
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR("exception while checking save [{}]: {}", saveLoadEntryName, e.what());
    } catch (...) {
        LOG_ERROR("unknown exception while checking save [{}]", saveLoadEntryName);
    }
    return false;
}

std::uint64_t LoadSaveEntry(RE::BGSSaveLoadFileEntry* saveEntry) {
    if (saveEntry == nullptr) {
        LOG_ERROR("saveEntry is nullptr");
        return 0;
    }
    using Fn = std::uint64_t (*)(RE::BGSSaveLoadFileEntry*);
    // Static, so the address is looked up on the first call only.
    static REL::Relocation<Fn> load{GameAddress<RE::kLoadSaveEntryId>()};
    return load(saveEntry);
}

void* TargetFuncStruct::BGSSaveLoadManagerHandleSaveSelectedCheckSaveGame(std::uint64_t a1, const char* saveName,
                                                                          std::int32_t a3, std::int32_t a4,
                                                                          std::uint64_t a5) {
    // A save without a name has no file to read; the game decides alone.
    if (saveName != nullptr) {
        // The result is only logged, and the game's own check runs either way. What steers the
        // later steps is the flag and the text this call leaves behind.
        const bool bResult = HandleSaveGameSelected(saveName);
        LOG_INFO("called | saveGameName [{}] | bResult [{}]", saveName, bResult);
    }
    return OriginalFuncBGSSaveLoadManagerHandleSaveSelectedCheckSaveGame(a1, saveName, a3, a4, a5);
}

bool TargetFuncStruct::BGSSaveLoadManagerPreCheckSaveSelected(RE::BGSSaveLoadFileEntry* entry, std::uint32_t* a2,
                                                              std::uint32_t a3) {
    LOG_INFO("called | saveEntry [{}]", Address(entry));
    // Cleared before the game's pre-check runs. If save A lacks a plugin and save B lacks none,
    // selecting B after A would otherwise still show the warning for A.
    bCreationsAreMissing = false;
    QueuedMessageText.clear();
    LastSelectedSaveLoadEntry.saveEntry = entry;
    return OriginalFuncBGSSaveLoadManagerPreCheckSaveSelected(entry, a2, a3);
}

namespace {

// True when the game's own callback (its confirmation box) must run.
bool GameCallbackNeeded(const char* caller) {
    auto* entry = LastSelectedSaveLoadEntry.saveEntry;
    // The flag is tested first, so missing content brings up the box whether or not an entry is
    // remembered. With the flag clear, the entry alone decides: null leaves it to the game,
    // anything else is loaded directly.
    if (bCreationsAreMissing) {
        if (entry == nullptr) {
            LOG_INFO_FOR(caller, "bCreationsAreMissing is true but LastSelectedSaveLoadEntry.saveEntry is nullptr | "
                                 "initiating callback");
        } else {
            LOG_INFO_FOR(caller, "called | Creations are missing, initiating callback");
        }
        return true;
    }
    // Without a remembered save there is nothing to load in the game's place.
    if (entry == nullptr) {
        LOG_INFO_FOR(caller, "bCreationsAreMissing is false and LastSelectedSaveLoadEntry.saveEntry is nullptr | "
                             "initiating callback");
        return true;
    }
    LOG_INFO_FOR(caller, "called | loading selected save game [{}]", Address(entry));
    return false;
}

// The entry is the game's and serves the one load it was selected for: once
// loaded it is forgotten, so a later load that no selection started (Continue)
// is left to the game instead of loading it again, perhaps from a rebuilt list.
void LoadRememberedEntry() {
    // The pointer is copied and the global cleared before the load starts, so a callback that
    // arrives during the load no longer finds the entry.
    auto* entry = LastSelectedSaveLoadEntry.saveEntry;
    LastSelectedSaveLoadEntry.saveEntry = nullptr;
    LoadSaveEntry(entry);
}

} // namespace

void TargetFuncStruct::InitiateVanillaSaveLoadCallback() {
    if (GameCallbackNeeded("InitiateVanillaSaveLoadCallback")) {
        OriginalFuncInitiateVanillaSaveLoadCallback();
        return;
    }
    LoadRememberedEntry();
}

// Decides just as InitiateVanillaSaveLoadCallback does. The arguments matter only to the game's
// function; a direct load needs nothing but the remembered entry.
void TargetFuncStruct::InitiateModSaveLoadCallback(std::int32_t* a1, char a2) {
    if (GameCallbackNeeded("InitiateModSaveLoadCallback")) {
        OriginalFuncInitiateModSaveLoadCallback(a1, a2);
        return;
    }
    LoadRememberedEntry();
}

std::uint32_t* TargetFuncStruct::FillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText(std::uint32_t* text,
                                                                                          const char* body) {
    if (body == nullptr) {
        LOG_ERROR("text is nullptr");
        // A null body goes on to the game unchanged, even when a warning is queued.
        return OriginalFuncFillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText(text, body);
    }
    // The game's own text stays for a box the fix did not ask for.
    if (!bCreationsAreMissing || QueuedMessageText.empty()) {
        return OriginalFuncFillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText(text, body);
    }
    LOG_INFO("called | original text [{}] | new text [{}]", body, QueuedMessageText);
    // The pointer refers to the global string and not to a local copy, so it outlives this call
    // and holds until QueuedMessageText is next changed or cleared.
    return OriginalFuncFillConfirmFailedPreLoadChecksCallBackMessageBoxBodyText(text, QueuedMessageText.c_str());
}

} // namespace RestoreModsUninstalledWarning
