// Foot placement through the game's animation pass: the pass calls the actor
// table's slot, which the plugin took over, and the enable byte in the
// actor's update data shows what the game and the fix decided.

#include "../core_runtime/RuntimeFixture.h"

#include "ActorLife.h"
#include "Animation.h"
#include "EyeTracking.h"
#include "World.h"

#include "Helpers/Descriptions.h"
#include "core/RuntimeGuard.h"

#include <functional>

namespace {

using ktest::Runtime;
namespace anim = game::animation;
namespace world = game::world;

// Start arranges an actor that meets every condition of the fix, so a test has to break just one
// of them to see a refusal. Pass then runs the game's animation pass and returns the enable byte.
class FootIK : public Runtime {
  protected:
    void Start(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bFixFootIK", "1");
        settings.emplace("bFootIKFixLogger", "1");
        Load(settings);
        DataLoaded();
        bIsGameWorldBeingRendered = true;
        // The fix refuses when the player has no parent cell, so the fixture supplies one.
        world::Player()->parentCell = world::CreateForm<RE::TESObjectCELL>(0x0000A001, 0x3D);
        actor_ = world::CreateActor(0x00A10001, world::CreateNPC(0x00A10000));
        // Bit 25 is the one the fix reads as FootIKInRange. Without it the actor is refused.
        actor_->flags208 |= 1u << 25;
        world::SetLoaded(actor_, true);
        world::SetMovementState(actor_, 0.0f);
        data_ = anim::SetUpdateData(actor_);
    }

    // The byte the pass leaves in the actor's data.
    std::uint8_t Pass() {
        anim::UpdateActors({actor_});
        return data_[anim::kEnableOffset];
    }

    RE::Actor* actor_ = nullptr;
    std::uint8_t* data_ = nullptr;
};

TEST_F(FootIK, AStandingActorInRangeGetsFootIKAfterTheGameDecided) {
    Start();
    // The game decides 0, so a 1 after the pass can only come from the fix writing after the
    // game's function.
    anim::SetGameFootIK(actor_, 0);
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(game::Calls(anim::kFootIKFunctionId), 1);
    EXPECT_TRUE(LogHas("[info] [FootIKFix] enabling FootIK for actor " + GetReferenceDescription(actor_) +
                       " | bEnableOriginal: 0"));
}

// arrange breaks a single condition on the ready actor, and suffix is the end of the log line that
// must name it.
struct Refusal {
    const char* name;
    std::function<void(RE::Actor*)> arrange;
    const char* suffix;
};

TEST_F(FootIK, EachRefusalKeepsTheGamesDecisionAndSaysWhy) {
    const Refusal cases[] = {
        {"no player cell", [](RE::Actor*) { world::Player()->parentCell = nullptr; }, " | PlayerChar->parentCell"},
        {"out of range", [](RE::Actor* a) { a->flags208 &= ~(1u << 25); }, " | FootIKInRange"},
        {"crowd actor", [](RE::Actor* a) { a->flags37C |= 1u << 21; }, " | IsCrowdActor"},
        {"no 3D", [](RE::Actor* a) { a->loadedData = nullptr; }, " | GetFadeNode"},
        {"sitting", [](RE::Actor* a) { anim::SetSitState(a, 2); }, " | iSitState [2]"},
        {"dead", [](RE::Actor* a) { game::actors::SetDead(a); }, " | IsDead"},
        {"moving", [](RE::Actor* a) { world::SetMovementState(a, 0.5f); }, " | GetMovementState"},
    };
    Start();
    // These values are saved before the loop because the cases overwrite them. Each round restores
    // them all first, so one case's refusal cannot hide the next one's.
    auto* cell = world::Player()->parentCell;
    const auto flags208 = actor_->flags208;
    const auto flags37C = actor_->flags37C;
    auto* loaded = actor_->loadedData;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world::Player()->parentCell = cell;
        actor_->flags208 = flags208;
        actor_->flags37C = flags37C;
        actor_->loadedData = loaded;
        anim::SetSitState(actor_, 0);
        game::actors::SetDead(actor_, false);
        world::SetMovementState(actor_, 0.0f);
        c.arrange(actor_);
        anim::SetGameFootIK(actor_, 0);
        // Calls add up over the loop, so each round compares with the count taken just before its
        // pass.
        const int gameCalls = game::Calls(anim::kFootIKFunctionId);
        EXPECT_EQ(Pass(), 0);
        EXPECT_EQ(game::Calls(anim::kFootIKFunctionId), gameCalls + 1);
        EXPECT_TRUE(LogHas("[info] [FootIKFix] exiting at actor " + GetReferenceDescription(actor_) + c.suffix))
            << LogText();
    }
}

// The actor stays eligible throughout, and the final 1 shows that only the render flag and the
// main status held the fix back.
TEST_F(FootIK, NothingChangesBeforeTheWorldIsRenderedOrWhileTheGameHoldsStill) {
    Start();
    bIsGameWorldBeingRendered = false;
    EXPECT_EQ(Pass(), 0);
    bIsGameWorldBeingRendered = true;
    game::eyes::SetMainStatus(1);
    EXPECT_EQ(Pass(), 0);
    game::eyes::SetMainStatus(0);
    EXPECT_EQ(Pass(), 1);
}

TEST_F(FootIK, NullUpdateDataIsReportedAndOnlyTheGameRuns) {
    Start();
    anim::SetUpdateData(actor_, false);
    // The pass is run directly because Pass() would read data_, which still holds the pointer from
    // Start. The recorded arguments show that the game received the null unchanged.
    anim::UpdateActors({actor_});
    const auto calls = game::History(anim::kFootIKFunctionId);
    // The assertion ends the test if the count is wrong, so calls[0] below is not read from an
    // empty history.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[1], 0u);
    EXPECT_TRUE(LogHas("[error] [FootIKFix] bEnable is nullptr at actor " + GetReferenceDescription(actor_)));
}

TEST_F(FootIK, WithTheFixOffTheGameDecidesAlone) {
    Start({{"bFixFootIK", "0"}});
    // The game's 0 must survive although the actor meets every condition, and the game's function
    // still runs exactly once.
    anim::SetGameFootIK(actor_, 0);
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(game::Calls(anim::kFootIKFunctionId), 1);
}

} // namespace
