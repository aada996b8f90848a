// The install pass with every gate on, beside one frame of the game with the
// plugin's frame driver in it.
//
//   build/default/tests/bench/bench_install

#include "Game.h"
#include "Host.h"
#include "InstallSites.h"
#include "KWinControl.h"
#include "WinServices.h"

#include "Main/Main.h"
#include "settings/Settings.h"
#include "InstallGates.h"
#include "SFSE/SFSE.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" bool SFSEPlugin_Load(const SFSE::LoadInterface* loadInterface);

namespace {

struct SiteBytes {
    std::uintptr_t address;
    std::vector<std::uint8_t> bytes;
};
std::vector<SiteBytes> g_vanilla;

std::uintptr_t SiteAddress(const game::sites::InstallSite& site) {
    if (site.kind == game::sites::Kind::VTable) {
        return reinterpret_cast<std::uintptr_t>(game::VTable(site.id)) + site.offset;
    }
    return game::Address(site.id, site.offset);
}

// Puts the game's own bytes back, so that the next pass finds what the first did.
void RestoreVanillaCode() {
    for (const auto& site : g_vanilla) {
        DWORD old = 0;
        VirtualProtect(reinterpret_cast<void*>(site.address), site.bytes.size(), PAGE_EXECUTE_READWRITE, &old);
        std::copy(site.bytes.begin(), site.bytes.end(), reinterpret_cast<std::uint8_t*>(site.address));
        VirtualProtect(reinterpret_cast<void*>(site.address), site.bytes.size(), old, &old);
    }
}

void SetUpGame() {
    const auto dir = std::filesystem::temp_directory_path() / "korrelind-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Data" / "SFSE" / "Plugins");
    std::filesystem::current_path(dir);
    std::ofstream settings(dir / "Data" / "SFSE" / "Plugins" / "Korrelind.ini");
    settings << "[Settings]\n";
    for (const auto& gate : installtest::Gates()) {
        const bool on = std::string(gate.key) != installtest::kCompatibilityMode;
        settings << gate.key << "=" << (on ? 1 : 0) << "\n";
        *gate.variable = on;
    }
    settings.close();
    // As a player's game finds it: written long before the game starts.
    std::filesystem::last_write_time(dir / "Data" / "SFSE" / "Plugins" / "Korrelind.ini",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    kwin::SetMessageBoxEcho(false);
    game::BootOptions boot;
    boot.gameDir = dir;
    game::Boot(boot);
    for (const auto& site : game::sites::InstallSites()) {
        g_vanilla.push_back({SiteAddress(site), game::ReadImage(SiteAddress(site), site.length)});
    }
    host::Configure({});
    host::PluginModule plugin;
    plugin.name = "linked";
    plugin.version = &SFSEPlugin_Version;
    plugin.load = &SFSEPlugin_Load;
    // Every gate on: one stub per replacement, or the pass measured is not the whole one.
    if (host::Load(plugin).outcome != host::Outcome::Loaded || SFSE::GetTrampoline().stub_count() != 50) {
        std::fprintf(stderr, "the install pass did not install every block\n");
        std::exit(1);
    }
}

void BM_InstallPassEveryGateOn(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        RestoreVanillaCode();
        state.ResumeTiming();
        benchmark::DoNotOptimize(HandleOnPluginLoad());
    }
}
// Each pass takes a fresh trampoline; the count stays within what the host's pool and the memory near the image give.
BENCHMARK(BM_InstallPassEveryGateOn)->Unit(benchmark::kMicrosecond)->Iterations(50);

// The settings reading alone, the first step of the pass: what of the pass's
// time is the two settings files read key by key.
void BM_ReloadSettings(benchmark::State& state) {
    for (auto _ : state) {
        ReloadSettings();
    }
}
BENCHMARK(BM_ReloadSettings)->Unit(benchmark::kMicrosecond)->Iterations(50);

// One frame of the game: its first-person node-scale call, which the frame driver now stands in.
void BM_GameFrame(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::CallSite<std::uint64_t>(153799, 0x4C5, std::uint64_t{0}, std::uint64_t{0}));
        game::AdvanceMs(16);
    }
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    SetUpGame();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
