#pragma once

// A game folder for a fuzz target of the save-game readers: the Documents and
// local application-data folders the readers look in, the working directory
// (where the save reader keeps its marker file), and every log line formatted
// but none kept. It lies in an in-memory folder where the system has one, so
// that writing each input costs no disk, and goes at exit.

#include "settings/SettingsVariables.h"

#include "KWinControl.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace fuzzfolder {

inline std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

inline void Remove() {
    std::error_code ec;
    std::filesystem::current_path(Root().parent_path(), ec);
    std::filesystem::remove_all(Root(), ec);
}

// The folder in memory when the system offers one.
inline std::filesystem::path Base() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

// Sets the folder up for the target of that name and makes it the working one.
inline void SetUp(const std::string& target) {
    Root() = Base() / ("korrelind-fuzz-" + target + "-" + std::to_string(std::random_device{}()));
    const auto documents = Root() / "Documents";
    std::filesystem::create_directories(documents / "My Games" / "Starfield" / "Saves");
    std::filesystem::create_directories(Root() / "AppData" / "Local" / "Starfield");
    kwin::SetFolders(documents.string(), (Root() / "AppData" / "Local").string());
    std::filesystem::current_path(Root());
    std::atexit(Remove);
    auto logger = std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(std::move(logger));
    bLogging = true;
    bSaveGameCodeLogger = true;
}

// The file a target writes each input to, kept open: a write costs no open,
// no stream buffer and no walk of the path, and the reader finds the file as
// any writer leaves it.
struct InputFile {
    int fd = -1;

    void Open(const std::filesystem::path& path) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::abort();
        }
    }
    void Write(const std::uint8_t* data, std::size_t size) const {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t wrote = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (wrote <= 0) {
                std::abort();
            }
            done += static_cast<std::size_t>(wrote);
        }
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            std::abort();
        }
    }
};

} // namespace fuzzfolder
