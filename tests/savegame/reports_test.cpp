// The load-order and form-data reports as a player gets them: the files in
// Data\SFSE and the console lines, timed on the game's clock.

#include "AllocationSeam.h"
#include "Console.h"
#include "LoadOrderWorld.h"
#include "SaveFixture.h"
#include "SaveFiles.h"
#include "SaveLoad.h"
#include "../core_runtime/RuntimeFixture.h"

#include "Helpers/Descriptions.h"
#include "fixes/savegame/DeepScan.h"
#include "fixes/savegame/DumpPluginFormData.h"
#include "fixes/savegame/LoadOrderData.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

using ktest::MakeFile;
using ktest::MakeForm;
using Texts = std::vector<std::string>;

// Builds a small world of plugin files and forms, runs the deep scan and the form-data dump over
// the game's form map, and compares the report file, the console, the log and the lock calls. Both
// reports go the same way: a first console line, a walk over the forms, a file in Data\SFSE, and a
// last console line with the file's path or an error. Most tests call the two functions directly;
// the last one reaches them through the game's own data load and save load. These two strings
// begin every console line of their report.
const std::string kScan = "Korrelind: Deep Scan Load Order --> ";
const std::string kDump = "Korrelind: Dump Plugin Form Data --> ";

class Reports : public ktest::SaveFixture {
  protected:
    void SetUp() override {
        SaveFixture::SetUp();
        game::console::ClearLines();
        // The scan's closing line gives the highest mod index as one less than this counter, hence
        // the "2" the tests expect.
        game::formmap::SetModIndexCounter(3);
    }

    // The text of the only report file with that prefix, and its Windows-form path.
    std::pair<std::string, std::string> Report(const std::string& prefix) const {
        // Finds the file by prefix because the rest of its name is not known to the test. More
        // than one match fails, so a test that runs a report several times cannot use this helper.
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(gameDir_ / "Data" / "SFSE")) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) {
                found.push_back(entry.path());
            }
        }
        // EXPECT and not ASSERT, as a fatal assertion returns without a value and cannot stand in
        // a function that has a result. The empty pair below keeps found[0] from being read when
        // nothing was found.
        EXPECT_EQ(found.size(), 1u);
        if (found.empty()) {
            return {};
        }
        std::ifstream in(found[0], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        // Text-mode files end lines in "\r\n" on Windows.
        body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
        // Spelled with backslashes from the game folder, as the console line spells it, although
        // the file was opened through the test's own path.
        return {body, ".\\Data\\SFSE\\" + found[0].filename().string()};
    }

    bool NoReport() const {
        // With the error code a missing folder gives an empty walk instead of an exception, and so
        // counts as no report.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(gameDir_ / "Data" / "SFSE", ec)) {
            if (entry.path().extension() == ".txt") {
                return false;
            }
        }
        return true;
    }

    static Texts Console() { return game::console::Lines(); }
};

// A form whose editor-ID query takes the game the given time (a slow lookup).
RE::TESForm* SlowForm(std::uint32_t formID, RE::TESPackedFile* file, std::uint64_t milliseconds) {
    // The replacement function must be a plain function pointer, so its lambda cannot capture and
    // the cost has to be static. All slow forms therefore share the cost given last.
    static std::uint64_t cost = 0;
    cost = milliseconds;
    auto* form = MakeForm(formID, RE::kKYWD, 0, file, file);
    // The form gets a copy of its function table so that changing one slot leaves other forms
    // alone. The original table must have at least this many entries, and the editor-ID slot must
    // lie below the count.
    constexpr std::size_t kSlots = 80;
    auto** table = static_cast<void**>(game::ArenaAllocate(kSlots * sizeof(void*)));
    std::memcpy(table, form->vtable, kSlots * sizeof(void*));
    using EditorId = const char* (*)(const RE::TESForm*);
    table[RE::TESForm::kGetEditorIDSlot] = reinterpret_cast<void*>(static_cast<EditorId>([](const RE::TESForm*) {
        // The clock moves at each query, so the exact times expected later hold only if a scan
        // asks for this form's editor ID once.
        game::AdvanceMs(cost);
        return "SlowForm";
    }));
    form->vtable = table;
    return form;
}

TEST_F(Reports, TheLoadOrderReportOfASmallLoadOrder) {
    auto* starfield = MakeFile("Starfield.esm", 0, 0, 0, 0x81, "Bethesda", {}, 0.96f, 900);
    // 0x481 is 0x400 + 0x80 + 0x01, printed as Medium, Localized and ESM. The type line still says
    // Full, so it does not come from these flags.
    auto* mod = MakeFile("MyMod.esm", 0x01, 0, 0, 0x481, "", {starfield}, 1.5f, 2);
    // The last two arguments are the file that defines a form and the last one that changes it.
    // Form 0x10 has the same file twice and is listed as defined, while 0x11 differs and appears
    // under MyMod.esm as overwriting Starfield.esm, in neither list of defined forms.
    game::formmap::SetForms({MakeForm(0x10, RE::kARMO, 0, starfield, starfield),
                             MakeForm(0x11, RE::kARMO, 1, starfield, mod),
                             MakeForm(0x01000800, RE::kKYWD, 1, mod, mod)});
    auto* handler = game::world::DataHandler();
    // The three counts add up to 2, which is the number the closing line gives both as found and
    // as processed.
    handler->fileCount1 = 2;
    handler->fileCount2 = 0;
    handler->fileCount3 = 0;

    DeepScan::DeepScanLoadOrder();
    const auto [text, path] = Report("DeepScanLoadOrder_");
    EXPECT_EQ(text, "PLUGIN  1 ----->\n"
                    "  Name: Starfield.esm\n"
                    "  Author: Bethesda\n"
                    "  Flags: { 00000081: ESM (1), Localized (80) }\n"
                    "  Prefix: 00\n"
                    "  ModIndexes: { 0 }\n"
                    "  Type: Full\n"
                    "  Version: 0.960000\n"
                    "  RecordCount: 900\n"
                    "  DefinedForms: { 00000010 }\n"
                    "  Masters ---> (None)\n"
                    "  OverwrittenPlugins ---> (None)\n"
                    "PLUGIN  2 ----->\n"
                    "  Name: MyMod.esm\n"
                    "  Author: \n"
                    "  Flags: { 00000481: ESM (1), Localized (80), Medium (400) }\n"
                    "  Prefix: 01\n"
                    "  ModIndexes: { 1 }\n"
                    "  Type: Full\n"
                    "  Version: 1.500000\n"
                    "  RecordCount: 2\n"
                    "  DefinedForms: { 01000800 }\n"
                    "  Masters --->\n"
                    "    1) Name: Starfield.esm\n"
                    "  OverwrittenPlugins --->\n"
                    "    1) Name: Starfield.esm\n"
                    "       OverwriteCount : 1\n"
                    "       OverwrittenForms: { 00000011 }\n"
                    "Process completed in 0 milliseconds: 0 second; found 2 active plugins; processed 2; highest mod "
                    "index is 2.\n");
    EXPECT_EQ(Console(), (Texts{kScan + "Scanning...",
                                kScan + "Scan completed in 0 second; scan result has been exported to file: " + path}));
    EXPECT_TRUE(LogHas("[info] [DeepScanLoadOrder] completed in 0 milliseconds: 0 second; found 2 active plugins; "
                       "processed 2; highest mod index is 2."));
}

TEST_F(Reports, ManyOverriddenPluginsAndAMasterlessPlugin) {
    std::vector<RE::TESPackedFile*> sources;
    std::vector<RE::TESForm*> forms;
    auto* patch = MakeFile("Patch.esm", 0x0B);
    // Each source file has the prefix i + 1 and one form in that range, so i = 9 gives 0x0A000800.
    // The patch changes all ten and defines none.
    for (std::uint32_t i = 0; i < 10; ++i) {
        sources.push_back(MakeFile("Source" + std::to_string(i) + ".esm", static_cast<std::uint8_t>(i + 1)));
        forms.push_back(MakeForm((i + 1) << 24 | 0x800, RE::kKYWD, 11, sources.back(), patch));
    }
    game::formmap::SetForms(forms);
    DeepScan::DeepScanLoadOrder();
    const std::string text = Report("DeepScanLoadOrder_").first;
    // A plugin without masters is marked with "!!!", unlike Starfield.esm in the test above, which
    // has none either and gets a plain "(None)".
    EXPECT_NE(text.find("  Masters ---> (None) !!!\n"), std::string::npos);
    EXPECT_NE(text.find("    9) Name: Source8.esm\n       OverwriteCount : 1\n       OverwrittenForms: { 09000800 }\n"),
              std::string::npos);
    // From the tenth entry on, the number is a digit longer, so the lines below it move one blank
    // to the right to stay under the name.
    EXPECT_NE(
        text.find("    10) Name: Source9.esm\n        OverwriteCount : 1\n        OverwrittenForms: { 0A000800 }\n"),
        std::string::npos);
}

TEST_F(Reports, TheRunTimeTextsOnTheGamesClock) {
    struct Case {
        std::uint64_t milliseconds;
        std::string time;
    };
    // Whole seconds are cut, not rounded: 125,500 milliseconds are 2 minutes 5 seconds. Zero and
    // one take the singular, and the minutes are left out when there are none.
    const std::vector<Case> cases = {
        {59'000, "59 seconds"}, {61'000, "1 minute 1 second"}, {0, "0 second"}, {125'500, "2 minutes 5 seconds"}};
    auto* starfield = MakeFile("Starfield.esm");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        game::formmap::SetForms({SlowForm(0x10, starfield, c.milliseconds)});
        // Each round must start with an empty console, since the lines are counted and then read
        // by position.
        game::console::ClearLines();
        DeepScan::DeepScanLoadOrder();
        const auto lines = Console();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(
            lines[1].rfind(kScan + "Scan completed in " + c.time + "; scan result has been exported to file: ", 0), 0u);
        EXPECT_TRUE(HasPart(LogMessages(), "[DeepScanLoadOrder] completed in " + std::to_string(c.milliseconds) +
                                               " milliseconds: " + c.time + "; found"));
    }
    EXPECT_EQ(GetElapsedTimeText(std::chrono::milliseconds(1'999)), "1 second");
    // A full minute still names its seconds, with the singular for zero.
    EXPECT_EQ(GetElapsedTimeText(std::chrono::minutes(1)), "1 minute 0 second");
}

TEST_F(Reports, NothingToReportWritesNoFile) {
    game::formmap::SetNull();
    DeepScan::DeepScanLoadOrder();
    // The first line is printed before the plugins are counted, so it appears even when there is
    // nothing to scan.
    EXPECT_EQ(Console(), (Texts{kScan + "Scanning...", kScan + "ERROR: plugins.size == 0"}));
    EXPECT_TRUE(LogHas("[error] [DeepScanLoadOrder] plugins.size == 0, exiting"));
    EXPECT_TRUE(NoReport());
}

TEST_F(Reports, AReportFileThatCannotBeOpened) {
    auto* starfield = MakeFile("Starfield.esm");
    game::formmap::SetForms({MakeForm(0x10, RE::kARMO, 0, starfield, starfield)});
    // Data\SFSE is a file, so nothing can be created in it.
    std::filesystem::remove_all(gameDir_ / "Data" / "SFSE");
    WriteGameFile("Data/SFSE", "not a folder");
    DeepScan::DeepScanLoadOrder();
    DumpPluginFormData::DumpPluginFormData();
    // Both reports run although the first one failed, and each still says it has begun before it
    // names its error.
    EXPECT_EQ(Console(), (Texts{kScan + "Scanning...", kScan + "ERROR: std::ofstream error.", kDump + "Processing...",
                                kDump + "ERROR: std::ofstream error."}));
    EXPECT_TRUE(LogHas("[error] [DeepScanLoadOrder] std::ofstream error, exiting"));
    EXPECT_TRUE(LogHas("[error] [DumpPluginFormData] std::ofstream error, exiting"));
}

#if !defined(_WIN32)
TEST_F(Reports, AReportThatCannotBeWrittenIsNeverSaidExported) {
    auto* starfield = MakeFile("Starfield.esm");
    // One form, and enough forms that the form-data report is written in parts.
    for (const std::uint32_t count : {1u, 12'000u}) {
        SCOPED_TRACE(count);
        game::console::ClearLines();
        std::vector<RE::TESForm*> forms;
        for (std::uint32_t i = 0; i < count; ++i) {
            forms.push_back(MakeForm(0x10 + i, RE::kARMO, 0, starfield, starfield));
        }
        game::formmap::SetForms(forms);
        // Files of this process may not grow past a few bytes: the report's write fails.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit small = previous;
        // Lowers the soft limit alone; the hard limit stays, so the process may raise the soft one
        // again afterwards.
        small.rlim_cur = 16;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        DeepScan::DeepScanLoadOrder();
        DumpPluginFormData::DumpPluginFormData();
        // Restored before the checks, as anything the test writes to a file would hit the limit
        // too. No fatal assertion stands between lowering and restoring, so the limit cannot stay
        // behind for later tests.
        setrlimit(RLIMIT_FSIZE, &previous);
        // The same error is expected for both counts: a write that fails in the middle of a large
        // report must be noticed just like one at its end.
        EXPECT_EQ(Console(), (Texts{kScan + "Scanning...", kScan + "ERROR: std::ofstream error.",
                                    kDump + "Processing...", kDump + "ERROR: std::ofstream error."}));
    }
}
#endif

TEST_F(Reports, AFormDataReportOfManyFormsHasEveryLineInOrder) {
    auto* starfield = MakeFile("Starfield.esm");
    // The text has to pass 1 MiB for the report to be written in parts; with 12,000 forms that
    // takes a little over 87 bytes a line. The IDs run from 0x10 to 0x2EEF, so they all keep the
    // prefix 00.
    constexpr std::uint32_t kCount = 12'000;
    std::vector<RE::TESForm*> forms;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        forms.push_back(MakeForm(0x10 + i, RE::kARMO, 0, starfield, starfield));
    }
    game::formmap::SetForms(forms);
    DumpPluginFormData::DumpPluginFormData();
    const auto [text, path] = Report("DumpPluginFormData_");
    // Larger than one part of the writing, so the parts must join up.
    EXPECT_GT(text.size(), std::size_t{1} << 20);
    std::istringstream lines(text);
    std::string line;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        // Fatal assertions here, so one missing or split line ends the test instead of failing
        // thousands of times.
        ASSERT_TRUE(std::getline(lines, line));
        ASSERT_EQ(line, "(" + std::to_string(i) + ") --> TESForm " +
                            GetFormDescription(forms[i], true, true, true, true) +
                            " [Source: Starfield.esm | Full] [Override: Starfield.esm | Full]");
    }
    std::vector<std::string> rest;
    while (std::getline(lines, line)) {
        rest.push_back(line);
    }
    // After the forms come exactly three lines: the heading, one count, as there is a single form
    // type, and the run time.
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0], "FormCount...");
    EXPECT_EQ(rest[1], "[ARMO] --> " + std::to_string(kCount));
    EXPECT_EQ(rest[2].rfind("Process completed in ", 0), 0u);
    // The console repeats the file's own run-time line, so both must come from the same
    // measurement.
    EXPECT_EQ(Console().back(), kDump + rest[2] + "; Form Data has been exported to file : " + path);
}

TEST_F(Reports, AFailedWalkIsReportedAndReleasesTheLock) {
    auto* starfield = MakeFile("Starfield.esm");
    std::vector<RE::TESForm*> forms;
    for (std::uint32_t i = 0; i < 50; ++i) {
        forms.push_back(MakeForm(0x10 + i, RE::kARMO, 0, starfield, starfield));
    }
    game::formmap::SetForms(forms);
    // Allocations fail after 30 more. With 50 forms the walk needs more than that, so the failure
    // falls inside it while the form map is locked. The second report gets its own count below, as
    // the first has used this one up.
    ktest::allocations::Watch(30);
    EXPECT_NO_THROW(DeepScan::DeepScanLoadOrder());
    ktest::allocations::Watch(30);
    EXPECT_NO_THROW(DumpPluginFormData::DumpPluginFormData());
    ktest::allocations::Stop();
    const auto lines = Console();
    // Fatal, because the next checks read the second and the fourth line by position.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], kScan + "ERROR: std::bad_alloc");
    EXPECT_EQ(lines[3], kDump + "ERROR: std::bad_alloc");
    EXPECT_TRUE(HasPart(LogMessages(), "[error] [DeepScanLoadOrder] exception while scanning the load order"));
    EXPECT_TRUE(HasPart(LogMessages(), "[error] [DumpPluginFormData] exception while walking the form map"));
    const auto calls = ktest::FormMapLockCalls();
    // Locks and unlocks are equal in number and the lock is free: the exception must give it back
    // on its way out, or the game's next use of the form map would wait without end.
    EXPECT_EQ(calls.first, calls.second);
    EXPECT_FALSE(game::world::IsLockHeld(game::formmap::Lock()));
}

TEST_F(Reports, TheFormDataReportNamesEachFormsFiles) {
    auto* starfield = MakeFile("Starfield.esm");
    auto* small = MakeFile("Small.esm", 0xFE, 0, 0x12);
    // A file without a name is not the same as no file: this one prints "{none} | Full", keeping
    // its type, whereas the null files of the orphan print "{none} | -1".
    auto* unnamed = MakeFile("");
    auto* defined = MakeForm(0x10, RE::kARMO, 0, starfield, starfield);
    auto* overridden = MakeForm(0x11, RE::kKYWD, 0, starfield, small);
    auto* orphan = MakeForm(0x12, RE::kKYWD, 0, nullptr, nullptr);
    auto* nameless = MakeForm(0x13, RE::kKYWD, 0, unnamed, starfield);
    // A reference also prints the object it is based on, with that object's own files: here the
    // reference belongs to Small.esm and its base to Starfield.esm.
    auto* reference = game::world::CreateReference(0x14, reinterpret_cast<RE::TESBoundObject*>(defined));
    game::world::SetFormFiles(reference, small, small);
    // Allocated at the size of a reference because the report reads an ACHR form as one and looks
    // for its base object. It has none, which gives an error line, yet the form keeps its place in
    // the list.
    auto* actor = MakeForm(0x15, RE::kACHR, 0, starfield, starfield, sizeof(RE::TESObjectREFR));
    // A type number for which the report finds no name: the form is listed and logged as an error,
    // but left out of the counts.
    auto* untyped = MakeForm(0x16, 0x99, 0, starfield, starfield);
    auto* runTime = MakeForm(0xFF000001, RE::kKYWD, 0, nullptr, nullptr);
    // Two entries have no form, and they differ. The one marked true takes no number, while the
    // null under 0x99 uses up number 3, so the report goes from (2) to (4).
    game::formmap::Set({{0x10, defined, false},
                        {0x11, overridden, false},
                        {0, nullptr, true},
                        {0x12, orphan, false},
                        {0x99, nullptr, false},
                        {0x13, nameless, false},
                        {0x14, reference, false},
                        {0x15, actor, false},
                        {0x16, untyped, false},
                        {0xFF000001, runTime, false}});
    DumpPluginFormData::DumpPluginFormData();

    auto d = [](RE::TESForm* form) { return "TESForm " + GetFormDescription(form, true, true, true, true); };
    const std::string sf = "Starfield.esm | Full";
    const std::string sm = "Small.esm | Small";
    const std::string none = "{none} | -1";
    const auto [text, path] = Report("DumpPluginFormData_");
    // Eight forms are listed but the counts add up to 7, since the untyped one is in none of them.
    // KYWD is 4: the overridden, the orphan, the nameless and the run-time form. The counts stand
    // in alphabetical order.
    EXPECT_EQ(text, "(0) --> " + d(defined) + " [Source: " + sf + "] [Override: " + sf + "]\n" + "(1) --> " +
                        d(overridden) + " [Source: " + sf + "] [Override: " + sm + "]\n" + "(2) --> " + d(orphan) +
                        " [Source: " + none + "] [Override: " + none + "]\n" + "(4) --> " + d(nameless) +
                        " [Source: {none} | Full] [Override: " + sf + "]\n" + "(5) --> " + d(reference) +
                        " [Source: " + sm + "] [Override: " + sm + "]" + " | BaseObject --> " +
                        GetFormDescription(defined, true, true, true, true) + " [Source: " + sf + "] [Override: " + sf +
                        "]\n" + "(6) --> " + d(actor) + " [Source: " + sf + "] [Override: " + sf + "]\n" + "(7) --> " +
                        d(untyped) + " [Source: " + sf + "] [Override: " + sf + "]\n" + "(8) --> " + d(runTime) +
                        " [Source: " + none + "] [Override: " + none + "]\n" +
                        "FormCount...\n[ACHR] --> 1\n[ARMO] --> 1\n[KYWD] --> 4\n[REFR] --> 1\n" +
                        "Process completed in 0 milliseconds: 0 second\n");
    const auto lines = LogMessages();
    EXPECT_TRUE(Has(lines, "[error] [DumpPluginFormData] TESForm (ID: 00000099 is nullptr, skipping"));
    EXPECT_TRUE(Has(lines, "[error] [DumpPluginFormData]  ---> BaseObject is empty of TESForm (reference) " +
                               GetFormDescription(actor, true, true, true, true)));
    EXPECT_TRUE(Has(lines, "[error] [DumpPluginFormData]  ---> sFormType is empty of TESForm " +
                               GetFormDescription(untyped, true, true, true, true)));
    EXPECT_EQ(Console(), (Texts{kDump + "Processing...",
                                kDump +
                                    "Process completed in 0 milliseconds: 0 second; Form Data has been exported to "
                                    "file : " +
                                    path}));
    // One lock and one unlock for the whole walk, including the entries it skips and the ones it
    // logs as errors.
    EXPECT_EQ(ktest::FormMapLockCalls(), std::make_pair(1, 1));
}

} // namespace

namespace {

// Both reports as a player asks for them: their keys on, the game's data
// loaded, then a save loaded from the load menu.
class ReportsThroughTheGame : public ktest::Runtime {
  protected:
    // The report files of Data\SFSE by prefix, their text with "\r" dropped;
    // each is moved aside once read, so the next read sees only new ones.
    std::vector<std::string> TakeReports(const std::string& prefix) const {
        const auto folder = gameDir_ / "Data" / "SFSE";
        // The paths are collected before any file is moved, because what a directory walk shows is
        // unspecified once the folder changes under it.
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) {
                found.push_back(entry.path());
            }
        }
        std::vector<std::string> texts;
        std::filesystem::create_directories(folder / "read");
        for (const auto& path : found) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::string body = text.str();
            body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
            texts.push_back(body);
            // Closed before the move, as Windows does not rename a file that is still open this
            // way.
            in.close();
            std::filesystem::rename(path, folder / "read" / path.filename());
        }
        return texts;
    }
};

TEST_F(ReportsThroughTheGame, TheDataLoadAndASaveLoadEachWriteBothReports) {
    Load({{"bDeepScanLoadOrderOnGameDataLoad", "1"},
          {"bDumpPluginFormDataOnGameDataLoad", "1"},
          {"bDeepScanLoadOrderOnGameLoadEvent", "1"},
          {"bDumpPluginFormDataOnGameLoadEvent", "1"}});
    // Drops what the start-up wrote to the console, so the first check can count its lines
    // exactly.
    game::console::ClearLines();
    game::formmap::SetModIndexCounter(3);
    auto* starfield = MakeFile("Starfield.esm", 0, 0, 0, 0x81, "Bethesda", {}, 1.0f, 3);
    auto* mod = MakeFile("MyMod.esm", 0x01, 0, 0, 0x1, "Modder", {starfield}, 1.0f, 2);
    auto* armor = MakeForm(0x10, RE::kARMO, 0, starfield, starfield);
    auto* keyword = MakeForm(0x11, RE::kKYWD, 1, starfield, mod);
    auto* own = MakeForm(0x01000800, RE::kKYWD, 1, mod, mod);
    game::formmap::SetForms({armor, keyword, own});
    auto* handler = game::world::DataHandler();
    handler->fileCount1 = 2;
    handler->fileCount2 = 0;
    handler->fileCount3 = 0;

    auto d = [](RE::TESForm* form) { return "TESForm " + GetFormDescription(form, true, true, true, true); };
    const std::string sf = "Starfield.esm | Full";
    const std::string mm = "MyMod.esm | Full";
    // Holds the report up to the run-time line, whose numbers are not fixed here. The checks
    // compare this much exactly and the remainder by its beginning.
    const std::string dump = "(0) --> " + d(armor) + " [Source: " + sf + "] [Override: " + sf + "]\n(1) --> " +
                             d(keyword) + " [Source: " + sf + "] [Override: " + mm + "]\n(2) --> " + d(own) +
                             " [Source: " + mm + "] [Override: " + mm + "]\nFormCount...\n[ARMO] --> 1\n[KYWD] --> 2\n";
    const std::string scan = "PLUGIN  1 ----->\n  Name: Starfield.esm\n  Author: Bethesda\n"
                             "  Flags: { 00000081: ESM (1), Localized (80) }\n  Prefix: 00\n  ModIndexes: { 0 }\n"
                             "  Type: Full\n  Version: 1.000000\n  RecordCount: 3\n  DefinedForms: { 00000010 }\n"
                             "  Masters ---> (None)\n  OverwrittenPlugins ---> (None)\n"
                             "PLUGIN  2 ----->\n  Name: MyMod.esm\n  Author: Modder\n  Flags: { 00000001: ESM (1) }\n"
                             "  Prefix: 01\n  ModIndexes: { 1 }\n  Type: Full\n  Version: 1.000000\n"
                             "  RecordCount: 2\n  DefinedForms: { 01000800 }\n  Masters --->\n"
                             "    1) Name: Starfield.esm\n  OverwrittenPlugins --->\n    1) Name: Starfield.esm\n"
                             "       OverwriteCount : 1\n       OverwrittenForms: { 00000011 }\n";

    // Run once after each event. A fatal assertion leaves only this lambda, so the second event is
    // still tried when the first check fails. Taking the reports also moves them away, which is
    // why finding exactly one of each proves that the event wrote a new one.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto dumps = TakeReports("DumpPluginFormData_");
        const auto scans = TakeReports("DeepScanLoadOrder_");
        ASSERT_EQ(dumps.size(), 1u);
        ASSERT_EQ(scans.size(), 1u);
        EXPECT_EQ(dumps[0].substr(0, dump.size()), dump);
        EXPECT_THAT(dumps[0].substr(dump.size()), testing::StartsWith("Process completed in "));
        EXPECT_EQ(scans[0].substr(0, scan.size()), scan);
        EXPECT_THAT(scans[0].substr(scan.size()), testing::HasSubstr("found 2 active plugins; processed 2"));
        // The form data first, then the load order, each said on the console.
        const auto lines = game::console::Lines();
        // Emptied once the lines are copied, so the next check sees those of its own event alone.
        game::console::ClearLines();
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], kDump + "Processing...");
        EXPECT_THAT(lines[1], testing::StartsWith(kDump + "Process completed in "));
        EXPECT_THAT(lines[1], testing::HasSubstr("; Form Data has been exported to file : .\\Data\\SFSE\\"
                                                 "DumpPluginFormData_"));
        EXPECT_EQ(lines[2], kScan + "Scanning...");
        EXPECT_THAT(lines[3], testing::HasSubstr("scan result has been exported to file: .\\Data\\SFSE\\"
                                                 "DeepScanLoadOrder_"));
    };
    DataLoaded();
    check("the data loaded");

    // The save names the two plugins that the world built above has.
    game::saves::WriteSave("Played.sfs", game::saves::MakeSave(game::saves::SaveData({"Starfield.esm", "MyMod.esm"}),
                                                               4096, game::saves::Streams::OnePerChunk)
                                             .Bytes());
    auto* entry = game::saveload::AddEntry("Played", {false, false, false});
    // The entry must be selected before the load starts, as StartLoad takes no argument that says
    // which save is meant.
    ASSERT_TRUE(game::saveload::Select(entry));
    game::saveload::StartLoad();
    // Makes sure that the save was really loaded, so that the second pair of reports can be put
    // down to the load.
    ASSERT_EQ(game::saveload::LoadedSaves(), std::vector<std::string>{"Played"});
    check("a save loaded");
}

} // namespace
