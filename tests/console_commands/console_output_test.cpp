// What the console prints through the game's own paths: GetGameSetting's
// value line, and the executor's echo of lines that scripts run while the
// console is closed.

#include "ConsoleFixture.h"

#include "ConsoleOutput.h"

namespace {

using ktest::ConsoleCommands;
using ktest::Lines;
namespace console = game::console;
namespace world = game::world;

// Lines are typed or executed in the simulated console, and the exact printed text is compared
// along with what the handlers logged. The setting tests store raw 32-bit patterns, so a float has
// to go through FloatBits and a negative number through a cast before Setting takes it. The
// background tests run the same command with different menus open and tell the command itself
// apart from its echo. Each group ends with its fix switched off, which shows the game's own
// output.
RE::Setting* Setting(const std::string& name, std::uint32_t bits) {
    auto* setting = world::AddGameSetting(name);
    setting->value.u = bits;
    return setting;
}

// The bits are copied, not the value: 1.5 becomes 0x3FC00000. A cast would give the integer 1,
// which read back as a float prints as 0.0000.
std::uint32_t FloatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class GameSettingLine : public ConsoleCommands {};

TEST_F(GameSettingLine, BooleanSettingsPrintTheirByteAndOtherKindsTheGamesText) {
    Start({{"bGetGameSettingConsoleFunctionBoolFix", "1"}});
    Setting("bOn", 1);
    Setting("bOff", 0);
    // The percent signs are part of the name. They have to come out as typed, so the name must
    // never be used as a format string itself.
    Setting("b%sName%d", 1);
    Setting("fRate", FloatBits(1.5F));
    Setting("iCount", static_cast<std::uint32_t>(-3));
    struct Case {
        const char* name;
        const char* printed;
    };
    const Case cases[] = {
        {"bOn", "GameSetting bOn >> 1"},
        {"bOff", "GameSetting bOff >> 0"},
        {"b%sName%d", "GameSetting b%sName%d >> 1"},
        {"fRate", "GameSetting fRate >> 1.5000"},
        {"iCount", "GameSetting iCount >> -3"},
        {"bMissing", "GameSetting bMissing not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = console::Type(std::string("GetGameSetting \"") + c.name + "\"");
        EXPECT_EQ(run.printed, Lines{c.printed});
    }
    const auto lines = LinesOf("LogConsoleCall");
    EXPECT_THAT(lines, ::testing::Contains(
                           "[info] Setting with name [bOn] is Bool and has Value [1], overriding return value"));
    EXPECT_THAT(lines, ::testing::Contains("[info] Setting with name [fRate] is not Bool"));
    EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr("| chSettingName [iCount] | Type [3]")));
}

TEST_F(GameSettingLine, WithoutTheFixTheGamePrintsABooleanAsAFloat) {
    Start({{"bGetGameSettingConsoleFunctionBoolFix", "0"}});
    Setting("bOn", 1);
    // The stored bits are the integer 1, which as a float is about 1.4e-45 and rounds to 0.0000
    // with four decimals.
    EXPECT_EQ(console::Type("getgs bOn").printed, Lines{"GameSetting bOn >> 0.0000"});
}

class BackgroundLines : public ConsoleCommands {};

TEST_F(BackgroundLines, AScriptsLineIsDroppedWhileNeitherTheConsoleNorTheMainMenuIsOpen) {
    Start({{"bDisableBackgroundConsoleCallLogging", "1"}, {"bDebugLogging", "1"}});
    struct Case {
        const char* open; // null: the game is played
        Lines printed;
        std::uint64_t result;
    };
    const Case cases[] = {
        {nullptr, {}, 468},
        {"Console", {"tai"}, 3},
        {"MainMenu", {"tai"}, 3},
    };
    // Raised once per case inside the check below, so the expected total of command calls goes 1,
    // 2, 3 whether or not the line was echoed.
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open != nullptr ? c.open : "played");
        if (c.open != nullptr) {
            game::ui::Open(c.open);
        }
        const auto run = console::Execute("tai");
        // The menu is closed before the checks so that the next case starts with only its own menu
        // open.
        if (c.open != nullptr) {
            game::ui::Close(c.open);
        }
        EXPECT_EQ(run.printed, c.printed);
        EXPECT_EQ(console::LastEchoResult(), c.result);
        // The command itself ran every time; only its echo was dropped.
        EXPECT_EQ(game::Calls(console::kGameCommandId), ++ran);
    }
    // Three lines ran but only two were echoed, one with the console open and one with the main
    // menu open.
    EXPECT_EQ(game::Calls(console::kEchoPrintId), 2);
    const auto lines = LinesOf("ConsoleLogPrintFunc");
    ASSERT_EQ(lines.size(), 3u);
    // The dropped line is logged without a result, because the game's print was not called for it;
    // the echoed ones end with the result.
    EXPECT_THAT(lines[0], ::testing::EndsWith("| chCommand [tai] | chCommandText [tai]"));
    EXPECT_THAT(lines[1], ::testing::EndsWith("| chCommand [tai] | chCommandText [tai] | result [0]"));

    // A blank line has no command: it is logged as empty text.
    console::Execute("  ");
    EXPECT_THAT(LinesOf("ConsoleLogPrintFunc").back(), ::testing::EndsWith("| chCommand [] | chCommandText [  ]"));
}

TEST_F(BackgroundLines, WithoutTheFixTheGameEchoesEveryLine) {
    Start({{"bDisableBackgroundConsoleCallLogging", "0"}});
    EXPECT_EQ(console::Execute("tai").printed, Lines{"tai"});
    EXPECT_EQ(console::LastEchoResult(), 3u);
}

} // namespace
