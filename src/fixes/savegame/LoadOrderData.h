#pragma once

// The plugins the game loaded, ordered by mod index, and the small queries over them
// that the reports and the mod-index notices use.

#include <cstdint>
#include <string>
#include <vector>

namespace RE {
struct TESPackedFile;
} // namespace RE

// The game's official master files, in the game's order.
extern const std::vector<std::string> VanillaPlugins;

struct OverwrittenPlugin {
    std::string Name;
    std::int32_t OverwriteCount = 0;
    std::vector<std::string> OverwrittenForms;
};

// One loaded plugin file that is the last file of at least one form.
struct PluginData {
    std::string Name;
    std::string Author;
    std::vector<std::string> Masters;
    std::vector<std::uint16_t> ModIndexes;
    std::vector<std::string> FlagNames;
    std::string Flags;
    std::string Prefix;
    std::vector<std::string> DefinedForms;
    std::uint32_t RecordCount = 0;
    float Version = 0.0f;
    std::int32_t Type = 0;
    std::vector<OverwrittenPlugin> OverwrittenPlugins;
};

// Every plugin that last changed a form of the game's form map, sorted by the
// highest mod index it was seen under; empty when the map cannot be read.
std::vector<PluginData> GetOrderedPluginData();
// "Small", "Medium" or "Full"; "!!!ERROR!!!" for no file.
std::string GetPluginTypeName(RE::TESPackedFile* file);
// 1 "Full", 2 "Small", 3 "Medium", else "Unknown".
std::string PluginTypeToString(std::int32_t type);
// The form-ID prefix of the plugin's forms ("00", "FE012", "FD03", "2A"); "-01"
// when it has none.
std::string GetModIndexPrefix(RE::TESPackedFile* file);
// The number of files the data handler loaded; -1 without a data handler.
std::int32_t GetLoadedPluginCount();
// The highest mod index the game has given out.
std::uint32_t GetHighestModIndex();
// "3, 7, 12".
std::string JoinIndicesAsString(const std::vector<std::uint16_t>& indices);
