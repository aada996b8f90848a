// One animation update of many actors through slot 210 of the actor table:
// with the game's own entry in the slot (plugin 0) and with the foot-IK fix's
// (plugin 1), every actor standing in range so that the fix does its whole
// work for each.
//
//   build/default/tests/bench/bench_install --benchmark_filter=FootIK

#include "Animation.h"
#include "BenchCode.h"
#include "Game.h"
#include "World.h"

#include "core/RuntimeGuard.h"
#include "fixes/player/FootIKFix.h"
#include "settings/SettingsVariables.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

namespace anim = game::animation;
namespace world = game::world;

constexpr std::uint64_t kActorVTableId = 422688;
constexpr std::uint32_t kInFootIKRangeBit = 1u << 25;

// Standing actors with update data, made once and reused by every run.
const std::vector<RE::Actor*>& Actors(std::size_t count) {
    static std::vector<RE::Actor*> actors;
    while (actors.size() < count) {
        const auto id = static_cast<std::uint32_t>(0x00F10000 + actors.size());
        auto* actor = world::CreateActor(id, world::CreateNPC(id | 0x01000000));
        actor->flags208 |= kInFootIKRangeBit;
        world::SetLoaded(actor, true);
        world::SetMovementState(actor, 0.0f);
        anim::SetUpdateData(actor);
        actors.push_back(actor);
    }
    return actors;
}

void SetSlot(std::uintptr_t entry) {
    auto* slot = &game::VTable(kActorVTableId)[anim::kModifyUpdateDataSlot];
    std::vector<std::uint8_t> bytes(sizeof(entry));
    std::memcpy(bytes.data(), &entry, sizeof(entry));
    bench::WriteCode(reinterpret_cast<std::uintptr_t>(slot), bytes);
}

void BM_FootIKPass(benchmark::State& state) {
    bench::LoadGameDataOnce();
    bFixFootIK = true;
    bFootIKFixLogger = false;
    bDebugLogging = false;
    bIsGameWorldBeingRendered = true;
    static auto* cell = world::CreateForm<RE::TESObjectCELL>(0x00F1FFFF, 0x3D);
    world::Player()->parentCell = cell;
    const auto& all = Actors(static_cast<std::size_t>(state.range(1)));
    const std::vector<RE::Actor*> actors(all.begin(), all.begin() + state.range(1));
    const auto plugin = reinterpret_cast<std::uintptr_t>(game::VTable(kActorVTableId)[anim::kModifyUpdateDataSlot]);
    // The install pass leaves a jump to the fix in the slot, in place of the game's entry.
    if (FootIKFix::VFunc::VFuncStruct::OriginalFunc == 0 || plugin == FootIKFix::VFunc::VFuncStruct::OriginalFunc) {
        state.SkipWithError("the foot-IK slot is not installed");
        return;
    }
    if (state.range(0) == 0) {
        SetSlot(FootIKFix::VFunc::VFuncStruct::OriginalFunc);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(anim::UpdateActors(actors));
    }
    // The fix's decision for a standing actor, as the last pass left it.
    state.counters["enabled"] = anim::UpdateData(actors.front())[anim::kEnableOffset];
    SetSlot(plugin);
}
BENCHMARK(BM_FootIKPass)->ArgNames({"plugin", "actors"})->Args({0, 100})->Args({1, 100})->Unit(benchmark::kMicrosecond);

} // namespace
