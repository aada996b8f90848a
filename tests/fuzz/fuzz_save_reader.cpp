// Any bytes as a save file: the reader must give true or false without
// crashing, hanging, reading past a buffer or holding more than the header's
// size of decompressed data (itself under the reader's limit).

#include "fixes/savegame/SaveGameCode.h"
#include "settings/SettingsVariables.h"

#include "KWinControl.h"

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
std::filesystem::path savePath;

void RemoveGameFolder() {
    std::error_code ec;
    std::filesystem::current_path(gameFolder.parent_path(), ec);
    std::filesystem::remove_all(gameFolder, ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gameFolder = (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path()) /
                 ("korrelind-fuzz-save-" + std::to_string(std::random_device{}()));
    const auto documents = gameFolder / "Documents";
    std::filesystem::create_directories(documents / "My Games" / "Starfield" / "Saves");
    std::filesystem::create_directories(gameFolder / "AppData" / "Local");
    savePath = documents / "My Games" / "Starfield" / "Saves" / "fuzz.sfs";
    kwin::SetFolders(documents.string(), (gameFolder / "AppData" / "Local").string());
    // The working directory holds the reader's marker file, as the game's does.
    std::filesystem::current_path(gameFolder);
    std::atexit(RemoveGameFolder);
    // Every line is still formatted; none is kept.
    auto logger = std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(std::move(logger));
    bLogging = true;
    bSaveGameCodeLogger = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(savePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SaveGameCode::StarfieldSaveGame save;
    if (SaveGameCode::GetReadSaveGame("fuzz.sfs", &save) &&
        (save.rawStringData.size() > save.header.uncompressedDataSize ||
         save.header.uncompressedDataSize > SaveGameCode::kMaxUncompressedDataSize)) {
        std::abort();
    }
    return 0;
}
