#pragma once

// The plugins the game loaded, ordered by mod index, and the small queries over them
// that the reports and the mod-index notices use.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace RE {
struct BSSpinLock;
struct FormMap;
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

// Holds the game's lock of its form map for one scope, released on every way
// out of it; the map pointer is read while the lock is held (null: no map).
class FormMapLock {
  public:
    FormMapLock();
    ~FormMapLock();
    FormMapLock(const FormMapLock&) = delete;
    FormMapLock& operator=(const FormMapLock&) = delete;

    const RE::FormMap* map() const { return map_; }

  private:
    RE::BSSpinLock* lock_ = nullptr;
    const RE::FormMap* map_ = nullptr;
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

// The minutes and seconds of a report's run: "1 minute 1 second", "59 seconds".
std::string GetElapsedTimeText(std::chrono::nanoseconds elapsed);
// Writes a report's whole text in one write and closes its file; false when
// the text did not reach the file.
bool WriteAndCloseReport(std::ofstream& out, const std::string& text);
