// Any file, section and key for the profile reader: it must give a terminated
// text inside the buffer, of the length it returns, and never crash or hang.
//
// Input: section '\0' key '\0' file bytes (missing parts take fixed names);
// the first byte also picks the buffer size.

#include "FuzzGameFolder.h"
#include "WinServices.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string filePath;
fuzzfolder::InputFile file;

void RemoveFile() {
    std::error_code ec;
    std::filesystem::remove(filePath, ec);
}

std::string_view TakeField(std::string_view& input, std::string_view fallback) {
    const auto zero = input.find('\0');
    if (zero == std::string_view::npos) {
        return fallback;
    }
    const std::string_view field = input.substr(0, zero);
    input.remove_prefix(zero + 1);
    return field;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    filePath =
        (fuzzfolder::Base() / ("korrelind-fuzz-profile-" + std::to_string(std::random_device{}()) + ".ini")).string();
    file.Open(filePath);
    std::atexit(RemoveFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const DWORD bufferSize = size > 0 && data[0] < 0xE0 ? 1u + data[0] % 40u : 10000u;
    const std::string section(TakeField(input, "Settings"));
    const std::string key(TakeField(input, "key"));
    file.Write(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());

    // Exactly the buffer's size, so the address sanitizer sees any write past it.
    std::vector<char> buffer(bufferSize);
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "default value  ", buffer.data(),
                                                  bufferSize, filePath.c_str());
    if (length >= bufferSize || buffer[length] != '\0' || std::strlen(buffer.data()) != length) {
        std::abort();
    }
    return 0;
}
