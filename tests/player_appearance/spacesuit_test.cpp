// The spacesuit hooks through the game's suit code: the player moving between
// breathable air and not makes the game decide on the suit and hide it, and
// the hooks queue the flashlight and the player's face on the way.

#include "AppearanceFixture.h"

#include "PlayerSuit.h"
#include "Ui.h"

#include "core/RuntimeGuard.h"
#include "fixes/player/FlashlightFix.h"
#include "settings/SettingsVariables.h"

#include <functional>

namespace {

namespace world = game::world;
namespace actors = game::actors;
namespace frames = game::frames;
namespace suit = game::suit;
using FlashlightFix::FlashlightRequests;
using PatchAppearanceFix::PatchAppearanceRequests;

class Spacesuit : public ktest::AppearanceFixture {
  protected:
    // A loaded save, the player in a suit with the helmet on.
    void Begin(std::map<std::string, std::string> settings = {}) {
        // A case that brings its own value for the key keeps it, as emplace does not overwrite.
        // Decision relies on this to switch the flashlight setting off.
        settings.emplace("bFixFlashlightUnEquip", "1");
        settings.emplace("bDebugLogging", "1");
        Start(settings);
        // This first load queues no request for the player's face, so one found later comes from
        // the suit hook or from the test itself.
        LoadFirstSave();
        suit::WearSuit(Player());
        SkipLines();
    }
    // Formats a pointer with the plugin's own helper, so that the text can be compared with the
    // addresses in the hook's line.
    static std::string Address(const void* p) { return GetAddressAsHex(reinterpret_cast<std::uint64_t>(p), false); }
    static std::string FlashlightQueued() {
        return "[info] [QueueFlashlightFix] queued delayed flashlight fix for actor " + GetFormDescription(Player()) +
               " | with requiredTime [1200] | forced state [-1] | called by [ShouldHidePlayerSpacesuitFunc]";
    }
};

struct DecisionCase {
    const char* name;
    bool flashlightFix;
    bool dataMenu;
    // Null means that the case expects a queued request and not a refusal.
    const char* refusal; // the hook's line when it queues nothing
};

class Decision : public Spacesuit, public ::testing::WithParamInterface<DecisionCase> {};

// Whatever the hook does, the game's decision stands: hidden in breathable
// air, shown where there is none.
TEST_P(Decision, QueuesThePlayersFlashlightUnlessRefusedAndKeepsTheGamesDecision) {
    const auto& c = GetParam();
    Begin({{"bFixFlashlightUnEquip", c.flashlightFix ? "1" : "0"}});
    if (c.dataMenu) {
        game::ui::Open("DataMenu");
    }
    // Entering breathable air comes first and leaving it second, so the air changes on both passes
    // and the game has to decide each time.
    for (const bool breathable : {true, false}) {
        SCOPED_TRACE(breathable);
        // The request of the first pass would still be waiting, so it is removed to let a size of
        // 1 speak for this pass alone.
        FlashlightRequests.clear();
        EXPECT_EQ(suit::SetPlayerInBreathableArea(breathable), breathable);
        EXPECT_EQ(suit::SuitHidden(Player()), breathable);
        const auto decisions = game::History(suit::kDecisionId);
        ASSERT_FALSE(decisions.empty());
        EXPECT_EQ(decisions.back().args, (std::vector<std::uint64_t>{game::Arg(Player()), game::Arg(Player())}));
        // Reading the lines moves the mark, so the second pass cannot match the lines of the
        // first.
        const auto lines = NewLines();
        const std::string called = "[info] [ShouldHidePlayerSpacesuitFunc] called | param01 [" + Address(Player()) +
                                   "] | param02 [" + Address(Player()) + "]";
        // The line is searched for among all new ones because other functions may log on the way,
        // such as the hiding hook when the air is breathable.
        EXPECT_NE(std::find(lines.begin(), lines.end(), called), lines.end());
        if (c.refusal == nullptr) {
            EXPECT_EQ(FlashlightRequests.size(), 1u);
            EXPECT_NE(std::find(lines.begin(), lines.end(), FlashlightQueued()), lines.end());
        } else {
            EXPECT_TRUE(FlashlightRequests.empty());
            // The first literal is made a string because two character pointers cannot be joined
            // with a plus sign.
            EXPECT_NE(std::find(lines.begin(), lines.end(),
                                std::string("[info] [ShouldHidePlayerSpacesuitFunc] ") + c.refusal),
                      lines.end());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Decision,
                         ::testing::Values(DecisionCase{"Queued", true, false, nullptr},
                                           DecisionCase{
                                               "FixOff", false, false,
                                               "cannot apply spacesuit flashlight fix | bFixFlashlightUnEquip [0]"},
                                           DecisionCase{"DataMenu", true, true,
                                                        "cannot apply spacesuit flashlight fix | bDataMenuOpen [1]"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spacesuit, TakingTheHelmetOffInBreathableAirRestoresThePlayersFaceAfterTheDelay) {
    Begin();
    EXPECT_TRUE(suit::SetPlayerInBreathableArea(true));
    EXPECT_TRUE(LogHas("[info] [HideSpacesuitFunc] applying player facial expression (after spacesuit) fix with "
                       "delay [300]..."));
    // The checks below index the first request, so the test has to stop if there is none.
    ASSERT_EQ(PatchAppearanceRequests.size(), 1u);
    EXPECT_EQ(PatchAppearanceRequests[0]->theActor, Player());
    EXPECT_TRUE(PatchAppearanceRequests[0]->bDoUpdateChargen);
    // The game took the helmet off after the hook looked.
    EXPECT_TRUE(suit::SuitHidden(Player()));
    // By the due time the game has hidden the helmet. A patch that still found it visible would
    // leave the face alone, so the request has to run after the hiding.
    frames::Run(FramesFor(300) - 1);
    EXPECT_TRUE(ArchetypeSwitches().empty());
    frames::RunFrame();
    EXPECT_EQ(ArchetypeSwitches(), (std::vector<std::uint32_t>{ktest::kArchetypePlayer, ktest::kArchetypeNeutral}));
    EXPECT_TRUE(PatchAppearanceFix::PatchAppearanceReserved.empty());
}

struct HideCase {
    const char* name;
    std::map<std::string, std::string> settings;
    // Runs after the save is loaded and the suit is on, so it can open menus or replace the suit
    // just before the air changes.
    std::function<void()> arrange;
    const char* refusal; // the hook's line, or null when it queues the face
};

class Hide : public Spacesuit, public ::testing::WithParamInterface<HideCase> {};

TEST_P(Hide, QueuesThePlayersFaceOnlyWhenTheHelmetComesOffOutsideAFade) {
    const auto& c = GetParam();
    Begin(c.settings);
    c.arrange();
    // The count is taken just before the change, so the check below is about this one hiding.
    const int hides = game::Calls(suit::kHideId);
    EXPECT_TRUE(suit::SetPlayerInBreathableArea(true));
    // The game's own hiding ran with the player, whatever the hook decided.
    ASSERT_EQ(game::Calls(suit::kHideId), hides + 1);
    EXPECT_EQ(game::History(suit::kHideId).back().args[0], game::Arg(Player()));
    EXPECT_TRUE(suit::SuitHidden(Player()));
    const auto lines = NewLinesOf("HideSpacesuitFunc");
    if (c.refusal == nullptr) {
        // The whole list is compared, so the hook must log exactly one line, either the request or
        // a single reason for refusing.
        EXPECT_EQ(lines, std::vector<std::string>{
                             "[info] applying player facial expression (after spacesuit) fix with delay [300]..."});
        EXPECT_EQ(PatchAppearanceRequests.size(), 1u);
    } else {
        EXPECT_EQ(lines, std::vector<std::string>{std::string("[info] ") + c.refusal});
        EXPECT_TRUE(PatchAppearanceRequests.empty());
    }
}

// The rows with a refusal break one condition each, while the others stay as Begin leaves them.
// The text must match the hook's line in full, including the menu states in brackets.
INSTANTIATE_TEST_SUITE_P(
    Cases, Hide,
    ::testing::Values(
        HideCase{"Queued", {}, [] {}, nullptr},
        HideCase{"FadeWithTakeoff",
                 {},
                 [] {
                     // The fader menu alone leads to a refusal, as the Fade row shows. With the
                     // takeoff menu open as well, the face is queued.
                     game::ui::Open("FaderMenu");
                     game::ui::Open("TakeoffMenu");
                 },
                 nullptr},
        HideCase{"FixOff",
                 {{"bFixPlayerFacialExpression", "0"}},
                 [] {},
                 "cannot apply player facial expression (after spacesuit) fix | bFixPlayerFacialExpression [0]"},
        HideCase{"SpacesuitOff",
                 {{"bPlayerFacialExpressionFixSpacesuit", "0"}},
                 [] {},
                 "cannot apply player facial expression (after spacesuit) fix | bPlayerFacialExpressionFixSpacesuit "
                 "[0]"},
        HideCase{"DataMenu",
                 {},
                 [] { game::ui::Open("DataMenu"); },
                 "cannot apply player facial expression (after spacesuit) fix | bDataMenuOpen [1]"},
        HideCase{"Fade",
                 {},
                 [] { game::ui::Open("FaderMenu"); },
                 "cannot facial expression (after spacesuit) fix | bFaderMenuOpen [1] | bTakeoffMenuOpen [0]"},
        HideCase{"NoHelmet",
                 {},
                 [] { suit::WearSuit(game::world::Player(), false); },
                 "cannot apply player facial expression (after spacesuit) fix | bHelmetIsVisible [0]"}),
    [](const auto& info) { return std::string(info.param.name); });

// The hook's request is refused by the appearance fix like any other; the
// suit is hidden all the same.
TEST_F(Spacesuit, ARefusedFaceRequestLeavesTheHookAsItWas) {
    Begin();
    // This request reserves the player before the hook makes its own, and the rest of the test
    // depends on it being accepted.
    ASSERT_TRUE(PatchAppearanceFix::QueuePatchAppearance(Player(), true, false, false, 1000, false));
    SkipLines();
    EXPECT_TRUE(suit::SetPlayerInBreathableArea(true));
    EXPECT_TRUE(suit::SuitHidden(Player()));
    EXPECT_EQ(PatchAppearanceRequests.size(), 1u);
    // The waiting request keeps its delay of 1000, so the hook's request with 300 neither replaced
    // it nor brought it forward.
    EXPECT_EQ(PatchAppearanceRequests[0]->iDelay, 1000);
    // The refusal line repeats the hook's own arguments: the chargen update only, a delay of 300,
    // and the reservation not ignored.
    EXPECT_TRUE(LogHas("[warning] [QueuePatchAppearance] cannot patch appearance | theActorV is reserved" +
                       Params(Player(), true, false, false, 300, false)));
}

TEST_F(Spacesuit, AnotherActorsSuitIsOnlyHiddenByTheGame) {
    Begin();
    auto* npc = Human(0x0000A701);
    suit::WearSuit(npc);
    suit::HideSuitOf(npc);
    // A null actor goes through the hook as well and has to reach the game's function unchanged,
    // which is seen as a first argument of 0.
    suit::HideSuitOf(nullptr);
    const auto hides = game::History(suit::kHideId);
    // Begin puts the player's suit on without hiding it, so these two calls are the whole history
    // and the indexes below follow their order.
    ASSERT_EQ(hides.size(), 2u);
    EXPECT_EQ(hides[0].args[0], game::Arg(npc));
    EXPECT_EQ(hides[1].args[0], 0u);
    EXPECT_TRUE(suit::SuitHidden(npc));
    // The hook stays silent for anyone but the player, without even a refusal line.
    EXPECT_TRUE(NewLinesOf("HideSpacesuitFunc").empty());
    EXPECT_TRUE(PatchAppearanceRequests.empty());
}

} // namespace
