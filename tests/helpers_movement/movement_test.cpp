/*
 * Tests the helpers that measure, move and look up references, using a simulated game that records
 * each call made to it. A typical test builds its forms through world, checks that null input
 * gives a neutral result without reaching the game, then compares the returned value, the recorded
 * arguments and the log lines. Some helpers can also be given a function address, or read it from
 * a shared variable, and must then behave as they do when they resolve it themselves.
 */
#include "../helpers_support/HelperFixture.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Movement.h"
#include "core/GameVariables.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

using ktest::HelperFixture;
namespace world = game::world;

// Ids of the game functions behind the helpers. The same id resolves the address, counts the calls
// and finds the recorded arguments, so a wrong one would make the "not called" checks pass for no
// reason.
constexpr std::uint64_t kDistanceId = 106562;
constexpr std::uint64_t kScaleId = 106658;
constexpr std::uint64_t kMoveToId = 149852;
constexpr std::uint64_t kMovementStateId = 108732;
constexpr std::uint64_t kRaceId = 171601;

class Movement : public HelperFixture {};

TEST_F(Movement, DistanceThroughTheGame) {
    // The points differ by (3, 4, 0), so the distance is the square root of 9 + 16, exactly 5.
    auto* a = world::CreateReference(0x100, nullptr, {1.0f, 2.0f, 3.0f});
    auto* b = world::CreateReference(0x101, nullptr, {4.0f, 6.0f, 3.0f});
    EXPECT_EQ(GetDistance(a, nullptr), 0.0f);
    EXPECT_EQ(GetDistance(nullptr, b), 0.0f);
    EXPECT_EQ(game::Calls(kDistanceId), 0);
    SkipLines();
    EXPECT_FLOAT_EQ(GetDistance(a, b), 5.0f);
    // Passing the address skips only the resolving; the result and the log line are the same,
    // hence two lines below.
    EXPECT_FLOAT_EQ(GetDistance(a, b, game::Address(kDistanceId)), 5.0f);
    EXPECT_EQ(game::History(kDistanceId)[0].args, (std::vector<std::uint64_t>{game::Arg(a), game::Arg(b), 0}));
    const auto lines = NewLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[info] [GetDistance] result --> [5.000000] | params: theRef01 " + GetFormDescription(a) +
                            ", theRef02 " + GetFormDescription(b));
}

TEST_F(Movement, AnglesInDegrees) {
    auto* ref = world::CreateReference(0x110, nullptr);
    // Stored in radians and returned in degrees: 0.5 * 57.29578 gives 28.64789 and -0.25 gives
    // -14.32394. The z axis is asked first, so its line is the first in the log.
    ref->angle = {0.5f, -0.25f, 3.14159265f};
    SkipLines();
    EXPECT_NEAR(GetAngle(ref, 'z'), 180.0f, 1e-4f);
    EXPECT_NEAR(GetAngle(ref, 'x'), 28.6478898f, 1e-4f);
    EXPECT_NEAR(GetAngle(ref, 'y'), -14.3239449f, 1e-4f);
    EXPECT_EQ(GetAngle(nullptr, 'z'), 0.0f);
    const auto lines = NewLines();
    // Four calls but three lines, because the null reference returns 0 without logging.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[info] [GetAngle] result --> 180.000000 | params: theRef " + GetFormDescription(ref) +
                            ", chAxis 'z' = 180.000000 | other data: angle [3.141593]");
}

TEST_F(Movement, ScaleThroughTheGame) {
    auto* ref = world::CreateReference(0x120, nullptr);
    // The reference keeps its scale in hundredths, so 150 means 1.5. Once it is loaded, the scale
    // of its loaded data takes over, and the 150 no longer matters.
    ref->refScale = 150;
    EXPECT_FLOAT_EQ(GetScale(ref), 1.5f);
    world::SetLoaded(ref, true)->scale = 0.8f;
    EXPECT_FLOAT_EQ(GetScale(ref), 0.8f);
    EXPECT_EQ(GetScale(nullptr), 0.0f);
    EXPECT_EQ(game::Calls(kScaleId), 2);
}

TEST_F(Movement, MoveToQueuesTheMoveAndMarksTheQueue) {
    auto* moved = world::CreateReference(0x130, nullptr);
    auto* target = world::CreateReference(0x131, nullptr, {10.0f, 20.0f, 30.0f});
    // Bound by reference to the game's own flag and cleared first, so that the later 1 can only
    // come from the move that was accepted.
    auto& flag = world::GameFlag881136();
    flag = 0;
    EXPECT_FALSE(MoveTo(nullptr, target, 0, 0, 0));
    EXPECT_EQ(game::Calls(kMoveToId), 0);
    EXPECT_EQ(flag, 0);

    SkipLines();
    EXPECT_TRUE(MoveTo(moved, target, 1.5, -2.0, 0.25));
    // The offsets are added to the target's position: 10 + 1.5, 20 - 2 and 30 + 0.25.
    EXPECT_FLOAT_EQ(moved->position.x, 11.5f);
    EXPECT_FLOAT_EQ(moved->position.y, 18.0f);
    EXPECT_FLOAT_EQ(moved->position.z, 30.25f);
    EXPECT_EQ(flag, 1);
    const auto queue = game::Address(891179);
    EXPECT_EQ(game::History(kMoveToId)[0].args,
              (std::vector<std::uint64_t>{queue, 4254, game::Arg(moved), game::Arg(target), game::Arg(1.5),
                                          game::Arg(-2.0), game::Arg(0.25)}));
    // The log shows the flag as 0 although it is 1 by now, so the helper must read it before
    // marking the queue.
    EXPECT_EQ(NewLines(),
              std::vector<std::string>{fmt::format(
                  "[info] [MoveTo] result --> complete | params: movedRef [{}], moveToTargetRef [{}] | x [1.500000], "
                  "y [-2.000000], z [0.250000] | other data --> queue [{:X}], bQueueAddr [{:X}], bQueue_Init [0]",
                  Hex(moved), Hex(target), queue, game::Address(881136))});

    // A missing target is the game's concern: the move is queued all the same.
    EXPECT_TRUE(MoveTo(moved, nullptr, 0, 0, 0));
    EXPECT_EQ(game::Calls(kMoveToId), 2);
}

TEST_F(Movement, RandomIntegersBetweenTheBounds) {
    // Equal bounds leave one possible value, so the upper bound has to be part of the range.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(GetRandomInt(5, 5), 5);
    }
    std::set<std::int32_t> seen;
    // With an even draw, the chance that 200 tries miss one of the two values is 2 to the power of
    // -199, so the size check below does not fail by luck.
    for (int i = 0; i < 200; ++i) {
        const auto v = GetRandomInt(0, 1);
        ASSERT_TRUE(v == 0 || v == 1);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 2u);
    for (int i = 0; i < 50; ++i) {
        const auto v = GetRandomInt(3, -2); // bounds the wrong way round
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
    }
    // The widest bounds the wrong way round still draw from the whole range, not from its two ends.
    std::set<std::int32_t> wide;
    bool negative = false;
    bool positive = false;
    bool large = false;
    for (int i = 0; i < 64; ++i) {
        const auto v = GetRandomInt(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min());
        wide.insert(v);
        negative = negative || v < 0;
        positive = positive || v > 0;
        // 1 << 30 is 1073741824. About half of the full 32-bit range lies beyond it on either
        // side, so 64 draws that all stay inside would point to a narrowed range. The distance
        // between the bounds does not fit a signed 32-bit integer, which is where such narrowing
        // could arise.
        large = large || v > (1 << 30) || v < -(1 << 30);
    }
    EXPECT_GT(wide.size(), 2u);
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
    EXPECT_TRUE(large);
}

TEST_F(Movement, MovementStateFromTheCachedOrResolvedCondition) {
    auto* actor = world::CreateActor(0x140, world::CreateNPC(0x141));
    // Zero means that no address is cached, so the helper has to resolve the function itself;
    // further down the cached address is used instead.
    GetMovementStateFuncAddress = 0;
    EXPECT_EQ(GetMovementState(nullptr), -1.0f);
    EXPECT_EQ(game::Calls(kMovementStateId), 0);
    // The game is called here but stores no value, so the helper's own starting value of -1 comes
    // back, the same answer as for a null actor.
    EXPECT_EQ(GetMovementState(actor), -1.0f); // the game stored nothing
    world::SetMovementState(actor, 2.0f);
    EXPECT_EQ(GetMovementState(actor), 2.0f);
    GetMovementStateFuncAddress = game::Address(kMovementStateId);
    world::SetMovementState(actor, 1.0f);
    EXPECT_EQ(GetMovementState(actor), 1.0f);
    const auto calls = game::History(kMovementStateId);
    // Three calls for four requests: the null actor never reaches the game.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args[1], 0u);
    EXPECT_EQ(calls[0].args[2], 0u);
}

TEST_F(Movement, RaceThroughTheNative) {
    auto* npc = world::CreateNPC(0x150);
    auto* race = world::CreateForm<RE::TESRace>(0x151, 0x3D);
    world::SetRace(npc, race);
    SkipLines();
    EXPECT_EQ(GetRace(nullptr), nullptr);
    EXPECT_EQ(game::Calls(kRaceId), 0);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(GetRace(npc), race);
    EXPECT_EQ(GetRace(npc, game::Address(kRaceId)), race);
    // An NPC without a race is still looked up and logged, with the error text in place of a form.
    // A null NPC is neither looked up nor logged.
    EXPECT_EQ(GetRace(world::CreateNPC(0x152)), nullptr);
    // The native takes two leading arguments ahead of the NPC, and the helper passes both as zero.
    EXPECT_EQ(game::History(kRaceId)[0].args, (std::vector<std::uint64_t>{0, 0, game::Arg(npc)}));
    const auto lines = NewLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[info] [GetRace] result --> " + GetFormDescription(race) + " | params: theActorBase " +
                            GetFormDescription(npc));
    EXPECT_EQ(lines[2].rfind("[info] [GetRace] result --> !!! ERROR: nullptr form !!! | params: theActorBase", 0), 0u);
}

TEST_F(Movement, PilotSeatIsTheFirstAliasOfItsType) {
    auto* quest = world::CreateQuest(0x160, "ShipQuest");
    auto* seat = world::CreateReference(0x161, nullptr);
    auto* later = world::CreateReference(0x162, nullptr);
    EXPECT_EQ(GetPlayerHomeshipPilotSeatRef(quest), nullptr);
    // The first alias has type 1 and is passed over although it holds a reference. The match goes
    // by type 3, not by name or position, and the later alias of type 3 is not reached.
    world::AddAlias(quest, 1, "Ship", later);
    auto* pilot = world::AddAlias(quest, 3, "PilotSeat", seat);
    world::AddAlias(quest, 3, "Other", later);
    EXPECT_EQ(GetPlayerHomeshipPilotSeatRef(quest), seat);
    EXPECT_EQ(GetAliasReference(pilot), seat);
    EXPECT_EQ(GetAliasReference(nullptr), nullptr);

    auto* empty = world::AddAlias(world::CreateQuest(0x163, "Q"), 3, "Empty", nullptr);
    // The null entry is skipped, but the empty alias has the right type and ends the search. The
    // result is its missing reference, even though a filled pilot alias follows.
    world::SetAliases(quest, {nullptr, empty, pilot});
    EXPECT_EQ(GetPlayerHomeshipPilotSeatRef(quest), nullptr) << "stops at the first pilot-seat alias";

    // Without a quest it looks up the player's ship quest.
    auto* shipQuest = static_cast<RE::TESQuest*>(game::forms::Find(0x000174A2));
    world::SetAliases(shipQuest, {pilot});
    EXPECT_EQ(GetPlayerHomeshipPilotSeatRef(nullptr), seat);
    shipQuest->aliases = nullptr; // a count without its array
    EXPECT_EQ(GetPlayerHomeshipPilotSeatRef(nullptr), nullptr);
    // The lookup is made to fail last, because the calls above need the helper to find the ship
    // quest.
    game::SetFail(game::forms::kLookupByFormIdId);
    EXPECT_EQ(GetPlayerHomeshipPilotSeatRef(nullptr), nullptr);
}

} // namespace
