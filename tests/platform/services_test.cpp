// The process's Windows services as a module of its own meets them: the built
// plugin, loaded by name, gets the simulated process's answers (its module,
// its folders), not those of the program that hosts it; and the key states the
// game's input sets are the ones the plugin reads.

#include "GameFixture.h"

#include "WinServices.h"

namespace {

class BuiltModule : public ktest::GameFixture {};

TEST_F(BuiltModule, LogsIntoTheGameFoldersDocuments) {
    BootGame();
    const auto plugin = host::OpenPlugin(KORRELIND_MODULE_PATH);
    ASSERT_TRUE(plugin.error.empty()) << plugin.error;
    EXPECT_EQ(host::Load(plugin).outcome, host::Outcome::Loaded);
    EXPECT_TRUE(LogHas("[info] [SFSEPlugin_Load] Korrelind - SFSE Plugin by Tobrenwald v8.5")) << LogText();
}

TEST_F(BuiltModule, TakesTheGamesModuleFromTheProcess) {
    BootGame();
    // With no game module in the process the module must be refused one, even
    // though the program that loaded it has a module of its own.
    kwin::SetMainModule(nullptr);
    const auto plugin = host::OpenPlugin(KORRELIND_MODULE_PATH);
    ASSERT_TRUE(plugin.error.empty()) << plugin.error;
    EXPECT_EQ(host::Load(plugin).outcome, host::Outcome::LoadFailed);
    EXPECT_TRUE(LogHas("[error] [SFSEPlugin_Load] Starfield.exe handle couldn't be acquired, shutting down"))
        << LogText();
}

TEST(KeyState, TheHighBitSaysPressedAndTheLowBitToggled) {
    constexpr int kKey = 0x47; // G
    constexpr int kOther = 0x48;
    struct Case {
        unsigned short state;
        bool pressed;
        bool toggled;
    };
    const Case cases[] = {
        {0x8000, true, false},
        {0x0001, false, true},
        {0x8001, true, true},
        {0x0000, false, false},
    };
    for (const auto& c : cases) {
        kwin::SetKeyState(kKey, static_cast<short>(c.state));
        const auto read = static_cast<unsigned short>(GetKeyState(kKey));
        EXPECT_EQ((read & 0x8000) != 0, c.pressed) << std::hex << c.state << " read " << read;
        EXPECT_EQ((read & 0x0001) != 0, c.toggled) << std::hex << c.state << " read " << read;
        EXPECT_EQ(GetKeyState(kOther) & 0x8000, 0) << "another key follows " << std::hex << c.state;
    }
}

} // namespace
