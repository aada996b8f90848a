/*
 * Runs the inventory helpers against a simulated game and compares their results with what the
 * simulation recorded. The tests build actors, items and instance data through world, call a
 * helper, then read back lock state, reference counts, call history or log lines. Two ideas carry
 * most of the checks: a game lock is held exactly as long as its scope, and a reference count
 * taken by a helper is given back on each path tested. Game functions are named by numeric ids,
 * which SetFail and SetResult use to steer a call and History uses to inspect it.
 */
#include "../helpers_support/HelperFixture.h"

#include "Helpers/GameLock.h"
#include "Helpers/Inventory.h"
#include "core/GameVariables.h"

#include "RE/Actor.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <cstring>
#include <new>
#include <utility>

namespace {

using ktest::HelperFixture;
namespace world = game::world;

class Inventory : public HelperFixture {};

// Leaving the scope releases the lock, so a copied holder would release it a second time. The type
// refuses copies at compile time.
static_assert(!std::is_copy_constructible_v<ScopedGameLock>);
static_assert(!std::is_copy_assignable_v<ScopedGameLock>);

TEST_F(Inventory, ScopedLockHoldsTheLockBesideThePointerForItsScope) {
    auto* actor = world::CreateActor(0x100, world::CreateNPC(0x101));
    world::AddItem(actor, world::CreateForm<RE::TESBoundObject>(0x102, RE::kARMO), 0);
    // The reset drops calls recorded while the actor and item were set up, so the single take
    // counted below can only come from the scoped lock.
    game::ResetCalls(RE::kGameLockTakeId);
    {
        // The constructor gets the address of the list field, not the list. From that address it
        // reaches both the list pointer, which get returns, and the lock kept beside it in the
        // actor.
        const ScopedGameLock lock(&actor->inventoryList);
        EXPECT_EQ(lock.get<RE::BGSInventoryList>(), actor->inventoryList);
        EXPECT_TRUE(world::IsLockHeld(&actor->inventoryLock));
    }
    EXPECT_FALSE(world::IsLockHeld(&actor->inventoryLock));
    const auto takes = game::History(RE::kGameLockTakeId);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].args[0], reinterpret_cast<std::uint64_t>(&actor->inventoryLock));
    // Release must name the same lock address as the take; a release of another address would
    // leave this lock held.
    EXPECT_EQ(game::History(RE::kGameLockReleaseId).back().args[0], takes[0].args[0]);

    // Stack unwinding runs the holder's destructor, so an exception that leaves the scope must
    // free the lock just as a normal exit does.
    EXPECT_THROW(
        {
            const ScopedGameLock lock(&actor->inventoryList);
            throw std::runtime_error("leaves the scope");
        },
        std::runtime_error);
    EXPECT_FALSE(world::IsLockHeld(&actor->inventoryLock));
    EXPECT_EQ(world::UnbalancedReleases(), 0);
}

TEST_F(Inventory, AGameThreadWaitsWhileTheLockIsHeld) {
    auto* actor = world::CreateActor(0x110, world::CreateNPC(0x111));
    using Take = void (*)(RE::BSSpinLock*);
    // The thread calls the game's take and release by address, without the helper, to show that
    // the helper excludes code that knows nothing of it.
    const auto take = reinterpret_cast<Take>(game::Address(RE::kGameLockTakeId));
    const auto release = reinterpret_cast<Take>(game::Address(RE::kGameLockReleaseId));
    std::atomic<bool> gameHasIt{false};
    std::thread gameThread;
    {
        // The lock is taken before the thread starts. The other way round, the thread could win
        // the lock and the check inside the scope would mean nothing.
        const ScopedGameLock lock(&actor->inventoryList);
        gameThread = std::thread([&] {
            take(&actor->inventoryLock);
            gameHasIt = true;
            release(&actor->inventoryLock);
        });
        // The pause gives the thread time to reach its take. A slow thread cannot make the next
        // check fail, because the flag stays false for as long as the lock is held.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(gameHasIt.load());
    }
    // Joining has to wait until the scope has ended: inside it, this thread would wait for one
    // that is itself waiting for the lock.
    gameThread.join();
    EXPECT_TRUE(gameHasIt.load());
    EXPECT_EQ(world::UnbalancedReleases(), 0);
}

TEST_F(Inventory, EntriesAndTheirEquippedBits) {
    auto* actor = world::CreateActor(0x120, world::CreateNPC(0x121));
    // An item counts as equipped when at least one of the three low bits is set. 0x01, 0x02 and
    // 0x04 each suffice alone, while 0xF8 sets all the other bits and still reads as not equipped.
    const std::vector<std::pair<std::uint8_t, bool>> flags = {
        {0x00, false}, {0x01, true}, {0x02, true}, {0x04, true}, {0x08, false}, {0xF8, false}, {0x07, true},
    };
    for (std::uint32_t i = 0; i < flags.size(); ++i) {
        world::AddItem(actor, world::CreateForm<RE::TESBoundObject>(0x130 + i, RE::kARMO), flags[i].first);
    }
    auto* items = &world::InventoryOf(actor)->items;
    // Entries lie 40 bytes apart, so index 3 starts 3 * 40 = 120 bytes after the data pointer. The
    // byte casts keep the subtraction from counting in whole entries.
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(GetInventoryItemAt(items, 3)) -
                  reinterpret_cast<std::uint8_t*>(items->data),
              120);
    for (std::uint32_t i = 0; i < flags.size(); ++i) {
        auto* item = GetInventoryItemAt(items, i);
        EXPECT_EQ(item->object->formID, 0x130 + i);
        EXPECT_EQ(IsInventoryItemEquipped(item), flags[i].second) << "flags " << int(flags[i].first);
    }
}

TEST_F(Inventory, ObjectInstancePairHoldsOneCount) {
    auto* form = world::CreateForm(0x140, RE::kARMO);
    auto* instance = world::CreateInstanceData(); // the inventory's own count
    RE::BGSObjectInstance pair{};
    EXPECT_EQ(MakeItemObjectInstance(&pair, form, instance), &pair);
    EXPECT_EQ(pair.object, form);
    EXPECT_EQ(pair.instanceData, instance);
    // One count belongs to the inventory and one to the pair.
    EXPECT_EQ(world::InstanceRefCount(instance), 2);
    // The same pair for the next item gives back the count it held.
    auto* next = world::CreateInstanceData();
    MakeItemObjectInstance(&pair, form, next);
    EXPECT_EQ(world::InstanceRefCount(instance), 1);
    EXPECT_EQ(world::InstanceRefCount(next), 2);

    // A refused call must still empty the pair. It held next, whose count drops from 2 to 1, and
    // instance gains nothing although it was the one asked for.
    game::SetFail(101725);
    MakeItemObjectInstance(&pair, form, instance);
    EXPECT_EQ(pair.object, nullptr);
    EXPECT_EQ(pair.instanceData, nullptr);
    EXPECT_EQ(world::InstanceRefCount(next), 1);
    game::SetFail(101725, false);

    world::ThrowFromNextInstanceMake();
    // The pair is empty at this point, so a count other than 1 would mean that the throwing call
    // had kept a reference to instance.
    EXPECT_THROW(MakeItemObjectInstance(&pair, form, instance), std::runtime_error);
    EXPECT_EQ(world::InstanceRefCount(instance), 1);
}

// Every way a pair is used ends with the counts the inventory had: the pair
// gives its count back when it goes, when it is reused, when the game refuses
// to fill it, and when it is reset, moved or assigned over.
TEST_F(Inventory, ObjectInstancePairCountsBalanceOnEveryPath) {
    // The game fills this structure itself, so its size has to stay at 16 bytes. Copying is barred
    // because two pairs would then give back one count.
    static_assert(sizeof(RE::BGSObjectInstance) == 16);
    static_assert(!std::is_copy_constructible_v<RE::BGSObjectInstance>);
    static_assert(!std::is_copy_assignable_v<RE::BGSObjectInstance>);
    auto* form = world::CreateForm(0x141, RE::kARMO);
    auto* first = world::CreateInstanceData();
    auto* second = world::CreateInstanceData();
    // Reads both counts anew at each call, first's and then second's, so {2, 1} means that one
    // pair holds first and no pair holds second.
    const auto counts = [&] { return std::pair{world::InstanceRefCount(first), world::InstanceRefCount(second)}; };
    const std::pair<int, int> inventoryOnly{1, 1};

    {
        // Fresh storage that held anything before: the pair made there starts empty.
        alignas(RE::BGSObjectInstance) unsigned char storage[sizeof(RE::BGSObjectInstance)];
        // The pattern stands in for leftover memory. A constructor that left the fields alone
        // would hand the next call a bogus instance pointer to give back.
        std::memset(storage, 0xA5, sizeof(storage));
        auto* pair = new (storage) RE::BGSObjectInstance;
        MakeItemObjectInstance(pair, form, first);
        EXPECT_EQ(pair->instanceData, first);
        EXPECT_EQ(counts(), (std::pair{2, 1}));
        // Placement new has no matching automatic destruction, so the destructor is called by
        // hand; without it first would stay at 2.
        pair->~BGSObjectInstance();
    }
    EXPECT_EQ(counts(), inventoryOnly);

    {
        RE::BGSObjectInstance pair;
        MakeItemObjectInstance(&pair, form, first);
        // Reuse swaps the counts: first goes from 2 back to 1 and second rises from 1 to 2.
        MakeItemObjectInstance(&pair, form, second);
        EXPECT_EQ(counts(), (std::pair{1, 2}));
    }
    EXPECT_EQ(counts(), inventoryOnly);

    {
        RE::BGSObjectInstance pair;
        MakeItemObjectInstance(&pair, form, first);
        game::SetFail(101725);
        MakeItemObjectInstance(&pair, form, second);
        game::SetFail(101725, false);
        EXPECT_EQ(pair.object, nullptr);
        EXPECT_EQ(pair.instanceData, nullptr);
        // The count of first is already back before the scope ends, and the check after the scope
        // shows that the emptied pair does not give it back again.
        EXPECT_EQ(counts(), inventoryOnly);
    }
    EXPECT_EQ(counts(), inventoryOnly);

    {
        RE::BGSObjectInstance moved;
        MakeItemObjectInstance(&moved, form, first);
        // A move hands the held count over without changing it, so first stays at 2 and the source
        // is left with nothing to release.
        RE::BGSObjectInstance taker = std::move(moved);
        EXPECT_EQ(moved.instanceData, nullptr);
        EXPECT_EQ(counts(), (std::pair{2, 1}));
        RE::BGSObjectInstance over;
        MakeItemObjectInstance(&over, form, second);
        // The target holds second and must release it before taking over first, which turns {2, 2}
        // into {2, 1}.
        over = std::move(taker);
        EXPECT_EQ(over.instanceData, first);
        EXPECT_EQ(counts(), (std::pair{2, 1}));
        // After reset the pair is empty, so its destructor at the end of the block must leave the
        // counts alone.
        over.reset();
        EXPECT_EQ(counts(), inventoryOnly);
    }
    EXPECT_EQ(counts(), inventoryOnly);
}

TEST_F(Inventory, MenuActorsAreKnownByTheirTables) {
    // The ids run in steps of two with both ends included, which makes 26 tables. An object is
    // recognised by its first word alone, so two words are enough to pose as one.
    for (std::uint64_t id = 414576; id <= 414626; id += 2) {
        std::uint64_t object[2] = {game::Address(id), 0};
        EXPECT_TRUE(IsMenuActor(object)) << id;
    }
    std::uint64_t actor[2] = {game::Address(RE::kActorVTableId), 0};
    // Lines from the loop above are dropped, so NewLines returns only what the next call writes.
    SkipLines();
    EXPECT_FALSE(IsMenuActor(actor));
    EXPECT_EQ(NewLines(), std::vector<std::string>{"[info] [IsMenuActor] result --> [false] | params: "
                                                   "unverifiedFormAddress " +
                                                   Hex(actor)});
    // Null is turned away before the logging, unlike an object with an unknown table, which is
    // reported as false.
    EXPECT_FALSE(IsMenuActor(nullptr));
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(Inventory, SpacesuitConditionThroughTheGame) {
    auto* subject = world::CreateActor(0x150, world::CreateNPC(0x151));
    // Without the cached condition form the answer is false and the game is not asked, as the call
    // count of 0 confirms.
    ActorShouldShowSpacesuit = nullptr;
    EXPECT_FALSE(EvaluateActorShouldShowSpacesuit(subject, subject));
    EXPECT_EQ(game::Calls(100877), 0);
    ActorShouldShowSpacesuit = game::forms::Find(0x00194ABF);
    ASSERT_NE(ActorShouldShowSpacesuit, nullptr);
    EXPECT_FALSE(EvaluateActorShouldShowSpacesuit(nullptr, subject));
    EXPECT_FALSE(EvaluateActorShouldShowSpacesuit(subject, nullptr));
    EXPECT_EQ(game::Calls(100877), 0);
    game::SetResult(100877, 1);
    EXPECT_TRUE(EvaluateActorShouldShowSpacesuit(subject, subject));
    game::SetResult(100877, 0);
    EXPECT_FALSE(EvaluateActorShouldShowSpacesuit(subject, subject));
    // Only the two calls with a condition form and both actors reach the game; the refused ones
    // leave no trace in the history.
    const auto calls = game::History(100877);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (std::vector<std::uint64_t>{game::Arg(ActorShouldShowSpacesuit), game::Arg(subject),
                                                         game::Arg(subject)}));
}

} // namespace
