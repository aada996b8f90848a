// The stalled-quest watchdog through the game's frames: quests that the story
// teller keeps initialising because their start-up script waits in a latent
// call, stopped once they have waited for the timeout.

#include "ConsoleFixture.h"

#include "Forms.h"
#include "Frames.h"
#include "StoryTeller.h"

#include "Helpers/Descriptions.h"
#include "core/RuntimeGuard.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using ktest::Lines;
namespace frames = game::frames;
namespace quests = game::quests;
namespace scripts = game::scripts;
namespace world = game::world;

// Ids of game functions. Calls to the first two are looked up in the recorded history by id, while
// the third is turned into an address and called directly to ask what an alias refers to.
constexpr std::uint64_t kStopQuestId = 112658;
constexpr std::uint64_t kClearAllAliasesId = 112476;
constexpr std::uint64_t kAliasReferenceNativeId = 170713;

// Drives the watchdog by time: a test builds quests, runs one frame so that they are stored, jumps
// the clock and then reads the recorded calls, the initialising arrays and the log. Waiting counts
// from the frame that first saw a quest, so one added later is due later.
class Watchdog : public ktest::ConsoleCommands {
  protected:
    void SetUp() override {
        ConsoleCommands::SetUp();
        Start({{"bTestFixInfiniteQuestInitialization", "1"}});
        // A save has been loaded and its loading screen closed.
        bSaveLoadedOnce = true;
    }

    // Runs one frame whose time is the given milliseconds after the frame at
    // which the clock stood at from.
    void FrameAt(std::uint64_t fromNs, std::uint64_t ms) {
        // For ms = 12'000 the target is fromNs + 12'000'000'000 ns. RunFrame itself moves the
        // clock by kFrameMs, so that much is held back from the jump. Without this the frame would
        // come one frame late and the step from 11'999 to 12'000 could not be told apart.
        const std::uint64_t target = fromNs + ms * 1'000'000;
        game::AdvanceNs(target - game::NowNs() - frames::kFrameMs * 1'000'000);
        frames::RunFrame();
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the
        // failure recorded.
        ASSERT_EQ(game::NowNs(), target);
    }

    // The frame that first sees the quests; its time.
    std::uint64_t FirstFrame() {
        // The time is read after the frame has run, so it is the moment from which the watchdog
        // counts; the logged [12000] for a frame at t0 + 12'000 depends on this.
        frames::RunFrame();
        return game::NowNs();
    }

    // Matches keep their log order and their "[info] " prefix, so expected texts must include it,
    // unlike those compared with ErrorsOf.
    Lines InfoOf(const std::string& text) const {
        Lines found;
        for (const auto& line : LinesOf("ApplyInfiniteQuestInitFix")) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    // Looks through all stop calls recorded so far and compares the first argument with the
    // quest's pointer. True means stopped at least once; a test that cares about repeats counts
    // the calls instead.
    static bool Stopped(RE::TESQuest* quest) {
        for (const auto& call : game::History(kStopQuestId)) {
            if (call.args.at(0) == game::Arg(quest)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Watchdog, AQuestStopsAtTheTimeoutAndNotBefore) {
    auto* ref = world::CreateReference(0x0001D001, nullptr);
    auto* early = world::CreateQuest(0x0001D010, "EarlyQuest");
    auto* alias = world::AddAlias(early, 1, "Target", ref);
    quests::StallInitialisation(early, 0, 501);
    const auto t0 = FirstFrame();
    EXPECT_EQ(InfoOf("storing new init quest").size(), 1u);

    // One millisecond short of the limit the quest stays in its array and no dump is asked for, so
    // dumps are made when a quest is due and not on every frame.
    FrameAt(t0, 11'999);
    EXPECT_FALSE(Stopped(early));
    EXPECT_EQ(quests::Initialising(0), std::vector<RE::TESQuest*>{early});
    EXPECT_EQ(game::Calls(scripts::kDumpAllStacksId), 0);

    // The limit is inclusive: a wait of exactly 12'000 ms is enough.
    FrameAt(t0, 12'000);
    EXPECT_TRUE(Stopped(early));
    EXPECT_TRUE(quests::Initialising(0).empty());
    EXPECT_EQ(early->stage, 0x0400);
    EXPECT_EQ(game::Calls(scripts::kDumpAllStacksId), 1);
    EXPECT_EQ(scripts::DumpedStacks(), std::vector<std::uint32_t>{501});
    // The waiting script received true, and the quest's aliases are gone.
    const auto result = scripts::LatentResult(501);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->type, RE::BSScript::Variable::kBool);
    EXPECT_TRUE(result->value.b);
    EXPECT_EQ(game::History(kClearAllAliasesId).at(0).args.at(0), game::Arg(early));
    using Native = RE::TESObjectREFR* (*)(void*, std::uint32_t, RE::BGSBaseAlias*);
    // The alias was created with ref as its target, so a null answer shows that it was really
    // emptied, beyond the clear function having been called.
    EXPECT_EQ(reinterpret_cast<Native>(game::Address(kAliasReferenceNativeId))(nullptr, 0, alias), nullptr);
    EXPECT_EQ(InfoOf("applying infinite quest init fix for quest " + GetFormDescription(early) +
                     " which is being initialized for [12000] milliseconds and was found in recentLatentStacksMap..."),
              Lines(1, "[info] applying infinite quest init fix for quest " + GetFormDescription(early) +
                           " which is being initialized for [12000] milliseconds and was found in "
                           "recentLatentStacksMap..."));

    // Nothing more happens to it.
    frames::Run(3);
    // Three more frames add no second stop, so the stored entry went away together with the quest.
    EXPECT_EQ(game::Calls(kStopQuestId), 1);
}

TEST_F(Watchdog, TwoTimedOutQuestsShareOneDumpAndTheArraysOtherQuestStays) {
    auto* first = world::CreateQuest(0x0001D020, "First");
    auto* second = world::CreateQuest(0x0001D021, "Second");
    auto* later = world::CreateQuest(0x0001D022, "Later");
    auto* silent = world::CreateQuest(0x0001D023, "NoLatentStack");
    quests::StallInitialisation(first, 0, 601);
    quests::StallInitialisation(second, 1, 602);
    // Overwrites array 1 so that silent sits beside second with no latent stack of its own; stack
    // 602 keeps waiting.
    quests::SetInitialising(1, {second, silent});
    const auto t0 = FirstFrame();
    // Stored one frame after t0, so at t0 + 12'000 this quest has waited 12'000 - kFrameMs and
    // must survive the frame that stops its neighbour in array 0.
    quests::StallInitialisation(later, 0, 603);
    frames::RunFrame();

    FrameAt(t0, 12'000);
    EXPECT_EQ(game::Calls(scripts::kDumpAllStacksId), 1);
    EXPECT_TRUE(Stopped(first));
    EXPECT_TRUE(Stopped(second));
    EXPECT_TRUE(Stopped(silent));
    EXPECT_FALSE(Stopped(later));
    EXPECT_TRUE(scripts::LatentResult(601)->value.b);
    EXPECT_TRUE(scripts::LatentResult(602)->value.b);
    EXPECT_FALSE(scripts::LatentResult(603).has_value());
    EXPECT_EQ(quests::Initialising(0), std::vector<RE::TESQuest*>{later});
    EXPECT_TRUE(quests::Initialising(1).empty());
    // The one quest without a stack, silent, is stopped all the same; its log line just has
    // another ending.
    EXPECT_EQ(InfoOf(" but was not found in recentLatentStacksMap...").size(), 1u);
    EXPECT_EQ(scripts::RunningLatentStacks(), std::vector<std::uint32_t>{603});

    // The later quest's own timeout comes with its own dump.
    frames::Run(2);
    // The first of these two frames brings the later quest to exactly 12'000 ms.
    EXPECT_TRUE(Stopped(later));
    EXPECT_EQ(game::Calls(scripts::kDumpAllStacksId), 2);
    EXPECT_TRUE(quests::Initialising(0).empty());
}

TEST_F(Watchdog, QuestsThatFinishOrVanishAreDroppedWithTheirLines) {
    auto* finished = world::CreateQuest(0x0001D030, "Finished");
    auto* gone = world::CreateQuest(0x0001D031, "Gone");
    quests::StallInitialisation(finished, 0, 701);
    quests::StallInitialisation(gone, 0, 702);
    const auto t0 = FirstFrame();
    const std::string finishedText = GetFormDescription(finished);
    // Two ways to disappear: finished leaves the array while its form lives on, and gone stays in
    // the array while its form can no longer be found by FormID. That is why the second message
    // can name just the id.
    quests::SetInitialising(0, {gone});
    game::forms::Remove(0x0001D031);
    frames::RunFrame();
    EXPECT_EQ(InfoOf("removing init quest"), Lines{"[info] removing init quest " + finishedText +
                                                   " from storedInitQuests as it's no longer being initialized."});
    EXPECT_EQ(ErrorsOf("ApplyInfiniteQuestInitFix"),
              Lines{"couldn't find any form with FormID [0001D031] while iterating storedInitQuests 01; removing this "
                    "init quest..."});
    // An entry kept from the first frame would be due now, so zero stops and zero dumps show that
    // neither was.
    FrameAt(t0, 12'000);
    EXPECT_EQ(game::Calls(kStopQuestId), 0);
    EXPECT_EQ(game::Calls(scripts::kDumpAllStacksId), 0);
}

TEST_F(Watchdog, WithoutTheMachineTheQuestStillStopsAndNullEntriesAreSkipped) {
    auto* quest = world::CreateQuest(0x0001D040, "Stalled");
    quests::StallInitialisation(quest, 0, 801);
    // Nulls on both sides of the quest, and in array 1 a null array with a count of 4, which a
    // walk trusting the count alone would read through.
    quests::SetInitialising(0, {nullptr, quest, nullptr});
    quests::SetInitialisingArrayNull(1, 4);
    const auto t0 = FirstFrame();
    // The machine goes away after the quest was stored, so the timeout is reached with nobody to
    // answer the latent call. Stopping the quest must not depend on that answer.
    scripts::SetMachinePresent(false);
    FrameAt(t0, 12'500);
    EXPECT_TRUE(Stopped(quest));
    // Just the stopped quest is taken out; the null entries keep their places.
    EXPECT_EQ(quests::Initialising(0), (std::vector<RE::TESQuest*>{nullptr, nullptr}));
    EXPECT_EQ(game::Calls(scripts::kReturnFromLatentId), 0);
    EXPECT_EQ(ErrorsOf("ApplyInfiniteQuestInitFix"),
              Lines{"cannot return from latent call for quest " + GetFormDescription(quest) + " | VM is nullptr"});
    EXPECT_EQ(quest->stage, 0x0400);
}

TEST_F(Watchdog, StandsStillBeforeTheFirstSaveAndWithoutTheStoryTeller) {
    auto* quest = world::CreateQuest(0x0001D050, "Stalled");
    quests::StallInitialisation(quest, 0, 901);
    bSaveLoadedOnce = false;
    const auto t0 = FirstFrame();
    FrameAt(t0, 20'000);
    bSaveLoadedOnce = true;
    quests::SetStoryTellerPresent(false);
    frames::RunFrame();
    // The comparison covers the whole error log, so it also proves that the two frames before the
    // save was loaded logged no error.
    EXPECT_EQ(ErrorsOf("ApplyInfiniteQuestInitFix"),
              Lines{"cannot apply infinite quest init fix | StoryTeller is nullptr"});
    EXPECT_TRUE(InfoOf("storing new init quest").empty());
    quests::SetStoryTellerPresent(true);
    // Storing starts here, so the 20 seconds that passed earlier do not count and the quest is not
    // stopped.
    frames::RunFrame();
    EXPECT_EQ(InfoOf("storing new init quest").size(), 1u);
    EXPECT_FALSE(Stopped(quest));
}

// Another thread of the game dumps every stack again and again while the
// frames run the watchdog: the map both fill is shared under the lock only.
TEST_F(Watchdog, AStackDumpOnAnotherThreadWhileFramesRun) {
    std::vector<RE::TESQuest*> stalled;
    for (std::uint32_t i = 0; i < 6; ++i) {
        auto* quest = world::CreateQuest(0x0001D100 + i, "Stalled");
        // Quests alternate between the arrays: stacks 1000, 1002 and 1004 go with array 0, and
        // 1001, 1003 and 1005 with array 1. All are set up before the second thread starts.
        quests::StallInitialisation(quest, static_cast<int>(i % 2), 1000 + i);
        stalled.push_back(quest);
    }
    std::atomic<bool> done{false};
    std::thread dumper([&done] {
        using Dump = void (*)();
        // Calling through the game's address takes the same way in as a dump made by the game.
        const auto dump = reinterpret_cast<Dump>(game::Address(scripts::kDumpAllStacksId));
        // Dumps come often but not back to back, as in the game: a dumper that
        // never lets go would only keep the frame step's try of the lock failing.
        while (!done.load()) {
            dump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const auto t0 = FirstFrame();
    for (int i = 0; i < 200; ++i) {
        frames::RunFrame();
    }
    // After 200 frames this jumps exactly 12'000 ms and then runs one frame. Even a quest first
    // stored in the last of those frames has then waited 12'000 + kFrameMs, so all six are due.
    FrameAt(t0, 12'000 + 201 * frames::kFrameMs);
    // A frame whose try of the lock fails gets nothing done, so spare frames give the watchdog
    // further chances.
    frames::Run(50);
    // The flag must be set before the join, or the join would wait forever. The thread must also
    // be joined before the test returns, because destroying a joinable std::thread ends the
    // program; no ASSERT stands directly in this body before that point.
    done = true;
    dumper.join();
    for (auto* quest : stalled) {
        EXPECT_TRUE(Stopped(quest));
        EXPECT_EQ(quest->stage, 0x0400);
    }
    EXPECT_TRUE(scripts::RunningLatentStacks().empty());
}

} // namespace
