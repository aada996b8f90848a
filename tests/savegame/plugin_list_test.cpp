// The game's plugin list and the official masters, as the missing-content
// warning reads them.

#include "SaveFixture.h"

#include "fixes/savegame/LoadOrderData.h"
#include "fixes/savegame/SaveGameCode.h"

#include "KWinControl.h"

namespace {

using List = std::vector<std::string>;
using SaveGameCode::GetPluginsTxtPlugins;

class PluginList : public ktest::SaveFixture {};

struct ListCase {
    const char* name;
    std::string content;
    bool active;
    bool inactive;
    List expected;
};

TEST_F(PluginList, ReadsActiveAndInactiveNamesInFileOrder) {
    const std::string mixed = "# the game's list\n*Active.esm\nInactive.esm\n\n#*Commented.esm\n*Second.esm\nLast.esm";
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

TEST_F(PluginList, AListThatCannotBeReadIsEmpty) {
    SkipLines();
    EXPECT_TRUE(GetPluginsTxtPlugins(true, true).empty());
    EXPECT_TRUE(HasPart(NewLines(), "[error] [GetPluginsTxtPlugins] std::filesystem::file_size error for path ["));

    std::filesystem::create_directories(game::saves::PluginsTxtPath());
    EXPECT_TRUE(GetPluginsTxtPlugins(true, true).empty());
    EXPECT_FALSE(NewLines().empty());

    kwin::SetFolders("", "");
    EXPECT_TRUE(GetPluginsTxtPlugins(true, true).empty());
    EXPECT_TRUE(Has(NewLines(), "[error] [GetPluginsTxtPlugins] couldn't get path to CSIDL_MYDOCUMENTS"));
}

TEST(OfficialMasters, AreTheGamesTenMasterFiles) {
    EXPECT_EQ(VanillaPlugins,
              (List{"Starfield.esm", "ShatteredSpace.esm", "BlueprintShips-Starfield.esm", "Constellation.esm",
                    "OldMars.esm", "SFBGS003.esm", "SFBGS004.esm", "SFBGS006.esm", "SFBGS007.esm", "SFBGS008.esm"}));
}

} // namespace
