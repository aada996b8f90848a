#pragma once

// The plugin loaded with a chosen settings file, then the game's data loaded,
// as the host does it.

#include "GameFixture.h"

#include "SFSE/SFSE.h"

#include <map>
#include <string>
#include <vector>

namespace ktest {

class Runtime : public GameFixture {
  protected:
    // Every key the post-data-load work and the frame driver read, off, so a
    // test names only the ones it turns on.
    static std::map<std::string, std::string> Baseline() {
        return {
            {"bFixSetScalePlayer", "0"},
            {"bFixDuplicateAllItems", "0"},
            {"bAddCommandSetTempRef", "0"},
            {"bAddCommandRemoveAllPersistentPromoters", "0"},
            {"bAddCommandRemoveAllBoundScriptObjects", "0"},
            {"bAddCommandResetAllBoundScriptObjects", "0"},
            {"bAddCommandReturnFromLatent", "0"},
            {"bAddCommandRemoveAllBoundAliasScriptObjects", "0"},
            {"bDisableWetness", "0"},
            {"bFixPhotoModeFacialExpression", "0"},
            {"bFixCompanionTeleportInPlayerView", "0"},
            {"bEngineLoadOptimizer", "0"},
            {"bDisableLODSwap", "0"},
            {"bFixFootIK", "0"},
            {"bModIndexFeedbackMainMenu", "0"},
            {"bModIndexFeedbackPauseMenu", "0"},
            {"bModIndexFeedbackOnGameDataLoad", "0"},
            {"bDumpPluginFormDataOnGameDataLoad", "0"},
            {"bDeepScanLoadOrderOnGameDataLoad", "0"},
            {"bEyeContactNPCHello", "0"},
            {"bUpdateTimeLogger", "0"},
            {"bDebugLogging", "0"},
        };
    }

    // Writes the settings (the baseline with the given keys changed) and loads the plugin.
    void Load(const std::map<std::string, std::string>& changed = {}) {
        auto keys = Baseline();
        for (const auto& [key, value] : changed) {
            keys[key] = value;
        }
        std::string text = "[Settings]\n";
        for (const auto& [key, value] : keys) {
            text += key + "=" + value + "\n";
        }
        WriteSettings("Korrelind.ini", text);
        ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded) << LogText();
    }

    static void DataLoaded() { host::SendMessage(SFSE::MessagingInterface::kPostDataLoad); }

    // The log's lines of one function, "[level] text" without the function.
    std::vector<std::string> LinesOf(const std::string& function) const { return LinesOf(LogMessages(), function); }
    static std::vector<std::string> LinesOf(const std::vector<std::string>& messages, const std::string& function) {
        std::vector<std::string> lines;
        const std::string marker = "] [" + function + "] ";
        for (const auto& m : messages) {
            const auto at = m.find(marker);
            if (at != std::string::npos) {
                lines.push_back(m.substr(0, at + 1) + " " + m.substr(at + marker.size()));
            }
        }
        return lines;
    }

    int CountOf(const std::string& message) const {
        int n = 0;
        for (const auto& m : LogMessages()) {
            n += m == message ? 1 : 0;
        }
        return n;
    }
};

} // namespace ktest
