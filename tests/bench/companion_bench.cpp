// The companions' periodic steps and the crew-line hook, each beside the game
// alone:
//   - one frame with only the flashlight, companion-weapon and crew-line steps
//     on and nothing queued, against the frame with the game's own code at the
//     node-scale call;
//   - one crew line through the game's crew code, against a list of recent
//     lines that the line is weighed against record by record, against the
//     crew code with the game's own say call and indirect call in place.
//
//   build/default/tests/bench/bench_install --benchmark_filter='IdleSteps|CrewLine'

#include "ActorState.h"
#include "BenchCode.h"
#include "Crew.h"
#include "Frames.h"
#include "Game.h"
#include "Host.h"
#include "InstallSites.h"
#include "World.h"

#include "SFSE/SFSE.h"

#include "core/GameVariables.h"
#include "fixes/companions/SpaceshipCombatCrewDialogueCoolDownFix.h"
#include "fixes/player/FlashlightFix.h"
#include "settings/SettingsVariables.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

namespace frames = game::frames;
namespace crew = game::crew;
namespace fix = SpaceshipCombatCrewDialogueCoolDownFix;

using bench::CallBytes;
using bench::WriteCode;

// The game's own code at the sites for the run (plugin 0), the plugin's after.
class Vanilla {
  public:
    Vanilla(bool active, std::vector<std::pair<std::uintptr_t, std::vector<std::uint8_t>>> sites,
            benchmark::State& state)
        : sites_(std::move(sites)) {
        for (auto& [site, bytes] : sites_) {
            if (!bench::Installed(site, bytes)) {
                state.SkipWithError("the plugin's hook is not installed");
            }
            saved_.push_back(game::ReadImage(site, bytes.size()));
            if (active) {
                WriteCode(site, bytes);
            }
        }
    }
    ~Vanilla() {
        for (std::size_t i = 0; i < sites_.size(); ++i) {
            WriteCode(sites_[i].first, saved_[i]);
        }
    }
    Vanilla(const Vanilla&) = delete;
    Vanilla& operator=(const Vanilla&) = delete;

  private:
    std::vector<std::pair<std::uintptr_t, std::vector<std::uint8_t>>> sites_;
    std::vector<std::vector<std::uint8_t>> saved_;
};

void OnlyTheseSteps() {
    for (Setting<bool>* gate :
         {&bFixSetScalePlayer, &bFixPlayerFacialExpression, &bFixNPCHeadtrackingAndMakeup,
          &bTestFixInfiniteQuestInitialization, &bFixCompanionEyeTracking, &bEyeContactNPCHello,
          &bKeepVanillaSpaceshipDecoration, &bUseAnyWeaponInHandscanner, &bFixDialogueEyeContact,
          &bFixDialogueFacialExpressionCompanions, &bFixCameraActorCollision, &bUpdateTimeLogger, &bDebugLogging}) {
        *gate = false;
    }
    for (Setting<bool>* gate : {&bFixFlashlightUnEquip, &bCompanionDrawSheatheWeaponAfterPlayerDelay,
                                &bFixSpaceshipCombatCrewDialogueCoolDown}) {
        *gate = true;
    }
    FlashlightFix::FlashlightRequests.clear();
    const std::lock_guard lock(fix::RecentShipDialoguesLock);
    RecentShipDialogues.clear();
}

void BM_IdleSteps(benchmark::State& state) {
    bench::LoadGameDataOnce();
    OnlyTheseSteps();
    const auto site = game::Address(frames::kPlayerNodeScaleId, frames::kFirstPersonCall);
    const Vanilla vanilla(state.range(0) == 0, {{site, CallBytes(site, frames::kUpdateFirstPersonNodeId)}}, state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(frames::RunFrame());
    }
}
BENCHMARK(BM_IdleSteps)->ArgName("plugin")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// A full list: every record is another line, long cooled off by time but not
// yet aged out, of a speaker that is there and silent; the last one is the
// line asked for, too young to be said again. Each call walks every record
// and is blocked at the last, so the list stays as it is.
void FillRecentLines(RE::Actor* speaker, std::size_t count) {
    const auto longAgo = WinServices::SteadyNow() - std::chrono::hours(1);
    const std::lock_guard lock(fix::RecentShipDialoguesLock);
    RecentShipDialogues.clear();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        RecentShipDialogues.push_back({speaker->formID, 1, static_cast<std::int32_t>(100 + i), 50, longAgo});
    }
    RecentShipDialogues.push_back({speaker->formID, 1, 10, 0, longAgo});
}

void BM_CrewLine(benchmark::State& state) {
    static auto* speaker = game::world::CreateActor(0x9A001, game::world::CreateNPC(0x9A002));
    static auto* info = crew::CreateTopicInfo(0x9A003, game::world::CreateForm(0x9A004, 0x4D));
    OnlyTheseSteps();
    bLogging = false;
    const auto count = static_cast<std::size_t>(state.range(1));
    FillRecentLines(speaker, count);
    const auto sayCall = game::Address(crew::kCrewDialogueId, crew::kSayCallOffset);
    const auto indirect = game::Address(crew::kCrewDialogueId, crew::kIndirectCallOffset);
    const Vanilla vanilla(state.range(0) == 0,
                          {{sayCall, CallBytes(sayCall, game::sites::kSayDialogue)}, {indirect, {0x41, 0xFF, 0xD0}}},
                          state);
    crew::Line line;
    line.speaker = speaker;
    line.type = 1;
    line.subtype = 10;
    line.topicInfo = info;
    for (auto _ : state) {
        benchmark::DoNotOptimize(crew::SayLine(line));
    }
    crew::ClearSaidLines();
    bLogging = true;
    state.counters["records"] = static_cast<double>(count);
}
BENCHMARK(BM_CrewLine)->ArgNames({"plugin", "records"})->Args({0, 64})->Args({1, 64})->Unit(benchmark::kNanosecond);

} // namespace
