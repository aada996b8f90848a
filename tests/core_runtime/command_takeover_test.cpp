// The command entries the plugin takes over, seen through the game's console:
// which names the console finds, what their entries hold and what runs.

#include "RuntimeFixture.h"

#include "Console.h"
#include "World.h"

#include "fixes/console/DuplicateAllItemsFix.h"
#include "fixes/console/TestCommands.h"
#include "fixes/player/PlayerSetScaleFix.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using game::console::Table;
using ktest::Runtime;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

// What one command takeover should look like: the settings key that enables it, the game entry it
// searches for, the contents of that entry afterwards and the log text for either result.
struct Row {
    const char* gate;
    Table table;
    // The game's own name for the entry. The two Script rows keep it and swap the handler; the
    // Console rows give the entry a new name, so the old one is no longer found.
    const char* searched;
    const char* name;      // as the console finds it afterwards
    const char* shortName; // "" when the game's entry has none
    const char* help;
    std::uint8_t referenceFunction;
    const char* param;
    RE::ScriptExecuteFunction handler;
    // Logged on success; null for SetScale, which has no such line, so users of this field have to
    // test it first.
    const char* line;
    // Logged as an error when the searched entry isn't found, before the process ends.
    const char* missing;
};

// The order is part of the expectation: it is the order in which the entries are taken and logged,
// and other tests refer to rows by index (1, 2 and 6), so a row inserted before those shifts them.
// The log texts are written out because they don't always repeat the entry's name: the last row is
// named RemoveBoundAliasScriptObjects but logged as RemoveAllBoundAliasScriptObjects.
const Row kRows[] = {
    {"bFixSetScalePlayer", Table::Script, "SetScale", "SetScale", "", "Set the scale of the reference", 1, "afScale",
     &PlayerSetScaleFix::SetScaleCommand, nullptr,
     "SetScale command couldn't be patched and SetScalePlayer fix is active, shutting down"},
    {"bFixDuplicateAllItems", Table::Script, "DuplicateAllItems", "DuplicateAllItems", "",
     "Duplicate all items into another inventory", 1, "akTargetInventory", &DuplicateAllItemsFix::DuplicateItemsCommand,
     "patched Console DuplicateAllItems",
     "DuplicateAllItems command couldn't be patched and DuplicateAllItems fix is active, shutting down"},
    {"bAddCommandSetTempRef", Table::Console, "ToggleBoundVisGeom", "SetTemporaryReference", "SetTempRef",
     "Flags a reference as temporary [T]; implemented by Korrelind", 1, "abSet",
     &TestCommands::SetTemporaryReferenceCommand, "registered Console SetTemporaryReference",
     "SetTemporaryReference command couldn't be registered and RegisterSetTempRef feature is active, shutting down"},
    {"bAddCommandRemoveAllPersistentPromoters", Table::Console, "ToggleActorMover", "RemoveAllPersistentPromoters",
     "RemovePPs", "Removes all persistent promoter [PP] forms from the given ref; implemented by Korrelind", 1, "abSet",
     &TestCommands::RemoveAllPersistentPromotersCommand, "registered Console RemoveAllPersistentPromoters",
     "RemoveAllPersistentPromoters command couldn't be registered and RegisterRemoveAllPersistentPromoters feature is "
     "active, shutting down"},
    {"bAddCommandRemoveAllBoundScriptObjects", Table::Console, "CreateSaveData", "RemoveAllBoundScriptObjects",
     "RemoveBoundObjs", "Removes all bound Papyrus objects from the given forms; implemented by Korrelind", 0, "FormID",
     &TestCommands::RemoveAllBoundScriptObjectsCommand, "registered Console RemoveAllBoundScriptObjects",
     "RemoveAllBoundScriptObjects command couldn't be registered and RegisterRemoveAllBoundScriptObjects feature is "
     "active, shutting down"},
    {"bAddCommandResetAllBoundScriptObjects", Table::Console, "PlayVATSCameras", "ResetAllBoundScriptObjects",
     "ResetBoundObjs", "Resets all bound Papyrus objects on the given forms; implemented by Korrelind", 0,
     "akReference", &TestCommands::ResetAllBoundScriptObjectsCommand, "registered Console ResetAllBoundScriptObjects",
     "ResetAllBoundScriptObjects command couldn't be registered and RegisterResetAllBoundScriptObjects feature is "
     "active, shutting down"},
    {"bAddCommandReturnFromLatent", Table::Console, "DumpNiUpdates", "ReturnFromLatentPapyrusFunc", "ReturnFromLatent",
     "Returns from the running latent script function with the given StackID; implemented by Korrelind", 0, "auStackID",
     &TestCommands::ReturnFromLatentPapyrusFuncCommand, "registered Console ReturnFromLatentPapyrusFunc",
     "ReturnFromLatentPapyrusFunc command couldn't be registered and RegisterReturnFromLatentPapyrusFunc feature is "
     "active, shutting down"},
    {"bAddCommandRemoveAllBoundAliasScriptObjects", Table::Console, "ToggleHeapTracking",
     "RemoveBoundAliasScriptObjects", "RemoveAliasBoundObjs",
     "Removes all bound Papyrus objects from the specified Alias; implemented by Korrelind", 1, "akReference",
     &TestCommands::RemoveAllBoundAliasScriptObjectsCommand, "registered Console RemoveAllBoundAliasScriptObjects",
     "RemoveAllBoundAliasScriptObjects command couldn't be registered and RegisterRemoveAllBoundAliasScriptObjects "
     "feature is active, shutting down"},
};

// Built from kRows, so a new row is switched on here without further changes.
std::map<std::string, std::string> AllGatesOn() {
    std::map<std::string, std::string> on;
    for (const auto& row : kRows) {
        on[row.gate] = "1";
    }
    return on;
}

// Exact, case-sensitive search by full name over the table's whole count. It returns the live
// entry, so a write through the pointer changes the game's table; the tests use that to make an
// entry disappear. Callers dereference the result directly and must ask for a name that is
// present.
RE::Script::SCRIPT_FUNCTION* EntryNamed(Table table, const char* name) {
    auto* entries = game::console::Entries(table);
    for (std::size_t i = 0; i < game::console::Count(table); ++i) {
        // The null test comes first because strcmp must not be given a null pointer.
        if (entries[i].functionName != nullptr && std::strcmp(entries[i].functionName, name) == 0) {
            return &entries[i];
        }
    }
    return nullptr;
}

class Takeover : public Runtime {
  protected:
    // The takeover's own lines among the post-data-load work's.
    std::vector<std::string> TakeoverLines() const {
        std::vector<std::string> lines;
        for (const auto& line : LinesOf("HandleOnPostDataLoad")) {
            // LinesOf has already cut the function name out. The surrounding spaces match texts
            // such as "registered Console SetTemporaryReference".
            if (line.find(" Console ") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(Takeover, TheConsoleFindsThePluginsCommandsAndRunsItsHandlers) {
    Load(AllGatesOn());
    auto* reference = game::world::CreateReference(0x0001B000, nullptr);
    DataLoaded();

    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        // Script rows are left out because their searched name is also their final one and must
        // still be found.
        if (row.table == Table::Console) {
            EXPECT_EQ(game::console::Find(row.searched), nullptr);
            const auto gone = game::console::Type(row.searched);
            EXPECT_FALSE(gone.found);
            EXPECT_EQ(gone.printed,
                      (std::vector<std::string>{std::string("Script command \"") + row.searched + "\" not found."}));
        }
        auto* entry = game::console::Find(row.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->helpString, row.help);
        EXPECT_EQ(entry->referenceFunction, row.referenceFunction);

        // Prefers the short name where there is one, so that the lookup by alias is covered too.
        // Row 2 is typed as "SetTempRef 1", row 0 as "SetScale 1".
        const std::string typed = std::string(*row.shortName != '\0' ? row.shortName : row.name) + " 1";
        const auto run = game::console::Type(typed, reference);
        ASSERT_TRUE(run.found);
        EXPECT_EQ(run.table, row.table);
        EXPECT_EQ(run.functionName, row.name);
        EXPECT_EQ(run.shortName, row.shortName);
        EXPECT_EQ(run.executeFunction, reinterpret_cast<std::uintptr_t>(row.handler));
        // Fatal on a mismatch, since the checks below index params[0].
        ASSERT_EQ(run.params.size(), 1u);
        EXPECT_EQ(run.params[0].name, row.param);
        EXPECT_EQ(run.params[0].type, 0u);
        EXPECT_TRUE(run.params[0].optional);
    }
    // None of the game's own handlers ran for the taken entries.
    EXPECT_EQ(game::Calls(game::console::kGameCommandId), 0);

    std::vector<std::string> lines;
    for (const auto& row : kRows) {
        // Leaves SetScale out, which makes seven expected lines for eight rows.
        if (row.line != nullptr) {
            lines.push_back(std::string("[info] ") + row.line);
        }
    }
    EXPECT_EQ(TakeoverLines(), lines);
}

TEST_F(Takeover, WithEveryGateOffNeitherTableIsReadNorChanged) {
    // Debug logging is on so that a table lookup would show up in the log; without it the empty
    // results below would prove little.
    Load({{"bDebugLogging", "1"}});
    DataLoaded();
    EXPECT_TRUE(LinesOf("GetFirstConsoleCommand").empty());
    EXPECT_TRUE(LinesOf("GetFirstScriptCommand").empty());
    EXPECT_TRUE(TakeoverLines().empty());
    // This short name belongs to ToggleBoundVisGeom, the entry that SetTempRef would have taken
    // over.
    const auto run = game::console::Type("tbvg");
    EXPECT_EQ(run.functionName, "ToggleBoundVisGeom");
    EXPECT_EQ(run.executeFunction, game::Address(game::console::kGameCommandId));
    // Has to stand before the SetScale line, which runs the game's handler a second time.
    EXPECT_EQ(game::Calls(game::console::kGameCommandId), 1);
    EXPECT_EQ(game::console::Type("SetScale 2").executeFunction, game::Address(game::console::kGameCommandId));
}

TEST_F(Takeover, TheConsoleHandsTheCommandTheReferenceItsLineNamesOrTheSelectedOne) {
    Load({{"bAddCommandSetTempRef", "1"}});
    auto* named = game::world::CreateReference(0x0001B001, nullptr);
    auto* selected = game::world::CreateReference(0x0001B002, nullptr);
    DataLoaded();
    // One typed line with the selected reference, the reference the handler should receive and the
    // first byte of the compiled line.
    struct Case {
        const char* line;
        RE::TESObjectREFR* selected;
        RE::TESObjectREFR* reference;
        std::uint8_t marker;
    };
    // A reference named in the line wins over the selected one and sets the marker. Without a name
    // the selected one is passed and the byte stays 0; with neither, the handler still runs and
    // gets null. The mixed spellings show that the console ignores case.
    const Case cases[] = {
        {"1B001.SetTempRef 1", selected, named, game::console::kReferenceMarker},
        {"settempref 0", selected, selected, 0},
        {"SETTEMPREF", nullptr, nullptr, 0},
        {"player.SetTempRef 1", nullptr, reinterpret_cast<RE::TESObjectREFR*>(game::world::Player()),
         game::console::kReferenceMarker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto run = game::console::Type(c.line, c.selected);
        ASSERT_TRUE(run.found);
        EXPECT_EQ(run.executeFunction, reinterpret_cast<std::uintptr_t>(&TestCommands::SetTemporaryReferenceCommand));
        EXPECT_EQ(run.reference, c.reference);
        EXPECT_EQ(run.compiled.at(0), c.marker);
    }
    // No reference with this ID was created, so the console prints its own message.
    EXPECT_EQ(game::console::Type("1B00F.SetTempRef 1").printed,
              (std::vector<std::string>{"Reference \"1B00F\" not found."}));
}

// The parameter is an index into kRows: the row whose game entry is made to disappear.
class MissingEntry : public Runtime, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(MissingEntry, EndsTheGameWithoutABoxAfterTheEarlierRowsWereTaken) {
    const std::size_t missing = GetParam();
    const Row& gone = kRows[missing];
    Load(AllGatesOn());
    // Renamed after the plugin has loaded and before the data-loaded message, which is when the
    // takeover searches the tables.
    EntryNamed(gone.table, gone.searched)->functionName = "RemovedByThisRuntime";
    // DataLoaded runs in a child process that is expected to exit. With the echo on, a message box
    // would appear in its stderr, so the negated match shows that none was opened. The log is a
    // file and outlives the child, which lets the parent check its lines afterwards.
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            DataLoaded();
        },
        ExitedWithCode(0), Not(HasSubstr("[message box]")));
    EXPECT_TRUE(LogHas(std::string("[error] [HandleOnPostDataLoad] ") + gone.missing));
    // Rows are handled in order and the first missing one ends the process. With missing = 3, the
    // lines of rows 1 and 2 are there and those of rows 3 to 7 are not; row 0 has no line to look
    // for.
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].line != nullptr) {
            EXPECT_EQ(LogHas(std::string("[info] [HandleOnPostDataLoad] ") + kRows[i].line), i < missing)
                << kRows[i].name;
        }
    }
    EXPECT_FALSE(LogHas("[info] [HandleOnPostDataLoad] installation complete"));
}

// The range excludes its end, giving indices 0 to 7. The searched names serve as test names, so
// they must stay unique and free of characters GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(Rows, MissingEntry, ::testing::Range<std::size_t>(0, std::size(kRows)),
                         [](const auto& info) { return std::string(kRows[info.param].searched); });

TEST_F(Takeover, AnEntryBeyondTheTablesEndIsNeverTaken) {
    Load({{"bAddCommandSetTempRef", "1"}});
    // With the real entry renamed, the lookalike written past the table's end is the one place
    // where the searched name still stands.
    EntryNamed(Table::Console, "ToggleBoundVisGeom")->functionName = "RemovedByThisRuntime";
    // The game's data right after the table looks like an entry of it.
    auto* beyond = game::console::Entries(Table::Console) + game::console::Count(Table::Console);
    beyond->functionName = "ToggleBoundVisGeom";
    // Gives the lookalike an opcode from the console's own range, so it can't be passed over just
    // for its opcode.
    beyond->opcode = game::console::kConsoleOpcodeBase + 1;
    EXPECT_EXIT(DataLoaded(), ExitedWithCode(0), "");
    EXPECT_TRUE(LogHas(std::string("[error] [HandleOnPostDataLoad] ") + kRows[2].missing));
    EXPECT_EQ(beyond->shortName, nullptr);
}

// A table, the opcode limit for it, and a gate whose command lives in that table. The row index
// must belong to the same gate, as it selects the expected error text.
struct LimitCase {
    const char* name;
    Table table;
    const char* gate;
    std::uint32_t limit;
    std::size_t row;
};

// GoogleTest picks this up to print the parameter by name instead of dumping its bytes.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstEntryAtTheLimit : public Runtime, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(FirstEntryAtTheLimit, FindsNothingInThatTable) {
    const auto& c = GetParam();
    Load({{c.gate, "1"}});
    // The wanted entry is still in the table under its name. An opcode at the limit on the very
    // first entry is enough for the search to come up empty, so the missing-entry path runs.
    game::console::Entries(c.table)->opcode = c.limit;
    EXPECT_EXIT(DataLoaded(), ExitedWithCode(0), "");
    EXPECT_TRUE(LogHas(std::string("[error] [HandleOnPostDataLoad] ") + kRows[c.row].missing));
}

// One case for each table: DuplicateAllItems is row 1 of kRows, ReturnFromLatentPapyrusFunc row 6.
INSTANTIATE_TEST_SUITE_P(Tables, FirstEntryAtTheLimit,
                         ::testing::Values(LimitCase{"Script", Table::Script, "bFixDuplicateAllItems",
                                                     game::console::kScriptOpcodeLimit, 1},
                                           LimitCase{"Console", Table::Console, "bAddCommandReturnFromLatent",
                                                     game::console::kConsoleOpcodeLimit, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
