/*
 * Points existing entries of the game's script and console command tables at this plugin's own
 * handlers. Each row of kTakeovers names a setting, the entry to look for and what to write into
 * it; TakeOverCommandEntries goes through the rows, finds each enabled one's entry with FindEntry
 * and overwrites it in place. Script rows keep the command's name and replace its behaviour, while
 * console rows turn an entry into a new command with its own name and help. An enabled row whose
 * entry is not found ends the process.
 */
#include "Main/CommandTakeover.h"

#include "Classes/CommandTables.h"
#include "Helpers/Commands.h"
#include "Helpers/Logging.h"
#include "RE/Script.h"
#include "fixes/console/DuplicateAllItemsFix.h"
#include "fixes/console/TestCommands.h"
#include "fixes/player/PlayerSetScaleFix.h"
#include "settings/SettingsVariables.h"

#include <cstdlib>
#include <cstring>

// The takeover is a step of HandleOnPostDataLoad: its lines carry that name.
#undef KORRELIND_LOG_FUNCTION
#define KORRELIND_LOG_FUNCTION "HandleOnPostDataLoad"

namespace {

using ScriptFunction = RE::Script::SCRIPT_FUNCTION;

// Selects the first entry, the opcode limit and the entry count together in FindEntry; mixing them
// between tables would break the bounds of the walk.
enum class Table { Script, Console };

// One entry to take over. The pointers to names, help and parameter are stored in the game's table
// as they are, so they must refer to data that lives as long as the process.
struct Takeover {
    // A reference, so the setting is read when the takeover runs and not when the table of rows is
    // built.
    const Setting<bool>& gate;
    Table table;
    // The name the entry has before the takeover; the match is exact, including case.
    const char* searched;
    // Null for a script entry: its name, short name and help stay.
    const char* newName;
    // This and help are written only when newName is set, so a row gives all three or none.
    const char* newShortName;
    const char* help;
    std::uint8_t referenceFunction;
    const RE::SCRIPT_PARAMETER* param;
    RE::ScriptExecuteFunction handler;
    // Null writes no line on success, as in the SetScale row.
    const char* done;
    // Logged just before the process ends, when the entry is not found.
    const char* missing;
};

// The entries point at these records for as long as the game runs.
constinit const RE::SCRIPT_PARAMETER kScaleParam{"afScale", 0, true, {}};
// constinit makes the compiler reject a record that would need initialising at run time, so the
// pointers in kTakeovers refer to finished data from the start.
constinit const RE::SCRIPT_PARAMETER kTargetInventoryParam{"akTargetInventory", 0, true, {}};
constinit const RE::SCRIPT_PARAMETER kSetTempRefParam{"abSet", 0, true, {}};
constinit const RE::SCRIPT_PARAMETER kRemovePromotersParam{"abSet", 0, true, {}};
constinit const RE::SCRIPT_PARAMETER kFormIDParam{"FormID", 0, true, {}};
constinit const RE::SCRIPT_PARAMETER kResetReferenceParam{"akReference", 0, true, {}};
constinit const RE::SCRIPT_PARAMETER kStackIDParam{"auStackID", 0, true, {}};
constinit const RE::SCRIPT_PARAMETER kAliasReferenceParam{"akReference", 0, true, {}};

// No row searches for a name that another row writes, so the order of the rows does not matter;
// keep it so when adding one. The first console row, for example, finds ToggleBoundVisGeom and
// leaves SetTemporaryReference, with the short name SetTempRef, in its place.
const Takeover kTakeovers[] = {
    {bFixSetScalePlayer, Table::Script, "SetScale", nullptr, nullptr, nullptr, 1, &kScaleParam,
     &PlayerSetScaleFix::SetScaleCommand, nullptr,
     "SetScale command couldn't be patched and SetScalePlayer fix is active, shutting down"},
    {bFixDuplicateAllItems, Table::Script, "DuplicateAllItems", nullptr, nullptr, nullptr, 1, &kTargetInventoryParam,
     &DuplicateAllItemsFix::DuplicateItemsCommand, "patched Console DuplicateAllItems",
     "DuplicateAllItems command couldn't be patched and DuplicateAllItems fix is active, shutting down"},
    {bAddCommandSetTempRef, Table::Console, "ToggleBoundVisGeom", "SetTemporaryReference", "SetTempRef",
     "Flags a reference as temporary [T]; implemented by Korrelind", 1, &kSetTempRefParam,
     &TestCommands::SetTemporaryReferenceCommand, "registered Console SetTemporaryReference",
     "SetTemporaryReference command couldn't be registered and RegisterSetTempRef feature is active, shutting down"},
    {bAddCommandRemoveAllPersistentPromoters, Table::Console, "ToggleActorMover", "RemoveAllPersistentPromoters",
     "RemovePPs", "Removes all persistent promoter [PP] forms from the given ref; implemented by Korrelind", 1,
     &kRemovePromotersParam, &TestCommands::RemoveAllPersistentPromotersCommand,
     "registered Console RemoveAllPersistentPromoters",
     "RemoveAllPersistentPromoters command couldn't be registered and RegisterRemoveAllPersistentPromoters feature "
     "is active, shutting down"},
    {bAddCommandRemoveAllBoundScriptObjects, Table::Console, "CreateSaveData", "RemoveAllBoundScriptObjects",
     "RemoveBoundObjs", "Removes all bound Papyrus objects from the given forms; implemented by Korrelind", 0,
     &kFormIDParam, &TestCommands::RemoveAllBoundScriptObjectsCommand, "registered Console RemoveAllBoundScriptObjects",
     "RemoveAllBoundScriptObjects command couldn't be registered and RegisterRemoveAllBoundScriptObjects feature is "
     "active, shutting down"},
    {bAddCommandResetAllBoundScriptObjects, Table::Console, "PlayVATSCameras", "ResetAllBoundScriptObjects",
     "ResetBoundObjs", "Resets all bound Papyrus objects on the given forms; implemented by Korrelind", 0,
     &kResetReferenceParam, &TestCommands::ResetAllBoundScriptObjectsCommand,
     "registered Console ResetAllBoundScriptObjects",
     "ResetAllBoundScriptObjects command couldn't be registered and RegisterResetAllBoundScriptObjects feature is "
     "active, shutting down"},
    {bAddCommandReturnFromLatent, Table::Console, "DumpNiUpdates", "ReturnFromLatentPapyrusFunc", "ReturnFromLatent",
     "Returns from the running latent script function with the given StackID; implemented by Korrelind", 0,
     &kStackIDParam, &TestCommands::ReturnFromLatentPapyrusFuncCommand,
     "registered Console ReturnFromLatentPapyrusFunc",
     "ReturnFromLatentPapyrusFunc command couldn't be registered and RegisterReturnFromLatentPapyrusFunc feature is "
     "active, shutting down"},
    {bAddCommandRemoveAllBoundAliasScriptObjects, Table::Console, "ToggleHeapTracking", "RemoveBoundAliasScriptObjects",
     "RemoveAliasBoundObjs", "Removes all bound Papyrus objects from the specified Alias; implemented by Korrelind", 1,
     &kAliasReferenceParam, &TestCommands::RemoveAllBoundAliasScriptObjectsCommand,
     "registered Console RemoveAllBoundAliasScriptObjects",
     "RemoveAllBoundAliasScriptObjects command couldn't be registered and RegisterRemoveAllBoundAliasScriptObjects "
     "feature is active, shutting down"},
};

// The walk ends at the first opcode past the table, and also at the table's
// length, so that a table without the entry is never read beyond its end.
ScriptFunction* FindEntry(Table table, const char* name) {
    ScriptFunction* first = table == Table::Script ? GetFirstScriptCommand() : GetFirstConsoleCommand();
    // A table without a first entry is treated like a missing command, which ends the process if
    // the row is enabled.
    if (first == nullptr) {
        return nullptr;
    }
    const std::uint32_t limit =
        table == Table::Script ? CommandTables::kScriptOpcodeLimit : CommandTables::kConsoleOpcodeLimit;
    const std::size_t count =
        table == Table::Script ? CommandTables::kScriptCommandCount : CommandTables::kConsoleCommandCount;
    for (std::size_t i = 0; i < count; ++i) {
        ScriptFunction* entry = first + i;
        // Checked before the name, so that an entry past the table's last opcode is not compared.
        if (entry->opcode >= limit) {
            return nullptr;
        }
        // An entry may have no name, and strcmp must not be given null.
        if (entry->functionName != nullptr && std::strcmp(entry->functionName, name) == 0) {
            return entry;
        }
    }
    return nullptr;
}

} // namespace

// Meant to run once, after the settings are loaded and the game's tables exist. A console row
// replaces the very name it searches for, so a second run with such a row enabled would not find
// its entry and would end the process.
void TakeOverCommandEntries() {
    for (const auto& row : kTakeovers) {
        // A disabled row leaves its entry untouched, and it does not matter then whether the entry
        // exists.
        if (!row.gate) {
            continue;
        }
        ScriptFunction* entry = FindEntry(row.table, row.searched);
        if (entry == nullptr) {
            // Logged first, because exit does not return. Rows handled earlier have already been
            // written by then.
            LOG_ERROR("{}", row.missing);
            // The game cannot run without the command its setting promises.
            std::exit(0);
        }
        // Without a new name, the entry keeps its name, short name and help, so a script command
        // is still called as before.
        if (row.newName != nullptr) {
            entry->functionName = row.newName;
            entry->shortName = row.newShortName;
            entry->helpString = row.help;
        }
        entry->referenceFunction = row.referenceFunction;
        // Must agree with params, which points at a single record and not at an array; a command
        // with more parameters would need both changed together.
        entry->numParams = 1;
        entry->executeFunction = row.handler;
        entry->params = row.param;
        if (row.done != nullptr) {
            LOG_INFO("{}", row.done);
        }
    }
}
