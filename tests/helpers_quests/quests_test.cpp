/*
 * Checks ClearAllAliases, StopQuest and two small game accessors through the recorded arguments,
 * the log lines and a game flag that both quest helpers raise. One raises it before its native
 * runs and the other after, which shows in the last recorded argument: 1 for the first, 0 for the
 * second.
 */
#include "../helpers_support/HelperFixture.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Quests.h"

namespace {

using ktest::HelperFixture;
namespace world = game::world;

constexpr std::uint64_t kClearAllAliasesId = 112476;
constexpr std::uint64_t kStopQuestId = 112658;

class Quests : public HelperFixture {};

// The game records the flag's value as it was when each function ran.
TEST_F(Quests, ClearAllAliasesRaisesTheFlagBeforeTheCall) {
    auto* quest = world::CreateQuest(0x100, "MQ101");
    auto* ref = world::CreateReference(0x101, nullptr);
    auto* alias = world::AddAlias(quest, 1, "Target", ref);
    auto& flag = world::GameFlag881136();
    flag = 0;
    EXPECT_FALSE(ClearAllAliases(nullptr));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(game::Calls(kClearAllAliasesId), 0);
    // The native's answer, 42, goes to the log line only; the helper's own result just says that
    // the call was made.
    game::SetResult(kClearAllAliasesId, 42);
    SkipLines();
    EXPECT_TRUE(ClearAllAliases(quest));
    EXPECT_EQ(game::History(kClearAllAliasesId)[0].args, (std::vector<std::uint64_t>{game::Arg(quest), 1}));
    EXPECT_EQ(NewLines(), std::vector<std::string>{"[info] [ClearAllAliases] result --> 42 | params: theQuest " +
                                                   GetFormDescription(quest)});
    using Native = RE::TESObjectREFR* (*)(void*, std::uint32_t, RE::BGSBaseAlias*);
    // The alias was created holding ref, so null shows that it was really emptied.
    EXPECT_EQ(reinterpret_cast<Native>(game::Address(170713))(nullptr, 0, alias), nullptr);
}

TEST_F(Quests, StopQuestRaisesTheFlagAfterTheCall) {
    auto* quest = world::CreateQuest(0x110, "MQ102");
    auto& flag = world::GameFlag881136();
    flag = 0;
    EXPECT_FALSE(StopQuest(nullptr, true));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(game::Calls(kStopQuestId), 0);
    for (const bool value : {false, true}) {
        // Reset on each pass, or the 1 left by the first pass would satisfy the check in the
        // second.
        flag = 0;
        SkipLines();
        EXPECT_TRUE(StopQuest(quest, value));
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(game::History(kStopQuestId).back().args, (std::vector<std::uint64_t>{game::Arg(quest), 0, 1, 0}));
        EXPECT_EQ(NewLines(), std::vector<std::string>{"[info] [StopQuest] result --> 1 | params: theQuest " +
                                                       GetFormDescription(quest)});
    }
}

TEST_F(Quests, LatentReturnCallAndTheScriptMachine) {
    CallGameFunctionBeforeLatentReturn();
    EXPECT_EQ(game::Calls(110456), 1);
    EXPECT_EQ(GetGameVM(), world::GameVM());
    // Equality alone would also hold if both pointers were null.
    EXPECT_NE(GetGameVM(), nullptr);
}

} // namespace
