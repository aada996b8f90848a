// One frame of the game without the plugin and with it, every periodic gate
// of the frame driver on, side by side. "Without" puts the game's own code
// back at the node-scale function's four sites for the run and the plugin's
// afterwards, so both runs are the same game in the same process.
//
//   build/default/tests/bench/bench_install --benchmark_filter=Frame

#include "BenchCode.h"
#include "Frames.h"
#include "Game.h"
#include "Host.h"
#include "StoryTeller.h"
#include "World.h"
#include "WinServices.h"

#include "SFSE/SFSE.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

namespace frames = game::frames;

struct Site {
    std::uint32_t offset;
    std::vector<std::uint8_t> vanilla;
};

std::vector<std::uint8_t> CallTo(std::uint32_t offset, std::uint64_t targetId) {
    return bench::CallBytes(game::Address(frames::kPlayerNodeScaleId, offset), targetId);
}

std::vector<Site> VanillaSites() {
    const std::vector<std::uint8_t> store = {0xC5, 0xFA, 0x11, 0x41, 0x3C};
    return {{frames::kFirstPersonCall, CallTo(frames::kFirstPersonCall, frames::kUpdateFirstPersonNodeId)},
            {frames::kFirstPersonStore, store},
            {frames::kThirdPersonCall, CallTo(frames::kThirdPersonCall, frames::kUpdateThirdPersonNodeId)},
            {frames::kThirdPersonStore, store}};
}

void Write(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
    bench::WriteCode(game::Address(frames::kPlayerNodeScaleId, offset), bytes);
}

std::vector<std::uint8_t> Read(std::uint32_t offset, std::size_t count) {
    return game::ReadImage(game::Address(frames::kPlayerNodeScaleId, offset), count);
}

// The game's data has loaded once, so the guard finds every game object, and
// nothing but the periodic steps runs: no detail or time lines.
void PrepareFrames() {
    bench::EveryPeriodicStep();
}

// The quests the story teller keeps initialising during a run, each waiting
// in a latent call.
void SetInitialisingQuests(std::size_t count) {
    static const std::vector<RE::TESQuest*> stalled = [] {
        std::vector<RE::TESQuest*> quests;
        for (std::uint32_t i = 0; i < 10; ++i) {
            auto* quest = game::world::CreateQuest(0x0001F000 + i, "BenchStalledQuest");
            game::quests::StallInitialisation(quest, 0, 0x9000 + i);
            quests.push_back(quest);
        }
        return quests;
    }();
    game::quests::SetInitialising(
        0, std::vector<RE::TESQuest*>(stalled.begin(), stalled.begin() + static_cast<std::ptrdiff_t>(count)));
}

void BM_Frame(benchmark::State& state) {
    const bool withPlugin = state.range(0) != 0;
    PrepareFrames();
    SetInitialisingQuests(static_cast<std::size_t>(state.range(1)));
    const auto sites = VanillaSites();
    std::vector<std::vector<std::uint8_t>> plugin;
    for (const auto& site : sites) {
        plugin.push_back(Read(site.offset, site.vanilla.size()));
        if (!withPlugin) {
            Write(site.offset, site.vanilla);
        }
    }
    if (withPlugin && Read(frames::kFirstPersonCall, 5) == sites[0].vanilla) {
        state.SkipWithError("the frame driver is not installed");
    }
    const auto readsBefore = game::ClockReads();
    for (auto _ : state) {
        benchmark::DoNotOptimize(frames::RunFrame());
    }
    state.counters["clock reads per frame"] = benchmark::Counter(static_cast<double>(game::ClockReads() - readsBefore) /
                                                                 static_cast<double>(state.iterations()));
    for (std::size_t i = 0; i < sites.size(); ++i) {
        Write(sites[i].offset, plugin[i]);
    }
}
// The watchdog's share of a frame is the difference between 0 and 10 quests
// being initialised.
BENCHMARK(BM_Frame)
    ->ArgNames({"plugin", "quests"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 10})
    ->Unit(benchmark::kNanosecond);

} // namespace
