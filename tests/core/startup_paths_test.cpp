// Start-up through the host: the paths a player can meet.

#include "GameFixture.h"

#include "Main/Main.h"

namespace {

class Startup : public ktest::GameFixture {};

TEST_F(Startup, WithoutAModuleHandleThePluginIsDropped) {
    BootGame();
    // The game is booted explicitly first, so that the handle can be taken away between boot and
    // load.
    kwin::SetMainModule(nullptr);
    const auto report = LoadPlugin();
    EXPECT_EQ(report.outcome, host::Outcome::LoadFailed);
    // The whole log is compared: after the missing handle nothing more is written, and no listener
    // gets registered.
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{
                                 "[info] [SFSEPlugin_Load] Korrelind - SFSE Plugin by Tobrenwald v8.5",
                                 "[error] [SFSEPlugin_Load] Starfield.exe handle couldn't be acquired, shutting down",
                             }));
    EXPECT_EQ(host::ListenerCount(), 0);
}

TEST_F(Startup, ARefusedListenerLeavesOnlyTheKitsLineAndLoads) {
    host::Options options;
    options.refuseListener = true;
    // A refused listener isn't fatal to the load, but the plugin then receives no kPostDataLoad:
    // the send below returns 0, against 1 when the listener is registered.
    EXPECT_EQ(LoadPlugin(options).outcome, host::Outcome::Loaded);
    const auto lines = LogMessages();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[error] Failed to register messaging listener for SFSE");
    EXPECT_EQ(host::ListenerCount(), 0);
    EXPECT_EQ(host::SendMessage(SFSE::MessagingInterface::kPostDataLoad), 0);
}

TEST_F(Startup, TheListenerGetsTheHostsMessages) {
    ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    EXPECT_EQ(host::SendMessage(SFSE::MessagingInterface::kPostDataLoad), 1);
    EXPECT_TRUE(LogHas("[info] [HandleOnPostDataLoad] kPostDataLoad"));
}

TEST_F(Startup, AHostOfAnotherRuntimeRefusesTheRecord) {
    host::Options options;
    options.runtimeVersion = SFSE::PackVersion(1, 13, 61, 0);
    const auto report = LoadPlugin(options);
    EXPECT_EQ(report.outcome, host::Outcome::Incompatible);
    // The banner is the first line a load writes, so the absent log file shows that the host
    // turned the plugin down before its load function ran.
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(Startup, MessageBoxWithoutExitReturns) {
    ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    ShowPluginMessageBox("a notice", false);
    const auto boxes = kwin::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Korrelind - SFSE Plugin by Tobrenwald v8.5");
    EXPECT_EQ(boxes[0].text, "a notice");
    // Style 0 is MB_OK, a plain box with one button.
    EXPECT_EQ(boxes[0].style, 0u);
}

TEST_F(Startup, MessageBoxWithExitEndsTheProcessWithCodeZero) {
    ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    // EXPECT_EXIT runs the call in a child process, whose recorded boxes the parent can't see. The
    // echo puts caption and text on stderr, where the pattern can match them; the brackets are
    // escaped because it is a regular expression.
    kwin::SetMessageBoxEcho(true);
    EXPECT_EXIT(ShowPluginMessageBox("couldn't load variable [X], shutting down", true), ::testing::ExitedWithCode(0),
                "Korrelind - SFSE Plugin by Tobrenwald v8.5: couldn't load variable \\[X\\], shutting down");
}

} // namespace
