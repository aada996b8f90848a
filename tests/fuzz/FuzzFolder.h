#pragma once

// Where a target writes the files it reads each input from: a folder in
// memory when the system has one, so that a write costs no flush to a disk,
// else the temporary folder.

#include <filesystem>
#include <system_error>

namespace fuzz {

inline std::filesystem::path ScratchFolder() {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, ec)) {
        return memory;
    }
    return std::filesystem::temp_directory_path();
}

} // namespace fuzz
