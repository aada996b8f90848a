// Companions' faces and photo mode's eyes, each beside the game alone:
//   - the game's suit-visibility pass over 100 companions (slot 308 of the
//     actor table), each in a full spacesuit and registered, against the slot
//     holding the game's own function;
//   - the frame's eye-tracking evaluation for one actor with photo mode
//     closed (and open: skipped), against the game's own call at the site.
//
//   build/default/tests/bench/bench_install --benchmark_filter='SpacesuitPass|PhotoEyes'

#include "BenchCode.h"
#include "Forms.h"
#include "Game.h"
#include "Host.h"
#include "InstallSites.h"
#include "PhotoMode.h"
#include "SpacesuitVisibility.h"
#include "World.h"

#include "SFSE/SFSE.h"

#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "fixes/companions/CompanionFacialExpressionFix.h"
#include "fixes/companions/FixPhotoModeEyeTracking.h"
#include "settings/SettingsVariables.h"

#include "RE/TESNPC.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

namespace suit = game::spacesuit;
namespace world = game::world;
namespace eyes = PhotoModeCode::FixPhotoModeEyeTracking;

// Both benchmarks here call this first. The message goes out only while PlayerChar is still null,
// but the flags are set on each call, since other benchmarks in the process share them.
void DataLoaded() {
    if (PlayerChar == nullptr) {
        host::SendMessage(SFSE::MessagingInterface::kPostDataLoad);
    }
    bIsGameWorldBeingRendered = true;
    bLogging = false;
    bDebugLogging = false;
}

// The cast checks no type, so the ID has to be a keyword's; an ID that isn't found gives null.
RE::BGSKeyword* Keyword(std::uint32_t formID) {
    return static_cast<RE::BGSKeyword*>(game::forms::Find(formID));
}

// 100 human companions, each wearing body, helmet and backpack.
const std::vector<RE::Actor*>& Companions() {
    // Built on the first call and kept: the form IDs are fixed, and the library may enter a
    // benchmark function several times.
    static const std::vector<RE::Actor*> companions = [] {
        auto* human = game::forms::Find(0x347D);
        if (human == nullptr) {
            human = world::CreateForm(0x347D, 12);
        }
        std::vector<RE::Actor*> list;
        // The three armors take 0x9C0000 to 0x9C0002, then each companion takes two IDs, NPC
        // first: 0x9C0003 and 0x9C0004 for the first, 0x9C00C9 and 0x9C00CA for the last. That
        // stays below the 0x9D0001 used by BM_PhotoEyes.
        std::uint32_t id = 0x9C0000;
        auto* body = suit::CreateArmor(id++, "Spacesuit_Constellation_Body", {Keyword(0x23C7C0)}, {"constellation"});
        auto* helmet = suit::CreateArmor(id++, "Helmet_Constellation", {Keyword(0x23C7C1)}, {"constellation"});
        auto* pack = suit::CreateArmor(id++, "Pack_Constellation", {Keyword(0x23C7BF)}, {"constellation"});
        for (int i = 0; i < 100; ++i) {
            auto* npc = world::CreateNPC(id++);
            world::SetRace(npc, static_cast<RE::TESRace*>(human));
            auto* actor = world::CreateActor(id++, npc);
            world::SetTeammate(actor, true);
            world::SetLoaded(actor, true);
            // All companions share the three armor forms; only the instance data is made anew for
            // each item.
            for (auto* armor : {body, helmet, pack}) {
                world::AddItem(actor, armor, 0x01, world::CreateInstanceData());
            }
            list.push_back(actor);
        }
        return list;
    }();
    return companions;
}

// Puts a function address into the visibility slot as raw bytes, through the same writer that
// patches code.
void WriteSlot(std::uintptr_t entry) {
    auto** table = game::VTable(game::sites::kActorVTable);
    const auto at = reinterpret_cast<std::uintptr_t>(&table[game::sites::kGetDesiredSpacesuitVisibilitySlot]);
    std::vector<std::uint8_t> bytes(sizeof(entry));
    std::memcpy(bytes.data(), &entry, sizeof(entry));
    bench::WriteCode(at, bytes);
}

void BM_SpacesuitPass(benchmark::State& state) {
    DataLoaded();
    suit::SetLoadedActors(Companions());
    auto** table = game::VTable(game::sites::kActorVTable);
    const auto installed = reinterpret_cast<std::uintptr_t>(table[game::sites::kGetDesiredSpacesuitVisibilitySlot]);
    // Either case means the slot doesn't lead to the plugin, so both runs would time the same
    // function. Nothing has been written yet, so returning leaves nothing to restore.
    if (CompanionFacialExpressionFix::VFunc::VFuncStruct::OriginalFunc == 0 ||
        installed == CompanionFacialExpressionFix::VFunc::VFuncStruct::OriginalFunc) {
        state.SkipWithError("the plugin's slot is not installed");
        return;
    }
    if (state.range(0) == 0) {
        WriteSlot(CompanionFacialExpressionFix::VFunc::VFuncStruct::OriginalFunc);
    }
    // Run once outside the loop, so that first-time registration isn't timed.
    suit::RunVisibilityPass(); // registers every companion
    for (auto _ : state) {
        benchmark::DoNotOptimize(suit::RunVisibilityPass());
    }
    // The next run reads the slot afresh and would be skipped if it still held the game's
    // function.
    WriteSlot(installed);
    state.counters["companions"] = static_cast<double>(Companions().size());
}
BENCHMARK(BM_SpacesuitPass)->ArgName("plugin")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PhotoEyes(benchmark::State& state) {
    DataLoaded();
    static auto* actor = world::CreateActor(0x9D0001, world::CreateNPC(0x9D0002));
    const auto site = game::Address(game::photo::kEyeUpdateId, 0x2A);
    // Saved before the site is touched; the last line of the function writes these bytes back.
    const auto installed = game::ReadImage(site, 5);
    // True here means that the site still holds the game's own call. No return is needed: after
    // SkipWithError the loop runs no iterations, and the restoring lines still run.
    if (!bench::Installed(site, bench::CallBytes(site, game::sites::kEvaluateEyeTracking))) {
        state.SkipWithError("the plugin's hook is not installed");
    }
    if (state.range(0) == 0) {
        bench::WriteCode(site, bench::CallBytes(site, game::sites::kEvaluateEyeTracking));
    }
    eyes::HandleOnPhotoModeOpenClose(state.range(1) != 0);
    using Fn = void (*)(std::uint64_t);
    // Enters the function from its start, so the call at 0x2A is reached as in the game.
    const auto update = reinterpret_cast<Fn>(game::Address(game::photo::kEyeUpdateId));
    for (auto _ : state) {
        update(game::Arg(actor));
    }
    // Photo mode is closed again so that its state doesn't carry over into the next run.
    eyes::HandleOnPhotoModeOpenClose(false);
    bench::WriteCode(site, installed);
}
BENCHMARK(BM_PhotoEyes)
    ->ArgNames({"plugin", "menuOpen"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kNanosecond);

} // namespace
