// The game shows no load order with the plugins' types and mod indexes. The report
// lists every loaded plugin with them.

#include "fixes/savegame/DeepScan.h"

#include "Helpers/Commands.h"
#include "Helpers/Logging.h"
#include "Helpers/Text.h"
#include "WinServices.h"
#include "fixes/savegame/LoadOrderData.h"

#include <exception>
#include <fstream>

namespace DeepScan {

namespace {

// Gathers the plugin records from GetOrderedPluginData, renders each as a block of text and writes
// them all to a time-stamped file, with progress and errors going to the console and the log. The
// records come first and the file is opened after them, so an empty result leaves no file behind.
// The whole report is built in one string and reaches the disk only through WriteAndCloseReport,
// whose result decides whether success is announced.
const std::string kConsolePrefix = "Korrelind: Deep Scan Load Order --> ";

// Adds one block to the end of text, so a single string grows over all plugins; number counts from
// 1.
void AppendPlugin(std::string& text, const PluginData& plugin, std::size_t number) {
    text += "PLUGIN  " + std::to_string(number) + " ----->\n";
    text += "  Name: " + plugin.Name + "\n";
    text += "  Author: " + plugin.Author + "\n";
    text += "  Flags: { " + plugin.Flags + ": " + JoinStrings(plugin.FlagNames) + " }\n";
    text += "  Prefix: " + plugin.Prefix + "\n";
    text += "  ModIndexes: { " + JoinIndicesAsString(plugin.ModIndexes) + " }\n";
    text += "  Type: " + PluginTypeToString(plugin.Type) + "\n";
    // Six decimals are printed whatever the value: 0.96 becomes 0.960000.
    text += fmt::format("  Version: {:.6f}\n", plugin.Version);
    text += "  RecordCount: " + std::to_string(plugin.RecordCount) + "\n";
    if (plugin.DefinedForms.empty()) {
        text += "  DefinedForms: { none }\n";
    } else {
        text += "  DefinedForms: { " + JoinStrings(plugin.DefinedForms) + " }\n";
    }
    if (plugin.Masters.empty()) {
        // Any plugin but the game's main file is expected to have a master, so an empty list is
        // marked with "!!!" for the reader.
        text += plugin.Name == "Starfield.esm" ? "  Masters ---> (None)\n" : "  Masters ---> (None) !!!\n";
    } else {
        text += "  Masters --->\n";
        for (std::size_t i = 0; i < plugin.Masters.size(); ++i) {
            text += "    " + std::to_string(i + 1) + ") Name: " + plugin.Masters[i] + "\n";
        }
    }
    if (plugin.OverwrittenPlugins.empty()) {
        text += "  OverwrittenPlugins ---> (None)\n";
        // The overwrite list has to stay the last section: a section added below it would be
        // skipped for plugins that overwrite nothing.
        return;
    }
    text += "  OverwrittenPlugins --->\n";
    for (std::size_t i = 0; i < plugin.OverwrittenPlugins.size(); ++i) {
        const auto& entry = plugin.OverwrittenPlugins[i];
        // Keeps the labels under "Name:" once the number has two digits.
        const std::string pad = i + 1 >= 10 ? " " : "";
        text += "    " + std::to_string(i + 1) + ") Name: " + entry.Name + "\n";
        text += "       " + pad + "OverwriteCount : " + std::to_string(entry.OverwriteCount) + "\n";
        if (entry.OverwrittenForms.empty()) {
            text += "       " + pad + "OverwrittenForms: { none }\n";
        } else {
            text += "       " + pad + "OverwrittenForms: { " + JoinStrings(entry.OverwrittenForms) + " }\n";
        }
    }
}

} // namespace

void DeepScanLoadOrder() {
    LOG_INFO("called");
    const auto start = WinServices::SteadyNow();
    PrintToConsole(kConsolePrefix + "Scanning...");
    try {
        // The form map's lock is held only inside this call. The records are copies, so the
        // formatting and file work below run without blocking the game's forms.
        const auto plugins = GetOrderedPluginData();
        LOG_INFO("found [{}] plugins", plugins.size());
        if (plugins.empty()) {
            LOG_ERROR("plugins.size == 0, exiting");
            PrintToConsole(kConsolePrefix + "ERROR: plugins.size == 0");
            return;
        }
        const std::string path = ".\\Data\\SFSE\\DeepScanLoadOrder_" + GetTimeStampString() + ".txt";
        // Append mode keeps the content of a file that already has this name.
        std::ofstream out(WinServices::NativePath(path), std::ios::out | std::ios::app);
        if (!out.is_open()) {
            PrintToConsole(kConsolePrefix + "ERROR: std::ofstream error.");
            LOG_ERROR("std::ofstream error, exiting");
            return;
        }
        std::string text;
        for (std::size_t i = 0; i < plugins.size(); ++i) {
            AppendPlugin(text, plugins[i], i + 1);
        }
        // Taken before the file is written, because the time is itself part of the text; the disk
        // write is not included.
        const auto elapsed = WinServices::SteadyNow() - start;
        const std::string time = GetElapsedTimeText(elapsed);
        // The active count comes from the data handler and the processed count from the records,
        // so the two can differ: a plugin that is the last file of no form has no record.
        const std::string summary =
            "completed in " +
            std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1'000'000) +
            " milliseconds: " + time + "; found " + std::to_string(GetLoadedPluginCount()) +
            " active plugins; processed " + std::to_string(plugins.size()) + "; highest mod index is " +
            std::to_string(GetHighestModIndex()) + ".";
        text += "Process " + summary + "\n";
        if (!WriteAndCloseReport(out, text)) {
            PrintToConsole(kConsolePrefix + "ERROR: std::ofstream error.");
            LOG_ERROR("std::ofstream error, exiting");
            return;
        }
        PrintToConsole(kConsolePrefix + "Scan completed in " + time +
                       "; scan result has been exported to file: " + path);
        LOG_INFO("{}", summary);
    } catch (const std::exception& e) {
        // The stream is local to the try block, so it has already been closed by its destructor
        // when this runs.
        LOG_ERROR("exception while scanning the load order: {}", e.what());
        PrintToConsole(kConsolePrefix + "ERROR: " + e.what());
    }
}

} // namespace DeepScan
