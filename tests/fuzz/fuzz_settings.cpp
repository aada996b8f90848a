// Any bytes as both settings files: the reading of every key, the value
// conversions, the logging switches and the settings log must never crash,
// hang or read past a buffer.

#include "FuzzFolder.h"

#include "settings/Settings.h"
#include "settings/SettingsVariables.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

std::filesystem::path gameFolder;

void RemoveGameFolder() {
    std::error_code ec;
    std::filesystem::current_path(gameFolder.parent_path(), ec);
    std::filesystem::remove_all(gameFolder, ec);
}

void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A game folder of our own as the working directory, as the game has.
    gameFolder = fuzz::ScratchFolder() / ("korrelind-fuzz-settings-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(gameFolder / "Data" / "SFSE" / "Plugins");
    std::filesystem::current_path(gameFolder);
    std::atexit(RemoveGameFolder);
    // Every line is still formatted; none is kept.
    auto logger = std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(std::move(logger));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = std::filesystem::path("Data") / "SFSE" / "Plugins";
    WriteFile(folder / "Korrelind.ini", data, size);
    WriteFile(folder / "KorrelindCustom.ini", data, size);

    // The same start for every input, so a finding repeats.
    bLogging = true;
    bDebugLogging = false;
    bAllowSearchFaceNPC = false;
    ReloadSettings();
    return 0;
}
