// The game's plugin list and the official masters, as the missing-content
// warning reads them.

#include "SaveFixture.h"

#include "fixes/savegame/LoadOrderData.h"
#include "fixes/savegame/SaveGameCode.h"

#include "KWinControl.h"

#include <filesystem>
#include <functional>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

using List = std::vector<std::string>;
using SaveGameCode::GetPluginsTxtPlugins;

// Writes a plugin list into the simulated game's folders and compares the names
// GetPluginsTxtPlugins returns, and the lines it logs, with what is expected. Two flags choose
// active names (those with an asterisk) and inactive ones, and an optional third argument reports
// whether the list could be read. That third result separates a list that is missing, which counts
// as read and empty, from one that exists but cannot be opened. Log checks depend on order:
// SkipLines comes before the call, NewLines after it.
class PluginList : public ktest::SaveFixture {};

struct ListCase {
    const char* name;
    std::string content;
    bool active;
    bool inactive;
    List expected;
};

TEST_F(PluginList, ReadsActiveAndInactiveNamesInFileOrder) {
    // The hash decides before the asterisk does, so "#*Commented.esm" is a comment and not an
    // active name. The last line has no line end and must still count.
    const std::string mixed = "# the game's list\n*Active.esm\nInactive.esm\n\n#*Commented.esm\n*Second.esm\nLast.esm";
    // An empty line yields nothing, while a lone asterisk yields one empty name. Only the asterisk
    // itself is taken off, so "* Blank.esm" keeps its blank.
    const std::vector<ListCase> cases = {
        {"active", mixed, true, false, {"Active.esm", "Second.esm"}},
        {"inactive", mixed, false, true, {"Inactive.esm", "Last.esm"}},
        {"both, interleaved", mixed, true, true, {"Active.esm", "Inactive.esm", "Second.esm", "Last.esm"}},
        {"neither", mixed, false, false, {}},
        {"an asterisk and a blank keep the blank", "* Blank.esm\n", true, true, {" Blank.esm"}},
        {"a line of one asterisk is an empty active name", "*\nA.esm\n", true, false, {""}},
        {"Windows line ends", "*Active.esm\r\nInactive.esm\r\n\r\n#c\r\n", true, true, {"Active.esm", "Inactive.esm"}},
        {"a byte-order mark", "\xEF\xBB\xBF*Active.esm\nInactive.esm\n", true, false, {"Active.esm"}},
        {"a byte-order mark before an inactive name", "\xEF\xBB\xBFInactive.esm\n", false, true, {"Inactive.esm"}},
        {"only one carriage return goes", "*Active.esm\r\r\n", true, false, {"Active.esm\r"}},
        {"an empty file", "", true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::saves::WritePluginsTxt(c.content);
        EXPECT_EQ(GetPluginsTxtPlugins(c.active, c.inactive), c.expected);
    }
}

TEST_F(PluginList, AMissingListIsAListOfNoPlugins) {
    SkipLines();
    // Starts as the opposite of the expected value, so the check proves that the call wrote it.
    bool readable = false;
    EXPECT_TRUE(GetPluginsTxtPlugins(true, true, &readable).empty());
    EXPECT_TRUE(readable);
    EXPECT_TRUE(HasPart(NewLines(), "[error] [GetPluginsTxtPlugins] std::filesystem::file_size error for path ["));

    // Without a documents folder the list has no path at all, which is reported as unreadable,
    // unlike the missing file above.
    kwin::SetFolders("", "");
    EXPECT_TRUE(GetPluginsTxtPlugins(true, true, &readable).empty());
    EXPECT_FALSE(readable);
    EXPECT_TRUE(Has(NewLines(), "[error] [GetPluginsTxtPlugins] couldn't get path to CSIDL_MYDOCUMENTS"));
}

// Whatever stands in the list's place, the reader says it could not read it,
// and returns at once (a FIFO without a writer would hold an open forever).
TEST_F(PluginList, AListThatCannotBeReadIsSaidToBeUnreadable) {
    const auto path = game::saves::PluginsTxtPath();
    std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a folder", [&] { std::filesystem::create_directories(path); }},
    };
#if !defined(_WIN32)
    cases.emplace_back("a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); });
    // The link itself exists although its target does not, so this must not pass for a missing
    // list.
    cases.emplace_back("a dangling link", [&] { std::filesystem::create_symlink(path.parent_path() / "gone", path); });
    cases.emplace_back("a link loop", [&] { std::filesystem::create_symlink(path, path); });
#endif
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        std::error_code ec;
        // remove_all deletes a link without following it, so what one case leaves behind cannot
        // reach into the next.
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path.parent_path());
        make();
        SkipLines();
        bool readable = true;
        EXPECT_TRUE(GetPluginsTxtPlugins(true, true, &readable).empty());
        EXPECT_FALSE(readable);
        EXPECT_TRUE(HasPart(NewLines(), "[error] [GetPluginsTxtPlugins] "));
    }
}

TEST_F(PluginList, OnlyTheFirstFourMebibytesAreRead) {
    const std::string head = "*First.esm\n#";
    // The head and the filler end 6 bytes before the limit, and "\n*Cut." fills those 6, so the
    // name loses "esm". The filler continues the line opened by '#' and so adds no name.
    std::string content = head + std::string(SaveGameCode::kMaxPluginsTxtSize - head.size() - 6, 'x');
    content += "\n*Cut.esm\n*Beyond.esm\n";
    game::saves::WritePluginsTxt(content);
    SkipLines();
    bool readable = false;
    // The list is cut where the limit falls, in the middle of a name.
    EXPECT_EQ(GetPluginsTxtPlugins(true, true, &readable), (List{"First.esm", "Cut."}));
    EXPECT_TRUE(readable);
    EXPECT_TRUE(HasPart(NewLines(), "] holds [" + std::to_string(content.size()) + "] bytes: only the first [" +
                                        std::to_string(SaveGameCode::kMaxPluginsTxtSize) + "] are read"));
}

TEST(OfficialMasters, AreTheGamesTenMasterFiles) {
    // Vector equality compares position and spelling too, so a reordered or differently cased name
    // fails.
    EXPECT_EQ(VanillaPlugins,
              (List{"Starfield.esm", "ShatteredSpace.esm", "BlueprintShips-Starfield.esm", "Constellation.esm",
                    "OldMars.esm", "SFBGS003.esm", "SFBGS004.esm", "SFBGS006.esm", "SFBGS007.esm", "SFBGS008.esm"}));
}

} // namespace
