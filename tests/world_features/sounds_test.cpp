// Menu sounds as the game's menu sound player plays them: silenced all at once,
// the hand scanner's close sound alone, and the scanner's sounds by their names.

#include "WorldFixture.h"
#include "WorldFeatures.h"

#include "Game.h"
#include "WinServices.h"

#include "Helpers/Descriptions.h"

#include <algorithm>

namespace {

class SoundsWorld : public ktest::World {};

namespace sounds = game::sounds;

// Old entries are cleared first, so an earlier call cannot count. The full name is compared: false
// means that the sound did not play under this name, whether nothing played or something else did.
bool Plays(const std::string& name) {
    sounds::ClearPlayed();
    sounds::PlayMenuSound(name);
    const auto played = sounds::Played();
    return std::find(played.begin(), played.end(), name) != played.end();
}

// The scanner's sounds are switched by the first letter of their name in the game's memory: 'U' is
// the game's own text and 'E' a silenced one.
char FirstLetter(std::uint64_t id) {
    return *game::At<const char>(id);
}

TEST_F(SoundsWorld, SilentMenusSilenceEverySoundTheCheckSees) {
    // The selective feature is off, so the silence, even of the scanner's own sounds, comes from
    // the general setting alone.
    Start({{"bSilentMenusFeature", "1"}, {"bSelectiveHandscannerMenuSounds", "0"}});
    EXPECT_FALSE(Plays("UIMenuGeneralOK"));
    EXPECT_FALSE(Plays("UIMenuMonocleClose"));
    EXPECT_FALSE(Plays("UIMenuMonocleOpen"));
}

TEST_F(SoundsWorld, TheSelectiveCloseBlocksOnlyTheScannersCloseSound) {
    Start({{"bSilentMenusFeature", "0"},
           {"bSelectiveHandscannerMenuSounds", "1"},
           {"bSelectiveHandscannerMenuSoundsClose", "1"}});
    EXPECT_FALSE(Plays("UIMenuMonocleClose"));
    EXPECT_TRUE(Plays("UIMenuGeneralOK"));
    EXPECT_TRUE(LogHas("[info] [IsEmptyBSFixedString] blocking UIMenuMonocleClose"));
}

TEST_F(SoundsWorld, WithoutTheCloseKeyTheGamesCheckStaysAndTheCloseSoundPlays) {
    Start({{"bSilentMenusFeature", "0"},
           {"bSelectiveHandscannerMenuSounds", "1"},
           {"bSelectiveHandscannerMenuSoundsClose", "0"}});
    // The call at offset 0x32 of the menu sound player is where the close sound would be blocked.
    // Here the master key is on but the close key is off, and the close sound plays.
    EXPECT_TRUE(game::IsCall(sounds::kPlayMenuSoundId, 0x32));
    EXPECT_TRUE(Plays("UIMenuMonocleClose"));
}

TEST_F(SoundsWorld, TheScannerSoundsFollowTheirKeysAfterDataLoadAndEachGameLoad) {
    // A key of 1 silences its sound and 0 lets it play. Only the two keys written here differ from
    // their defaults.
    Start({{"bSelectiveHandscannerMenuSounds", "1"},
           {"bSelectiveHandscannerMenuSoundsFocusPlant", "0"},
           {"bSelectiveHandscannerMenuSoundsOpen", "0"}});
    // Focus and zoom keys default on (silenced), the opening sound's key off.
    EXPECT_FALSE(Plays("UIMenuMonocleScannerResource3Rare"));
    EXPECT_FALSE(Plays("UIMenuMonocleScannerZoomOut"));
    EXPECT_TRUE(Plays("UIMenuMonocleScannerPlant"));
    EXPECT_TRUE(Plays("UIMenuMonocleOpen"));
    EXPECT_EQ(FirstLetter(414032), 'E');
    EXPECT_EQ(FirstLetter(414023), 'U');
    // The game load applies the table again: nothing left to write.
    const int before = CountOf("[info] [EnableDisableMonocleMenuSound] disabled MonocleMenu sound "
                               "UIMenuMonocleScannerResource3Rare at address: " +
                               GetAddressAsHex(game::Address(414032), true));
    LoadGame();
    EXPECT_EQ(CountOf("[info] [EnableDisableMonocleMenuSound] disabled MonocleMenu sound "
                      "UIMenuMonocleScannerResource3Rare at address: " +
                      GetAddressAsHex(game::Address(414032), true)),
              before);
    EXPECT_TRUE(LogHas("[info] [EnableDisableMonocleMenuSound] didn't disable already disabled MonocleMenu sound "
                       "UIMenuMonocleScannerResource3Rare at address: " +
                       GetAddressAsHex(game::Address(414032), true)));
    EXPECT_TRUE(LogHas("[info] [EnableDisableMonocleMenuSound] didn't enable already enabled MonocleMenu sound "
                       "UIMenuMonocleOpen at address: " +
                       GetAddressAsHex(game::Address(415296), true)));
}

TEST_F(SoundsWorld, AnotherTextAtASoundsAddressIsLeftAlone) {
    // The game is booted without the plugin first, so the text is already changed when Start
    // applies the sound table.
    BootGame();
    DWORD old = 0;
    char* text = game::At<char>(414021);
    ASSERT_TRUE(VirtualProtect(text, 8, PAGE_EXECUTE_READWRITE, &old));
    // Only the fourth letter changes, UIMenu becoming UIMXnu. The first is still 'U', so a check
    // of that letter alone would accept the text; the whole name has to be compared before
    // anything is written.
    text[3] = 'X';
    VirtualProtect(text, 8, old, &old);
    Start({{"bSelectiveHandscannerMenuSounds", "1"}});
    EXPECT_EQ(text[0], 'U');
    EXPECT_TRUE(LogHas("[error] [EnableDisableMonocleMenuSound] unexpected text at address: " +
                       GetAddressAsHex(game::Address(414021), true) +
                       " | not the MonocleMenu sound UIMenuMonocleScannerAnimal"));
    EXPECT_EQ(FirstLetter(414018), 'E'); // the next sound is still switched
}

TEST_F(SoundsWorld, MasterOffTouchesNoSound) {
    Start({{"bSelectiveHandscannerMenuSounds", "0"}});
    // The focus keys silence by default, so an untouched letter here shows that the master key
    // overrules them.
    EXPECT_EQ(FirstLetter(414032), 'U');
    EXPECT_TRUE(Plays("UIMenuMonocleScannerResource3Rare"));
}

} // namespace
