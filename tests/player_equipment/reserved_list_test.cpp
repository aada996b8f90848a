// The appearance fix's list of actors whose patch is under way: added,
// removed, emptied, and refused while another caller holds it.

#include "../core_runtime/RuntimeFixture.h"

#include "Ui.h"

#include "core/RuntimeGuard.h"
#include "fixes/player/PatchAppearanceFix.h"
#include "settings/SettingsVariables.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

namespace appearance = PatchAppearanceFix;
using appearance::PatchAppearanceReserved;

// Runs each test on a plugin loaded by the base fixture with no settings overridden. The tests
// call the list's functions directly and judge them by the list itself, the ReservedLock flag and
// the log lines.
class ReservedList : public ktest::Runtime {
  protected:
    void SetUp() override {
        Runtime::SetUp();
        Load();
    }
    std::vector<std::string> Lines(const char* function) const { return LinesOf(function); }
};

// One call on the list together with what it must log. RemoveAll takes no ID, so its id field is
// ignored.
struct Step {
    enum Kind { Add, Remove, RemoveAll } kind;
    std::uint32_t id;
    const char* line; // the line the step writes, or null for none
};

// Steps run in order on one list, so a later step sees what the earlier ones left. The listed
// field is the whole list expected at the end, in its order.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::uint32_t> listed;
};

// Each Sequence becomes a test of its own with its own SetUp, so no sequence relies on another
// having run.
class Sequences : public ReservedList, public ::testing::WithParamInterface<Sequence> {};

TEST_P(Sequences, LeaveTheListAndWriteTheirLines) {
    std::vector<std::string> expected;
    for (const auto& step : GetParam().steps) {
        // Remembering the count lets the check look only at what this step wrote, not at lines
        // from loading or earlier steps.
        const auto before = LogMessages().size();
        switch (step.kind) {
        case Step::Add:
            appearance::TryToAddToPatchAppearanceReserved(step.id);
            break;
        case Step::Remove:
            appearance::TryToRemoveFromPatchAppearanceReserved(step.id);
            break;
        case Step::RemoveAll:
            appearance::TryToRemoveAllFromPatchAppearanceReserved();
            break;
        }
        // The messages are fetched once so that both iterators below belong to the same container.
        const auto messages = LogMessages();
        const std::vector<std::string> written(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end());
        // GoogleTest evaluates the streamed part only when the check fails, so front() is not
        // reached on an empty vector.
        if (step.line == nullptr) {
            EXPECT_TRUE(written.empty()) << written.front();
        } else {
            // Comparing the whole vector also fails a step that writes its line twice or adds
            // another one.
            EXPECT_EQ(written, std::vector<std::string>{step.line});
        }
    }
    // Order counts here: 0x14, 0xFF00A1B2 and 0x2000 go in, the middle one comes out, and {0x14,
    // 0x2000} must remain.
    EXPECT_EQ(PatchAppearanceReserved, GetParam().listed);
    for (const auto id : GetParam().listed) {
        EXPECT_TRUE(appearance::IsPatchAppearanceReserved(id)) << id;
    }
    // ID 0 is refused by the add, and no sequence adds 0x999, so both must be unknown whatever the
    // list holds.
    EXPECT_FALSE(appearance::IsPatchAppearanceReserved(0));
    EXPECT_FALSE(appearance::IsPatchAppearanceReserved(0x999));
}

// A null line marks a call that changes nothing and stays silent: adding 0x14 twice, removing
// 0xFF00A1B2 again, or removing 0x3000, which was never added. Emptying is different, as it logs
// its line even for an empty list, with size 0. The last Add in FullListEmptied shows that an
// emptied list takes a former ID again.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sequences,
    ::testing::Values(
        Sequence{"IDZero",
                 {{Step::Add, 0,
                   "[error] [TryToAddToPatchAppearanceReserved] cannot add out of range ActorID [] to Reserved list"},
                  {Step::Remove, 0,
                   "[error] [TryToRemoveFromPatchAppearanceReserved] cannot remove out of range ActorID [] from "
                   "Reserved list"}},
                 {}},
        Sequence{
            "RepeatedAddsAndRemoves",
            {{Step::Add, 0x14, "[info] [TryToAddToPatchAppearanceReserved] added [00000014] to Reserved list"},
             {Step::Add, 0xFF00A1B2, "[info] [TryToAddToPatchAppearanceReserved] added [FF00A1B2] to Reserved list"},
             {Step::Add, 0x14, nullptr},
             {Step::Add, 0x2000, "[info] [TryToAddToPatchAppearanceReserved] added [00002000] to Reserved list"},
             {Step::Remove, 0xFF00A1B2,
              "[info] [TryToRemoveFromPatchAppearanceReserved] removed [FF00A1B2] from Reserved list"},
             {Step::Remove, 0xFF00A1B2, nullptr},
             {Step::Remove, 0x3000, nullptr}},
            {0x14, 0x2000}},
        Sequence{"EmptyListEmptied",
                 {{Step::RemoveAll, 0,
                   "[info] [TryToRemoveAllFromPatchAppearanceReserved] removed all IDs [initialSize: 0] from "
                   "Reserved list"}},
                 {}},
        Sequence{"FullListEmptied",
                 {{Step::Add, 0x14, "[info] [TryToAddToPatchAppearanceReserved] added [00000014] to Reserved list"},
                  {Step::Add, 0x15, "[info] [TryToAddToPatchAppearanceReserved] added [00000015] to Reserved list"},
                  {Step::RemoveAll, 0,
                   "[info] [TryToRemoveAllFromPatchAppearanceReserved] removed all IDs [initialSize: 2] from "
                   "Reserved list"},
                  {Step::Add, 0x15, "[info] [TryToAddToPatchAppearanceReserved] added [00000015] to Reserved list"}},
                 {0x15}}),
    [](const auto& info) { return std::string(info.param.name); });

// Setting the flag by hand plays the part of another caller, so each refusal can be checked on one
// thread without timing.
TEST_F(ReservedList, WhileTheListIsHeldEveryOperationRefusesAndLeavesIt) {
    appearance::TryToAddToPatchAppearanceReserved(0x14);
    ReservedLock = true;
    // A held list makes the query answer false even for a listed ID, so false does not prove that
    // the ID is absent.
    EXPECT_FALSE(appearance::IsPatchAppearanceReserved(0x14));
    appearance::TryToAddToPatchAppearanceReserved(0x15);
    appearance::TryToRemoveFromPatchAppearanceReserved(0x14);
    appearance::TryToRemoveAllFromPatchAppearanceReserved();
    EXPECT_TRUE(LogHas("[warning] [TryToAddToPatchAppearanceReserved] cannot add [00000015] to Reserved list due to "
                       "ReservedLock"));
    EXPECT_TRUE(LogHas("[warning] [TryToRemoveFromPatchAppearanceReserved] cannot remove [00000014] from Reserved "
                       "list due to ReservedLock"));
    EXPECT_TRUE(LogHas("[warning] [TryToRemoveAllFromPatchAppearanceReserved] cannot remove any ID from Reserved list "
                       "due to ReservedLock"));
    EXPECT_EQ(PatchAppearanceReserved, std::vector<std::uint32_t>{0x14});
    // The holder's flag stays set: a refused call never clears it.
    EXPECT_TRUE(ReservedLock.load());
    // With the flag released, the same query finds 0x14, so the earlier false came from the lock
    // and not from a lost entry. The query must also leave the flag clear behind it.
    ReservedLock = false;
    EXPECT_TRUE(appearance::IsPatchAppearanceReserved(0x14));
    EXPECT_FALSE(ReservedLock.load());
}

TEST_F(ReservedList, TwoThreadsNeverBothHoldTheList) {
    // Each thread adds and removes its own IDs; a refused call leaves the list
    // as it was, so whatever was refused, no entry is lost or doubled.
    std::atomic<bool> go{false};
    // Both workers spin until the go flag is set, so that their loops overlap instead of the first
    // finishing before the second starts.
    auto worker = [&](std::uint32_t base) {
        while (!go) {
            std::this_thread::yield();
        }
        // The removal trails the addition by four rounds: base + 0 is added at i = 0 and removed
        // at i = 4, since (4 + 3) % 7 is 0. The list therefore keeps growing and shrinking while
        // both threads use it.
        for (std::uint32_t i = 0; i < 2000; ++i) {
            appearance::TryToAddToPatchAppearanceReserved(base + i % 7);
            appearance::TryToRemoveFromPatchAppearanceReserved(base + (i + 3) % 7);
        }
    };
    // Logging is off before the threads start and on again only after both joins, so the workers'
    // 8000 calls run with one unchanging setting.
    bLogging = false;
    // The ranges 0x1000 to 0x1006 and 0x2000 to 0x2006 do not overlap, so each ID is handled by
    // one thread only.
    std::thread a(worker, 0x1000);
    std::thread b(worker, 0x2000);
    go = true;
    // Both joins must come before the checks, which read the vector directly without taking
    // ReservedLock.
    a.join();
    b.join();
    bLogging = true;
    // Which IDs remain depends on how many calls were refused, so the test checks that no two
    // entries are equal, not for fixed contents.
    for (std::size_t i = 0; i < PatchAppearanceReserved.size(); ++i) {
        for (std::size_t j = i + 1; j < PatchAppearanceReserved.size(); ++j) {
            EXPECT_NE(PatchAppearanceReserved[i], PatchAppearanceReserved[j]);
        }
    }
    EXPECT_FALSE(ReservedLock.load());
}

TEST_F(ReservedList, ALoadingScreenEmptiesItOnceASaveHasLoaded) {
    DataLoaded();
    appearance::TryToAddToPatchAppearanceReserved(0x14);
    // With this flag false, opening and closing the menu must both leave the list alone.
    bSaveLoadedOnce = false;
    game::ui::Open("LoadingMenu");
    game::ui::Close("LoadingMenu");
    EXPECT_EQ(PatchAppearanceReserved, std::vector<std::uint32_t>{0x14});
    bSaveLoadedOnce = true;
    // The list is checked before any Close, so it is the opening of the menu that empties it.
    game::ui::Open("LoadingMenu");
    EXPECT_TRUE(PatchAppearanceReserved.empty());
    EXPECT_TRUE(LogHas("[info] [TryToRemoveAllFromPatchAppearanceReserved] removed all IDs [initialSize: 1] from "
                       "Reserved list"));
}

} // namespace
