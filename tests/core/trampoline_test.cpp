// A call hook written through the trampoline, reached by the game's own code.

#include "GameFixture.h"

#include "SFSE/SFSE.h"
#include "WinServices.h"

namespace {

constexpr std::uint64_t kCaller = 99000200;
constexpr std::uint64_t kCallee = 99000201;
constexpr std::uint32_t kCallSite = 0x30;
constexpr std::uint32_t kSecondSite = 0x50;

// Records its argument and doubles it, so a test can tell from the sum as well as from the history
// what reached the game's function.
int GameCallee(int value) {
    game::Record(kCallee, {static_cast<std::uint64_t>(value)});
    return value * 2;
}

// The game function whose body holds the two call sites.
int GameCaller(int value) {
    // The first site passes the caller's value on, the second a constant 1, which keeps their
    // shares of the sum apart: an unhooked call with 3 gives 6 + 2.
    return game::CallSite<int, int>(kCaller, kCallSite, value) + game::CallSite<int, int>(kCaller, kSecondSite, 1);
}

GAME_AREA(TrampolineTestGame) {
    game::DefineFunction(kCaller, &GameCaller);
    game::DefineFunction(kCallee, &GameCallee);
    game::DefineCallSite(kCaller, kCallSite, kCallee);
    game::DefineCallSite(kCaller, kSecondSite, kCallee);
}

// The hook adds 100 before it forwards, so a hooked site stands out in the result. OriginalFunc
// has to be set before the game runs through the hook, because Replacement calls it without a null
// check. Both members are static and keep their values for the life of the process.
struct HookStruct {
    static int Replacement(int value) {
        ++reached;
        return OriginalFunc(value + 100);
    }
    static inline int (*OriginalFunc)(int) = nullptr;
    static inline int reached = 0;
};

class Trampoline : public ktest::GameFixture {};

int RunGame(int value) {
    return reinterpret_cast<int (*)(int)>(game::Address(kCaller))(value);
}

TEST_F(Trampoline, HookFromTheBranchPoolIsReachedByTheGame) {
    ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    auto& trampoline = SFSE::GetTrampoline();
    // The plugin took its block from the host's pool.
    EXPECT_EQ(trampoline.block(), game::Image().pool);
    EXPECT_EQ(trampoline.capacity(), 1024u);
    EXPECT_EQ(RunGame(3), 6 + 2);

    // write_call returns the target the site had before; keeping it is what lets the replacement
    // chain to the game's function.
    const auto old = trampoline.write_call<5>(game::Address(kCaller, kCallSite), &HookStruct::Replacement);
    EXPECT_EQ(old, game::Address(kCallee));
    HookStruct::OriginalFunc = reinterpret_cast<int (*)(int)>(old);

    // Just the first site is hooked so far: 3 becomes 103 and doubles to 206, while the second
    // still adds 2.
    EXPECT_EQ(RunGame(3), (103 * 2) + 2);
    EXPECT_EQ(HookStruct::reached, 1);
    // Entries 0 and 1 come from the unhooked run above, so index 2 is the first call that came
    // through the hook.
    EXPECT_EQ(game::History(kCallee).at(2).args.at(0), 103u);

    // A second site of the same replacement reuses its stub.
    const auto before = trampoline.allocated_size();
    const auto stubs = trampoline.stub_count();
    // The return value can be dropped: this site also led to kCallee, which OriginalFunc already
    // holds.
    trampoline.write_call<5>(game::Address(kCaller, kSecondSite), &HookStruct::Replacement);
    EXPECT_EQ(trampoline.allocated_size(), before);
    EXPECT_EQ(trampoline.stub_count(), stubs);
    EXPECT_EQ(RunGame(3), (103 * 2) + (101 * 2));
    // The site keeps its original protection.
    EXPECT_EQ(kwin::QueryProtection(reinterpret_cast<void*>(game::Address(kCaller, kCallSite))), PAGE_EXECUTE_READ);
}

TEST_F(Trampoline, WithoutTheHostsPoolTheKitCreatesItsOwnNearTheImage) {
    host::Options options;
    options.offerTrampoline = false;
    ASSERT_EQ(LoadPlugin(options).outcome, host::Outcome::Loaded);
    auto& trampoline = SFSE::GetTrampoline();
    EXPECT_EQ(trampoline.capacity(), 1024u);
    // Signed, because the block may lie below or above the image. 2^31 is the reach of the 32-bit
    // displacement in a five-byte call.
    const auto distance = static_cast<std::int64_t>(trampoline.block()) - static_cast<std::int64_t>(game::Image().base);
    EXPECT_LT(std::abs(distance), std::int64_t{1} << 31);
    HookStruct::OriginalFunc = reinterpret_cast<int (*)(int)>(
        trampoline.write_call<5>(game::Address(kCaller, kCallSite), &HookStruct::Replacement));
    EXPECT_EQ(RunGame(1), 202 + 2);
}

TEST_F(Trampoline, AnEmptyPoolAlsoFallsBackToTheKitsOwn) {
    host::Options options;
    // The pool is still offered but has no room, which must end in the same fallback as no offer
    // at all.
    options.branchPoolBytes = 0;
    ASSERT_EQ(LoadPlugin(options).outcome, host::Outcome::Loaded);
    EXPECT_NE(SFSE::GetTrampoline().block(), game::Image().pool);
    EXPECT_EQ(SFSE::GetTrampoline().capacity(), 1024u);
}

TEST_F(Trampoline, ExhaustionIsTheKitsFatalError) {
    ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    // The statement runs in a child process, so the shrunken trampoline and the patched sites
    // don't reach the parent. Twenty bytes can't hold stubs for two different targets; naming
    // Replacement twice would reuse its stub and need no further room, hence GameCallee as the
    // second.
    EXPECT_EXIT(
        {
            auto& trampoline = SFSE::GetTrampoline();
            trampoline.set_trampoline(trampoline.allocate(20), 20);
            trampoline.write_call<5>(game::Address(kCaller, kCallSite), &HookStruct::Replacement);
            trampoline.write_call<5>(game::Address(kCaller, kSecondSite), &GameCallee);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "out of space");
}

} // namespace
