/*
 * Exercises ForcePersistent, which overwrites a five-byte call inside the game's native with
 * no-operations, runs the native and puts the bytes back. The fixture records the site's bytes
 * before the test body runs. A probe that runs inside the native lets a test see the bytes in
 * mid-call, make the restore fail or start a second call. The last test covers another helper,
 * GetExtraDataOfType, and the lock it holds around a lookup.
 */
#include "../helpers_support/HelperFixture.h"

#include "Helpers/ExtraData.h"
#include "Helpers/Persistence.h"
#include "core/CodePatching.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using ktest::HelperFixture;
namespace world = game::world;

constexpr auto kPromoted = RE::ExtraDataType::kPromotedRef;

class Persistence : public HelperFixture {
  protected:
    void SetUp() override {
        HelperFixture::SetUp();
        gameBytes_ = world::PersistenceSiteBytes();
        // 0xE8 is the x86-64 near call with a 32-bit displacement, five bytes in all, hence the
        // comparisons with five 0x90 bytes. A failed ASSERT in SetUp keeps the test body from
        // running.
        ASSERT_EQ(gameBytes_[0], 0xE8);
    }
    void TearDown() override {
        // A probe may capture locals of the test body by reference, and those are gone by now, so
        // a later call of the native must not find it still set.
        world::SetPersistenceProbe(nullptr);
        HelperFixture::TearDown();
    }
    bool Promoted(const RE::TESObjectREFR* ref) const { return world::FindExtraData(ref, kPromoted) != nullptr; }
    // A line counts only if it starts with the tag, since rfind at position 0 looks nowhere else.
    // Lines already read do not come back, so a second call in one test covers just what was
    // logged in between.
    std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const auto& line : NewLines()) {
            if (line.rfind("[error]", 0) == 0) {
                errors.push_back(line);
            }
        }
        return errors;
    }

    std::vector<std::uint8_t> gameBytes_;
};

TEST_F(Persistence, TheGameAloneRefusesAPlacedReference) {
    auto* ref = world::CreateReference(0x100, nullptr);
    using Native = void (*)(void*, std::uint32_t, RE::TESObjectREFR*);
    // The baseline for the other tests: with the check in place the native refuses the reference,
    // so a promotion elsewhere is the effect of the patch.
    reinterpret_cast<Native>(game::Address(world::kPersistenceNativeId))(nullptr, 0, ref);
    EXPECT_FALSE(Promoted(ref));
}

TEST_F(Persistence, PromotesWhileTheCheckIsOutAndRestoresTheGamesBytes) {
    auto* ref = world::CreateReference(0x110, nullptr);
    std::vector<std::uint8_t> during;
    world::SetPersistenceProbe([&] { during = world::PersistenceSiteBytes(); });
    SkipLines();
    EXPECT_TRUE(ForcePersistent(ref));
    EXPECT_TRUE(Promoted(ref));
    EXPECT_EQ(during, std::vector<std::uint8_t>(5, 0x90));
    EXPECT_EQ(world::PersistenceSiteBytes(), gameBytes_);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(game::History(world::kPersistenceNativeId).back().args,
              (std::vector<std::uint64_t>{0, 0, game::Arg(ref)}));
}

TEST_F(Persistence, NullReferenceTouchesNothing) {
    SkipLines();
    EXPECT_FALSE(ForcePersistent(nullptr));
    EXPECT_EQ(game::Calls(world::kPersistenceNativeId), 0);
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(Persistence, AFailedPatchStillCallsTheNativeAndLeavesTheBytes) {
    auto* ref = world::CreateReference(0x120, nullptr);
    kwin::FailNextVirtualProtect(1);
    SkipLines();
    // True means that the native was called, not that the reference was promoted: here the check
    // stayed in, and the reference is refused.
    EXPECT_TRUE(ForcePersistent(ref));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"[error] [WriteBytes] VirtualProtect error 01.",
                                                  "[error] [ForcePersistent] write bytes error (01)"}));
    EXPECT_EQ(game::Calls(world::kPersistenceNativeId), 1);
    EXPECT_FALSE(Promoted(ref));
    EXPECT_EQ(world::PersistenceSiteBytes(), gameBytes_);
}

// A restore that fails leaves the no-operation bytes in the game; the next
// call must bring back the game's bytes, not keep the ones it found.
TEST_F(Persistence, AFailedRestoreIsRepairedByTheNextCall) {
    auto* first = world::CreateReference(0x130, nullptr);
    // Armed from inside the native, when the patch is already written, so the failure hits the
    // restore. That is why the log shows step 02 here and step 01 in the test above.
    world::SetPersistenceProbe([] { kwin::FailNextVirtualProtect(1); });
    SkipLines();
    EXPECT_TRUE(ForcePersistent(first));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"[error] [WriteBytes] VirtualProtect error 01.",
                                                  "[error] [ForcePersistent] write bytes error (02)"}));
    EXPECT_EQ(world::PersistenceSiteBytes(), std::vector<std::uint8_t>(5, 0x90));

    world::SetPersistenceProbe(nullptr);
    auto* second = world::CreateReference(0x131, nullptr);
    // The site holds five 0x90 bytes when this call starts, so the bytes expected at the end can
    // only come from a copy kept by the first call.
    EXPECT_TRUE(ForcePersistent(second));
    EXPECT_TRUE(Promoted(second));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(world::PersistenceSiteBytes(), gameBytes_);
}

// Bytes that are no-operations already and nothing kept from before: they are
// what the game has, so they are what goes back, with no read error.
TEST_F(Persistence, NoOperationBytesFoundFirstAreRestoredAsFound) {
    auto* ref = world::CreateReference(0x140, nullptr);
    const std::vector<std::uint8_t> nops(5, 0x90);
    ASSERT_TRUE(WriteBytes(nops, game::Address(world::kPersistenceNativeId, world::kPersistenceSiteOffset)));
    SkipLines();
    EXPECT_TRUE(ForcePersistent(ref));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(world::PersistenceSiteBytes(), nops);
}

TEST_F(Persistence, OverlappingCallsFromGameThreadsLeaveTheGamesBytes) {
    constexpr int kThreads = 4;
    constexpr int kCalls = 25;
    std::vector<RE::TESObjectREFR*> refs;
    for (int i = 0; i < kThreads * kCalls; ++i) {
        refs.push_back(world::CreateReference(0x200 + static_cast<std::uint32_t>(i), nullptr));
    }
    bDebugLogging = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                // Thread t owns the slice that starts at t * 25, so thread 2 takes 50 to 74 and no
                // reference is given to two threads.
                ForcePersistent(refs[static_cast<std::size_t>(t * kCalls + i)]);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(world::PersistenceSiteBytes(), gameBytes_);
    EXPECT_TRUE(std::all_of(refs.begin(), refs.end(), [&](auto* ref) { return Promoted(ref); }));
}

// A second call that a game thread starts while the first is inside the
// game's native must wait for the first to put the game's bytes back: the
// first call stays in the native until the second has reached it or has had
// ample time to, so an overlap is certain wherever the lock is missing.
TEST_F(Persistence, ACallStartedDuringAnotherWaitsForItToFinish) {
    auto* first = world::CreateReference(0x150, nullptr);
    auto* second = world::CreateReference(0x151, nullptr);
    const auto mainThread = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable reached;
    bool firstInNative = false;
    bool secondReachedNative = false;
    // Starts with the failing value, so only a second call that ran after the first can make it
    // false.
    bool secondSawFirstInNative = true;
    std::vector<std::uint8_t> secondSaw;
    std::thread other;
    world::SetPersistenceProbe([&] {
        if (std::this_thread::get_id() != mainThread) {
            std::lock_guard lock(mutex);
            secondReachedNative = true;
            secondSawFirstInNative = firstInNative;
            secondSaw = world::PersistenceSiteBytes();
            reached.notify_all();
            return;
        }
        std::unique_lock lock(mutex);
        firstInNative = true;
        other = std::thread([&] { ForcePersistent(second); });
        // The wait releases the mutex, which lets the second call's branch record what it sees.
        // When calls are serialised, that branch cannot run yet, the full second passes and the
        // flag is cleared before the first call restores the bytes. If they overlap, the branch
        // records firstInNative as true and the check below fails.
        reached.wait_for(lock, std::chrono::seconds(1), [&] { return secondReachedNative; });
        firstInNative = false;
    });
    bDebugLogging = false;
    EXPECT_TRUE(ForcePersistent(first));
    // The join has to come before the results are read without the mutex, and before the captured
    // locals go out of scope.
    other.join();

    EXPECT_TRUE(secondReachedNative);
    EXPECT_FALSE(secondSawFirstInNative);
    EXPECT_EQ(secondSaw, std::vector<std::uint8_t>(5, 0x90));
    EXPECT_EQ(world::PersistenceSiteBytes(), gameBytes_);
    EXPECT_TRUE(Promoted(first));
    EXPECT_TRUE(Promoted(second));
    const auto calls = game::History(world::kPersistenceNativeId);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args[2], game::Arg(first));
    EXPECT_EQ(calls[1].args[2], game::Arg(second));
}

TEST_F(Persistence, ExtraDataOfATypeUnderTheListsLock) {
    auto* ref = world::CreateReference(0x300, nullptr);
    auto* list = world::EnsureExtraDataList(ref);
    auto* promoted = world::AddExtraData(ref, kPromoted);
    world::AddDisplayNameOverride(ref, std::string("Name"));
    game::ResetCalls(RE::kGameLockTakeId);
    game::ResetCalls(RE::kGameLockReleaseId);
    game::ResetCalls(RE::kExtraDataLookupId);

    EXPECT_EQ(GetExtraDataOfType(list, 132), promoted);
    // The list also holds a display name entry, so null here is not just the answer of an empty
    // list.
    EXPECT_EQ(GetExtraDataOfType(list, 128), nullptr);
    EXPECT_EQ(game::Calls(RE::kGameLockTakeId), 2);
    EXPECT_EQ(game::Calls(RE::kGameLockReleaseId), 2);
    for (const auto& call : game::History(RE::kExtraDataLookupId)) {
        EXPECT_EQ(call.args[0], game::Arg(&list->extra));
        EXPECT_EQ(call.args[2], 1u) << "looked up without the list's lock";
    }
    EXPECT_FALSE(world::IsLockHeld(&list->lock));
    EXPECT_EQ(world::UnbalancedReleases(), 0);

    // A null list has no lock to take, so the helper must return before the take and leave the
    // count as it was.
    const int takes = game::Calls(RE::kGameLockTakeId);
    EXPECT_EQ(GetExtraDataOfType(nullptr, 132), nullptr);
    EXPECT_EQ(game::Calls(RE::kGameLockTakeId), takes);
}

} // namespace
