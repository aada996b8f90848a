// Greetings go through the game's story teller, whose hello routine reaches
// the say-hello function through two calls; what the game hears shows which
// hellos the fix let through. Scripts asking IsInDialogueWithPlayer reach the
// native the engine registered.

#include "EyesFixture.h"

#include "InstallSites.h"

#include "fixes/companions/EyeContactNPCHello.h"
#include "settings/SettingsVariables.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <cmath>

namespace {

namespace world = game::world;
namespace talk = game::talk;
namespace actors = game::actors;
namespace frames = game::frames;

// Tests greet through the story teller and read back which hellos the simulated game heard, how
// often the say-hello function was called and what was logged. StartFix has to run first in each
// greeting test, because it starts the fix and creates the NPC that Angles and Greet use. Greet
// then counts the heard hellos before and after one greeting and checks that the returned result
// agrees. The script tests at the end use a fixture without that NPC and compare the plugin's
// answer with the one set for the game's native.
constexpr std::int32_t kHello = 125;

class Greetings : public ktest::EyesFixture {
  protected:
    void StartFix(std::map<std::string, std::string> settings = {}) {
        // emplace leaves an existing key alone, so a test that passes its own value for this
        // setting wins over the default of 1.
        settings.emplace("bEyeContactNPCHello", "1");
        StartEyes(settings);
        npc_ = NewHuman(0xD001, {0.0f, 10.0f, 0.0f});
    }
    // The two headings are separate values: the first is the player's angle towards the NPC, the
    // second the NPC's angle towards the player. Once set here they are used instead of the
    // actors' positions and rotation.
    void Angles(float player, float npc) {
        talk::SetHeadingAngle(world::Player(), npc_, player);
        talk::SetHeadingAngle(npc_, world::Player(), npc);
    }
    // The story teller greets the player; true when the game heard the hello.
    bool Greet(std::int32_t subtype = kHello, RE::TESObjectREFR* target = nullptr, bool second = false) {
        const auto before = talk::HeardHellos().size();
        const auto result = talk::Greet(npc_, target != nullptr ? target : world::Player(), subtype, 7, second);
        // Exactly one new hello counts as heard. A greeting that reached the game twice would give
        // false here while the result is 1, and the check below would fail.
        const bool heard = talk::HeardHellos().size() == before + 1;
        EXPECT_EQ(result, heard ? 1u : 0u);
        return heard;
    }

    RE::Actor* npc_ = nullptr;
};

struct Facing {
    const char* name;
    float player;
    float npc;
    // Bit 0x100 means the player sprints and bit 0x80 that the player runs; the expected log line
    // is derived from the same two bits.
    std::uint32_t movement;
    // The switches are strings because they go into the settings map as they stand.
    const char* sprintSwitch;
    const char* runSwitch;
    bool heard;
};

class GreetingFacing : public Greetings, public testing::WithParamInterface<Facing> {};

TEST_P(GreetingFacing, AHelloToThePlayerIsLetThroughOnlyWhenBothFaceEachOther) {
    const auto& f = GetParam();
    StartFix({{"bEyeContactNPCHelloDisallowWhileSprinting", f.sprintSwitch},
              {"bEyeContactNPCHelloDisallowWhileRunning", f.runSwitch}});
    Angles(f.player, f.npc);
    world::Player()->flags0F8 = f.movement;
    // The story teller can reach the say-hello function through either of two calls. Both are
    // tried, so the counts below are 2 for a heard case and 0 for a refused one.
    for (const bool second : {false, true}) {
        EXPECT_EQ(Greet(kHello, nullptr, second), f.heard) << (second ? "second call" : "first call");
    }
    EXPECT_EQ(game::Calls(game::sites::kSayHello), f.heard ? 2 : 0) << "a refusal never calls the game";
    // This line is expected twice in refused cases too, since the fix logs the call before the
    // decision shows.
    EXPECT_EQ(LinesWith("SayHelloFunc", "called | subject " + GetReferenceDescription(npc_) + " | target " +
                                            GetReferenceDescription(world::Player()) + " | index [7] | subtype [125]"),
              2);
    // The angles are logged without their sign, so a player heading of -60 is expected as
    // 60.000000. Result is the refusal, the reverse of heard: 1 means the hello was held back.
    EXPECT_EQ(LinesWith("CannotSayHello",
                        fmt::format("| PlayerHeadingAngle [{:f}] | NPCHeadingAngle [{:f}] | "
                                    "fEyeContactNPCHelloMaxHeadingAnglePlayer [50.000000] | "
                                    "fEyeContactNPCHelloMaxHeadingAngleNPC [90.000000] | "
                                    "bIsPlayerSprinting [{}] | bIsPlayerRunning [{}] | Result [{}]",
                                    std::fabs(f.player), std::fabs(f.npc), (f.movement & 0x100) != 0 ? 1 : 0,
                                    (f.movement & 0x80) != 0 ? 1 : 0, f.heard ? 0 : 1)),
              2)
        << LogText();
}

INSTANTIATE_TEST_SUITE_P(Cases, GreetingFacing,
                         testing::Values(Facing{"FaceToFace", 0.0f, 0.0f, 0, "0", "0", true},
                                         Facing{"AtBothLimits", 50.0f, 90.0f, 0, "0", "0", true},
                                         Facing{"PlayerTurnedAway", 50.5f, 0.0f, 0, "0", "0", false},
                                         Facing{"NPCTurnedAway", 0.0f, 90.5f, 0, "0", "0", false},
                                         Facing{"NegativeSixtyAsSixty", -60.0f, 0.0f, 0, "0", "0", false},
                                         Facing{"SixtyAsNegativeSixty", 60.0f, 0.0f, 0, "0", "0", false},
                                         Facing{"NegativeWithinLimit", -45.0f, -89.0f, 0, "0", "0", true},
                                         Facing{"SprintingAllowed", 0.0f, 0.0f, 0x100, "0", "0", true},
                                         Facing{"SprintingRefused", 0.0f, 0.0f, 0x100, "1", "0", false},
                                         Facing{"RunningAllowed", 0.0f, 0.0f, 0x80, "1", "0", true},
                                         Facing{"RunningRefused", 0.0f, 0.0f, 0x80, "0", "1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Greetings, OtherSubtypesAndOtherTargetsGoToTheGameUntouched) {
    StartFix();
    // At 170 degrees on both sides a hello of subtype 125 to the player would be refused, so
    // whatever passes here was not judged by its angles.
    Angles(170.0f, 170.0f);
    EXPECT_TRUE(Greet(124));
    auto* other = NewHuman(0xD002);
    EXPECT_TRUE(Greet(kHello, other));
    const auto heard = talk::HeardHellos();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].subtype, 124);
    EXPECT_EQ(heard[1].target, other);
    EXPECT_EQ(heard[1].index, 7);
    const auto call = game::History(game::sites::kSayHello).back();
    EXPECT_EQ(call.args[5], 0x11u) << "the arguments the fix does not read pass unchanged";
    EXPECT_EQ(call.args[8], 0x44u);
    EXPECT_TRUE(LinesOf("SayHelloFunc").empty());
    // Asked directly, the check also answers false for a target other than the player, whatever
    // the angles.
    EXPECT_FALSE(EyeContactNPCHello::CannotSayHello(npc_, other));
}

TEST_F(Greetings, TheActorThePlayerJustActivatedIsExemptUntilTheRecordIsCleared) {
    StartFix();
    Angles(170.0f, 170.0f);
    world::Activate(npc_, world::Player());
    EXPECT_TRUE(Greet());
    // A frame lasts 16 ms, so ten frames make 160 ms and the record still stands. Ten more make
    // 320 ms, past the 251 ms after which it is cleared.
    frames::Run(10);
    EXPECT_TRUE(Greet()) << "160 ms later";
    frames::Run(10);
    EXPECT_FALSE(Greet()) << "the frame driver cleared it after 251 ms";
}

TEST_F(Greetings, WhileTheRuntimeGuardHoldsEveryHelloGoesThrough) {
    StartFix();
    Angles(170.0f, 170.0f);
    // The open menu is what makes the guard hold. The same angles are refused as soon as it
    // closes, which shows that the menu alone let the first hello pass.
    game::ui::Open("PlayBinkMenu");
    EXPECT_TRUE(Greet());
    EXPECT_TRUE(LinesOf("SayHelloFunc").empty());
    game::ui::Close("PlayBinkMenu");
    EXPECT_FALSE(Greet());
}

TEST_F(Greetings, MeasuredHeadingsDecideAsSetOnes) {
    StartFix();
    // The NPC stands 10 ahead of the player and faces away, then towards the player.
    world::Player()->angle.z = 0.0f;
    // Angles is not called in this test, so the headings come from position and rotation. With z
    // at 0 both look the same way, which leaves the player behind the NPC: 180 is over the limit
    // of 90. Turning the NPC by pi brings its heading to about 0.
    npc_->angle.z = 0.0f;
    EXPECT_FALSE(Greet()) << "the NPC faces away: 180 degrees";
    npc_->angle.z = 3.14159265f;
    EXPECT_TRUE(Greet());
}

// ---- scripts ----

class ScriptQuery : public ktest::EyesFixture {};

TEST_F(ScriptQuery, AScriptGetsThePluginsAnswerAndTheGamesNativeRunsOnlyUnderTheDebugSwitch) {
    StartEyes({{"bDebugLogging", "1"}});
    auto* npc = NewHuman(0xD101);
    // The game's answer is set to the opposite of the actor's value in both rounds, so a result
    // taken from the native would fail the check.
    talk::SetVanillaInDialogueAnswer(true);
    actors::SetInDialogueWithPlayerValue(npc, 0);
    EXPECT_EQ(talk::ScriptIsInDialogueWithPlayer(npc), false);
    actors::SetInDialogueWithPlayerValue(npc, 1);
    talk::SetVanillaInDialogueAnswer(false);
    EXPECT_EQ(talk::ScriptIsInDialogueWithPlayer(npc), true);
    // A null reference is answered as well, with true, and without asking the native. It makes the
    // second of the two ModResult [1] lines below, the first being the NPC's own.
    EXPECT_EQ(talk::ScriptIsInDialogueWithPlayer(nullptr), true);
    EXPECT_EQ(game::Calls(game::sites::kIsInDialogueWithPlayerNative), 0);
    EXPECT_EQ(LinesWith("IsInDialogueWithPlayerNative", "| VanResult [not called] ModResult [1]"), 2);
    EXPECT_EQ(LinesWith("IsInDialogueWithPlayerNative", "| theRef " + GetFormDescription(npc) + " |"), 2);
}

TEST_F(ScriptQuery, WithTheDebugSwitchTheGamesAnswerIsLoggedBesideThePlugins) {
    StartEyes({{"bDebugLogging", "1"}, {"bDebugTestVanillaIsInDialogueWithPlayer", "1"}});
    auto* npc = NewHuman(0xD102);
    talk::SetVanillaInDialogueAnswer(true);
    // The actor's value was never set and the game says true, yet the script gets false: under the
    // debug switch the native is called for the log only.
    EXPECT_EQ(talk::ScriptIsInDialogueWithPlayer(npc), false);
    ASSERT_EQ(game::Calls(game::sites::kIsInDialogueWithPlayerNative), 1);
    const auto call = game::History(game::sites::kIsInDialogueWithPlayerNative).back();
    EXPECT_EQ(call.args[1], 0x5C0FFu);
    EXPECT_EQ(call.args[2], game::Arg(npc));
    EXPECT_EQ(LinesWith("IsInDialogueWithPlayerNative", "| VanResult [1] ModResult [0]"), 1);
}

TEST_F(ScriptQuery, WithoutDebugLoggingNothingIsLogged) {
    StartEyes({});
    auto* npc = NewHuman(0xD103);
    actors::SetInDialogueWithPlayerValue(npc, 1);
    // The answer does not depend on logging; only the line is left out.
    EXPECT_EQ(talk::ScriptIsInDialogueWithPlayer(npc), true);
    EXPECT_TRUE(LinesOf("IsInDialogueWithPlayerNative").empty());
}

} // namespace
