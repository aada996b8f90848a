// Any bytes as both settings files: the reading of every key, the value
// conversions, the logging switches and the settings log must never crash,
// hang or read past a buffer.

#include "FuzzGameFolder.h"

#include "settings/Settings.h"
#include "settings/SettingsVariables.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "WinServices.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

std::filesystem::path gameFolder;
std::uint64_t inputCount = 0;
const std::filesystem::path files[] = {std::filesystem::path("Data") / "SFSE" / "Plugins" / "Korrelind.ini",
                                       std::filesystem::path("Data") / "SFSE" / "Plugins" / "KorrelindCustom.ini"};
fuzzfolder::InputFile inputFiles[2];

void RemoveGameFolder() {
    std::error_code ec;
    std::filesystem::current_path(gameFolder.parent_path(), ec);
    std::filesystem::remove_all(gameFolder, ec);
}

// Well in the past, as a file the player left before the game started, which
// the profile reader keeps parsed; another second for every input, so that no
// input is read from another's parse.
void Age(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365) +
                                         std::chrono::seconds(inputCount),
                                     ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A game folder of our own as the working directory, as the game has.
    gameFolder = fuzzfolder::Base() / ("korrelind-fuzz-settings-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(gameFolder / "Data" / "SFSE" / "Plugins");
    std::filesystem::current_path(gameFolder);
    for (std::size_t i = 0; i < 2; ++i) {
        inputFiles[i].Open(files[i]);
    }
    std::atexit(RemoveGameFolder);
    // Every line is still formatted; none is kept.
    auto logger = std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(std::move(logger));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ++inputCount;
    for (const auto& file : inputFiles) {
        file.Write(data, size);
    }

    // The uncached path first: a file just written is parsed at each lookup.
    char value[64];
    for (const char* file : {".\\Data\\SFSE\\Plugins\\Korrelind.ini", ".\\Data\\SFSE\\Plugins\\KorrelindCustom.ini"}) {
        GetPrivateProfileStringA("Settings", "bLogging", "", value, sizeof(value), file);
    }
    for (const auto& file : files) {
        Age(file);
    }

    // The same start for every input, so a finding repeats.
    bLogging = true;
    bDebugLogging = false;
    bAllowSearchFaceNPC = false;
    ReloadSettings();
    return 0;
}
