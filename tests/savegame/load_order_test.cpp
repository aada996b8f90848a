// The load-order data over the simulated game's form map and plugin files.

#include "AllocationSeam.h"
#include "LoadOrderWorld.h"
#include "SaveFixture.h"

#include "Helpers/Descriptions.h"
#include "core/CodePatching.h"
#include "fixes/savegame/LoadOrderData.h"

#include <new>

namespace {

using ktest::MakeFile;
using ktest::MakeForm;
using Texts = std::vector<std::string>;
using Indexes = std::vector<std::uint16_t>;

// Adds nothing to the fixture, whose SetUp loads the plugin and turns on the logging that the
// tests on log lines rely on.
class LoadOrder : public ktest::SaveFixture {};

// Runs one mixed load order through GetOrderedPluginData: a master, a full plugin that defines and
// overrides, one that only overrides, and a small one.
TEST_F(LoadOrder, EachFormCountsForTheLastPluginThatChangedIt) {
    auto* starfield = MakeFile("Starfield.esm", 0, 0, 0, 0x81, "Bethesda", {}, 0.96f, 900);
    // The flags mark it Medium (400), yet compile index 0x01 makes its prefix plain "01": the
    // prefix follows the index, not the flags.
    auto* mod = MakeFile("MyMod.esm", 0x01, 0, 0, 0x481, "Modder", {starfield, starfield}, 1.0f, 12);
    auto* patch = MakeFile("Patch.esm", 0x02, 0, 0, 0, "", {starfield, mod});
    auto* small = MakeFile("Small.esm", 0xFE, 0, 0x12, 0x101, "", {starfield});
    // Arguments are form ID, type, mod index, source file and last file. Equal files mean the
    // plugin defined the form; different ones mean the last file overrides the source. So 00000011
    // goes under MyMod as an override of Starfield, and is absent from Starfield's own forms.
    const std::vector<RE::TESForm*> forms = {
        MakeForm(0x00000010, RE::kARMO, 0, starfield, starfield),
        MakeForm(0x00000011, RE::kARMO, 1, starfield, mod),
        MakeForm(0x01000800, RE::kKYWD, 1, mod, mod),
        MakeForm(0x00000012, RE::kARMO, 2, starfield, patch),
        MakeForm(0x01000801, RE::kKYWD, 2, mod, patch),
        MakeForm(0x00000013, RE::kARMO, 2, starfield, patch),
        MakeForm(0xFE012800, RE::kKYWD, 3, small, small),
        MakeForm(0x00000014, RE::kARMO, 0, starfield, starfield),
        MakeForm(0xFF000001, RE::kARMO, 1, mod, mod),
    };
    game::formmap::SetForms(forms);

    const auto plugins = GetOrderedPluginData();
    ASSERT_EQ(plugins.size(), 4u);
    EXPECT_EQ(plugins[0].Name, "Starfield.esm");
    EXPECT_EQ(plugins[0].Author, "Bethesda");
    // Three more forms have Starfield as their source, but other plugins changed them last, so
    // only these two remain.
    EXPECT_EQ(plugins[0].DefinedForms, (Texts{"00000010", "00000014"}));
    EXPECT_TRUE(plugins[0].OverwrittenPlugins.empty());
    EXPECT_TRUE(plugins[0].Masters.empty());
    EXPECT_EQ(plugins[0].Prefix, "00");
    EXPECT_EQ(plugins[0].Flags, "00000081");
    // 0x81 is 0x01 plus 0x80, one name for each set bit, each with its hexadecimal value.
    EXPECT_EQ(plugins[0].FlagNames, (Texts{"ESM (1)", "Localized (80)"}));
    EXPECT_EQ(plugins[0].RecordCount, 900u);
    EXPECT_FLOAT_EQ(plugins[0].Version, 0.96f);
    EXPECT_EQ(plugins[0].Type, 1);

    const auto& m = plugins[1];
    EXPECT_EQ(m.Name, "MyMod.esm");
    EXPECT_EQ(m.ModIndexes, Indexes{1});
    EXPECT_EQ(m.DefinedForms, Texts{"01000800"});
    ASSERT_EQ(m.OverwrittenPlugins.size(), 1u);
    EXPECT_EQ(m.OverwrittenPlugins[0].Name, "Starfield.esm");
    EXPECT_EQ(m.OverwrittenPlugins[0].OverwriteCount, 1);
    EXPECT_EQ(m.OverwrittenPlugins[0].OverwrittenForms, Texts{"00000011"});
    EXPECT_EQ(m.Masters, Texts{"Starfield.esm"}); // listed twice by the game
    EXPECT_EQ(m.Flags, "00000481");
    EXPECT_EQ(m.FlagNames, (Texts{"ESM (1)", "Localized (80)", "Medium (400)"}));
    EXPECT_EQ(m.Prefix, "01");

    // A plugin that only overrides still has its record, under each source.
    const auto& p = plugins[2];
    EXPECT_EQ(p.Name, "Patch.esm");
    EXPECT_TRUE(p.DefinedForms.empty());
    EXPECT_TRUE(p.FlagNames.empty());
    // A flags word of 0 gives empty text rather than "00000000".
    EXPECT_EQ(p.Flags, "");
    EXPECT_EQ(p.Author, "");
    EXPECT_EQ(p.Masters, (Texts{"Starfield.esm", "MyMod.esm"}));
    ASSERT_EQ(p.OverwrittenPlugins.size(), 2u);
    EXPECT_EQ(p.OverwrittenPlugins[0].Name, "Starfield.esm");
    // Overrides are grouped by source plugin: 00000012 and 00000013 share one entry, although
    // 01000801 from MyMod stands between them in the list.
    EXPECT_EQ(p.OverwrittenPlugins[0].OverwriteCount, 2);
    EXPECT_EQ(p.OverwrittenPlugins[0].OverwrittenForms, (Texts{"00000012", "00000013"}));
    EXPECT_EQ(p.OverwrittenPlugins[1].Name, "MyMod.esm");
    EXPECT_EQ(p.OverwrittenPlugins[1].OverwrittenForms, Texts{"01000801"});

    EXPECT_EQ(plugins[3].Name, "Small.esm");
    EXPECT_EQ(plugins[3].Type, 2);
    // The small file index 0x12 is padded to three digits after FE.
    EXPECT_EQ(plugins[3].Prefix, "FE012");
    EXPECT_EQ(plugins[3].FlagNames, (Texts{"ESM (1)", "Small (100)"}));

    // The run-time form of the map never counted: MyMod has no mod index 1 twice
    // and no form FF000001.
    for (const auto& plugin : plugins) {
        // FF000001 has MyMod as source and last file, so without the skip it would stand among
        // MyMod's defined forms.
        for (const auto& id : plugin.DefinedForms) {
            EXPECT_NE(id, "FF000001");
        }
    }
    // The whole walk runs under a single take of the lock, matched by one release.
    EXPECT_EQ(ktest::FormMapLockCalls(), std::make_pair(1, 1));
}

TEST_F(LoadOrder, ARecordCarriesEveryModIndexItWasSeenUnder) {
    auto* starfield = MakeFile("Starfield.esm");
    auto* mod = MakeFile("MyMod.esm", 0x05);
    // MyMod is met first, under index 9, then again under 5 after Starfield. The result still
    // starts with Starfield at index 0, while MyMod's indexes stay in the order met, 9 before 5.
    game::formmap::SetForms({MakeForm(0x05000800, RE::kKYWD, 9, mod, mod),
                             MakeForm(0x10, RE::kARMO, 0, starfield, starfield),
                             MakeForm(0x05000801, RE::kKYWD, 5, mod, mod)});
    const auto plugins = GetOrderedPluginData();
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_EQ(plugins[0].Name, "Starfield.esm");
    EXPECT_EQ(plugins[1].ModIndexes, (Indexes{9, 5}));
    EXPECT_EQ(JoinIndicesAsString(plugins[1].ModIndexes), "9, 5");
    EXPECT_EQ(JoinIndicesAsString({3, 7, 12}), "3, 7, 12");
    EXPECT_EQ(JoinIndicesAsString({}), "");
}

TEST_F(LoadOrder, MastersTheGameCannotNameAreLeftOut) {
    auto* starfield = MakeFile("Starfield.esm");
    auto* unnamed = MakeFile("");
    // Of four entries, the null one, the unnamed one and the repeat drop out, which leaves
    // Starfield once.
    auto* mod = MakeFile("MyMod.esm", 1, 0, 0, 0, "", {nullptr, unnamed, starfield, starfield});
    auto* noArray = MakeFile("NoArray.esm", 2);
    noArray->masterCount = 3; // a count without its array
    game::formmap::SetForms(
        {MakeForm(0x01000800, RE::kKYWD, 1, mod, mod), MakeForm(0x02000800, RE::kKYWD, 2, noArray, noArray)});
    const auto plugins = GetOrderedPluginData();
    // Starfield gets no record here: it is a master, but no form in the map has it as source or
    // last file.
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_EQ(plugins[0].Masters, Texts{"Starfield.esm"});
    EXPECT_TRUE(plugins[1].Masters.empty());
}

TEST_F(LoadOrder, FormsWithoutFilesLeaveNoTraceButALine) {
    auto* starfield = MakeFile("Starfield.esm");
    auto* unnamed = MakeFile("");
    auto* noSource = MakeForm(0x22, RE::kARMO, 0, nullptr, starfield);
    auto* noFiles = MakeForm(0x23, RE::kARMO, 0, nullptr, nullptr);
    auto* nameless = MakeForm(0x24, RE::kARMO, 0, starfield, unnamed);
    auto* namelessSource = MakeForm(0x25, RE::kARMO, 0, unnamed, starfield);
    // Entries marked true are unused slots and give no line. FF000002 has a null form like
    // 00000021, yet must stay silent, so the run-time ID has to be tested before the pointer.
    game::formmap::Set({{0x21, nullptr, false},
                        {0x22, noSource, false},
                        {0, nullptr, true},
                        {0x23, noFiles, false},
                        {0x24, nameless, false},
                        {0x25, namelessSource, false},
                        {0xFF000002, nullptr, false}});
    // Drops what was logged so far, so that the checks below see only the lines of this one call.
    SkipLines();
    EXPECT_TRUE(GetOrderedPluginData().empty());
    const auto lines = NewLines();
    const std::string d = "[GetOrderedPluginData] TESForm ";
    EXPECT_TRUE(Has(lines, "[error] [GetOrderedPluginData] TESForm (ID: 00000021 is nullptr, skipping"));
    EXPECT_TRUE(Has(lines, "[warning] " + d + GetFormDescription(noSource, true, true, true, true) +
                               " has no source TESFile, skipping"));
    // This form lacks both files, and the line names the override, so that file is checked before
    // the source.
    EXPECT_TRUE(Has(lines, "[warning] " + d + GetFormDescription(noFiles, true, true, true, true) +
                               " has no override TESFile, skipping"));
    EXPECT_TRUE(Has(lines, "[error] " + d + GetFormDescription(nameless, true, true, true, true) +
                               " has override TESFile [" + GetAddressAsHexOrEmpty(game::Arg(unnamed)) +
                               "] but this TESFile has no PluginName, skipping"));
    EXPECT_TRUE(HasPart(lines, "has source TESFile [" + GetAddressAsHexOrEmpty(game::Arg(unnamed)) + "]"));
    EXPECT_FALSE(HasPart(lines, "FF000002"));
    EXPECT_TRUE(HasPart(lines, "[info] [GetOrderedPluginData] completed in 0 milliseconds"));
}

TEST_F(LoadOrder, AMapThatCannotBeReadGivesNothingAndReleasesItsLock) {
    SkipLines();
    // No forms have been set yet, so this first call meets the fixture's own empty map. A map with
    // only unused slots, set next, must be reported the same way.
    EXPECT_TRUE(GetOrderedPluginData().empty());
    EXPECT_TRUE(Has(NewLines(), "[error] [GetOrderedPluginData] FormMap is empty"));
    game::formmap::Set({{0, nullptr, true}, {0, nullptr, true}});
    EXPECT_TRUE(GetOrderedPluginData().empty());
    EXPECT_TRUE(Has(NewLines(), "[error] [GetOrderedPluginData] FormMap is empty"));
    game::formmap::SetNull();
    EXPECT_TRUE(GetOrderedPluginData().empty());
    EXPECT_TRUE(Has(NewLines(), "[error] [GetOrderedPluginData] FormMap is inaccessible"));
    // Three calls, three takes and three releases: even the null map is found only after the lock
    // is taken, so the early returns must release it as well.
    EXPECT_EQ(ktest::FormMapLockCalls(), std::make_pair(3, 3));
    EXPECT_FALSE(game::world::IsLockHeld(game::formmap::Lock()));
}

// The lock must be released when an exception leaves the function, not just on a normal return;
// otherwise it would stay held after the heap runs out.
TEST_F(LoadOrder, AFailedAllocationMidWalkStillReleasesTheLock) {
    auto* starfield = MakeFile("Starfield.esm");
    auto* mod = MakeFile("MyMod.esm", 1);
    std::vector<RE::TESForm*> forms;
    for (std::uint32_t i = 0; i < 200; ++i) {
        // Even entries are defined by MyMod and odd ones overridden by Starfield, so both paths
        // store data during the walk. The 200 forms keep it allocating well past the last failure
        // point.
        forms.push_back(MakeForm(0x01000800 + i, RE::kKYWD, 1, mod, i % 2 == 0 ? mod : starfield));
    }
    game::formmap::SetForms(forms);
    // Fails the 6th, 26th and 61st allocation, to break off the work at different depths.
    for (long failAfter : {5L, 25L, 60L}) {
        SCOPED_TRACE(failAfter);
        // The lock counts run on through the whole test, so each round compares differences.
        const auto before = ktest::FormMapLockCalls();
        ktest::allocations::Watch(failAfter);
        EXPECT_THROW(GetOrderedPluginData(), std::bad_alloc);
        // Also disarms the failure, which would otherwise hit a later allocation of the test if
        // the call had not reached it.
        ktest::allocations::Stop();
        const auto after = ktest::FormMapLockCalls();
        EXPECT_EQ(after.first - before.first, 1);
        EXPECT_EQ(after.second - before.second, 1);
        EXPECT_FALSE(game::world::IsLockHeld(game::formmap::Lock()));
    }
    // Catches a release without a matching take, which the held check alone would not show.
    EXPECT_EQ(game::world::UnbalancedReleases(), 0);
}

TEST_F(LoadOrder, PluginFileQueries) {
    struct PrefixCase {
        const char* name;
        RE::TESPackedFile* file;
        const char* prefix;
        const char* typeName;
    };
    // Index 0 is valid only for the exact name Starfield.esm; another name, or the same in another
    // case, gives "-01". Small plugins add three hexadecimal digits to FE, medium ones two to FD,
    // so medium index 3 gives FD03. A missing name spoils the prefix but not the type, which still
    // reads Full.
    const std::vector<PrefixCase> cases = {
        {"the game's master", MakeFile("Starfield.esm"), "00", "Full"},
        {"a small plugin", MakeFile("Small.esm", 0xFE, 0, 0x12), "FE012", "Small"},
        {"a medium plugin", MakeFile("Medium.esm", 0xFD, 0x3), "FD03", "Medium"},
        {"a full plugin", MakeFile("Full.esm", 0x2A), "2A", "Full"},
        {"a full plugin at index 0", MakeFile("Other.esm", 0), "-01", "Full"},
        {"the master's name in another case", MakeFile("starfield.esm", 0), "-01", "Full"},
        {"no name", MakeFile("", 0x2A), "-01", "Full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetModIndexPrefix(c.file), c.prefix);
        EXPECT_EQ(GetPluginTypeName(c.file), c.typeName);
    }
    EXPECT_EQ(GetModIndexPrefix(nullptr), "-01");
    // A null file has its own error text, unlike an unknown type number, which gives "Unknown".
    EXPECT_EQ(GetPluginTypeName(nullptr), "!!!ERROR!!!");
    EXPECT_EQ(PluginTypeToString(1), "Full");
    EXPECT_EQ(PluginTypeToString(2), "Small");
    EXPECT_EQ(PluginTypeToString(3), "Medium");
    EXPECT_EQ(PluginTypeToString(0), "Unknown");
    EXPECT_EQ(PluginTypeToString(-1), "Unknown");

    // The pointer is kept so that it can be put back after the null case below; the handler is
    // shared by the whole simulated game.
    auto* handler = game::world::DataHandler();
    handler->fileCount1 = 3;
    handler->fileCount2 = 4;
    handler->fileCount3 = 5;
    // The sum of the three file counts, 3 + 4 + 5. Without a handler the result is -1, which no
    // real count can be.
    EXPECT_EQ(GetLoadedPluginCount(), 12);
    *game::At<RE::TESDataHandler*>(RE::kDataHandlerId) = nullptr;
    EXPECT_EQ(GetLoadedPluginCount(), -1);
    *game::At<RE::TESDataHandler*>(RE::kDataHandlerId) = handler;

    // The counter stands one past the highest index in use, so 0x2B gives 0x2A.
    game::formmap::SetModIndexCounter(0x2B);
    EXPECT_EQ(GetHighestModIndex(), 0x2Au);
}

} // namespace
