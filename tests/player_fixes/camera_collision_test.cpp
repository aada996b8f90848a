// Camera-collided actors through the game: the camera's collision pass runs
// the game's collision code into the plugin's hook, and the frames run the
// periodic pass. Actors' alphas, the game's process fades and the game's own
// reactions show what happened.

#include "../core_runtime/RuntimeFixture.h"

#include "ActorLife.h"
#include "Animation.h"
#include "Camera.h"
#include "EyeTracking.h"
#include "Frames.h"
#include "World.h"
#include "WorldEvents.h"

#include "Helpers/Descriptions.h"
#include "Helpers/GameSettings.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "fixes/player/CameraActorCollisionFix.h"

#include <fmt/format.h>

namespace {

using ktest::Runtime;
namespace cam = game::camera;
namespace world = game::world;
namespace Fix = CameraActorCollisionFix;

// Two paths lead into the fix: Collide sends one actor through the hooked collision code, and
// RunFrame drives the periodic pass. Both work with Fix::CollidedActors, which ClearCollidedActors
// also empties.
class CameraCollision : public Runtime {
  protected:
    void Start(std::map<std::string, std::string> settings = {}) {
        // emplace does not replace an existing key, so whatever a test passes in wins over these
        // values.
        settings.emplace("bFixCameraActorCollision", "1");
        settings.emplace("bFixFlashlightUnEquip", "1"); // the frame driver
        settings.emplace("fCameraActorCollisionFixSizePercentDistance", "0.5");
        settings.emplace("fCameraActorCollisionFixSizePercentDistanceClose", "0.25");
        Load(settings);
        DataLoaded();
        bIsGameWorldBeingRendered = true;
        game::eyes::SetCameraStates({}); // third person
    }

    // An actor 2.0 tall standing at x: its centre is at (x, 0, 1).
    RE::Actor* Actor(std::uint32_t formID, float x) {
        // The offset keeps the NPC's form ID apart from its actor's: 0x00B10001 gets the NPC
        // 0x00C10001.
        auto* actor = world::CreateActor(formID, world::CreateNPC(formID + 0x100000));
        actor->position = {x, 0.0f, 0.0f};
        cam::SetSize(actor, 2.0f, 0.5f, 0.5f);
        SetActorAlpha(actor, 1.0f);
        // A sit state other than 0 makes the actor a candidate for the periodic pass. A test that
        // wants it passed over sets the state back to 0.
        game::animation::SetSitState(actor, 1);
        return actor;
    }

    // The start value of -1 lies outside the alphas the tests expect, so a read that writes
    // nothing fails the comparison.
    static float Alpha(RE::Actor* actor) {
        float alpha = -1.0f;
        GetActorAlpha(actor, &alpha);
        return alpha;
    }
};

TEST_F(CameraCollision, TheDistanceDecidesBetweenAlphaAndTheGamesFade) {
    struct Case {
        float cameraX;
        float alpha;
        bool processFaded;
    };
    // highest size 2.0: close 0.5, normal 1.0
    const Case cases[] = {{0.5f, 0.0f, true}, {1.0f, 1.0f, true}, {1.01f, 1.0f, false}};
    Start();
    std::uint32_t formID = 0x00B10001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cameraX);
        auto* actor = Actor(formID++, 0.0f);
        // The camera stands at the height of the actor's centre, so the distance is simply
        // cameraX.
        cam::PlaceCamera({c.cameraX, 0.0f, 1.0f});
        EXPECT_FALSE(cam::Collide(actor)); // taken over: the game's reaction does not run
        EXPECT_EQ(Alpha(actor), c.alpha);
        EXPECT_EQ(cam::ProcessFaded(actor), c.processFaded);
        // Emptying the list keeps this case's actor from being handled again in the next one.
        Fix::ClearCollidedActors(false);
    }
}

TEST_F(CameraCollision, AZeroHeightIsMeasuredAsOnePointEight) {
    Start();
    auto* actor = Actor(0x00B10010, 0.0f);
    // The other sizes are small on purpose: if 0.1 were the highest size, the close distance would
    // be 0.025 and the alpha would stay 1.
    cam::SetSize(actor, 0.0f, 0.1f, 0.1f);
    cam::PlaceCamera({0.0f, 0.0f, 0.9f + 0.45f}); // 0.45 above the centre: the close distance
    cam::Collide(actor);
    EXPECT_EQ(Alpha(actor), 0.0f);
}

TEST_F(CameraCollision, WithTheSettingOffTheGameReacts) {
    Start({{"bFixCameraActorCollision", "0"}});
    auto* actor = Actor(0x00B10020, 0.0f);
    // At 0.1 the camera is well within the close distance, so only the setting can keep the
    // actor's alpha at 1.
    cam::PlaceCamera({0.1f, 0.0f, 1.0f});
    EXPECT_TRUE(cam::Collide(actor));
    EXPECT_EQ(Alpha(actor), 1.0f);
}

TEST_F(CameraCollision, TheFramesFadeActorsBackInOnceTheCameraMovedOn) {
    Start();
    auto* actor = Actor(0x00B10030, 0.0f);
    cam::PlaceCamera({0.2f, 0.0f, 1.0f});
    cam::Collide(actor);
    ASSERT_EQ(Alpha(actor), 0.0f);
    cam::PlaceCamera({10.0f, 0.0f, 1.0f});
    // Not a sitting actor in sight: the pass still looks at the list.
    game::animation::SetSitState(actor, 0);
    game::eyes::SetVisibleHighActors({world::HandleOf(actor)});
    // 400 ms takes the clock past the periodic pass's 300 ms wait, without which the frame would
    // not run it.
    game::AdvanceMs(400);
    game::frames::RunFrame();
    EXPECT_EQ(Alpha(actor), 1.0f);
    EXPECT_FALSE(cam::ProcessFaded(actor));
    EXPECT_TRUE(Fix::CollidedActors.empty());
}

// All seven actors sit at the same spot within the close distance, so only the limit can leave two
// of them unfaded.
TEST_F(CameraCollision, ThePeriodicPassHandlesFiveActorsAtMostAndWaits300Ms) {
    Start();
    std::vector<RE::Actor*> actors;
    std::vector<std::uint32_t> handles;
    for (std::uint32_t i = 0; i < 7; ++i) {
        actors.push_back(Actor(0x00B10040 + i, 0.0f));
        handles.push_back(world::HandleOf(actors.back()));
    }
    game::eyes::SetVisibleHighActors(handles);
    cam::PlaceCamera({0.1f, 0.0f, 1.0f});
    game::AdvanceMs(400);
    game::frames::RunFrame();
    int faded = 0;
    for (auto* a : actors) {
        faded += Alpha(a) == 0.0f ? 1 : 0;
    }
    EXPECT_EQ(faded, 5);
    // Within 300 ms nothing more is handled; in first person neither.
    game::frames::RunFrame();
    EXPECT_EQ(Fix::CollidedActors.size(), 5u);
    // The clock moves on by more than the wait this time, so only the camera state holds the pass
    // back.
    game::eyes::SetCameraStates({0});
    game::AdvanceMs(400);
    game::frames::RunFrame();
    EXPECT_EQ(Fix::CollidedActors.size(), 5u);
}

TEST_F(CameraCollision, AFreedActorIsDroppedByItsHandleWithoutBeingRead) {
    Start({{"bCameraActorCollisionFixLogger", "1"}});
    auto* actor = Actor(0x00B10050, 0.0f);
    cam::PlaceCamera({0.2f, 0.0f, 1.0f});
    cam::Collide(actor);
    // The handle is read while it still belongs to the actor, because the expected log line names
    // it.
    const auto handle = world::HandleOf(actor);
    world::DropHandle(actor);
    Fix::ClearCollidedActors(false);
    EXPECT_TRUE(Fix::CollidedActors.empty());
    // A live actor would be back at alpha 1 after this clear, so the remaining 0 shows that the
    // entry was dropped without restoring it.
    EXPECT_EQ(Alpha(actor), 0.0f); // never touched again
    EXPECT_TRUE(LogHas(fmt::format("[info] [ClearCollidedActors] removing invalid actor [handle {:08X} | address {}] "
                                   "| GetNativeHandleSafe",
                                   handle, GetAddressAsHex(reinterpret_cast<std::uint64_t>(actor), false))))
        << LogText();
}

TEST_F(CameraCollision, ASwitchToThirdPersonKeepsTouchedActorsAndResetsFadedNeighbours) {
    Start();
    auto* touched = Actor(0x00B10060, 0.0f);
    auto* neighbour = Actor(0x00B10061, 3.0f);
    // Only the neighbour is in the high actor list. It stands 2.8 from the camera, beyond the
    // normal distance of 1.0, and never collided, so its low alpha is a leftover.
    world::SetHighActorHandles({world::HandleOf(neighbour)});
    cam::PlaceCamera({0.2f, 0.0f, 1.0f});
    cam::Collide(touched);
    SetActorAlpha(neighbour, 0.05f);
    // With true the collided actors keep their fade and their entries, while faded high actors
    // outside the list get alpha 1 back. The call with false further down restores the listed
    // actors and empties the list.
    Fix::ClearCollidedActors(true);
    EXPECT_EQ(Alpha(touched), 0.0f);
    EXPECT_EQ(Fix::CollidedActors.size(), 1u);
    EXPECT_EQ(Alpha(neighbour), 1.0f);
    Fix::ClearCollidedActors(false);
    EXPECT_EQ(Alpha(touched), 1.0f);
    EXPECT_TRUE(Fix::CollidedActors.empty());
}

TEST_F(CameraCollision, AfterASwitchToThirdPersonTheActorTheCameraIsInsideStaysFaded) {
    Start();
    auto* inside = Actor(0x00B10070, 0.0f);
    auto* neighbour = Actor(0x00B10071, 3.0f);
    // The faded actor is in the high list as well, so the reset has to tell it from the neighbour
    // by its entry in CollidedActors.
    world::SetHighActorHandles({world::HandleOf(inside), world::HandleOf(neighbour)});
    cam::PlaceCamera({0.2f, 0.0f, 1.0f});
    cam::Collide(inside);
    ASSERT_EQ(Alpha(inside), 0.0f);
    SetActorAlpha(neighbour, 0.05f);
    // The switch goes through the game's event instead of a direct ClearCollidedActors call, so
    // the plugin's handler is tested too.
    world::SwitchCameraPerson(false);
    EXPECT_EQ(Alpha(inside), 0.0f);
    EXPECT_TRUE(cam::ProcessFaded(inside));
    EXPECT_EQ(Alpha(neighbour), 1.0f);
    ASSERT_EQ(Fix::CollidedActors.size(), 1u);
    // The camera moves off: the next collision pass fades the actor back in.
    cam::PlaceCamera({5.0f, 5.0f, 1.0f});
    // The neighbour only triggers the pass. It is about 5.4 from the camera and so is not listed
    // itself, while the actor left behind is about 7.1 away and is released.
    cam::Collide(neighbour);
    EXPECT_EQ(Alpha(inside), 1.0f);
    EXPECT_TRUE(Fix::CollidedActors.empty());
}

TEST_F(CameraCollision, ASwitchWithoutTheCameraLeavesTheFadedActorsToTheFrames) {
    Start();
    auto* inside = Actor(0x00B10080, 0.0f);
    cam::PlaceCamera({0.2f, 0.0f, 1.0f});
    cam::Collide(inside);
    // Without the camera the handler logs one error and stops, so neither the alpha nor the list
    // changes.
    PlayerCameraSingleton = nullptr;
    world::SwitchCameraPerson(true);
    EXPECT_EQ(Alpha(inside), 0.0f);
    EXPECT_EQ(Fix::CollidedActors.size(), 1u);
    EXPECT_EQ(LinesOf("ProcessEvent"), (std::vector<std::string>{"[error] PlayerCameraSingleton is nullptr"}));
}

} // namespace
