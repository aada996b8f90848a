// Weapons, temporary references, player actions, flashlights and talking,
// through the simulated game's natives.

#include "../helpers_support/HelperFixture.h"

#include "ActorState.h"
#include "World.h"

#include "Helpers/ActorState.h"
#include "Helpers/Descriptions.h"
#include "core/GameVariables.h"
#include "settings/SettingsVariables.h"

namespace {

namespace actors = game::actors;
namespace world = game::world;

// Fixture that checks the weapon, flashlight, temporary-reference, player-action and talking
// helpers against the simulated game. A test puts state into the simulation through actors:: and
// world::, calls the helper by its plain name, then compares the return value, the state left
// behind, the recorded game calls and the log line, as far as each applies. The call counts matter
// most for null input: a helper that returned false but still reached the game would pass a check
// of the return value alone.
class ActorState : public ktest::HelperFixture {
  protected:
    void SetUp() override {
        HelperFixture::SetUp();
        npc_ = world::CreateNPC(0x00A00001);
    }
    // Actors made here share npc_ as their base, so a test tells them apart by form ID and needs a
    // new ID for each one.
    RE::Actor* NewActor(std::uint32_t formID) { return world::CreateActor(formID, npc_); }
    // The four false switches give the short description that the helpers print after "params:".
    // The expected log lines are built from it, so the two must stay in step.
    static std::string Short(RE::TESForm* form) { return GetFormDescription(form, false, false, false, false); }

    RE::TESNPC* npc_ = nullptr;
};

TEST_F(ActorState, DrawAndSheatheRunTheGamesNativesOnTheActor) {
    auto* actor = NewActor(0x00A00010);
    // Starting from state 0 means the 3 read after the draw has to come from the native.
    actors::SetWeaponState(actor, 0);

    EXPECT_TRUE(DrawWeapon(actor));
    EXPECT_EQ(actors::WeaponState(actor), 3u);
    ASSERT_EQ(game::Calls(actors::kDrawWeaponNativeId), 1);
    // The actor is the third argument; the two places before it are filled with 0.
    EXPECT_EQ(game::History(actors::kDrawWeaponNativeId)[0].args, (std::vector<std::uint64_t>{0, 0, game::Arg(actor)}));
    EXPECT_TRUE(LogHas("[info] [DrawWeapon] result --> complete | params: theActor " + Short(actor)));

    EXPECT_TRUE(SheatheWeapon(actor));
    EXPECT_EQ(actors::WeaponState(actor), 0u);
    EXPECT_TRUE(LogHas("[info] [SheatheWeapon] result --> complete | params: theActor " + Short(actor)));

    // A null actor is turned away before the native, so both counts stay at the 1 left by the
    // calls above.
    EXPECT_FALSE(DrawWeapon(nullptr));
    EXPECT_FALSE(SheatheWeapon(nullptr));
    EXPECT_EQ(game::Calls(actors::kDrawWeaponNativeId), 1);
    EXPECT_EQ(game::Calls(actors::kSheatheWeaponNativeId), 1);
}

TEST_F(ActorState, WeaponCountsAsDrawnOnlyForStatesOneToThree) {
    auto* actor = NewActor(0x00A00011);
    // Bits above the weapon state must not change the answer.
    actor->actorState = 0xFFFFFFF8u;
    // Indexed by weapon state 0 to 7, all that three bits can hold, so both edges of the drawn
    // range are covered: 0 and 4 are not drawn, 1 and 3 are.
    const bool expected[8] = {false, true, true, true, false, false, false, false};
    for (std::uint32_t state = 0; state < 8; ++state) {
        actors::SetWeaponState(actor, state);
        EXPECT_EQ(IsWeaponDrawn(actor), expected[state]) << "weapon state " << state;
    }
    actors::SetWeaponState(actor, 2);
    IsWeaponDrawn(actor);
    EXPECT_TRUE(LogHas("[info] [IsWeaponDrawn] result --> [1] | params: theActor " + Short(actor)));
    EXPECT_FALSE(IsWeaponDrawn(nullptr));
}

TEST_F(ActorState, FlashlightIsOnOnlyWhenTheGamesByteHoldsOne) {
    // The byte is compared with exactly 1 and not just tested for non-zero, which is why 2 and 255
    // read as off.
    const struct {
        std::uint8_t value;
        bool on;
    } cases[] = {{0, false}, {1, true}, {2, false}, {255, false}};
    for (const auto& c : cases) {
        actors::FlashlightByte() = c.value;
        EXPECT_EQ(IsFlashlightOn(), c.on) << "byte " << int(c.value);
    }
    EXPECT_TRUE(LogHas("[info] [IsFlashlightOn] result --> 1"));
    EXPECT_TRUE(LogHas("[info] [IsFlashlightOn] result --> 0"));
}

TEST_F(ActorState, FlashlightSwitchReachesTheGameAndLogsItsAnswer) {
    auto* player = world::Player();
    actors::FlashlightByte() = 0;
    EXPECT_TRUE(SetFlashlightState(player, true));
    EXPECT_TRUE(IsFlashlightOn());
    EXPECT_TRUE(LogHas("[info] [SetFlashlightState] result --> [1] | params: akRef " + Short(player) + ", bOn [1]"));

    // The game's answer is only logged: a failed switch still reports true.
    game::SetFail(actors::kSetFlashlightStateId);
    // This is 2^64 - 1, so the expected line proves that the full unsigned 64-bit answer is
    // printed, neither cut to a bool nor shown as -1.
    game::SetResult(actors::kSetFlashlightStateId, 18446744073709551615ULL);
    EXPECT_TRUE(SetFlashlightState(player, false));
    // Still on from the first switch: the failed call left the byte at 1.
    EXPECT_TRUE(IsFlashlightOn());
    EXPECT_TRUE(LogHas("[info] [SetFlashlightState] result --> [18446744073709551615] | params: akRef " +
                       Short(player) + ", bOn [0]"));

    EXPECT_FALSE(SetFlashlightState(nullptr, true));
    // One successful and one failed call; the null reference adds none.
    EXPECT_EQ(game::Calls(actors::kSetFlashlightStateId), 2);
}

TEST_F(ActorState, TemporaryReferenceIsSetByTheGameFunction) {
    auto* ref = world::CreateReference(0x00A00020, npc_);
    EXPECT_TRUE(SetTemporaryReference(ref, true));
    EXPECT_EQ(actors::TemporaryFlag(ref), std::optional<bool>(true));
    EXPECT_TRUE(SetTemporaryReference(ref, false));
    EXPECT_EQ(actors::TemporaryFlag(ref), std::optional<bool>(false));
    // The flag is not part of the line.
    EXPECT_TRUE(LogHas("[info] [SetTemporaryReference] result --> complete | params: theRef " + Short(ref)));
    EXPECT_FALSE(SetTemporaryReference(nullptr, true));
    EXPECT_EQ(game::Calls(actors::kSetTemporaryReferenceId), 2);
}

TEST_F(ActorState, PlayerActionNeedsTheCachedPlayerAndPassesOnTheNativesAnswer) {
    auto* action = world::CreateForm(0x00004A56, 0x4B);
    // The helper takes the player from the PlayerChar global. With that null it must stop before
    // the native, even though the action is valid.
    PlayerChar = nullptr;
    EXPECT_FALSE(PerformPlayerAction(action));
    EXPECT_EQ(game::Calls(actors::kPerformActionNativeId), 0);

    PlayerChar = world::Player();
    EXPECT_FALSE(PerformPlayerAction(nullptr));
    EXPECT_EQ(game::Calls(actors::kPerformActionNativeId), 0);

    EXPECT_TRUE(PerformPlayerAction(action));
    ASSERT_EQ(actors::PerformedActions().size(), 1u);
    EXPECT_EQ(actors::PerformedActions()[0].first, static_cast<RE::Actor*>(world::Player()));
    EXPECT_EQ(actors::PerformedActions()[0].second, action);
    // Player and action follow two zeros, and a last argument of 0 closes the call.
    EXPECT_EQ(game::History(actors::kPerformActionNativeId)[0].args,
              (std::vector<std::uint64_t>{0, 0, game::Arg(world::Player()), game::Arg(action), 0}));

    // Unlike the flashlight switch, a failing native turns this helper's answer to false.
    game::SetFail(actors::kPerformActionNativeId);
    EXPECT_FALSE(PerformPlayerAction(action));
}

TEST_F(ActorState, TalkingIsTheNativesAnswer) {
    auto* actor = NewActor(0x00A00030);
    EXPECT_FALSE(IsTalking(actor));
    actors::SetTalking(actor, true);
    EXPECT_TRUE(IsTalking(actor));
    EXPECT_TRUE(LogHas("[info] [IsTalking] result --> [1] | params: theActor " + Short(actor)));
    EXPECT_FALSE(IsTalking(nullptr));
    EXPECT_EQ(game::Calls(actors::kIsTalkingNativeId), 2);
}

TEST_F(ActorState, AnyCompanionTalkingNamesTheFirstTalkingTeammateWithLoaded3D) {
    EXPECT_FALSE(IsAnyCompanionTalking());
    EXPECT_TRUE(LogHas("[info] [IsAnyCompanionTalking] result --> [false]"));

    // Each of these actors talks, but two lack one condition: unloaded is a teammate without
    // loaded 3D, stranger has 3D but is no teammate.
    auto* unloaded = NewActor(0x00A00040);
    auto* first = NewActor(0x00A00041);
    auto* second = NewActor(0x00A00042);
    auto* stranger = NewActor(0x00A00043);
    for (auto* a : {unloaded, first, second}) {
        world::SetTeammate(a, true);
    }
    for (auto* a : {first, second, stranger}) {
        world::SetLoaded(a, true);
    }
    for (auto* a : {unloaded, first, second, stranger}) {
        actors::SetTalking(a, true);
    }
    // The order of the handles decides, not the order of creation. Stranger and unloaded are
    // passed over, then second comes before first and is the one named in the log.
    world::SetHighActorHandles(
        {world::HandleOf(stranger), world::HandleOf(unloaded), world::HandleOf(second), world::HandleOf(first)});
    EXPECT_TRUE(IsAnyCompanionTalking());
    EXPECT_TRUE(
        LogHas("[info] [IsAnyCompanionTalking] result --> [true] | other data: " + Short(second) + " is talking"));

    // Stranger and unloaded go on talking here, so a false answer shows that neither counts.
    actors::SetTalking(first, false);
    actors::SetTalking(second, false);
    EXPECT_FALSE(IsAnyCompanionTalking());
}

} // namespace
