// The game's actor loops, the hand scanner's highlight pass and its is-scannable
// query, each without the plugin and with it. "Without" writes the game's own
// calls back at the loop's sites for the run and the plugin's afterwards, so both
// runs are the same game in the same process; the ratio of the two is what the
// plugin costs (or saves) per loop.
//
//   build/default/tests/bench/bench_install --benchmark_filter=World

#include "BenchCode.h"
#include "EyeTracking.h"
#include "Game.h"
#include "Handscanner.h"
#include "Host.h"
#include "InstallSites.h"
#include "World.h"
#include "WorldEvents.h"
#include "WorldFeatures.h"

#include "SFSE/SFSE.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace ai = game::ai;
namespace scanner = game::scanner;
namespace scanning = game::scanning;
namespace sites = game::sites;
namespace world = game::world;

struct Site {
    std::uint64_t id;
    std::uint32_t offset;
    std::uint64_t gameTarget;
    std::vector<std::uint8_t> trailing;
};

// While it lives, the sites hold the game's own calls (when the run is without
// the plugin); the plugin's bytes come back afterwards.
class GameCode {
  public:
    GameCode(const std::vector<Site>& sites, bool withPlugin, benchmark::State& state) {
        for (const auto& site : sites) {
            const auto at = game::Address(site.id, site.offset);
            const auto call = bench::CallBytes(at, site.gameTarget);
            std::vector<std::uint8_t> vanilla;
            vanilla.reserve(call.size() + site.trailing.size());
            vanilla.insert(vanilla.end(), call.begin(), call.end());
            vanilla.insert(vanilla.end(), site.trailing.begin(), site.trailing.end());
            const auto plugin = game::ReadImage(at, vanilla.size());
            if (withPlugin && plugin == vanilla) {
                state.SkipWithError("the plugin's hook is not installed");
            }
            saved_.push_back({at, plugin});
            if (!withPlugin) {
                bench::WriteCode(at, vanilla);
            }
        }
    }
    ~GameCode() {
        for (const auto& [at, bytes] : saved_) {
            bench::WriteCode(at, bytes);
        }
    }
    GameCode(const GameCode&) = delete;
    GameCode& operator=(const GameCode&) = delete;

  private:
    std::vector<std::pair<std::uintptr_t, std::vector<std::uint8_t>>> saved_;
};

// The game's data has loaded and a save is loaded, so the world is rendered;
// the player stands in an exterior cell.
RE::TESObjectCELL* PrepareWorld() {
    static RE::TESObjectCELL* cell = [] {
        if (!bGameDataLoaded) {
            host::SendMessage(SFSE::MessagingInterface::kPostDataLoad);
        }
        world::LoadSaveGame();
        bDebugLogging = false;
        auto* exterior = scanner::CreateCell(0x00FB0001, 0);
        exterior->cellFlags = 0;
        world::Player()->parentCell = exterior;
        world::Player()->position = {0.0F, 0.0F, 0.0F};
        return exterior;
    }();
    return cell;
}

// count high-process actors, 2 units apart along x: a few near the player, most far.
std::vector<std::uint32_t> SetActors(std::size_t count) {
    static std::vector<RE::Actor*> actors;
    auto* cell = PrepareWorld();
    while (actors.size() < count) {
        const auto i = static_cast<std::uint32_t>(actors.size());
        auto* actor = world::CreateActor(0x00FB1000 + i, world::CreateNPC(0x00FC1000 + i));
        actor->position = {2.0F * static_cast<float>(i + 1), 0.0F, 0.0F};
        actor->parentCell = cell;
        actors.push_back(actor);
    }
    std::vector<std::uint32_t> handles;
    for (std::size_t i = 0; i < count; ++i) {
        handles.push_back(world::HandleOf(actors[i]));
    }
    world::SetHighActorHandles(handles);
    return handles;
}

void BM_WorldAIUpdateLoop(benchmark::State& state) {
    const bool withPlugin = state.range(0) != 0;
    SetActors(static_cast<std::size_t>(state.range(1)));
    const GameCode code({{ai::kAIUpdateLoopId, 0x3B3, sites::kIsDead, {0x90}}}, withPlugin, state);
    std::size_t updated = 0;
    for (auto _ : state) {
        updated += ai::RunAIUpdate().size();
        game::AdvanceMs(16); // one frame
    }
    state.counters["updated per loop"] =
        benchmark::Counter(static_cast<double>(updated) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WorldAIUpdateLoop)
    ->ArgNames({"plugin", "actors"})
    ->Args({0, 300})
    ->Args({1, 300})
    ->Unit(benchmark::kMicrosecond);

// The same loop with every optional check of the limiter on: the high-actor
// list as the game keeps it, the visible list (every other actor), aliases and
// promoted references, a distance limit. Its checks test each actor against
// the game's lists, so the pair at 300 and 3,000 actors shows whether its cost
// grows with the actors or with their square.
void BM_WorldAIUpdateLoopEveryCheck(benchmark::State& state) {
    const bool withPlugin = state.range(0) != 0;
    const auto count = static_cast<std::size_t>(state.range(1));
    const auto handles = SetActors(count);
    std::vector<std::uint32_t> visible;
    for (std::size_t i = 0; i < count; i += 2) {
        visible.push_back(handles[i]);
    }
    game::eyes::SetVisibleHighActors(visible);
    for (Setting<bool>* check :
         {&bEngineLoadOptimizer, &bEngineLoadOptimizerAIUpdatePatch, &bEngineLoadOptimizerAIUpdateSkipNonHighActors,
          &bEngineLoadOptimizerAIUpdateVectorBasedHighActorCheck, &bEngineLoadOptimizerAIUpdateSkipNonVisibleNonHuman,
          &bEngineLoadOptimizerAIUpdateMustUpdateAliasedActors,
          &bEngineLoadOptimizerAIUpdateMustUpdatePromotedPersistentActors}) {
        *check = true;
    }
    bEngineLoadOptimizerAIUpdatePatchLogger = false;
    const GameCode code({{ai::kAIUpdateLoopId, 0x3B3, sites::kIsDead, {0x00}}}, withPlugin, state);
    std::size_t updated = 0;
    for (auto _ : state) {
        updated += ai::RunAIUpdate().size();
        game::AdvanceMs(16);
    }
    game::eyes::SetVisibleHighActors({});
    state.counters["updated per loop"] =
        benchmark::Counter(static_cast<double>(updated) / static_cast<double>(state.iterations()));
    state.counters["ns per actor"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldAIUpdateLoopEveryCheck)
    ->ArgNames({"plugin", "actors"})
    ->Args({0, 300})
    ->Args({1, 300})
    ->Args({0, 3000})
    ->Args({1, 3000})
    ->Unit(benchmark::kMicrosecond);

// The two near-player passes and the high-process update loop of one frame.
void BM_WorldHighProcessLoops(benchmark::State& state) {
    const bool withPlugin = state.range(0) != 0;
    SetActors(static_cast<std::size_t>(state.range(1)));
    const GameCode code({{ai::kNearPlayerPass1Id, 0x116, sites::kActorHighProcessNearPlayer, {}},
                         {ai::kNearPlayerPass2Id, 0x120, sites::kActorHighProcessNearPlayer, {}},
                         {ai::kHighProcessUpdateLoopId, 0x41, sites::kActorHighProcessUpdate, {}}},
                        withPlugin, state);
    std::size_t ran = 0;
    for (auto _ : state) {
        ran += ai::RunNearPlayerPass(1).size();
        ran += ai::RunNearPlayerPass(2).size();
        ran += ai::RunHighProcessUpdates().size();
        game::AdvanceMs(16);
    }
    state.counters["actor work per frame"] =
        benchmark::Counter(static_cast<double>(ran) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WorldHighProcessLoops)
    ->ArgNames({"plugin", "actors"})
    ->Args({0, 300})
    ->Args({1, 300})
    ->Unit(benchmark::kMicrosecond);

// The scanner's update over the loaded references of the player's cell, one
// update per frame of the given length.
void BM_WorldHighlightPass(benchmark::State& state) {
    const bool withPlugin = state.range(0) != 0;
    const auto count = static_cast<std::size_t>(state.range(1));
    const auto frameMs = static_cast<std::uint64_t>(state.range(2));
    auto* cell = PrepareWorld();
    scanner::ClearLoadedAreas();
    scanner::SetLinkedCell(std::nullopt);
    scanner::SetDistances(50.0F, 30.0F);
    static std::vector<RE::TESObjectREFR*> refs;
    static auto* base = world::CreateForm<RE::TESBoundObject>(0x00FD0001, 0x28);
    while (refs.size() < count) {
        const auto i = static_cast<std::uint32_t>(refs.size());
        // In reach and in view, 0.01 units apart.
        auto* ref = world::CreateReference(0x00FD1000 + i, base, {0.01F * static_cast<float>(i), 1.0F, 0.0F});
        world::SetLoaded(ref, true);
        refs.push_back(ref);
    }
    const std::vector<RE::TESObjectREFR*> used(refs.begin(), refs.begin() + static_cast<std::ptrdiff_t>(count));
    cell->references = world::ArenaArray(used);
    cell->referenceCount = static_cast<std::uint32_t>(used.size());
    scanning::SetScannables(used);
    const GameCode code({{scanning::kScannerUpdateId, 0x29, sites::kHighlightAllScannableObjects, {}},
                         {scanning::kHighlightPassId, 0x15, sites::kHighlightsAndAllowsScanningObject, {}},
                         {scanning::kHighlightStartId, 0x3F2, sites::kStartMonocleMenuObjectHighlight, {}}},
                        withPlugin, state);
    std::size_t highlighted = 0;
    for (auto _ : state) {
        highlighted += scanning::RunScannerUpdate().size();
        scanning::ClearHighlights();
        game::AdvanceMs(frameMs);
    }
    state.counters["highlighted per update"] =
        benchmark::Counter(static_cast<double>(highlighted) / static_cast<double>(state.iterations()));
    cell->references = nullptr;
    cell->referenceCount = 0;
    scanning::SetScannables({});
}
BENCHMARK(BM_WorldHighlightPass)
    ->ArgNames({"plugin", "refs", "ms"})
    ->Args({0, 3000, 16})
    ->Args({1, 3000, 16})
    ->Args({0, 3000, 80})
    ->Args({1, 3000, 80})
    ->Unit(benchmark::kMicrosecond);

// One is-scannable query: kind 0 a reference of a plugin (never a planet
// resource), kind 1 a known plant whose base the plugin already listed for the
// planet among 50 others.
void BM_WorldIsScannable(benchmark::State& state) {
    const bool withPlugin = state.range(0) != 0;
    PrepareWorld();
    scanning::SetPlanetKey(7);
    static auto* plain = world::CreateReference(0x00FE0001, world::CreateForm<RE::TESBoundObject>(0x00FE0101, 0x28));
    static RE::TESObjectREFR* plant = [] {
        RE::TESObjectREFR* second = nullptr;
        for (std::uint32_t i = 0; i < 50; ++i) {
            auto* flora = world::CreateForm<RE::TESBoundObject>(0x00FE1000 + i, 46);
            auto* first = world::CreateReference(0xFF0E1000 + i, flora, {1.0F, 0.0F, 0.0F});
            scanner::SetScanState(first, 1.0F);
            scanning::AskIsScannable(first); // marks it and lists its base
            second = world::CreateReference(0xFF0E2000 + i, flora, {2.0F, 0.0F, 0.0F});
            scanner::SetScanState(second, 1.0F);
        }
        return second;
    }();
    auto* ref = state.range(1) == 0 ? plain : plant;
    const GameCode code({{scanning::kIsScannableId, 0xE5, sites::kIsScannable, {}}}, withPlugin, state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanning::AskIsScannable(ref));
    }
}
BENCHMARK(BM_WorldIsScannable)
    ->ArgNames({"plugin", "plant"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kNanosecond);

} // namespace
