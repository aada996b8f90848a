// One frame with the eye, head-track, dialogue eye-contact and scene-face
// steps on, among 100 high actors in view: ten of them companions, twenty
// talking in pairs. Beside it the same frame with the game's own code at the
// node-scale call, and the ratio of the two.
//
//   build/default/tests/bench/bench_install --benchmark_filter=EyesAndDialogue

#include "ActorState.h"
#include "BenchCode.h"
#include "Floor.h"
#include "Conversation.h"
#include "EyeTracking.h"
#include "Forms.h"
#include "Frames.h"
#include "Game.h"
#include "Host.h"
#include "World.h"

#include "SFSE/SFSE.h"

#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/TESNPC.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

namespace frames = game::frames;
namespace world = game::world;
namespace actors = game::actors;

constexpr int kActors = 100;
constexpr int kCompanions = 10;
constexpr int kTalkers = 20;

void OnlyTheseSteps() {
    for (Setting<bool>* gate :
         {&bFixSetScalePlayer, &bFixPlayerFacialExpression, &bFixNPCHeadtrackingAndMakeup, &bFixFlashlightUnEquip,
          &bCompanionDrawSheatheWeaponAfterPlayerDelay, &bTestFixInfiniteQuestInitialization, &bEyeContactNPCHello,
          &bKeepVanillaSpaceshipDecoration, &bUseAnyWeaponInHandscanner, &bFixSpaceshipCombatCrewDialogueCoolDown,
          &bFixCameraActorCollision, &bUpdateTimeLogger, &bDebugLogging, &bFixDialogueEyeContactLogger,
          &bCompanionEyeTrackingFixHeadTrackEyeContactLogging}) {
        *gate = false;
    }
    for (Setting<bool>* gate : {&bFixCompanionEyeTracking, &bCompanionEyeTrackingFixHeadTrackEyeContact,
                                &bFixDialogueEyeContact, &bFixDialogueFacialExpressionCompanions}) {
        *gate = true;
    }
    bIsGameWorldBeingRendered = true;
}

// The crowd, built once: every actor with its 3D, eyes and eye-tracking slot;
// its handles, for the game's lists of high and visible actors.
const std::vector<std::uint32_t>& Crowd() {
    static const std::vector<std::uint32_t> crowdHandles = [] {
        auto* human = world::CreateForm<RE::TESRace>(0x347D, 0x0C);
        auto* humanKeyword = static_cast<RE::BGSKeyword*>(game::forms::Find(0x0025E194));
        game::eyes::ClearSlots();
        std::vector<RE::Actor*> crowd;
        std::vector<std::uint32_t> handles;
        for (int i = 0; i < kActors; ++i) {
            const auto formID = static_cast<std::uint32_t>(0x9B000 + i);
            auto* actor = world::CreateActor(formID, world::CreateNPC(formID + 0x1000));
            actor->position = {static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f};
            world::SetRace(static_cast<RE::TESNPC*>(actor->baseObject), human);
            world::SetLoaded(actor, true);
            world::EnsureExtraDataList(actor);
            world::AddReferenceKeyword(actor, humanKeyword);
            actors::EnsureLookAtData(actor);
            actor->currentProcess->high->eyeTrackHandle = 0x9C000 + static_cast<std::uint32_t>(i);
            game::eyes::AssignSlot(actor);
            world::SetTeammate(actor, i < kCompanions);
            crowd.push_back(actor);
            handles.push_back(world::HandleOf(actor));
        }
        for (int i = kCompanions; i < kCompanions + kTalkers; i += 2) {
            actors::SetTalking(crowd[i], true);
            actors::SetDialogueTarget(crowd[i], crowd[i + 1]);
            game::talk::SetHeadTrackTarget(crowd[i], crowd[i + 1]);
        }
        return handles;
    }();
    return crowdHandles;
}

// The crowd stands in the game's lists for the run only: the other frames
// measured in this program keep their own world.
class CrowdInView {
  public:
    CrowdInView() {
        world::SetHighActorHandles(Crowd());
        game::eyes::SetVisibleHighActors(Crowd());
    }
    ~CrowdInView() {
        world::SetHighActorHandles({});
        game::eyes::SetVisibleHighActors({});
    }
    CrowdInView(const CrowdInView&) = delete;
    CrowdInView& operator=(const CrowdInView&) = delete;
};

double NanosecondsPerFrame(int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        benchmark::DoNotOptimize(frames::RunFrame());
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) / count;
}

void BM_EyesAndDialogueFrame(benchmark::State& state) {
    static const bool dataLoaded = host::SendMessage(SFSE::MessagingInterface::kPostDataLoad) >= 0;
    (void)dataLoaded;
    OnlyTheseSteps();
    const CrowdInView crowd;
    const auto site = game::Address(frames::kPlayerNodeScaleId, frames::kFirstPersonCall);
    const auto pluginCode = game::ReadImage(site, 5);
    const auto vanillaCode = bench::CallBytes(site, frames::kUpdateFirstPersonNodeId);
    const bool withPlugin = state.range(0) == 1;
    const bool floor = state.range(0) == 2;
    if (!bench::Installed(site, vanillaCode)) {
        state.SkipWithError("the frame driver is not installed");
        return;
    }
    for (int i = 0; i < 50; ++i) {
        frames::RunFrame();
    }
    const bench::FloorFrames floorCalls([] { frames::RunFrame(); }, [] { frames::RunFrame(); },
                                        [&] { bench::WriteCode(site, pluginCode); },
                                        [&] { bench::WriteCode(site, vanillaCode); }, 60);
    bench::WriteCode(site, vanillaCode);

    // The game alone, measured beside the run for the ratio.
    const double alone = NanosecondsPerFrame(2000);
    if (withPlugin) {
        bench::WriteCode(site, pluginCode);
    }
    std::string missing;
    std::int64_t frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(frames::RunFrame());
        if (floor) {
            missing += bench::CallFloor(floorCalls.For(frame++));
        }
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    bench::WriteCode(site, pluginCode);
    floorCalls.Report(state, floor, missing);
    const double perFrame = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) /
                            static_cast<double>(state.iterations());
    state.counters["ratio to the game alone"] = perFrame / alone;
    state.counters["high actors"] = kActors;
}
// plugin 0: the game alone; 1: with the plugin; 2: the floor, the game alone
// and the game calls of the plugin's steps.
BENCHMARK(BM_EyesAndDialogueFrame)->ArgName("plugin")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
