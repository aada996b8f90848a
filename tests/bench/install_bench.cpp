// The install pass with every gate on, beside one frame of the game with the
// plugin's frame driver in it.
//
//   build/default/tests/bench/bench_install

#include "BenchCode.h"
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

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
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

std::filesystem::path g_gameDir;

// Each benchmark process plays its own game in a folder of its own: two runs
// at once would otherwise delete each other's game folder.
void RemoveGameFolder() {
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(g_gameDir, ec);
}

void SetUpGame() {
    // A name no other run has: the folder is ours once we created it.
    std::random_device random;
    std::filesystem::path dir;
    do {
        dir = std::filesystem::temp_directory_path() / ("korrelind-bench-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir));
    g_gameDir = dir;
    std::atexit(RemoveGameFolder);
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

// How many sites hold other bytes than the game's own.
std::size_t PatchedSites() {
    return static_cast<std::size_t>(std::count_if(g_vanilla.begin(), g_vanilla.end(), [](const SiteBytes& site) {
        return bench::Installed(site.address, site.bytes);
    }));
}

void BM_InstallPassEveryGateOn(benchmark::State& state) {
    static const std::size_t patchedAtLoad = PatchedSites();
    for (auto _ : state) {
        state.PauseTiming();
        RestoreVanillaCode();
        state.ResumeTiming();
        benchmark::DoNotOptimize(HandleOnPluginLoad());
    }
    if (patchedAtLoad == 0 || PatchedSites() != patchedAtLoad) {
        state.SkipWithError("the pass did not install what the plugin's load did");
    }
    state.counters["sites patched"] = static_cast<double>(patchedAtLoad);
}
// Each pass takes a fresh trampoline; the count stays within what the host's pool and the memory near the image give.
BENCHMARK(BM_InstallPassEveryGateOn)->Unit(benchmark::kMicrosecond)->Iterations(50);

// The settings reading alone, the first step of the pass: what of the pass's
// time is the two settings files read key by key.
void BM_ReloadSettings(benchmark::State& state) {
    // Every gate the other way round: only the file read again puts each back.
    for (const auto& gate : installtest::Gates()) {
        *gate.variable = !*gate.variable;
    }
    for (auto _ : state) {
        ReloadSettings();
    }
    for (const auto& gate : installtest::Gates()) {
        if (*gate.variable != (std::string(gate.key) != installtest::kCompatibilityMode)) {
            state.SkipWithError("the settings file was not read");
            break;
        }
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
