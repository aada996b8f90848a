// The compiled parameter block of a command, read back into its texts. It
// touches no game function, so it builds on its own as well.

#include "Helpers/Commands.h"

#include "Helpers/Text.h"

#include <cstdint>

namespace {

std::uint16_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

std::vector<std::string> ParseConsoleCommandArguments(const char* compiledParams) {
    if (compiledParams == nullptr) {
        return {};
    }
    // The count and every length are 16-bit little-endian fields: reading only
    // their first byte would garble every argument after a long one.
    const auto* p = reinterpret_cast<const std::uint8_t*>(compiledParams);
    p += p[0] == 0x1C ? 8 : 4;
    std::vector<std::string> arguments(Read16(p));
    p += 2;
    for (auto& argument : arguments) {
        const std::uint16_t length = Read16(p);
        argument.assign(reinterpret_cast<const char*>(p + 2), length);
        p += length + 2;
    }
    return arguments;
}

std::vector<std::string> GetConsoleCommandArgumentWords(const char* compiledParams) {
    std::vector<std::string> words;
    for (const auto& text : ParseConsoleCommandArguments(compiledParams)) {
        for (auto& word : GetWordsInStringAsVector(text)) {
            words.push_back(std::move(word));
        }
    }
    return words;
}
