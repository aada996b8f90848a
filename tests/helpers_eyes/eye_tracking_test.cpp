// What an actor's eyes track, read from the game's eye-tracking arrays, and
// pointing eyes at actors or at the world camera.

#include "../helpers_support/HelperFixture.h"

#include "ActorState.h"
#include "EyeTracking.h"
#include "World.h"

#include "Helpers/Descriptions.h"
#include "Helpers/EyeTracking.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"
#include "settings/SettingsVariables.h"

namespace {

namespace actors = game::actors;
namespace eyes = game::eyes;
namespace world = game::world;

// Prefix of the query's log lines, by which Has and QueryLines tell them from the lines of other
// helpers.
constexpr const char* kQuery = "[GetCurrentEyeTrackData] ";

class EyeTracking : public ktest::HelperFixture {
  protected:
    // Gives each test a player, a looker and another actor with the handles 0x100, 0x200 and
    // 0x300. They have to differ, since the query finds an actor's slot by its handle. The slots
    // are cleared last, so the first one a test assigns has index 0.
    void SetUp() override {
        HelperFixture::SetUp();
        bDebugLogging = false;
        npc_ = world::CreateNPC(0x00D00001);
        player_ = world::Player();
        PlayerChar = player_;
        player_->currentProcess->high->eyeTrackHandle = 0x100;
        looker_ = NewActor(0x00D00010, 0x200);
        other_ = NewActor(0x00D00011, 0x300);
        eyes::ClearSlots();
    }
    // Writes the handle through the actor's process data, so it only suits actors created with
    // that data. A handle of 0 or 0xFFFFFFFF would count as not set.
    RE::Actor* NewActor(std::uint32_t formID, std::uint32_t eyeHandle) {
        auto* actor = world::CreateActor(formID, npc_);
        actor->currentProcess->high->eyeTrackHandle = eyeHandle;
        return actor;
    }
    // The looker's slot tracks the 3D object, after a slot of another actor.
    std::size_t Track(RE::NiAVObject* tracked) {
        // The other actor takes slot 0 and looks at the looker's eyes. A query that took the first
        // slot instead of matching the handle would report those eyes.
        eyes::Targets()[eyes::AssignSlot(other_)] = eyes::Eyes(looker_);
        const auto slot = eyes::AssignSlot(looker_);
        eyes::Targets()[slot] = tracked;
        return slot;
    }
    // Leaves the handle for the query to look up from the looker. The query writes what it finds
    // back into the struct, so tests that need a new lookup take new parameters.
    GetCurrentEyeTrackDataParams Params() {
        GetCurrentEyeTrackDataParams p;
        p.theActor = looker_;
        p.bLog = true;
        return p;
    }
    // Looks for the whole line, level included. Lines are not used up by a check, so one written
    // by an earlier call in the same test also counts.
    bool Has(const std::string& level, const std::string& text) const {
        return LogHas("[" + level + "] " + kQuery + text);
    }
    std::size_t QueryLines() const {
        std::size_t n = 0;
        for (const auto& m : LogMessages()) {
            n += m.find(kQuery) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // Builds an actor's text with address, form ID and name, the form in which the query's lines
    // give it.
    static std::string NameOf(RE::TESObjectREFR* ref) {
        return GetReferenceDescription(ref, false, false, true, false);
    }

    RE::TESNPC* npc_ = nullptr;
    RE::PlayerCharacter* player_ = nullptr;
    RE::Actor* looker_ = nullptr;
    RE::Actor* other_ = nullptr;
};

// Each group of calls gets one step further into the query before an input fails, and the logged
// line tells which exit was taken. None of them may write to the result.
TEST_F(EyeTracking, MissingInputsAnswerFalseWithTheirLines) {
    GetCurrentEyeTrackDataResult result;
    EXPECT_FALSE(GetCurrentEyeTrackData(nullptr, &result));
    EXPECT_TRUE(Has("error", "exiting | parameter theParams is nullptr"));

    auto params = Params();
    EXPECT_FALSE(GetCurrentEyeTrackData(&params, nullptr));
    EXPECT_TRUE(Has("error", "exiting | parameter Result is nullptr"));

    // Both 0 and 0xFFFFFFFF mean that no handle was given, so with no actor either there is
    // nothing to search for.
    for (const std::uint32_t unset : {0u, 0xFFFFFFFFu}) {
        params = Params();
        params.theActor = nullptr;
        params.theActorEyeTrackHandle = unset;
        EXPECT_FALSE(GetCurrentEyeTrackData(&params, &result)) << unset;
    }
    EXPECT_TRUE(Has("error", "exiting | parameters theActor and are theActorEyeTrackHandle not set"));

    // This actor lacks part of its process data, so reading its handle fails. In the loop below
    // the handle can be read but holds one of the unset values, which has an exit of its own.
    auto* noData = world::CreateActor(0x00D00020, npc_, {true, false, true});
    params = Params();
    params.theActor = noData;
    EXPECT_FALSE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_TRUE(Has("error", "exiting | GetEyeTrackHandle returned false for theActor " + NameOf(noData)));

    for (const std::uint32_t stored : {0u, 0xFFFFFFFFu}) {
        looker_->currentProcess->high->eyeTrackHandle = stored;
        params = Params();
        EXPECT_FALSE(GetCurrentEyeTrackData(&params, &result));
        // Even an unusable handle is written back to the parameters.
        EXPECT_EQ(params.theActorEyeTrackHandle, stored);
    }
    EXPECT_TRUE(Has("error", "exiting | theActorEyeTrackHandle couldn't be found for theActor " + NameOf(looker_)));
    // Still at its default after all the failed calls above.
    EXPECT_EQ(result.eyeTracked3D, nullptr);
}

TEST_F(EyeTracking, LinesNeedTheCallersSwitchExceptForMissingParameters) {
    Track(eyes::Eyes(other_));
    auto params = Params();
    params.bLog = false;
    GetCurrentEyeTrackDataResult result;
    EXPECT_TRUE(GetCurrentEyeTrackData(&params, &result));
    // A missing result is reported only when bLog is set, so this call leaves the count at 0.
    EXPECT_FALSE(GetCurrentEyeTrackData(&params, nullptr));
    EXPECT_EQ(QueryLines(), 0u);
    // Without parameters there is no bLog to read, so this line is written in any case and the
    // count goes from 0 to 1.
    EXPECT_FALSE(GetCurrentEyeTrackData(nullptr, &result));
    EXPECT_EQ(QueryLines(), 1u);
}

TEST_F(EyeTracking, EndOfTheUsedSlotsOrAnEmptyTargetLeaveTheResultAsPreset) {
    // Values other than null are set beforehand, so that a result left alone can be told from one
    // overwritten with null.
    auto* preset3D = eyes::Eyes(other_);
    GetCurrentEyeTrackDataResult result;
    result.eyeTracked3D = preset3D;
    result.eyeTrackedRef = other_;
    auto params = Params();
    // No slot is in use, so the search ends at index 0. Finding nothing is still a success: the
    // caller has to look at the result, not just at the return value.
    EXPECT_TRUE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_EQ(params.theActorEyeTrackHandle, 0x200u) << "the looked-up handle is handed back";
    EXPECT_EQ(result.eyeTracked3D, preset3D);
    EXPECT_EQ(result.eyeTrackedRef, other_);
    EXPECT_TRUE(Has("info", "exiting AllEyeTrackHandlesArray at i (0)"));

    // Now the looker's slot is found at index 1, but it holds no target. That too returns true and
    // leaves the result as it was.
    Track(nullptr);
    params = Params();
    EXPECT_TRUE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_EQ(result.eyeTracked3D, preset3D);
    EXPECT_TRUE(Has("info", "found eyetracker's eyetrack handle in AllEyeTrackHandlesArray at i (1)"));
    EXPECT_TRUE(Has("info", "couldn't find eyetracked 3D in EyeTrackTargetsArray at i (1)"));
}

TEST_F(EyeTracking, AGivenHandleSearchesWithoutAnActorAndHandsBackTheSaccade) {
    auto* tracked = eyes::Eyes(other_);
    const auto slot = Track(tracked);
    eyes::Saccades()[slot] = {1.5f, -2.0f, 0.25f};
    auto params = Params();
    // The looker's handle alone is enough for the search, as the actor only serves to look the
    // handle up.
    params.theActor = nullptr;
    params.theActorEyeTrackHandle = 0x200;
    params.bGetSaccadeData = true;
    GetCurrentEyeTrackDataResult result;
    EXPECT_TRUE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_EQ(result.eyeTracked3D, tracked);
    EXPECT_EQ(result.eyeTrackedRef, nullptr) << "no owner test was asked for";
    ASSERT_NE(result.saccadeData, nullptr);
    // The result points at the entry in the game's array and is not a copy of it, so a later
    // change of that entry shows through the pointer.
    EXPECT_EQ(static_cast<void*>(result.saccadeData), static_cast<void*>(&eyes::Saccades()[slot]));
    EXPECT_EQ(result.saccadeData->y, -2.0f);
    EXPECT_TRUE(Has("info", "found eyetracked 3D [" + Hex(tracked) + "] in EyeTrackTargetsArray at i (1)"));
    EXPECT_TRUE(Has("info", "found saccadeData [1.500000,-2.000000,0.250000] in SaccadeDatas at i (1)"));
}

TEST_F(EyeTracking, WorldCameraInStateZeroAndThePlayersEyesOtherwiseBelongToThePlayer) {
    auto* camRoot = world::CreateReference(0x00D00030, nullptr);
    auto* camRoot3D = world::SetLoaded(camRoot, true);
    world::SetCameraRoot(camRoot3D);

    // The camera state decides which object is compared with the tracked one. In state 0 it is the
    // camera root, otherwise the player's eyes: with state 17 and the camera tracked, neither
    // comparison fits and no owner is reported.
    const struct {
        std::vector<std::uint32_t> cameraStates;
        bool trackCamera;
        bool ownedByPlayer;
    } cases[] = {
        {{0}, true, true},   {{0}, false, false}, // in state 0 the player's eyes are not asked about
        {{17}, false, true}, {{}, false, true},   {{17}, true, false},
    };
    for (const auto& c : cases) {
        // Each case starts with empty slots, so Track gives the looker the same slot as before
        // with the new target in it.
        eyes::ClearSlots();
        eyes::SetCameraStates(c.cameraStates);
        Track(c.trackCamera ? camRoot3D : eyes::Eyes(player_));
        auto params = Params();
        params.bTryPlayerAndWorldCam = true;
        GetCurrentEyeTrackDataResult result;
        EXPECT_TRUE(GetCurrentEyeTrackData(&params, &result));
        EXPECT_EQ(result.eyeTrackedRef, c.ownedByPlayer ? player_ : nullptr)
            << "camera " << (c.cameraStates.empty() ? -1 : int(c.cameraStates[0])) << " tracking camera "
            << c.trackCamera;
        // The query stores the camera and the player it looked up in the caller's parameters.
        EXPECT_EQ(params.PlayerCamPassThru, *game::At<RE::PlayerCamera*>(eyes::kCameraId));
        EXPECT_EQ(params.PlayerCharacterPassThru, player_);
    }
    EXPECT_TRUE(Has("info", "found eyetracked 3D WorldCam " + Hex(camRoot3D)));
    EXPECT_TRUE(Has("info", "found eyetracked eyes of PlayerChar " + NameOf(player_)));
    // Each eyes object the query got from the game must have been given back, whether or not it
    // matched.
    EXPECT_EQ(eyes::OutstandingEyeCounts(), 0);
}

TEST_F(EyeTracking, OwnersAreFoundInTheVisibleHighActorsThenTheProcessLists) {
    auto* third = NewActor(0x00D00040, 0x400);
    Track(eyes::Eyes(third));
    // The walk has to pass an actor whose eyes don't match and then an empty handle before it gets
    // to the owner.
    eyes::SetVisibleHighActors({world::HandleOf(other_), 0, world::HandleOf(third)});
    world::SetHighActorHandles({world::HandleOf(third)});

    auto params = Params();
    params.bTrySortedVisibleHighActors = true;
    params.bTryHighActorProcessHandles = true;
    GetCurrentEyeTrackDataResult result;
    EXPECT_TRUE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_EQ(result.eyeTrackedRef, third);
    EXPECT_EQ(params.MainCustomPassThru, *game::At<void*>(eyes::kMainSingletonId));
    EXPECT_EQ(params.ProcessListsCustomPassThru, nullptr) << "not needed once the first list answered";
    EXPECT_TRUE(Has("info", "found eyetracked eyes of actor " + NameOf(third) + " in sortedVisibleHighActorHandles"));

    // The owner is gone from the visible actors but still in the high actor handles set above, so
    // only the second list can answer.
    eyes::SetVisibleHighActors({world::HandleOf(other_)});
    params = Params();
    params.bTrySortedVisibleHighActors = true;
    params.bTryHighActorProcessHandles = true;
    // A search that finds no owner leaves old values in place, so the result is emptied to keep
    // the first answer from passing as the second.
    result = {};
    EXPECT_TRUE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_EQ(result.eyeTrackedRef, third);
    EXPECT_EQ(static_cast<void*>(params.ProcessListsCustomPassThru), world::ProcessLists());
    EXPECT_TRUE(Has("info", "found eyetracked eyes of actor " + NameOf(third) + " in highActorProcessHandles"));
    EXPECT_EQ(eyes::OutstandingEyeCounts(), 0);
}

TEST_F(EyeTracking, MissingPassThroughObjectsEndTheSearchWithFalse) {
    Track(eyes::Eyes(other_));
    auto params = Params();
    params.bTryHighActorProcessHandles = true;
    // The looker's slot and its target are there, yet the query must answer false when an object
    // needed for the owner search is missing.
    world::SetProcessListsPresent(false);
    GetCurrentEyeTrackDataResult result;
    EXPECT_FALSE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_TRUE(Has("error", "exiting | ProcessListsCustomPassThru is nullptr"));
    world::SetProcessListsPresent(true);

    eyes::SetCameraPresent(false);
    // New parameters drop the process list switch, so this failure can only come from the camera.
    params = Params();
    params.bTryPlayerAndWorldCam = true;
    EXPECT_FALSE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_TRUE(Has("error", "exiting | PlayerCamPassThru is nullptr"));
    eyes::SetCameraPresent(true);

    // State 0 is needed here, because it is the one in which the query compares with the camera
    // root.
    eyes::SetCameraStates({0});
    world::SetCameraRoot(nullptr);
    params = Params();
    params.bTryPlayerAndWorldCam = true;
    EXPECT_FALSE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_TRUE(Has("error", "exiting | WorldCam is nullptr"));
}

TEST_F(EyeTracking, TheLockIsOnlyTriedAndGivenBackOnceOnEveryWayOut) {
    Track(eyes::Eyes(other_));
    auto params = Params();
    params.bUseLock = true;
    params.bGetSaccadeData = true;
    // While the game holds the lock the query must give up at once, without waiting. It touches
    // neither the result nor the lock, since releasing a lock it never got would upset the count.
    eyes::SetLockHeldByGame(true);
    GetCurrentEyeTrackDataResult result;
    EXPECT_FALSE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_TRUE(Has("info", "exiting | couldn't acquire lock"));
    EXPECT_EQ(result.eyeTracked3D, nullptr);
    EXPECT_EQ(result.saccadeData, nullptr);
    EXPECT_EQ(game::Calls(eyes::kReleaseLockId), 0);
    eyes::SetLockHeldByGame(false);

    // Found, the end of the slots, a missing pass-through object, a fault in
    // the game's code.
    EXPECT_TRUE(GetCurrentEyeTrackData(&params, &result));
    eyes::ClearSlots();
    EXPECT_TRUE(GetCurrentEyeTrackData(&params, &result));
    // The slots were emptied for the call before, so the target is set up again. Without it the
    // search would end before it asked for an owner.
    Track(eyes::Eyes(other_));
    params.bTryHighActorProcessHandles = true;
    world::SetProcessListsPresent(false);
    EXPECT_FALSE(GetCurrentEyeTrackData(&params, &result));
    world::SetProcessListsPresent(true);
    params.bTryHighActorProcessHandles = false;
    params.bTryPlayerAndWorldCam = true;
    eyes::ThrowFromNextEyesQuery();
    // The exception is caught inside the query, which logs it, still releases the lock and returns
    // true.
    EXPECT_TRUE(GetCurrentEyeTrackData(&params, &result));
    EXPECT_TRUE(Has("error", "exception while looping AllEyeTrackHandlesArray"));

    // Five calls tried the lock. The first was refused, which leaves four to release it, one for
    // each way out.
    EXPECT_EQ(game::Calls(eyes::kTryTakeLockId), 5);
    EXPECT_EQ(game::Calls(eyes::kReleaseLockId), 4);
    EXPECT_EQ(eyes::LockHeldByOthers(), 0);
    EXPECT_EQ(eyes::UnbalancedLockReleases(), 0);
    EXPECT_EQ(eyes::OutstandingEyeCounts(), 0);
}

TEST_F(EyeTracking, EyesLookAtTheTargetsEyesAfterTheTwoFlagCalls) {
    // SetEyeTarget refuses a looker without look-at data, so this has to come first.
    actors::EnsureLookAtData(looker_);
    auto* target = other_;
    EXPECT_TRUE(SetEyeTarget(looker_, target, false));
    EXPECT_EQ(eyes::EyeTarget(looker_), std::optional<RE::NiAVObject*>(eyes::Eyes(target)));
    // With the last argument false, the flag is first turned off and then on before the target is
    // set.
    EXPECT_EQ(eyes::EyeTrackFlags(looker_), (std::vector<bool>{false, true}));

    auto* third = NewActor(0x00D00050, 0x500);
    EXPECT_TRUE(SetEyeTarget(looker_, third, true));
    EXPECT_EQ(eyes::EyeTarget(looker_), std::optional<RE::NiAVObject*>(eyes::Eyes(third)));
    EXPECT_EQ(eyes::EyeTrackFlags(looker_).size(), 2u) << "a direct target skips the flags";

    // The game's slot of the looker shows the new target.
    const auto slot = eyes::AssignSlot(looker_);
    // The slot was assigned before this call, so the change of target must also arrive in the
    // array that GetCurrentEyeTrackData reads.
    EXPECT_TRUE(SetEyeTarget(looker_, target, true));
    EXPECT_EQ(eyes::Targets()[slot], eyes::Eyes(target));
    EXPECT_EQ(eyes::OutstandingEyeCounts(), 0);
}

TEST_F(EyeTracking, EyeTargetRefusals) {
    actors::EnsureLookAtData(looker_);
    auto* noLookAt = NewActor(0x00D00060, 0x600);
    auto* noEyes = NewActor(0x00D00061, 0x601);
    eyes::SetHasEyes(noEyes, false);
    // Without process data the eyes can't be asked for, which is a different refusal from an actor
    // that is asked and has none.
    auto* noProcess = world::CreateActor(0x00D00062, npc_, {false, false, false});
    const struct {
        const char* what;
        RE::Actor* looker;
        RE::Actor* target;
    } cases[] = {
        {"no looker", nullptr, other_},
        {"no target", looker_, nullptr},
        {"itself", looker_, looker_},
        {"no look-at data", noLookAt, other_},
        {"target without eyes", looker_, noEyes},
        {"target without process", looker_, noProcess},
    };
    // The target is set directly here, so the flag calls play no part in these refusals.
    for (const auto& c : cases) {
        EXPECT_FALSE(SetEyeTarget(c.looker, c.target, true)) << c.what;
    }
    // Without a graph the flag calls fail, and then the target must not be set either. The counts
    // below cover this call and the whole table.
    actors::SetHasGraph(looker_, false);
    EXPECT_FALSE(SetEyeTarget(looker_, other_, false)) << "the flag calls fail";
    EXPECT_EQ(game::Calls(eyes::kSetEyeTrackFlagId), 0);
    EXPECT_EQ(game::Calls(eyes::kSetEyeTrackTargetId), 0);
    EXPECT_EQ(eyes::OutstandingEyeCounts(), 0);
}

TEST_F(EyeTracking, LookingAtThePlayerMeansTheWorldCameraInCameraStatesZeroAndSeventeen) {
    actors::EnsureLookAtData(looker_);
    // The player needs look-at data as well, since it is the looker further down.
    actors::EnsureLookAtData(player_);
    auto* camRoot3D = world::SetLoaded(world::CreateReference(0x00D00070, nullptr), true);
    world::SetCameraRoot(camRoot3D);
    // One matching state is enough, and both together also count. State 17 means the camera here,
    // although GetCurrentEyeTrackData compares with the player's eyes in that state.
    const struct {
        std::vector<std::uint32_t> states;
        bool worldCam;
    } cases[] = {{{0}, true}, {{17}, true}, {{0, 17}, true}, {{}, false}, {{1}, false}};
    for (const auto& c : cases) {
        eyes::SetCameraStates(c.states);
        EXPECT_EQ(ShouldTargetWorldCam(looker_, player_), c.worldCam);
        EXPECT_TRUE(SetEyeTarget(looker_, player_, true));
        EXPECT_EQ(eyes::EyeTarget(looker_),
                  std::optional<RE::NiAVObject*>(c.worldCam ? camRoot3D : eyes::Eyes(player_)));
    }
    // The player looking at itself looks at its own eyes.
    eyes::SetCameraStates({0});
    EXPECT_FALSE(ShouldTargetWorldCam(player_, player_));
    EXPECT_TRUE(SetEyeTarget(player_, player_, true));
    EXPECT_EQ(eyes::EyeTarget(player_), std::optional<RE::NiAVObject*>(eyes::Eyes(player_)));
    EXPECT_FALSE(ShouldTargetWorldCam(looker_, other_));
    EXPECT_FALSE(ShouldTargetWorldCam(nullptr, player_));
    EXPECT_FALSE(ShouldTargetWorldCam(looker_, nullptr));
}

TEST_F(EyeTracking, NoCameraRootMeansNothingToLookAt) {
    actors::EnsureLookAtData(looker_);
    // State 17 calls for the camera, and with its root missing there is no falling back to the
    // player's eyes. The flag calls are asked for, yet none may happen, so the target has to be
    // found before them.
    eyes::SetCameraStates({17});
    world::SetCameraRoot(nullptr);
    EXPECT_FALSE(SetEyeTarget(looker_, player_, false));
    EXPECT_EQ(game::Calls(eyes::kSetEyeTrackTargetId), 0);
    EXPECT_EQ(game::Calls(eyes::kSetEyeTrackFlagId), 0);
}

TEST_F(EyeTracking, NativesOfTheEyeTrackingRepairAndLineOfSight) {
    EXPECT_FALSE(ApplyEyeTrackingPhase1Native(looker_)) << "no pointer at 0xC8";
    // The first phase needs both this pointer and the player. Each is missing once, and neither
    // refusal may reach the game.
    world::EnsureExtraDataList(looker_);
    PlayerChar = nullptr;
    EXPECT_FALSE(ApplyEyeTrackingPhase1Native(looker_));
    EXPECT_EQ(game::Calls(eyes::kPhase1NativeId), 0);
    PlayerChar = player_;
    EXPECT_TRUE(ApplyEyeTrackingPhase1Native(looker_));
    EXPECT_EQ(game::History(eyes::kPhase1NativeId)[0].args,
              (std::vector<std::uint64_t>{0, 0, game::Arg(looker_), game::Arg(player_), 0}));
    EXPECT_FALSE(ApplyEyeTrackingPhase1Native(nullptr));

    // The second phase passes on the actor alone and does not need the player.
    EXPECT_TRUE(ApplyEyeTrackingPhase2Native(looker_));
    EXPECT_EQ(game::History(eyes::kPhase2NativeId)[0].args, (std::vector<std::uint64_t>{0, 0, game::Arg(looker_)}));
    EXPECT_FALSE(ApplyEyeTrackingPhase2Native(nullptr));
    EXPECT_EQ(game::Calls(eyes::kPhase2NativeId), 1);

    // Line of sight has a direction: it is set from the looker to the other actor, and the reverse
    // stays false. The two calls with a null actor are answered without asking the game, which
    // leaves a count of 2.
    eyes::SetDetectionLOS(looker_, other_, true);
    EXPECT_TRUE(HasDetectionLOS(looker_, other_));
    EXPECT_FALSE(HasDetectionLOS(other_, looker_));
    EXPECT_FALSE(HasDetectionLOS(nullptr, other_));
    EXPECT_FALSE(HasDetectionLOS(looker_, nullptr));
    EXPECT_EQ(game::Calls(eyes::kDetectionLOSNativeId), 2);
}

TEST_F(EyeTracking, LookAtDataAndEyesNeedTheActorsProcess) {
    EXPECT_EQ(GetLookAtData(looker_), nullptr);
    auto* lookAt = actors::EnsureLookAtData(looker_);
    EXPECT_EQ(GetLookAtData(looker_), static_cast<void*>(lookAt));
    EXPECT_EQ(GetLookAtData(nullptr), nullptr);
    EXPECT_EQ(GetLookAtData(world::CreateActor(0x00D00080, npc_, {true, true, false})), nullptr);

    RE::NiAVObjectPointer out;
    EXPECT_FALSE(GetEyes3D(nullptr, &out));
    EXPECT_FALSE(GetEyes3D(world::CreateActor(0x00D00081, npc_, {false, false, false}), &out));
    // Both refusals above came before the game's function was called.
    EXPECT_EQ(game::Calls(eyes::kEyes3DId), 0);
    EXPECT_TRUE(GetEyes3D(other_, &out));
    EXPECT_EQ(out.get(), eyes::Eyes(other_));
    // The pointer holds a reference to the eyes, so it has to let go before the count can be back
    // at 0.
    out.reset();
    EXPECT_EQ(eyes::OutstandingEyeCounts(), 0);
}

} // namespace
