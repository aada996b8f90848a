// One event of an NPC through the game's dispatch, as the game raises it once
// the NPC's 3D is built or an item is equipped: every sink on the source is
// called in order, the game's own first, then the plugin's. The plugin's
// sinks (their gates, the teammate query of the 3D-set handler, the player
// test of the equip sink) against the game's sink alone, with the plugin's
// taken off the source, as a ratio beside the time per event.
//
//   build/default/tests/bench/bench_install --benchmark_filter='NpcEvent'

#include "Events.h"
#include "Host.h"
#include "World.h"

#include "SFSE/SFSE.h"

#include "settings/SettingsVariables.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace {

namespace events = game::events;
namespace world = game::world;

double NsPerEvent(std::chrono::steady_clock::duration elapsed, std::int64_t count) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
           static_cast<double>(count > 0 ? count : 1);
}

void BM_NpcEvent(benchmark::State& state) {
    const auto kind = state.range(0) == 0 ? events::Kind::ReferenceSet3d : events::Kind::TESEquipEvent;
    void* source = events::SourceOf(kind);
    // The sinks are registered once the game's data has loaded.
    if (events::OtherSinks(source).empty()) {
        host::SendMessage(SFSE::MessagingInterface::kPostDataLoad);
    }
    // As shipped: the 3D-set handler asks whether the NPC is a teammate (other
    // benchmarks may have switched the gate off).
    bFixCompanionEyeTracking = true;
    static auto* npc = world::CreateActor(0x9B001, world::CreateNPC(0x9B002));
    static auto* item = static_cast<RE::TESBoundObject*>(world::CreateForm(0x9B003, RE::kARMO));
    const events::ReferenceData set3d{npc};
    const events::EquipData equip{npc, item->formID, 0, true};
    const void* data = kind == events::Kind::ReferenceSet3d ? static_cast<const void*>(&set3d) : &equip;

    if (events::OtherSinks(source).empty()) {
        state.SkipWithError("the plugin's sinks are not registered");
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        events::Raise(kind, source, data);
        benchmark::ClobberMemory();
    }
    const double withPlugin = NsPerEvent(std::chrono::steady_clock::now() - start, state.iterations());

    // The game's sink alone, as many events.
    const auto plugin = events::OtherSinks(source);
    for (auto* sink : plugin) {
        events::Unregister(source, sink);
    }
    const auto gameStart = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < state.iterations(); ++i) {
        events::Raise(kind, source, data);
        benchmark::ClobberMemory();
    }
    const double gameAlone = NsPerEvent(std::chrono::steady_clock::now() - gameStart, state.iterations());
    for (auto* sink : plugin) {
        events::Register(source, sink);
    }

    state.SetLabel(kind == events::Kind::ReferenceSet3d ? "3D set" : "equip");
    state.counters["plugin_sinks"] = static_cast<double>(plugin.size());
    state.counters["ns_with_plugin"] = withPlugin;
    state.counters["ns_game_alone"] = gameAlone;
    state.counters["ratio"] = withPlugin / gameAlone;
}
BENCHMARK(BM_NpcEvent)->ArgName("equip")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

} // namespace
