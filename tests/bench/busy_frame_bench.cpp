// One frame of a busy world with every periodic step of the frame driver on:
// 100 actors nearby in the game's high and visible lists, five of them
// companions whose eye tracking is queued for repair, a draw-weapon request
// after the player's, a list of recent crew lines and ten quests stalled in
// their start-up. Beside it the game alone and the floor: the game alone and
// the game calls the plugin's steps make in such frames, in the same number.
//
//   build/default/tests/bench/bench_install --benchmark_filter=BusyFrame

#include "BenchCode.h"
#include "Floor.h"
#include "Frames.h"
#include "Game.h"
#include "StoryTeller.h"
#include "World.h"
#include "ActorState.h"
#include "EyeTracking.h"
#include "Forms.h"

#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "fixes/companions/CompanionDrawSheatheWeaponAfterPlayer.h"
#include "fixes/companions/CompanionEyeTrackingFix.h"
#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"
#include "settings/SettingsVariables.h"

#include "RE/TESNPC.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

namespace frames = game::frames;
namespace world = game::world;
namespace crew = SpaceshipCombatCrewDialogueCoolDownFix;

constexpr int kActors = 100;
constexpr int kCompanions = 5;
constexpr std::size_t kCrewLines = 20;
constexpr std::size_t kStalledQuests = 10;

// Every periodic step on, and no log line written.
void EveryPeriodicStep() {
    bench::EveryPeriodicStep();
    for (Setting<bool>* off :
         {&bFixDialogueEyeContactLogger, &bCompanionEyeTrackingFixHeadTrackEyeContactLogging, &bLogging}) {
        *off = false;
    }
    bIsGameWorldBeingRendered = true;
}

// The actors, built once, standing around the player: every one with its 3D,
// eyes and eye-tracking slot, the first five the player's companions.
const std::vector<RE::Actor*>& Crowd() {
    static const std::vector<RE::Actor*> crowd = [] {
        auto* human = game::forms::Find(0x347D);
        if (human == nullptr) {
            human = world::CreateForm<RE::TESRace>(0x347D, 0x0C);
        }
        auto* humanKeyword = static_cast<RE::BGSKeyword*>(game::forms::Find(0x0025E194));
        std::vector<RE::Actor*> actors;
        for (int i = 0; i < kActors; ++i) {
            const auto formID = static_cast<std::uint32_t>(0x9E000 + i);
            auto* actor = world::CreateActor(formID, world::CreateNPC(formID + 0x1000));
            actor->position = {static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f};
            world::SetRace(static_cast<RE::TESNPC*>(actor->baseObject), static_cast<RE::TESRace*>(human));
            world::SetLoaded(actor, true);
            world::EnsureExtraDataList(actor);
            world::AddReferenceKeyword(actor, humanKeyword);
            game::actors::EnsureLookAtData(actor);
            actor->currentProcess->high->eyeTrackHandle = 0x9F000 + static_cast<std::uint32_t>(i);
            game::eyes::AssignSlot(actor);
            world::SetTeammate(actor, i < kCompanions);
            actors.push_back(actor);
        }
        return actors;
    }();
    return crowd;
}

std::vector<std::uint32_t> Handles() {
    std::vector<std::uint32_t> handles;
    for (auto* actor : Crowd()) {
        handles.push_back(world::HandleOf(actor));
    }
    return handles;
}

const std::vector<RE::TESQuest*>& StalledQuests() {
    static const std::vector<RE::TESQuest*> quests = [] {
        std::vector<RE::TESQuest*> list;
        for (std::uint32_t i = 0; i < kStalledQuests; ++i) {
            auto* quest = world::CreateQuest(0x0001F100 + i, "BenchBusyStalledQuest");
            game::quests::StallInitialisation(quest, 0, 0x9100 + i);
            list.push_back(quest);
        }
        return list;
    }();
    return quests;
}

// The world's doing between two frames: the companions' eye tracking asked
// for again (as the game's 3D events ask for it), the player's draw awaited by
// the companions, the crew lines said lately.
void KeepBusy() {
    for (int i = 0; i < kCompanions; ++i) {
        CompanionEyeTrackingFix::QueueEyeTrackingFix(Crowd()[static_cast<std::size_t>(i)], 1, false);
    }
    const auto now = WinServices::SteadyNow();
    CompanionDrawSheatheWeaponAfterPlayer::QueueCompanionDrawWeaponAfterPlayer(now, "bench", 0);
    const std::lock_guard lock(crew::RecentShipDialoguesLock);
    while (RecentShipDialogues.size() < kCrewLines) {
        const auto i = static_cast<std::int32_t>(RecentShipDialogues.size());
        RecentShipDialogues.push_back({Crowd()[static_cast<std::size_t>(i % kCompanions)]->formID, 1, 100 + i, 0, now});
    }
}

class BusyWorld {
  public:
    BusyWorld() {
        world::SetHighActorHandles(Handles());
        game::eyes::SetVisibleHighActors(Handles());
        game::quests::SetInitialising(0, StalledQuests());
    }
    ~BusyWorld() {
        world::SetHighActorHandles({});
        game::eyes::SetVisibleHighActors({});
        game::quests::SetInitialising(0, {});
        CompanionEyeTrackingFix::QueuedCompanions.clear();
        const std::lock_guard lock(crew::RecentShipDialoguesLock);
        RecentShipDialogues.clear();
    }
    BusyWorld(const BusyWorld&) = delete;
    BusyWorld& operator=(const BusyWorld&) = delete;
};

void BM_BusyFrame(benchmark::State& state) {
    EveryPeriodicStep();
    const BusyWorld busy;
    const auto site = game::Address(frames::kPlayerNodeScaleId, frames::kFirstPersonCall);
    const auto pluginCode = game::ReadImage(site, 5);
    const auto vanillaCode = bench::CallBytes(site, frames::kUpdateFirstPersonNodeId);
    if (!bench::Installed(site, vanillaCode)) {
        state.SkipWithError("the frame driver is not installed");
        return;
    }
    const bool withPlugin = state.range(0) == 1;
    const bool floor = state.range(0) == 2;
    for (int i = 0; i < 50; ++i) {
        KeepBusy();
        frames::RunFrame();
    }
    // The world's doing between frames is in the plugin's frames only: the
    // game calls it makes count among the plugin's.
    const bench::FloorFrames busyCalls([] { frames::RunFrame(); },
                                       [] {
                                           KeepBusy();
                                           frames::RunFrame();
                                       },
                                       [&] { bench::WriteCode(site, pluginCode); },
                                       [&] { bench::WriteCode(site, vanillaCode); }, 60);
    bench::WriteCode(site, withPlugin ? pluginCode : vanillaCode);
    std::string missing;
    std::int64_t frame = 0;
    for (auto _ : state) {
        if (withPlugin) {
            KeepBusy();
        }
        benchmark::DoNotOptimize(frames::RunFrame());
        if (floor) {
            missing += bench::CallFloor(busyCalls.For(frame++));
        }
    }
    bench::WriteCode(site, pluginCode);
    busyCalls.Report(state, floor, missing);
}
// plugin 0: the game alone; 1: with the plugin; 2: the floor.
BENCHMARK(BM_BusyFrame)->ArgName("plugin")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
