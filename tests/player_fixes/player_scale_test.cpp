// The player's scale through the game: the console's "SetScale" and
// "GetScale", the script function "SetScale" run by the script engine, and the
// frames that write the player's two nodes. The nodes, the references' stored
// scales and the console's lines show what the plugin did.

#include "../core_runtime/RuntimeFixture.h"

#include "Console.h"
#include "Frames.h"
#include "InstallSites.h"
#include "ScriptEngine.h"
#include "World.h"

#include "Helpers/ScriptCalls.h"
#include "fixes/player/PlayerSetScaleFix.h"

#include <cmath>
#include <limits>

namespace {

using ktest::Runtime;
namespace console = game::console;
namespace frames = game::frames;
namespace scripts = game::scripts;
namespace world = game::world;

// A scale set by console or script reaches the player's nodes only when a frame runs, so the tests
// call RunFrame before reading them.
class PlayerScale : public Runtime {
  protected:
    void Start(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bFixSetScalePlayer", "1");
        Load(settings);
        DataLoaded();
        scripts::SetHandlePolicyPresent(true);
        // 0.75 differs from the default of 1.0 and from the scales the tests set, so a node
        // holding it was written by the game and not by the plugin.
        frames::SetGameScale(0.75F);
    }

    static float FirstPerson() { return frames::FirstPersonNode()->scale; }
    static float ThirdPerson() { return frames::ThirdPersonNode()->scale; }

    // A script calls "SetScale" on the reference; the engine runs it later.
    static void ScriptSetScale(RE::TESObjectREFR* ref, float scale) {
        // The handle carries the form type in its top 16 bits and the reference's address in the
        // lower 48.
        const auto handle = (std::uint64_t{RE::kACHR} << 48) | reinterpret_cast<std::uint64_t>(ref);
        // ASSERT_TRUE returns from this helper only. The calling test goes on, but is marked as
        // failed.
        ASSERT_TRUE(DispatchPapyrusMethodCall(handle, "ObjectReference", "SetScale", scale));
        // The dispatch only queues the call, so the scale is not set until the queue runs.
        scripts::RunQueued();
    }
};

TEST_F(PlayerScale, TheConsoleCommandSetsOnlyThePlayersNodes) {
    struct Case {
        const char* line;
        bool accepted;
        float nodes; // what both nodes hold after the next frame
        std::vector<std::string> printed;
    };
    // The order matters because a refused line must leave the last accepted scale in place: 1.5
    // from "1.5abc" is still expected after nan, inf and 1e50. Text after a leading number is
    // ignored, while values that are not finite or do not fit a float are refused.
    const Case cases[] = {
        {"player.SetScale", false, 1.0F, {"ERROR: missing parameter 'afScale'."}},
        {"player.SetScale abc", false, 1.0F, {"ERROR: 'abc' is not a Float."}},
        {"player.SetScale 2", true, 2.0F, {}},
        {"player.SetScale 1.5abc", true, 1.5F, {}},
        {"player.SetScale nan", false, 1.5F, {"ERROR: 'nan' is not a Float."}},
        {"player.SetScale inf", false, 1.5F, {"ERROR: 'inf' is not a Float."}},
        {"player.SetScale -inf", false, 1.5F, {"ERROR: '-inf' is not a Float."}},
        {"player.SetScale 1e50", false, 1.5F, {"ERROR: '1e50' is not a Float."}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Taken before the command, so the comparison below shows that neither the command nor the
        // frame called the game's native.
        const int natives = game::Calls(game::sites::kSetScaleNative);
        const auto run = console::Type(c.line);
        ASSERT_TRUE(run.found);
        EXPECT_EQ(run.result, c.accepted);
        EXPECT_EQ(run.printed, c.printed);
        frames::RunFrame();
        EXPECT_EQ(FirstPerson(), c.nodes);
        EXPECT_EQ(ThirdPerson(), c.nodes);
        // The game is never asked for the player; its own scale stays.
        EXPECT_EQ(game::Calls(game::sites::kSetScaleNative), natives);
        EXPECT_EQ(world::Player()->refScale, 100);
    }
    EXPECT_TRUE(LogHas("[error] [SetScaleCommand] parameters.size == 0"));
    EXPECT_TRUE(LogHas("[error] [SetScaleCommand] exception for input string: abc"));
    EXPECT_TRUE(LogHas("[error] [SetScaleCommand] exception for input string: nan"));
}

TEST_F(PlayerScale, OtherReferencesGetTheGamesOwnScale) {
    Start();
    auto* other = world::CreateReference(0x0001B100, nullptr);
    const auto run = console::Type("1B100.SetScale 0.5");
    EXPECT_TRUE(run.result);
    // refScale holds the scale in hundredths, so 0.5 is stored as 50 and 2.5 as 250.
    EXPECT_EQ(other->refScale, 50);
    ScriptSetScale(other, 2.5F);
    EXPECT_EQ(other->refScale, 250);
    frames::RunFrame();
    // Scaling another reference must not leak into the scale kept for the player, so the node
    // stays at 1.0.
    EXPECT_EQ(FirstPerson(), 1.0F);
}

TEST_F(PlayerScale, AScriptsScaleGoesToTheNodesAndTheGameKeepsThePlayerAtOne) {
    Start();
    ScriptSetScale(world::Player(), 0.5F);
    auto history = game::History(game::sites::kSetScaleNative);
    ASSERT_EQ(history.size(), 1u);
    // args[2] is the reference and args[3] the scale. The script asked for 0.5, yet the game is
    // given 1.0 and only the nodes get the 0.5.
    EXPECT_EQ(history[0].args[2], game::Arg(world::Player()));
    EXPECT_EQ(history[0].args[3], game::Arg(1.0F));
    frames::RunFrame();
    EXPECT_EQ(FirstPerson(), 0.5F);
    EXPECT_EQ(ThirdPerson(), 0.5F);

    // A scale that is no number is not kept; the game still hears 1.0.
    ScriptSetScale(world::Player(), std::numeric_limits<float>::quiet_NaN());
    history = game::History(game::sites::kSetScaleNative);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].args[3], game::Arg(1.0F));
    frames::RunFrame();
    EXPECT_EQ(FirstPerson(), 0.5F);
    EXPECT_EQ(ThirdPerson(), 0.5F);
}

TEST_F(PlayerScale, GetScaleAnswersThePlayersLoaded3D) {
    Start();
    EXPECT_EQ(console::Type("player.GetScale").printed, (std::vector<std::string>{"GetScale >> 1.00"}));
    // The 3D gets 1.3 and the command sets 2, two different values, so the printed answer shows
    // which of them the query reads.
    world::SetLoaded(world::Player(), true)->scale = 1.3F;
    console::Type("player.SetScale 2");
    // The nodes follow the plugin's scale; the query reads the 3D.
    EXPECT_EQ(console::Type("player.GetScale").printed, (std::vector<std::string>{"GetScale >> 1.30"}));
    // Without a reference the command still answers, with 0.00.
    EXPECT_EQ(console::Type("GetScale").printed, (std::vector<std::string>{"GetScale >> 0.00"}));
    auto* other = world::CreateReference(0x0001B101, nullptr);
    // For other references the answer comes from the stored scale: 80 is printed as 0.80.
    other->refScale = 80;
    EXPECT_EQ(console::Type("1B101.GetScale").printed, (std::vector<std::string>{"GetScale >> 0.80"}));
}

TEST_F(PlayerScale, TheSavedScaleIsReappliedThroughTheScriptEngine) {
    Start({{"fPlayerSetScaleSavedScale", "1.3"}});
    PlayerSetScaleFix::ApplySavedPlayerScale();
    EXPECT_TRUE(LogHas("[info] [ApplySavedPlayerScale] applied saved player scale [1.300000]"));
    // RunQueued returns how many calls it ran, so 1 shows that the saved scale went through the
    // engine once.
    EXPECT_EQ(scripts::RunQueued(), 1);
    frames::RunFrame();
    EXPECT_EQ(FirstPerson(), 1.3F);

    // Without the policy no valid handle can be made, so the function has to log an error and
    // leave the queue empty.
    scripts::SetHandlePolicyPresent(false);
    PlayerSetScaleFix::ApplySavedPlayerScale();
    EXPECT_TRUE(LogHas("[error] [ApplySavedPlayerScale] couldn't apply saved player scale | Handle is invalid"));
    EXPECT_EQ(scripts::RunQueued(), 0);

    // A call the machine refuses is not reported as applied.
    scripts::SetHandlePolicyPresent(true);
    game::SetFail(scripts::kDispatchRecordId);
    // The first call in this test already logged the success line, so its mere presence proves
    // nothing. Only an unchanged count shows that the refused call did not log it again.
    const auto applied = CountOf("[info] [ApplySavedPlayerScale] applied saved player scale [1.300000]");
    PlayerSetScaleFix::ApplySavedPlayerScale();
    EXPECT_TRUE(LogHas("[error] [ApplySavedPlayerScale] couldn't apply saved player scale | SetScale couldn't be "
                       "called"));
    EXPECT_EQ(CountOf("[info] [ApplySavedPlayerScale] applied saved player scale [1.300000]"), applied);
}

TEST_F(PlayerScale, TheForceSwitchSilencesOnlyTheNodeLines) {
    // Debug logging is on, so the missing node lines are due to the force switch alone. The
    // command's own line must still appear.
    Start({{"bDebugLogging", "1"}, {"bSetScaleLogForceDisabled", "1"}});
    console::Type("player.SetScale 2");
    // The node lines belong to the frames, so frames must run before their absence means anything.
    frames::Run(2);
    EXPECT_TRUE(LinesOf("SetScalePlayerFunc1stP").empty());
    EXPECT_TRUE(LinesOf("SetScalePlayerFunc3rdP").empty());
    ASSERT_EQ(LinesOf("SetScaleCommand").size(), 1u);
    EXPECT_NE(LinesOf("SetScaleCommand")[0].find("processed command | thisObj"), std::string::npos);
}

TEST_F(PlayerScale, WithTheFixOffTheGameWritesItsOwnScale) {
    // The second setting keeps the frame hook in use while the scale fix is off.
    Start({{"bFixSetScalePlayer", "0"}, {"bFixFlashlightUnEquip", "1"}});
    console::Type("player.SetScale 2");
    // The typed command must reach the game's own handler once, and the nodes then hold the game's
    // 0.75 instead of the typed 2.
    EXPECT_EQ(game::Calls(console::kGameCommandId), 1);
    frames::RunFrame();
    EXPECT_EQ(FirstPerson(), 0.75F);
    EXPECT_EQ(ThirdPerson(), 0.75F);
}

} // namespace
