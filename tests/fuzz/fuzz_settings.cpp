// Any bytes as both settings files: the reading of every key, the value
// conversions, the logging switches and the settings log must never crash,
// hang or read past a buffer.

#include "FuzzGameFolder.h"

#include "settings/Settings.h"
#include "settings/SettingsVariables.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "WinServices.h"

#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// The profile reader keeps a parsed file only once the file has stood still
// for a while by its change time, which no program can set back: every one of
// the hundreds of lookups of an input would parse the file again. While the
// settings are read, the reader's clock here (the target is linked with
// --wrap=clock_gettime) runs an hour ahead, as if the files had been written
// long before the game started; each input's files carry a time stamp of
// their own, so no input is read from another's parse.
extern "C" int __real_clock_gettime(clockid_t clock, timespec* time);

namespace {

bool readerClockAhead = false;

} // namespace

extern "C" int __wrap_clock_gettime(clockid_t clock, timespec* time) {
    const int result = __real_clock_gettime(clock, time);
    if (result == 0 && readerClockAhead && clock == CLOCK_REALTIME) {
        time->tv_sec += 3600;
    }
    return result;
}

namespace {

std::filesystem::path gameFolder;
std::uint64_t inputCount = 0;

void RemoveGameFolder() {
    std::error_code ec;
    std::filesystem::current_path(gameFolder.parent_path(), ec);
    std::filesystem::remove_all(gameFolder, ec);
}

void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Well in the past, and another second for every input.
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
    std::atexit(RemoveGameFolder);
    // Every line is still formatted; none is kept.
    auto logger = std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(std::move(logger));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = std::filesystem::path("Data") / "SFSE" / "Plugins";
    ++inputCount;
    WriteFile(folder / "Korrelind.ini", data, size);
    WriteFile(folder / "KorrelindCustom.ini", data, size);

    // The uncached path first: a file just written is parsed at each lookup.
    char value[64];
    for (const char* file : {".\\Data\\SFSE\\Plugins\\Korrelind.ini", ".\\Data\\SFSE\\Plugins\\KorrelindCustom.ini"}) {
        GetPrivateProfileStringA("Settings", "bLogging", "", value, sizeof(value), file);
    }

    // The same start for every input, so a finding repeats.
    bLogging = true;
    bDebugLogging = false;
    bAllowSearchFaceNPC = false;
    readerClockAhead = true;
    ReloadSettings();
    readerClockAhead = false;
    return 0;
}
