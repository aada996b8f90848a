// The missing-content warning as the player meets it: saves selected and loaded
// in the simulated game's load menu, with the fix's hooks in the game's code.

#include "GameFixture.h"
#include "SaveFiles.h"
#include "SaveLoad.h"

#include "InstallSites.h"
#include "fixes/savegame/RestoreModsUninstalledWarning.h"
#include "settings/SettingsVariables.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace sl = game::saveload;
using game::saves::MakeSave;
using game::saves::SaveData;
using game::saves::Streams;
using Names = std::vector<std::string>;

// The expected warnings below are this head plus one line per reported plugin: the name, a space,
// the reason in brackets, a space and a newline. The texts are compared whole, so a single changed
// space fails them.
const std::string kHead = "This save relies on content that is no longer present. Some objects may no longer be "
                          "available. Continue Loading?\n";

class MissingContentWarning : public ktest::GameFixture {
  protected:
    // The ini is written before the plugin loads, so the option is on from the start. Plugins.txt
    // can follow the load because the fix reads it when a save is selected, as the
    // HandleSaveGameSelected messages checked below show. A fatal failure here makes GoogleTest
    // skip the test body.
    void SetUp() override {
        GameFixture::SetUp();
        WriteSettings("Korrelind.ini", "[Settings]\nbRestoreModsUninstalledWarning=1\n");
        ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
        // A leading asterisk marks a plugin as active, so InactiveMod.esm is listed but inactive.
        // The last name is UTF-8, and its literal is split before "de" because d and e are hex
        // digits and would be taken into the escape.
        game::saves::WritePluginsTxt("# plugins\n*MyMod.esm\nInactiveMod.esm\n*CaseMod.ESM\n*\xC3\x9Cnic\xC3\xB6"
                                     "de.esm\n");
    }

    // Puts the save on disk under the name plus .sfs, then adds a menu entry under the bare name.
    // The bare name is also what Loaded() reports after a load.
    static RE::BGSSaveLoadFileEntry* Save(const std::string& name, const Names& plugins,
                                          sl::EntryOptions options = {}) {
        game::saves::WriteSave(name + ".sfs", MakeSave(SaveData(plugins), 4096, Streams::OnePerChunk).Bytes());
        return sl::AddEntry(name, options);
    }

    // The player selects the save and loads it.
    static void SelectAndLoad(RE::BGSSaveLoadFileEntry* entry) {
        // A failed assertion returns from this helper only, without starting a load; the calling
        // test carries on and fails at its own checks too.
        ASSERT_TRUE(sl::Select(entry));
        sl::StartLoad();
    }

    static Names Loaded() { return sl::LoadedSaves(); }
};

TEST_F(MissingContentWarning, ASaveOfPresentPluginsLoadsAtOnce) {
    struct Case {
        const char* name;
        Names plugins;
        sl::EntryOptions options;
    };
    // The official masters are not in the fixture's plugin list and still must not count as
    // missing. The third case pairs casemod.esm with the listed CaseMod.ESM, so names have to
    // match whatever their case.
    const std::vector<Case> cases = {
        {"official masters only", {"Starfield.esm", "Constellation.esm", "ShatteredSpace.esm"}, {}},
        {"an active plugin", {"Starfield.esm", "MyMod.esm"}, {}},
        {"an active plugin of another case", {"Starfield.esm", "casemod.esm", "MYMOD.ESM"}, {}},
        {"another failed check", {"Starfield.esm", "MyMod.esm"}, {false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one simulated game and the list of loads keeps growing, so each case
        // checks for exactly one more load than before.
        const std::size_t before = Loaded().size();
        SelectAndLoad(Save(c.name, c.plugins, c.options));
        EXPECT_FALSE(sl::ConfirmBox().open);
        ASSERT_EQ(Loaded().size(), before + 1);
        EXPECT_EQ(Loaded().back(), c.name);
        EXPECT_TRUE(
            LogHas("[info] [HandleSaveGameSelected] no Creation is missing, the save can be loaded without callback"));
    }
    // The fix loaded each save itself through the game, in place of the box.
    EXPECT_EQ(game::Calls(game::sites::kInitiateModSaveLoadCallback), 0);
    EXPECT_EQ(game::Calls(game::sites::kInitiateVanillaSaveLoadCallback), 0);
    EXPECT_EQ(game::Calls(sl::kConfirmBoxId), 0);
}

TEST_F(MissingContentWarning, MissingAndInactivePluginsShowTheBoxWithTheirNames) {
    auto* entry = Save("Modded", {"Starfield.esm", "MyMod.esm", "GoneMod.esm", "inactivemod.esm", "Gone2.esm"});
    SelectAndLoad(entry);
    const auto box = sl::ConfirmBox();
    ASSERT_TRUE(box.open);
    // Missing plugins come first, in the order the save holds them, and inactive ones follow,
    // although inactivemod.esm stands between the two missing names in the save. The inactive name
    // is shown as Plugins.txt spells it, not as the save does.
    EXPECT_EQ(box.text, kHead + "GoneMod.esm (missing) \nGone2.esm (missing) \nInactiveMod.esm (inactive) \n");
    EXPECT_TRUE(Loaded().empty());
    EXPECT_EQ(game::Calls(game::sites::kInitiateModSaveLoadCallback), 1);
    // The game's callback got the checks the load start found failed.
    EXPECT_EQ(game::History(game::sites::kInitiateModSaveLoadCallback).back().args[1], sl::kCheckCreations);

    sl::AnswerBox(false);
    EXPECT_TRUE(Loaded().empty());
    // Refusing the box loads nothing but keeps the selection and its findings: a second start
    // without a new Select must warn again.
    sl::StartLoad();
    ASSERT_TRUE(sl::ConfirmBox().open);
    sl::AnswerBox(true);
    EXPECT_EQ(Loaded(), Names{"Modded"});
}

// Selecting Modded finds GoneMod.esm missing, and selecting Plain straight after must discard that
// finding. If it were kept, Plain would open a box although its plugins are all present.
TEST_F(MissingContentWarning, EachSelectionStartsAfresh) {
    auto* modded = Save("Modded", {"Starfield.esm", "GoneMod.esm"});
    auto* plain = Save("Plain", {"Starfield.esm", "MyMod.esm"});
    ASSERT_TRUE(sl::Select(modded));
    ASSERT_TRUE(sl::Select(plain));
    sl::StartLoad();
    EXPECT_FALSE(sl::ConfirmBox().open);
    EXPECT_EQ(Loaded(), Names{"Plain"});

    // A box for one save never carries another's names.
    auto* other = Save("Other", {"Starfield.esm", "Gone2.esm"}, {false, true, false});
    SelectAndLoad(other);
    ASSERT_TRUE(sl::ConfirmBox().open);
    EXPECT_EQ(sl::ConfirmBox().text, kHead + "Gone2.esm (missing) \n");
    sl::AnswerBox(true);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ(Loaded(), (Names{"Plain", "Other"}));
}

TEST_F(MissingContentWarning, EveryCallbackSiteLoadsOrWarns) {
    // From the load menu a save failing another check reaches +0x10B, from
    // Continue +0x12D, a save made with creations +0x154.
    struct Case {
        const char* name;
        sl::EntryOptions options;
        bool continueGame;
        // The call site expected to be reached; the load menu and Continue cases share the same
        // one.
        std::uint64_t callback;
    };
    const std::vector<Case> cases = {
        {"LoadMenu", {false, true, false}, false, game::sites::kInitiateVanillaSaveLoadCallback},
        {"Continue", {false, true, false}, true, game::sites::kInitiateVanillaSaveLoadCallback},
        {"Creations", {true, false, false}, false, game::sites::kInitiateModSaveLoadCallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases count calls of the same callback, so the count is cleared to make
        // the expected 1 hold for each case alone.
        game::ResetCalls(c.callback);
        auto* entry = Save(c.name, {"Starfield.esm", "GoneMod.esm"}, c.options);
        ASSERT_TRUE(sl::Select(entry));
        // Continue is started here with a save selected, so the fix knows the missing names and
        // shows its own text. Without a selection the game's text stays, as the next test shows.
        sl::StartLoad(c.continueGame);
        ASSERT_TRUE(sl::ConfirmBox().open);
        EXPECT_EQ(sl::ConfirmBox().text, kHead + "GoneMod.esm (missing) \n");
        EXPECT_EQ(game::Calls(c.callback), 1);
        sl::AnswerBox(true);
        EXPECT_EQ(Loaded().back(), c.name);
    }
}

// Save() adds the entry but nothing selects it, so the fix has neither findings nor an entry to
// load. It must hand over to the game's callback, whose box then loads the save when accepted.
TEST_F(MissingContentWarning, ContinueWithoutASelectionKeepsTheGamesBox) {
    Save("Newest", {"Starfield.esm", "MyMod.esm"}, {false, true, false});
    sl::StartLoad(true);
    const auto box = sl::ConfirmBox();
    ASSERT_TRUE(box.open);
    EXPECT_EQ(box.text, sl::kGameBoxText);
    EXPECT_TRUE(LogHas("[info] [InitiateVanillaSaveLoadCallback] bCreationsAreMissing is false and "
                       "LastSelectedSaveLoadEntry.saveEntry is nullptr | initiating callback"));
    sl::AnswerBox(true);
    EXPECT_EQ(Loaded(), Names{"Newest"});
}

// Loading through the fix uses up the selection. If it stayed set, the later Continue would load
// Older a second time instead of asking about Newest.
TEST_F(MissingContentWarning, ASelectedSaveIsLoadedOnceAndContinueThenLoadsTheNewest) {
    auto* older = Save("Older", {"Starfield.esm", "MyMod.esm"}, {false, true, false});
    SelectAndLoad(older);
    EXPECT_FALSE(sl::ConfirmBox().open);
    EXPECT_EQ(Loaded(), Names{"Older"});
    // Continue runs its checks without the load menu's selection: the fix has
    // no save of its own to load, and the game's box is for the newest save.
    Save("Newest", {"Starfield.esm", "MyMod.esm"}, {false, true, false});
    sl::StartLoad(true);
    ASSERT_TRUE(sl::ConfirmBox().open);
    EXPECT_EQ(sl::ConfirmBox().text, sl::kGameBoxText);
    sl::AnswerBox(true);
    EXPECT_EQ(Loaded(), (Names{"Older", "Newest"}));
}

// Both an unreadable file and an absent one must end in a load without a box: failing to read the
// plugin names is logged as an error and never blocks the player.
TEST_F(MissingContentWarning, SavesTheReaderCannotReadLoadWithoutWarning) {
    game::saves::WriteSave("Broken.sfs", "BCPX and nothing a save holds, long enough to be read as a header....");
    SelectAndLoad(sl::AddEntry("Broken"));
    EXPECT_FALSE(sl::ConfirmBox().open);
    EXPECT_EQ(Loaded(), Names{"Broken"});
    EXPECT_TRUE(LogHas("[error] [HandleSaveGameSelected] couldn't get SaveInfo for selected save: Broken"));

    // An entry whose file is gone.
    SelectAndLoad(sl::AddEntry("NoFile"));
    EXPECT_FALSE(sl::ConfirmBox().open);
    EXPECT_EQ(Loaded(), (Names{"Broken", "NoFile"}));
}

// Without the player's list every plugin would look missing: the fix stays
// out and the game's own checks decide, box and all.
TEST_F(MissingContentWarning, AnUnreadablePluginListLeavesTheSaveToTheGame) {
    std::filesystem::remove(game::saves::PluginsTxtPath());
    // A directory under the list's own name makes the path exist but impossible to read as a file.
    // The file has to be removed first, since a directory cannot be created where it stands.
    std::filesystem::create_directories(game::saves::PluginsTxtPath());
    auto* modded = Save("Modded", {"Starfield.esm", "MyMod.esm", "GoneMod.esm"});
    SelectAndLoad(modded);
    ASSERT_TRUE(sl::ConfirmBox().open);
    EXPECT_EQ(sl::ConfirmBox().text, sl::kGameBoxText);
    EXPECT_TRUE(LogHas("[error] [HandleSaveGameSelected] couldn't read Plugins.txt: the game checks the save "
                       "[Modded] itself"));
    // The game's box alone would not prove that the fix stayed out, so the log is also searched
    // for any plugin it reported as missing.
    const auto messages = LogMessages();
    EXPECT_FALSE(std::any_of(messages.begin(), messages.end(),
                             [](const std::string& l) { return l.find("(missing)") != std::string::npos; }));
    sl::AnswerBox(true);
    EXPECT_EQ(Loaded(), Names{"Modded"});

    // A save the game finds nothing wrong with loads without a box.
    auto* plain = Save("Plain", {"Starfield.esm", "MyMod.esm"}, {false, false, false});
    SelectAndLoad(plain);
    EXPECT_FALSE(sl::ConfirmBox().open);
    EXPECT_EQ(Loaded(), (Names{"Modded", "Plain"}));
}

TEST_F(MissingContentWarning, ANameLongerThanAFileNameIsShownCut) {
    const std::string name = std::string(5000, 'L') + ".esm";
    SelectAndLoad(Save("Long", {"Starfield.esm", name}));
    ASSERT_TRUE(sl::ConfirmBox().open);
    // The name is 5000 letters plus the 4 characters of ".esm", 5004 in all. The first 260 are
    // kept, and the note gives the full length.
    const std::string cut = std::string(260, 'L') + "... (cut, 5004 characters)";
    EXPECT_EQ(sl::ConfirmBox().text, kHead + cut + " (missing) \n");
    EXPECT_TRUE(LogHas("[info] [HandleSaveGameSelected] missing plugin ---> (size: 5004) " + cut));
    // The log must not hold the uncut name either, in any message.
    for (const auto& line : LogMessages()) {
        EXPECT_EQ(line.find(name), std::string::npos);
    }
}

TEST_F(MissingContentWarning, AnEntryWithoutANameIsLeftToTheGame) {
    auto* entry = sl::AddEntry("Nameless", {true, false, true});
    ASSERT_TRUE(sl::Select(entry));
    const auto checks = game::History(game::sites::kHandleSaveSelectedCheckSaveGame);
    ASSERT_EQ(checks.size(), 1u);
    // This argument is the entry's file name, as the pass-through test below shows, so zero means
    // the game was handed a null name and the fix has to cope with it.
    EXPECT_EQ(checks[0].args[1], 0u);
    sl::StartLoad();
    EXPECT_FALSE(sl::ConfirmBox().open);
    EXPECT_EQ(Loaded(), Names{"Nameless"});
}

TEST_F(MissingContentWarning, NonAsciiNamesCompareWithoutFault) {
    // The reader keeps only text bytes of a save's names, so the name is cut
    // where its first non-ASCII character stood.
    SelectAndLoad(Save("Accents", {"Starfield.esm", "Caf\xC3\xA9Mod.esm",
                                   "\xC3\x9Cnic\xC3\xB6"
                                   "de.esm"}));
    ASSERT_TRUE(sl::ConfirmBox().open);
    // What remains is the text after the last non-ASCII character: Mod.esm from the first name and
    // de.esm from the second. The second plugin is active in Plugins.txt under its full name, but
    // the remainder matches no entry there and is reported as missing.
    EXPECT_EQ(sl::ConfirmBox().text, kHead + "Mod.esm (missing) \nde.esm (missing) \n");
}

TEST_F(MissingContentWarning, TheGamesArgumentsAndResultsPassThrough) {
    auto* entry = Save("Args", {"Starfield.esm"});
    ASSERT_TRUE(sl::Select(entry));
    EXPECT_EQ(sl::Selected(), entry);
    // The history is read after a single Select, so it must hold one call. The selections further
    // down would add more.
    const auto pre = game::History(game::sites::kPreCheckSaveSelected);
    ASSERT_EQ(pre.size(), 1u);
    EXPECT_EQ(pre[0].args[0], game::Arg(entry));
    EXPECT_EQ(pre[0].args[2], 1u);
    const auto check = game::History(game::sites::kHandleSaveSelectedCheckSaveGame);
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].args[1], game::Arg(entry->fileName));
    EXPECT_EQ(check[0].args[2], 1u);
    EXPECT_EQ(check[0].args[4], game::Arg(entry));

    // A refused pre-check refuses the selection.
    game::SetFail(game::sites::kPreCheckSaveSelected);
    EXPECT_FALSE(sl::Select(entry));
    // The forced failure lasts until it is cleared, so without this line the next selection would
    // be refused too.
    game::SetFail(game::sites::kPreCheckSaveSelected, false);
    EXPECT_TRUE(sl::Select(entry));

    // A null entry must give the result 0 and an error message instead of a crash.
    EXPECT_EQ(RestoreModsUninstalledWarning::LoadSaveEntry(nullptr), 0u);
    EXPECT_TRUE(LogHas("[error] [LoadSaveEntry] saveEntry is nullptr"));
}

// Writes no settings file, so the tests run with the option at its default.
class WarningSwitchedOff : public ktest::GameFixture {};

// The save lacks GoneMod.esm, which the fix would name if it were on; the game's unchanged text
// shows that it is not.
TEST_F(WarningSwitchedOff, TheGameShowsItsOwnBoxAndNothingElse) {
    ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    game::saves::WritePluginsTxt("*MyMod.esm\n");
    game::saves::WriteSave("Modded.sfs",
                           MakeSave(SaveData({"Starfield.esm", "GoneMod.esm"}), 4096, Streams::OnePerChunk).Bytes());
    auto* entry = sl::AddEntry("Modded");
    ASSERT_TRUE(sl::Select(entry));
    sl::StartLoad();
    ASSERT_TRUE(sl::ConfirmBox().open);
    EXPECT_EQ(sl::ConfirmBox().text, sl::kGameBoxText);
}

} // namespace
