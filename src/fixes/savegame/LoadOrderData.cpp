// The plugins the game loaded, ordered by mod index, and the small queries over them
// that the reports and the mod-index notices use.

#include "fixes/savegame/LoadOrderData.h"

#include "Helpers/Descriptions.h"
#include "Helpers/GameLock.h"
#include "Helpers/Logging.h"
#include "fixes/savegame/SaveGameLog.h"
#include "Helpers/PluginFiles.h"
#include "Main/Main.h"
#include "core/CodePatching.h"
#include "WinServices.h"

#include "Classes/GameContacts.h"
#include "RE/FormMap.h"
#include "RE/TESDataHandler.h"
#include "RE/TESFile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>

// Walks the game's form map under its lock and groups the forms by the plugin that last changed
// them, one PluginData per file name, then sorts the records by highest mod index. AddForm asks
// for two files per form, the source and the override: equal names mean the plugin defined the
// form, different names that it overwrote another plugin's form. The lock must live for the whole
// walk, since slots, forms and files are read through the game's own pointers. The remaining
// functions read game globals or file fields, or format values for the reports.
const std::vector<std::string> VanillaPlugins = {
    "Starfield.esm",     "ShatteredSpace.esm", "BlueprintShips-Starfield.esm",
    "Constellation.esm", "OldMars.esm",        "SFBGS003.esm",
    "SFBGS004.esm",      "SFBGS006.esm",       "SFBGS007.esm",
    "SFBGS008.esm",
};

namespace {

// These two values of compileIndex mark small and medium files. Any other value means a full file,
// and is then itself the first byte of the file's form IDs.
constexpr std::uint32_t kSmallCompileIndex = 0xFE;
constexpr std::uint32_t kMediumCompileIndex = 0xFD;

// One bit of a file's flags and the label the report prints for it.
struct FlagEntry {
    std::uint32_t bit;
    const char* name;
};

// In the order the report lists them.
constexpr FlagEntry kFlagEntries[] = {
    {0x1, "ESM"},        {0x2, "Unk2"},  {0x4, "Active"},  {0x8, "Unk4"},     {0x10, "Unk5"},   {0x40, "Unk6"},
    {0x80, "Localized"}, {0x20, "Unk8"}, {0x100, "Small"}, {0x400, "Medium"}, {0x800, "Unk11"},
};

// The length is capped by the size of the field, so a name without a terminating zero is not read
// past it.
std::string FileName(const RE::TESPackedFile* file) {
    return std::string(file->fileName, ::strnlen(file->fileName, sizeof(file->fileName)));
}

// The author text is read only where the game keeps its heap, below its module.
std::string FileAuthor(const RE::TESPackedFile* file) {
    // Both bounds are exclusive; an address outside them gives an empty author instead of a read
    // through it.
    const auto address = reinterpret_cast<std::uintptr_t>(file->author);
    if (address <= 10'000'000'000ULL || address >= GameModuleHandle) {
        return {};
    }
    return std::string(file->author, ::strnlen(file->author, sizeof(file->author)));
}

// Keeps the file's own order but drops null entries, empty names and repeats, so the result can be
// shorter than masterCount.
std::vector<std::string> FileMasters(const RE::TESPackedFile* file) {
    std::vector<std::string> masters;
    if (file->masters == nullptr) {
        return masters;
    }
    for (std::uint32_t i = 0; i < file->masterCount; ++i) {
        const RE::TESPackedFile* master = file->masters[i];
        if (master == nullptr) {
            continue;
        }
        std::string name = FileName(master);
        if (!name.empty() && std::find(masters.begin(), masters.end(), name) == masters.end()) {
            masters.push_back(std::move(name));
        }
    }
    return masters;
}

// Flags of 0x101 give "ESM (1)" and "Small (100)". Bits without an entry in the table add no name,
// but still show in the hex text kept in PluginData::Flags.
std::vector<std::string> FlagNames(std::uint32_t flags) {
    std::vector<std::string> names;
    for (const auto& entry : kFlagEntries) {
        if ((flags & entry.bit) != 0) {
            names.push_back(fmt::format("{} ({:x})", entry.name, entry.bit));
        }
    }
    return names;
}

// The numbers must agree with the cases of PluginTypeToString.
std::int32_t PluginType(const RE::TESPackedFile* file) {
    if (file->compileIndex == kSmallCompileIndex) {
        return 2;
    }
    return file->compileIndex == kMediumCompileIndex ? 3 : 1;
}

// Copies all it needs out of the game's file, so the record stays usable once the form map's lock
// is released. It starts with the mod index of the form that led to it; AddForm fills in the form
// lists.
PluginData NewRecord(RE::TESPackedFile* file, std::uint16_t modIndex) {
    PluginData data;
    data.Name = FileName(file);
    data.Author = FileAuthor(file);
    data.ModIndexes = {modIndex};
    data.FlagNames = FlagNames(file->flags);
    data.Flags = FormIDToHexString(file->flags);
    data.Type = PluginType(file);
    data.RecordCount = file->recordCount;
    data.Version = file->version;
    data.Prefix = GetModIndexPrefix(file);
    data.Masters = FileMasters(file);
    return data;
}

// The sort key of a record: indexes 3 and 12 give 12, and no index at all gives 0.
std::uint16_t HighestIndex(const PluginData& data) {
    return data.ModIndexes.empty() ? 0 : *std::max_element(data.ModIndexes.begin(), data.ModIndexes.end());
}

// Adds one walked form to the records of its plugins.
void AddForm(std::vector<PluginData>& plugins, RE::TESForm* form, const std::string& id) {
    const std::string description = GetFormDescription(form, true, true, true, true);
    // The second argument picks the file: false for the last one that changed the form, true for
    // the one it comes from. Both must exist and have a name before any record is touched, so a
    // skipped form leaves nothing half entered.
    RE::TESPackedFile* override = GetTESFileByModIndex(&form->modIndex, false);
    if (override == nullptr) {
        SAVEGAME_LOG_AS(::Log::Kind::Warn, "GetOrderedPluginData", "TESForm {} has no override TESFile, skipping",
                        description);
        return;
    }
    const std::string overrideName = FileName(override);
    if (overrideName.empty()) {
        SAVEGAME_LOG_AS(::Log::Kind::Error, "GetOrderedPluginData",
                        "TESForm {} has override TESFile [{}] but this TESFile has no PluginName, skipping",
                        description, GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(override)));
        return;
    }
    RE::TESPackedFile* source = GetTESFileByModIndex(&form->modIndex, true);
    if (source == nullptr) {
        SAVEGAME_LOG_AS(::Log::Kind::Warn, "GetOrderedPluginData", "TESForm {} has no source TESFile, skipping",
                        description);
        return;
    }
    const std::string sourceName = FileName(source);
    if (sourceName.empty()) {
        SAVEGAME_LOG_AS(::Log::Kind::Error, "GetOrderedPluginData",
                        "TESForm {} has source TESFile [{}] but this TESFile has no PluginName, skipping", description,
                        GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(source)));
        return;
    }
    const std::uint16_t modIndex = form->modIndex;
    // Records are told apart by exact file name, so one plugin met under several mod indexes still
    // has one record.
    const auto record =
        std::find_if(plugins.begin(), plugins.end(), [&](const PluginData& p) { return p.Name == overrideName; });
    // Looks through all records, not just this plugin's. An index found in any of them is not
    // added to an existing record below; a new record takes its form's index without this test.
    const bool indexKnown = std::any_of(plugins.begin(), plugins.end(), [&](const PluginData& p) {
        return std::find(p.ModIndexes.begin(), p.ModIndexes.end(), modIndex) != p.ModIndexes.end();
    });
    SAVEGAME_LOG_AS(::Log::Kind::Info, "GetOrderedPluginData",
                    "Crunching Plugin data by TESForm {} [Source: {}] [Override: {}] [PluginsSize: {}] [ModIndex: {}]",
                    description, sourceName, overrideName, plugins.size(), modIndex);
    if (record == plugins.end()) {
        PluginData data = NewRecord(override, modIndex);
        // A form from Starfield.esm that A.esm changed last goes into the record of A.esm, with
        // Starfield.esm as the overwritten plugin. The record of Starfield.esm gains nothing from
        // it.
        if (sourceName == overrideName) {
            data.DefinedForms = {id};
        } else {
            data.OverwrittenPlugins = {{sourceName, 1, {id}}};
        }
        plugins.push_back(std::move(data));
        return;
    }
    if (!indexKnown) {
        record->ModIndexes.push_back(modIndex);
    }
    if (sourceName == overrideName) {
        record->DefinedForms.push_back(id);
        return;
    }
    // The record iterator is still valid here, because only the branch for a new record adds to
    // plugins, and that branch returns.
    auto& overwritten = record->OverwrittenPlugins;
    const auto entry = std::find_if(overwritten.begin(), overwritten.end(),
                                    [&](const OverwrittenPlugin& o) { return o.Name == sourceName; });
    if (entry != overwritten.end()) {
        // The count and the list of IDs grow together, so OverwriteCount equals the size of
        // OverwrittenForms.
        ++entry->OverwriteCount;
        entry->OverwrittenForms.push_back(id);
    } else {
        overwritten.push_back({sourceName, 1, {id}});
    }
}

} // namespace

FormMapLock::FormMapLock() {
    lock_ = REL::Relocation<RE::BSSpinLock*>{GameAddress<RE::kFormMapLockId>()}.get();
    if (lock_ != nullptr) {
        TakeGameLock(lock_);
    }
    // The ID leads to the place where the game stores its map pointer, not to the map, hence the
    // extra dereference.
    map_ = *REL::Relocation<RE::FormMap**>{GameAddress<RE::kFormMapId>()}.get();
}

// Tests the same pointer as the constructor, so a lock is released exactly when it was taken.
FormMapLock::~FormMapLock() {
    if (lock_ != nullptr) {
        ReleaseGameLock(lock_);
    }
}

std::vector<PluginData> GetOrderedPluginData() {
    std::vector<PluginData> plugins;
    const FormMapLock lock;
    const RE::FormMap* map = lock.map();
    if (map == nullptr) {
        LOG_ERROR("FormMap is inaccessible");
        return plugins;
    }
    // With as many free slots as slots, none is in use and there is nothing to walk.
    if (map->slotCount == map->freeSlots) {
        LOG_ERROR("FormMap is empty");
        return plugins;
    }
    const auto start = WinServices::SteadyNow();
    for (std::uint32_t i = 0; i < map->slotCount; ++i) {
        const RE::FormMapSlot& slot = map->slots[i];
        if (static_cast<std::uint32_t>(slot.link) == RE::kFreeFormMapSlot) {
            continue;
        }
        // Forms made at run time belong to no plugin.
        if (slot.formID >= 0xFF000000u) {
            // The limit cuts off the whole FF prefix: 0xFEFFFFFF still counts, 0xFF000000 does
            // not.
            continue;
        }
        const std::string id = FormIDToHexString(slot.formID);
        if (slot.form == nullptr) {
            LOG_ERROR("TESForm (ID: {} is nullptr, skipping", id);
            continue;
        }
        AddForm(plugins, slot.form, id);
    }
    // Sorting waits for the end of the walk because a later form can still raise a record's
    // highest index. Records with equal keys may come out in any order.
    std::sort(plugins.begin(), plugins.end(),
              [](const PluginData& a, const PluginData& b) { return HighestIndex(a) < HighestIndex(b); });
    const auto elapsed = WinServices::SteadyNow() - start;
    LOG_INFO("completed in {} milliseconds",
             std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1'000'000);
    return plugins;
}

std::string GetPluginTypeName(RE::TESPackedFile* file) {
    if (file == nullptr) {
        return "!!!ERROR!!!";
    }
    if (file->compileIndex == kSmallCompileIndex) {
        return "Small";
    }
    return file->compileIndex == kMediumCompileIndex ? "Medium" : "Full";
}

std::string PluginTypeToString(std::int32_t type) {
    // The default also covers 0, the type of a PluginData that was never filled in.
    switch (type) {
    case 1:
        return "Full";
    case 2:
        return "Small";
    case 3:
        return "Medium";
    default:
        return "Unknown";
    }
}

// Builds the lowest form ID the file could own and cuts the leading digits that all its forms
// share.
std::string GetModIndexPrefix(RE::TESPackedFile* file) {
    if (file == nullptr || file->fileName[0] == '\0') {
        return "-01";
    }
    if (FileName(file) == "Starfield.esm") {
        return "00";
    }
    const std::uint32_t compile = file->compileIndex;
    std::uint32_t value = 0;
    std::size_t keep = 2;
    if (compile == kMediumCompileIndex) {
        // Medium files have two digits of their own after FD: index 3 gives 0xFD030000, of which
        // "FD03" is kept.
        value = (compile << 24) + (static_cast<std::uint32_t>(file->mediumFileIndex) << 16);
        keep = 4;
    } else {
        // Small files have three digits after FE: index 0x12 gives 0xFE012000 and so "FE012". Full
        // files take this branch too, but keep only the two digits of the compile index, such as
        // "2A".
        value = (compile << 24) + (static_cast<std::uint32_t>(file->smallFileIndex) << 12);
        keep = compile == kSmallCompileIndex ? 5 : 2;
    }
    const std::string text = FormIDToHexString(value);
    // The cut relies on all eight digits being there; in a shorter text the leading digits would
    // not be the prefix.
    if (text.size() < 8) {
        return "-01";
    }
    return text.substr(0, keep);
}

std::int32_t GetLoadedPluginCount() {
    const auto* handler = *REL::Relocation<RE::TESDataHandler**>{GameAddress<RE::kDataHandlerId>()}.get();
    if (handler == nullptr) {
        return -1;
    }
    return handler->fileCount1 + handler->fileCount2 + handler->fileCount3;
}

std::uint32_t GetHighestModIndex() {
    const auto* counter = REL::Relocation<std::uint32_t*>{GameAddress<RE::kModIndexCounterId>()}.get();
    if (counter == nullptr) {
        return 0xFFFFFFFF;
    }
    // The counter is one ahead of the last index, so 8 means 7. A counter of 0 wraps to
    // 0xFFFFFFFF, the same value as for no counter.
    return *counter - 1;
}

std::string JoinIndicesAsString(const std::vector<std::uint16_t>& indices) {
    std::string text;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(indices[i]);
    }
    return text;
}

// Fractions are dropped, not rounded, and minutes are not carried into hours: 125.9 seconds read
// "2 minutes 5 seconds", and an hour reads as 60 minutes.
std::string GetElapsedTimeText(std::chrono::nanoseconds elapsed) {
    const auto minutes = elapsed.count() / 60'000'000'000LL;
    const auto seconds = (elapsed.count() - minutes * 60'000'000'000LL) / 1'000'000'000LL;
    std::string text;
    if (minutes != 0) {
        text = std::to_string(minutes) + (minutes > 1 ? " minutes " : " minute ");
    }
    return text + std::to_string(seconds) + (seconds > 1 ? " seconds" : " second");
}

bool WriteAndCloseReport(std::ofstream& out, const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // Asked only after the close, since buffered text may not be written until then. The stream's
    // fail state persists, so a failure in an earlier partial write by the caller shows up here as
    // well.
    return !out.fail();
}
