// Companions the game warps onto the player's spot are put beside the player
// along the player's heading when the follower-warp event comes, through the
// game's own move-to, which puts them there at once.

#include "CompanionFixture.h"

#include "Helpers/Descriptions.h"
#include "fixes/companions/CompanionTeleportInPlayerViewFix.h"
#include "settings/SettingsVariables.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

namespace world = game::world;
namespace companions = game::companions;
using CompanionTeleportInPlayerViewFix::TeleportCompanion;

// Key under which game::Calls and game::History record the move-to calls, so the tests can tell a
// move that was made from one that was refused.
constexpr std::uint64_t kMoveTo = 149852;
constexpr float kRadiansPerDegree = 3.14159265F / 180.0F;

class Teleport : public ktest::CompanionFixture {
  protected:
    // emplace keeps a value the caller has already put in the map, so a test can pass its own
    // switch setting. The player stands away from the origin so that an offset cannot be mistaken
    // for an absolute position.
    void StartFix(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bFixCompanionTeleportInPlayerView", "1");
        Start(settings);
        player_ = world::Player();
        player_->position = {100.0F, 200.0F, 30.0F};
        SetHeading(90.0F);
    }
    // The tests speak in degrees, while the actor's angle is held in radians.
    void SetHeading(float degrees) { player_->angle.z = degrees * kRadiansPerDegree; }
    // Followers the game has just put on the player's own spot.
    RE::Actor* Warped(std::uint32_t formID) { return NewActor(formID, player_->position); }
    // Where the companion ended up, from the player.
    static RE::NiPoint3 Offset(const RE::Actor* companion) {
        // Subtracts the player's present position, so a companion still on the player's spot gives
        // 0, 0, 0.
        const auto& p = world::Player()->position;
        return {companion->position.x - p.x, companion->position.y - p.y, companion->position.z - p.z};
    }

    // Null until StartFix has run; SetHeading and Warped both go through it, so they must come
    // after StartFix.
    RE::PlayerCharacter* player_ = nullptr;
};

// The offset is distance * sin(heading) on x and distance * cos(heading) on y. With a distance of
// -0.5 and a heading of 90 that is -0.5 * 1 and -0.5 * 0.
TEST_F(Teleport, TheFirstCompanionGoesHalfAUnitBehindAHeadingOfNinety) {
    StartFix();
    auto* companion = Warped(0x5101);
    companions::SetFollowers({companion});
    RaiseFollowerWarp();
    const auto offset = Offset(companion);
    EXPECT_NEAR(offset.x, -0.5F, 1e-4F);
    EXPECT_NEAR(offset.y, 0.0F, 1e-4F);
    EXPECT_EQ(offset.z, 0.0F);
    // Asserted rather than expected, because the next line indexes the first recorded call and
    // must not run on an empty history.
    ASSERT_EQ(game::Calls(kMoveTo), 1);
    EXPECT_EQ(game::History(kMoveTo)[0].args[6], game::Arg(0.0)); // z offset
    EXPECT_TRUE(LogHas("[info] [TeleportCompanion] ->teleporting companion " + GetFormDescription(companion) +
                       " | x [-0.500000] | y [0.000000] | (Player angleZ [90.000000])"))
        << LogText();
}

// Each later companion gets the first one's offset plus n on x and n on y, each with its own sign.
// A companion at (2.5, -3) gives dx 3 and dy -3, so n is 3 and the sign pair is (1, -1).
TEST_F(Teleport, LaterCompanionsGoOneRandomStepFurtherOnEachAxis) {
    StartFix();
    std::set<int> steps;
    std::set<std::pair<int, int>> signs;
    std::vector<RE::Actor*> followers;
    for (std::uint32_t i = 0; i < 61; ++i) {
        followers.push_back(Warped(0x5200 + i));
    }
    companions::SetFollowers(followers);
    RaiseFollowerWarp();
    EXPECT_NEAR(Offset(followers[0]).x, -0.5F, 1e-4F);
    for (std::size_t i = 1; i < followers.size(); ++i) {
        const auto offset = Offset(followers[i]);
        // Takes away the -0.5 that the heading gives, leaving the random step alone.
        const float dx = offset.x + 0.5F;
        const float dy = offset.y;
        // Rounding always yields a whole number, so the two comparisons below are what show that
        // the step really was whole and equal on both axes.
        const int n = static_cast<int>(std::lround(std::fabs(dx)));
        // One n for both axes, 1 to 5 times the per-companion offset.
        EXPECT_NEAR(std::fabs(dx), static_cast<float>(n), 1e-3F);
        EXPECT_NEAR(std::fabs(dy), static_cast<float>(n), 1e-3F);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 5);
        EXPECT_EQ(offset.z, 0.0F);
        steps.insert(n);
        signs.insert({dx > 0 ? 1 : -1, dy > 0 ? 1 : -1});
    }
    // Sixty draws show every step and all four pairs of independent signs.
    EXPECT_EQ(steps.size(), 5u);
    // If the draws are even, a given step is missing from sixty of them with a chance of about
    // 0.8^60, or 1.5 in a million, and a given sign pair far more rarely.
    EXPECT_EQ(signs.size(), 4u);
}

struct Placement {
    const char* name;
    // Signed: positive puts the companion in front of the player, negative behind.
    double distance;
    double perCompanion;
    float heading;
    // Puts the warped companion second in the follower list, which is what earns it the random
    // step.
    bool perCompanionOffset;
    bool moved;
    float x, y; // the offset when moved without a random step
};

class Placements : public Teleport, public ::testing::WithParamInterface<Placement> {};

TEST_P(Placements, PutTheCompanionOrLeaveIt) {
    const auto& c = GetParam();
    StartFix();
    // Written after StartFix, as is the heading, which StartFix sets to 90, so the case's values
    // are the ones in force when the event comes.
    dCompanionTeleportMoveToDistance = c.distance;
    dCompanionTeleportMoveToDistancePerCompanionOffset = c.perCompanion;
    SetHeading(c.heading);
    auto* companion = Warped(0x5301);
    if (c.perCompanionOffset) {
        // The first of the list stands away and is left; the warped one is second.
        companions::SetFollowers({NewActor(0x5300, {500.0F, 0.0F, 0.0F}), companion});
    } else {
        companions::SetFollowers({companion});
    }
    RaiseFollowerWarp();
    // In the two-follower case a count of 1 also shows that the distant first follower caused no
    // move.
    EXPECT_EQ(game::Calls(kMoveTo), c.moved ? 1 : 0);
    if (!c.moved) {
        EXPECT_EQ(companion->position.x, player_->position.x);
        return;
    }
    const auto offset = Offset(companion);
    if (!c.perCompanionOffset) {
        EXPECT_NEAR(offset.x, c.x, 1e-4F);
        EXPECT_NEAR(offset.y, c.y, 1e-4F);
    } else {
        // The distance is 0 here, so the offset is the random step alone: with n 3 the companion
        // stands at x 103 or 97.
        EXPECT_GE(std::fabs(offset.x), 1.0F);
        EXPECT_LE(std::fabs(offset.x), 5.0F + 1e-3F);
    }
}

// For HeadingOneEighty, 1 * sin(180) is 0 and 1 * cos(180) is -1, hence (0, -1). Infinity and NaN
// must be refused before they reach a position.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placements,
    ::testing::Values(
        Placement{"PositiveDistanceInFront", 2.0, 1.0, 0.0F, false, true, 0.0F, 2.0F},
        Placement{"NegativeDistanceBehind", -2.0, 1.0, 0.0F, false, true, 0.0F, -2.0F},
        Placement{"HeadingOneEighty", 1.0, 1.0, 180.0F, false, true, 0.0F, -1.0F},
        Placement{"ZeroDistanceAlone", 0.0, 1.0, 90.0F, false, false, 0.0F, 0.0F},
        Placement{"ZeroDistanceWithTheRandomStep", 0.0, 1.0, 90.0F, true, true, 0.0F, 0.0F},
        Placement{"InfiniteDistance", std::numeric_limits<double>::infinity(), 1.0, 90.0F, false, false, 0.0F, 0.0F},
        Placement{"NaNDistance", std::numeric_limits<double>::quiet_NaN(), 1.0, 90.0F, false, false, 0.0F, 0.0F}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Teleport, ZeroOffsetsAndANaNHeadingGiveTheRangeLineAndNoMove) {
    StartFix();
    dCompanionTeleportMoveToDistance = 0.0;
    SetHeading(0.0F);
    auto* companion = Warped(0x5401);
    companions::SetFollowers({companion});
    RaiseFollowerWarp();
    EXPECT_TRUE(LogHas("[error] [TeleportCompanion] x [0.000000] or y [0.000000] is 0 or out of range."));

    // A usable distance again, so the NaN can come from the heading alone. The companion is still
    // on the player's spot, because the first event did not move it.
    dCompanionTeleportMoveToDistance = -0.5;
    player_->angle.z = std::numeric_limits<float>::quiet_NaN();
    RaiseFollowerWarp();
    EXPECT_TRUE(LogHas("[error] [TeleportCompanion] x [nan] or y [nan] is 0 or out of range."));
    // Counts over both events.
    EXPECT_EQ(game::Calls(kMoveTo), 0);
    EXPECT_FALSE(std::isnan(companion->position.x));
}

TEST_F(Teleport, AFollowerAwayFromThePlayerIsLeftWhereItIs) {
    StartFix();
    // Differs from the player by 0.3 on x alone, which is already enough to count as not warped.
    auto* away = NewActor(0x5501, {100.3F, 200.0F, 30.0F});
    companions::SetFollowers({away});
    RaiseFollowerWarp();
    EXPECT_EQ(game::Calls(kMoveTo), 0);
    EXPECT_EQ(away->position.x, 100.3F);
}

TEST_F(Teleport, ANullCompanionIsRefusedAndThePlayerArgumentIsNotRead) {
    StartFix();
    TeleportCompanion(nullptr, player_, false);
    EXPECT_TRUE(LogHas("[error] [TeleportCompanion] parameter companionActor is nullptr"));
    EXPECT_EQ(game::Calls(kMoveTo), 0);
    // Another actor passed as the player changes nothing: the cached player counts.
    auto* companion = NewActor(0x5601, player_->position);
    // Had the passed actor been used, the companion would have landed near x 900, some 800 units
    // from the player.
    TeleportCompanion(companion, NewActor(0x5602, {900.0F, 900.0F, 0.0F}), false);
    EXPECT_NEAR(Offset(companion).x, -0.5F, 1e-4F);
}

} // namespace
