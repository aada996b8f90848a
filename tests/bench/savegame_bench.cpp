// The save reader on a large save beside zlib's own inflate of the same
// chunks, and the form-data report over a large form map.

#include "FormMap.h"
#include "Game.h"
#include "SaveFiles.h"
#include "World.h"

#include "RE/FormMap.h"
#include "RE/TESFile.h"
#include "RE/TESObjectREFR.h"
#include "fixes/savegame/DumpPluginFormData.h"
#include "fixes/savegame/SaveGameCode.h"
#include "settings/SettingsVariables.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSaveBytes = 48u << 20;
constexpr std::uint64_t kChunkBytes = 256u * 1024u;

// A save of the size late-game saves reach, in chunks of the game's size.
const game::saves::SaveFile& LargeSave() {
    static const game::saves::SaveFile save = [] {
        std::string data = game::saves::SaveData({"Starfield.esm", "Constellation.esm", "MyMod.esm"}, 4096);
        // Records of a save are mostly small numbers: a filler that compresses as saves do.
        while (data.size() < kSaveBytes) {
            data += game::saves::Filler(512, static_cast<std::uint32_t>(data.size() % 7));
            data += std::string(1536, '\0');
        }
        data.resize(kSaveBytes);
        auto file = game::saves::MakeSave(data, kChunkBytes, game::saves::Streams::OnePerChunk);
        game::saves::WriteSave("Large.sfs", file.Bytes());
        return file;
    }();
    return save;
}

void BM_ReadSave(benchmark::State& state) {
    LargeSave();
    bSaveGameCodeLogger = false;
    for (auto _ : state) {
        SaveGameCode::StarfieldSaveGame save;
        if (!SaveGameCode::GetReadSaveGame("Large.sfs", &save)) {
            state.SkipWithError("the reader refused the save");
            break;
        }
        benchmark::DoNotOptimize(save.PluginNames.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSaveBytes));
}
BENCHMARK(BM_ReadSave)->Unit(benchmark::kMillisecond);

// zlib alone: each chunk inflated in one call into its place of a fresh
// output, as any reader of the save must make one.
void BM_RawInflate(benchmark::State& state) {
    const auto& save = LargeSave();
    for (auto _ : state) {
        std::string output(kSaveBytes, '\0');
        std::size_t at = 0;
        for (const auto& chunk : save.chunks) {
            z_stream stream{};
            inflateInit(&stream);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
            stream.avail_in = static_cast<uInt>(chunk.size());
            stream.next_out = reinterpret_cast<Bytef*>(output.data() + at);
            stream.avail_out = static_cast<uInt>(output.size() - at);
            inflate(&stream, Z_FINISH);
            at += stream.total_out;
            inflateEnd(&stream);
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSaveBytes));
}
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond);

constexpr std::uint32_t kForms = 100'000;

void BuildFormMap() {
    static bool built = false;
    if (built) {
        return;
    }
    built = true;
    auto* starfield = game::world::CreateFile("Starfield.esm");
    auto* mod = game::world::CreateFile("MyMod.esm");
    mod->compileIndex = 1;
    std::vector<RE::TESForm*> forms;
    forms.reserve(kForms);
    for (std::uint32_t i = 0; i < kForms; ++i) {
        const std::uint8_t type = i % 10 == 9 ? RE::kREFR : i % 2 == 0 ? RE::kARMO : RE::kKYWD;
        auto* form = game::world::CreateForm(0x00100000 + i, type, sizeof(RE::TESForm) + 0x100);
        game::world::SetFormFiles(form, starfield, i % 3 == 0 ? mod : starfield);
        if (type == RE::kREFR) {
            reinterpret_cast<RE::TESObjectREFR*>(form)->baseObject = reinterpret_cast<RE::TESBoundObject*>(forms[0]);
        }
        forms.push_back(form);
    }
    game::formmap::SetForms(forms);
}

void RemoveReports() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("Data/SFSE", ec)) {
        if (entry.path().filename().string().rfind("DumpPluginFormData_", 0) == 0) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
    // The game's records of each call would otherwise grow with every pass.
    for (const std::uint64_t id : {1077899ULL, 86218ULL, 211916ULL, 178605ULL, 178609ULL, 166358ULL}) {
        if (game::HasId(id)) {
            game::ResetCalls(id);
        }
    }
}

// The size of the report the last pass wrote; 0 when there is none.
std::uintmax_t ReportSize() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("Data/SFSE", ec)) {
        if (entry.path().filename().string().rfind("DumpPluginFormData_", 0) == 0) {
            return entry.file_size(ec);
        }
    }
    return 0;
}

void BM_DumpPluginFormData(benchmark::State& state) {
    BuildFormMap();
    std::uintmax_t written = 0;
    for (auto _ : state) {
        DumpPluginFormData::DumpPluginFormData();
        state.PauseTiming();
        written = ReportSize();
        RemoveReports();
        state.ResumeTiming();
        if (written == 0) {
            state.SkipWithError("the pass wrote no report");
            break;
        }
    }
    state.counters["report bytes"] = static_cast<double>(written);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kForms));
}
BENCHMARK(BM_DumpPluginFormData)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
