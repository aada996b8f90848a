// The ship crew's lines go through the game's crew code, whose say call the
// fix holds: what the game's say function says, what the fix records and what
// the frames age show what was let through and what was blocked.

#include "CompanionFixture.h"

#include "Crew.h"
#include "Forms.h"
#include "InstallSites.h"

#include "Helpers/Descriptions.h"
#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"
#include "settings/SettingsVariables.h"

#include <atomic>
#include <fmt/format.h>

#include <functional>
#include <thread>

namespace {

namespace world = game::world;
namespace actors = game::actors;
namespace crew = game::crew;
namespace frames = game::frames;
namespace fix = SpaceshipCombatCrewDialogueCoolDownFix;

// Sends lines through the game's crew code and compares three traces: whether the game said the
// line, what RecentShipDialogues holds and which refusals were logged. StartFix comes first, Line
// builds what a speaker is to say, and Say runs it. A line let through leaves a record, and later
// lines are measured against it by two counters: frames::Run adds a tick and 16 ms for each frame,
// while AdvanceMs adds time alone. Keeping the two apart lets a test miss one limit while it meets
// the other.
class CrewDialogue : public ktest::CompanionFixture {
  protected:
    // emplace keeps an entry that is already there, so a test's own value for this key would win
    // over the default of 1.
    void StartFix(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bFixSpaceshipCombatCrewDialogueCoolDown", "1");
        Start(settings);
        topic_ = world::CreateForm(0x6100, 0x4D);
        first_ = NewActor(0x6001);
        second_ = NewActor(0x6002);
    }

    // Each call makes a new topic info, 0x6200, 0x6201 and so on, under one shared topic. Two
    // lines of the same type and subtype thus differ in their info, and the fix still takes them
    // for the same line.
    crew::Line Line(RE::Actor* speaker, std::int32_t type, std::int32_t subtype, std::uint32_t infoID = 0x6200) {
        crew::Line line;
        line.speaker = speaker;
        line.type = type;
        line.subtype = subtype;
        line.topicInfo = crew::CreateTopicInfo(infoID + nextInfo_++, topic_);
        return line;
    }
    // The crew code says the line; true when the game's say function said it.
    static bool Say(const crew::Line& line) {
        // The list of said lines must grow by exactly one for a line to count as said. The crew
        // code must then get back 1, and 0 for a blocked line.
        const auto before = crew::SaidLines().size();
        const auto result = crew::SayLine(line);
        const bool said = crew::SaidLines().size() == before + 1;
        EXPECT_EQ(result, said ? 1u : 0u);
        return said;
    }
    // The lines come without the function's tag, which CombatTest relies on when it compares a
    // whole line.
    std::vector<std::string> Refusals() const {
        std::vector<std::string> lines;
        for (const auto& line : LinesOf("CanSaySpaceshipDialogue")) {
            lines.push_back(line);
        }
        return lines;
    }

    RE::TESForm* topic_ = nullptr;
    RE::Actor* first_ = nullptr;
    RE::Actor* second_ = nullptr;
    std::uint32_t nextInfo_ = 0;
};

// With the fix installed the crew code no longer reaches its indirect call, hence the count of 0.
// With the fix off it runs once for each line.
TEST_F(CrewDialogue, TheCrewCodesIndirectCallIsGoneAndItsSayCallReachesTheFix) {
    StartFix();
    EXPECT_TRUE(Say(Line(first_, 1, 10)));
    EXPECT_EQ(game::Calls(crew::kIndirectCallTargetId), 0);
    ASSERT_EQ(RecentShipDialogues.size(), 1u);
    EXPECT_EQ(RecentShipDialogues[0].speakerFormID, 0x6001u);
    EXPECT_EQ(RecentShipDialogues[0].dialogueType, 1);
    EXPECT_EQ(RecentShipDialogues[0].dialogueSubtype, 10);
    EXPECT_TRUE(LogHas("[info] [SaveRecentShipDialogue] saved ShipDialogue [Type: 1 | Subtype: 10]"));
}

// Type 3 with subtype 60 out of combat would be refused with the fix on, so hearing it twice shows
// that nothing is in between. The bytes at the call are compared as well, since a fix that is off
// at load must leave them alone.
TEST_F(CrewDialogue, WithTheFixOffAtLoadTheGameSaysEveryLineAndRunsItsIndirectCall) {
    Start({{"bFixSpaceshipCombatCrewDialogueCoolDown", "0"}});
    auto* speaker = NewActor(0x6001);
    crew::Line line;
    line.speaker = speaker;
    line.type = 3;
    line.subtype = 60;
    EXPECT_TRUE(Say(line));
    EXPECT_TRUE(Say(line));
    EXPECT_EQ(game::Calls(crew::kIndirectCallTargetId), 2);
    EXPECT_EQ(game::ReadImage(game::Address(crew::kCrewDialogueId, crew::kIndirectCallOffset), 3),
              (std::vector<std::uint8_t>{0x41, 0xFF, 0xD0}));
}

// The cases sit on both sides of the refused range: out of combat, type 3 is refused at subtypes
// 52 and 73 but not at 51 and 74. Type 2 with subtype 60 shows that the type counts too.
struct CombatCase {
    std::int32_t type;
    std::int32_t subtype;
    bool inCombat;
    bool said;
};

class CombatTest : public CrewDialogue, public ::testing::WithParamInterface<CombatCase> {};

TEST_P(CombatTest, CombatLinesNeedThePlayerInCombat) {
    const auto& c = GetParam();
    StartFix();
    crew::SetInCombat(world::Player(), c.inCombat);
    EXPECT_EQ(Say(Line(first_, c.type, c.subtype)), c.said);
    // A refused line leaves no record, so it can't hold back the lines after it.
    EXPECT_EQ(RecentShipDialogues.size(), c.said ? 1u : 0u);
    if (!c.said) {
        EXPECT_EQ(Refusals(), (std::vector<std::string>{fmt::format(
                                  "[info] cannot say ShipDialogue [Type: 3 | Subtype: {}] (IsInCombat)", c.subtype)}));
    }
}

INSTANTIATE_TEST_SUITE_P(Subtypes, CombatTest,
                         ::testing::Values(CombatCase{3, 51, false, true}, CombatCase{3, 52, false, false},
                                           CombatCase{3, 73, false, false}, CombatCase{3, 74, false, true},
                                           CombatCase{2, 60, false, true}, CombatCase{3, 51, true, true},
                                           CombatCase{3, 52, true, true}, CombatCase{3, 73, true, true},
                                           CombatCase{3, 74, true, true}),
                         [](const auto& info) {
                             // GoogleTest wants unique names without spaces or dashes, so the
                             // inputs are run together, as in Type3Subtype52OutOfCombat.
                             return fmt::format("Type{}Subtype{}{}", info.param.type, info.param.subtype,
                                                info.param.inCombat ? "InCombat" : "OutOfCombat");
                         });

// One line said first, then a second one under the conditions of the case.
struct CoolDownCase {
    const char* name;
    std::map<std::string, std::string> settings;
    // True repeats type 1, subtype 10. False takes subtype 11, which is held to the shorter
    // any-line wait.
    bool sameLine;
    // Read only when sameLine is true, since the other line is always spoken by second_.
    bool secondSpeaker;
    std::function<void(RE::Actor* first)> between;
    bool said;
    const char* refusal; // the end of the refusal line, or null for none
};

class CoolDown : public CrewDialogue, public ::testing::WithParamInterface<CoolDownCase> {};

TEST_P(CoolDown, TheSecondLine) {
    const auto& c = GetParam();
    StartFix(c.settings);
    ASSERT_TRUE(Say(Line(first_, 1, 10)));
    c.between(first_);
    const auto second = c.sameLine ? Line(c.secondSpeaker ? second_ : first_, 1, 10) : Line(second_, 1, 11);
    EXPECT_EQ(Say(second), c.said);
    const auto refusals = Refusals();
    // Null doesn't mean that the line was said: a random block logs no refusal, so
    // RandomZeroBlocksWithoutALine expects a blocked line and an empty list.
    if (c.refusal == nullptr) {
        EXPECT_TRUE(refusals.empty()) << refusals.front();
    } else {
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_NE(refusals[0].find(c.refusal), std::string::npos) << refusals[0];
    }
    if (!c.said) {
        EXPECT_TRUE(LogHas(fmt::format("[info] [SayDialogue] blocking SpaceshipDialogue [Type: 1 | Subtype: {}] | "
                                       "theTopicInfo   --->   {}",
                                       second.subtype, GetFormDescription(second.topicInfo))));
    }
}

// Time passes but no tick is counted, so the record reads 0 ticks and 10001 ms and fails on the
// ticks alone.
void AgeWithoutFrames(RE::Actor*) {
    game::AdvanceMs(10'001);
}
void AgeTwentyFramesThenTime(RE::Actor*) {
    // 20 frames of 16 ms and 10000 ms make 20 ticks and 10320 ms, enough for both limits. The
    // frames go first, because a frame run after the time has passed would remove the record and
    // leave nothing to test against.
    frames::Run(20);
    game::AdvanceMs(10'000);
}

// Another line is refused at 3499 ms and said at 3500. In AnyLineWaitLongerThanTheSameLineTime, 63
// frames make 1008 ms, past the same-line time of 1000, so the record is removed and its any-line
// wait of 20000 ends with it. A random value of 0 blocks the second line even after 20000 ms,
// though the first one, with no record before it, still goes out.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoolDown,
    ::testing::Values(
        CoolDownCase{"RandomZeroBlocksWithoutALine",
                     {{"iFixSpaceshipCombatCrewDialogueCoolDownRandom", "0"}},
                     false,
                     false,
                     [](RE::Actor*) { game::AdvanceMs(20'000); },
                     false,
                     nullptr},
        CoolDownCase{"Random100NeverBlocks",
                     {{"iFixSpaceshipCombatCrewDialogueCoolDownRandom", "100"}},
                     false,
                     false,
                     [](RE::Actor*) { game::AdvanceMs(3'500); },
                     true,
                     nullptr},
        CoolDownCase{"SameLineUnderTwentyTicksAfterItsTime",
                     {},
                     true,
                     false,
                     &AgeWithoutFrames,
                     false,
                     "| iElapsedTicks: 0 | iElapsed: 10001] (iMinRequiredTicksSinceSameDialogue)"},
        CoolDownCase{"SameLineWithinItsTime",
                     {},
                     true,
                     false,
                     [](RE::Actor*) { frames::Run(20); },
                     false,
                     "| iElapsedTicks: 20 | iElapsed: 320] (iFixSpaceshipCombatCrewDialogueCoolDownTimeSameDialogue)"},
        CoolDownCase{"SameLineAfterTheAnyLineWaitWithinItsTime",
                     {},
                     true,
                     false,
                     [](RE::Actor*) {
                         // Together these make 5320 ms: the ticks and the any-line wait are met,
                         // so only the same line's longer time can refuse.
                         frames::Run(20);
                         game::AdvanceMs(5'000);
                     },
                     false,
                     "| iElapsedTicks: 20 | iElapsed: 5320] (iFixSpaceshipCombatCrewDialogueCoolDownTimeSameDialogue)"},
        CoolDownCase{"SameLineAfterTicksAndTime", {}, true, false, &AgeTwentyFramesThenTime, true, nullptr},
        CoolDownCase{"AnotherLineWithinTheAnyLineWait",
                     {},
                     false,
                     false,
                     [](RE::Actor*) { game::AdvanceMs(3'499); },
                     false,
                     "[Type: 1 | Subtype: 10 | iElapsedTicks: 0 | iElapsed: 3499] "
                     "(iFixSpaceshipCombatCrewDialogueCoolDownTimeAnyDialogue)"},
        CoolDownCase{"AnotherLineAfterTheAnyLineWait",
                     {},
                     false,
                     false,
                     [](RE::Actor*) { game::AdvanceMs(3'500); },
                     true,
                     nullptr},
        CoolDownCase{"AnyLineWaitLongerThanTheSameLineTime",
                     {{"iFixSpaceshipCombatCrewDialogueCoolDownTimeAnyDialogue", "20000"},
                      {"iFixSpaceshipCombatCrewDialogueCoolDownTimeSameDialogue", "1000"}},
                     false,
                     false,
                     [](RE::Actor*) { frames::Run(63); },
                     true,
                     nullptr},
        CoolDownCase{"RecentSpeakerStillTalking",
                     {},
                     false,
                     false,
                     [](RE::Actor* first) {
                         // Ends the any-line wait, which leaves the first speaker's talking as the
                         // one reason to block.
                         game::AdvanceMs(3'500);
                         actors::SetTalking(first, true);
                     },
                     false,
                     "(IsTalking) "},
        CoolDownCase{"RecentSpeakerGone",
                     {},
                     false,
                     false,
                     [](RE::Actor*) {
                         game::AdvanceMs(3'500);
                         // The record keeps a form ID, so it can outlive its speaker. A lookup
                         // that finds nothing blocks the new line.
                         game::forms::Remove(0x6001);
                     },
                     false,
                     "] (SpeakerForm) 00006001"}),
    [](const auto& info) { return std::string(info.param.name); });

// Records are matched on type and subtype, so the second speaker's line updates the record in
// place instead of adding one. The ticks go from 20 back to 0, which starts the waits anew.
TEST_F(CrewDialogue, ALineSaidAgainByAnotherSpeakerRenamesItsRecordAndStartsItAgain) {
    StartFix();
    ASSERT_TRUE(Say(Line(first_, 1, 10)));
    AgeTwentyFramesThenTime(first_);
    EXPECT_EQ(RecentShipDialogues[0].elapsedTicks, 20);
    ASSERT_TRUE(Say(Line(second_, 1, 10)));
    ASSERT_EQ(RecentShipDialogues.size(), 1u);
    EXPECT_EQ(RecentShipDialogues[0].speakerFormID, 0x6002u);
    EXPECT_EQ(RecentShipDialogues[0].elapsedTicks, 0);
    EXPECT_TRUE(LogHas("[info] [SaveRecentShipDialogue] updated ShipDialogue [Type: 1 | Subtype: 10]"));
}

// The any-line wait of 0 lets both lines out at once. Six frames make 96 ms, under the limit of
// 100, and the seventh makes 112 and removes both records. The log still reads 6 ticks, so a
// record is removed before that frame's tick is counted.
TEST_F(CrewDialogue, FramesAgeTheRecordsAndRemoveThoseWhoseTimeHasPassed) {
    StartFix({{"iFixSpaceshipCombatCrewDialogueCoolDownTimeSameDialogue", "100"},
              {"iFixSpaceshipCombatCrewDialogueCoolDownTimeAnyDialogue", "0"}});
    ASSERT_TRUE(Say(Line(first_, 1, 10)));
    ASSERT_TRUE(Say(Line(second_, 1, 11)));
    frames::Run(6); // 96 ms
    ASSERT_EQ(RecentShipDialogues.size(), 2u);
    EXPECT_EQ(RecentShipDialogues[0].elapsedTicks, 6);
    frames::RunFrame();
    EXPECT_TRUE(RecentShipDialogues.empty());
    EXPECT_TRUE(LogHas("[info] [UpdateRecentShipDialogues] ShipDialogue [Type: 1 | Subtype: 10 | iElapsedTicks: 6 | "
                       "iElapsed: 112] cooled off, removing from RecentShipDialogues"));
    EXPECT_TRUE(LogHas("[info] [UpdateRecentShipDialogues] ShipDialogue [Type: 1 | Subtype: 11 | iElapsedTicks: 6 | "
                       "iElapsed: 112] cooled off, removing from RecentShipDialogues"));
}

// A time of 0 is already over at the first ageing, so the record lasts only until then.
TEST_F(CrewDialogue, ASameLineTimeOfZeroRemovesEachRecordAtTheNextFrame) {
    StartFix({{"iFixSpaceshipCombatCrewDialogueCoolDownTimeSameDialogue", "0"}});
    ASSERT_TRUE(Say(Line(first_, 1, 10)));
    frames::RunFrame();
    EXPECT_TRUE(RecentShipDialogues.empty());
}

// The ageing may only try the lock. If it waited, Run(3) would never return, as release is set
// after it on the same thread. Skipped frames aren't made up for: three leave 0 ticks, and the
// next free one counts 1.
TEST_F(CrewDialogue, TheAgeingSkipsItsFrameWhileAnotherThreadHoldsTheList) {
    StartFix();
    ASSERT_TRUE(Say(Line(first_, 1, 10)));
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread other([&] {
        const std::lock_guard lock(fix::RecentShipDialoguesLock);
        holding = true;
        while (!release) {
            std::this_thread::yield();
        }
    });
    while (!holding) {
        std::this_thread::yield();
    }
    frames::Run(3);
    release = true;
    other.join();
    EXPECT_EQ(RecentShipDialogues[0].elapsedTicks, 0);
    frames::RunFrame();
    EXPECT_EQ(RecentShipDialogues[0].elapsedTicks, 1);
}

// The probe runs inside the game's say function. A second thread makes the try, because on a
// thread that already holds the lock it would be undefined for a plain mutex and succeed on a
// recursive one. One true for each line means the lock was free both times.
TEST_F(CrewDialogue, TheGamesSayFunctionNeverRunsUnderTheLock) {
    StartFix();
    std::vector<bool> free;
    crew::SetSayProbe([&] {
        bool got = false;
        std::thread other([&] {
            got = fix::RecentShipDialoguesLock.try_lock();
            if (got) {
                fix::RecentShipDialoguesLock.unlock();
            }
        });
        other.join();
        free.push_back(got);
    });
    ASSERT_TRUE(Say(Line(first_, 1, 10)));
    // Ends the any-line wait, or the second line would be blocked and the probe would run only
    // once.
    game::AdvanceMs(3'500);
    ASSERT_TRUE(Say(Line(second_, 1, 11)));
    // The probe refers to the local vector, so it is cleared before the test ends.
    crew::SetSayProbe({});
    EXPECT_EQ(free, (std::vector<bool>{true, true}));
}

struct PassThrough {
    const char* name;
    // Called once the fix is running. The test then overwrites type, subtype and a6, so the zeros
    // given in the cases don't matter.
    std::function<crew::Line(RE::Actor* actor, RE::TESForm* topic)> line;
    const char* line2; // the fix's own line, or null
};

class PassThroughTest : public CrewDialogue, public ::testing::WithParamInterface<PassThrough> {};

TEST_P(PassThroughTest, GoesToTheGameWithItsArgumentsUntestedAndUnrecorded) {
    StartFix({{"bDebugLogging", "1"}});
    crew::SetInCombat(world::Player(), false);
    // A value other than the usual 1 or 0 shows that the game's own result comes back. Say would
    // fail on it, so the test calls SayLine itself.
    game::SetResult(game::sites::kSayDialogue, 0x77);
    // A combat line out of combat, said twice: the fix would block both.
    auto line = GetParam().line(first_, topic_);
    line.type = 3;
    line.subtype = 60;
    line.a6 = second_;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(crew::SayLine(line), 0x77u);
    }
    const auto said = crew::SaidLines();
    ASSERT_EQ(said.size(), 2u);
    const auto& got = said[1].line;
    EXPECT_EQ(got.speaker, line.speaker);
    EXPECT_EQ(got.type, 3);
    EXPECT_EQ(got.subtype, 60);
    EXPECT_EQ(got.topicInfo, line.topicInfo);
    EXPECT_EQ(got.a1, line.a1);
    EXPECT_EQ(got.a5, line.a5);
    EXPECT_EQ(got.a6, second_);
    EXPECT_EQ(got.a7, line.a7);
    EXPECT_EQ(got.a9, line.a9);
    EXPECT_TRUE(RecentShipDialogues.empty());
    if (GetParam().line2 != nullptr) {
        EXPECT_EQ(CountOf(std::string("[info] [SayDialogue] ") + GetParam().line2), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassThroughTest,
    ::testing::Values(PassThrough{"FixOffAfterAReload",
                                  [](RE::Actor* a, RE::TESForm* t) {
                                      // Switched off after the load, when the fix already holds
                                      // the say call, so the setting has to be read again at each
                                      // line.
                                      bFixSpaceshipCombatCrewDialogueCoolDown = false;
                                      return crew::Line{a, 0, 0, crew::CreateTopicInfo(0x6300, t)};
                                  },
                                  nullptr},
                      PassThrough{"NoSpeaker",
                                  [](RE::Actor*, RE::TESForm* t) {
                                      return crew::Line{nullptr, 0, 0, crew::CreateTopicInfo(0x6300, t)};
                                  },
                                  nullptr},
                      PassThrough{"SpeakerIsNoActor",
                                  [](RE::Actor*, RE::TESForm* t) {
                                      // A reference that is no actor: the pointer isn't null, so a
                                      // null test alone would not catch it.
                                      auto* ref = world::CreateReference(
                                          0x6400, world::CreateForm<RE::TESBoundObject>(0x6401, 0x22));
                                      return crew::Line{ref, 0, 0, crew::CreateTopicInfo(0x6300, t)};
                                  },
                                  nullptr},
                      PassThrough{"NoTopicInfo",
                                  [](RE::Actor* a, RE::TESForm*) {
                                      return crew::Line{a, 0, 0, nullptr};
                                  },
                                  "skipping SpaceshipDialogue | theTopicInfo is nullptr"},
                      PassThrough{"TopicInfoWithoutParent",
                                  [](RE::Actor* a, RE::TESForm*) {
                                      return crew::Line{a, 0, 0, crew::CreateTopicInfo(0x6300, nullptr)};
                                  },
                                  "skipping SpaceshipDialogue | theTopicInfo->parent is nullptr"}),
    [](const auto& info) { return std::string(info.param.name); });

// With these four settings off, five frames still give 5 ticks, so the ageing must not depend on
// any of them being on.
TEST_F(CrewDialogue, RecordsAgeWithTheOriginalFrameDriverKeysOff) {
    StartFix({{"bFixPlayerFacialExpression", "0"},
              {"bFixNPCHeadtrackingAndMakeup", "0"},
              {"bFixFlashlightUnEquip", "0"},
              {"bCompanionDrawSheatheWeaponAfterPlayerDelay", "0"}});
    ASSERT_TRUE(Say(Line(first_, 1, 10)));
    frames::Run(5);
    EXPECT_EQ(RecentShipDialogues[0].elapsedTicks, 5);
}

} // namespace
