/*
 * Converts command words to numbers, booleans and lists, and builds joined texts and time stamps.
 * The number and boolean parsers report failure through their return value and write the output
 * only on success, while the form-ID parser answers 0 and logs. Exceptions from the standard
 * conversions are caught here and do not reach callers.
 */
#include "Helpers/Text.h"

#include "Helpers/Logging.h"

#include <cctype>
#include <ctime>
#include <sstream>
#include <stdexcept>

namespace {
// An empty text passes this test, so the callers check for emptiness themselves.
bool OnlyCharactersOf(const std::string& text, const char* accepted) {
    return text.find_first_not_of(accepted) == std::string::npos;
}

std::tm LocalTime(std::time_t seconds) {
    std::tm local{};
#if defined(_WIN32)
    // The Windows function takes the result first and the time second, the reverse of the POSIX
    // one. Both fill the caller's structure instead of a shared static one.
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return local;
}
} // namespace

bool StringToInt(std::string text, std::int32_t* out) {
    // std::stoi alone would read "12abc" as 12; the filter refuses it. A lone "-" passes the
    // filter, but the conversion then throws and gives false, as does a number too large for an
    // int.
    if (out == nullptr || text.empty() || !OnlyCharactersOf(text, "-0123456789")) {
        return false;
    }
    try {
        *out = std::stoi(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool StringToFloat(std::string text, float* out) {
    // Exponents and words are refused here, although std::stof would accept "1e5" or "inf".
    if (out == nullptr || text.empty() || !OnlyCharactersOf(text, "-.0123456789")) {
        return false;
    }
    try {
        *out = std::stof(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::uint32_t GetHexFormIDAsUInt(std::string text) {
    if (text.empty()) {
        return 0;
    }
    // Converted in 64 bits on every build: unsigned long is 64 bits wide on
    // Linux, and a negative text would wrap to a large form ID either way.
    try {
        const auto firstMark = text.find_first_not_of(" \t\n\v\f\r");
        if (firstMark != std::string::npos && text[firstMark] == '-') {
            throw std::invalid_argument("negative form ID");
        }
        // "0x" with no hexadecimal digit after it is the number 0 and then
        // other text, as the C standard reads it; not every C library does.
        if (firstMark != std::string::npos) {
            const std::size_t at = firstMark + (text[firstMark] == '+' ? 1 : 0);
            const bool bareMark =
                at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
            if (bareMark && (at + 2 == text.size() || !std::isxdigit(static_cast<unsigned char>(text[at + 2])))) {
                // Cuts the text just after the 0: "0xZZ" becomes "0" and converts to 0 without an
                // exception.
                text.resize(at + 1);
            }
        }
        const unsigned long long value = std::stoull(text, nullptr, 16);
        // Nine digits such as "1FFFFFFFF" fit in 64 bits but not in a form ID, so they end in the
        // handler and give 0 instead of a truncated ID.
        if (value > 0xFFFFFFFFULL) {
            throw std::out_of_range("form ID above 32 bits");
        }
        return static_cast<std::uint32_t>(value);
    } catch (const std::exception&) {
        LOG_ERROR("std::stoul exception thrown for input String: {}. Returning 0.", text);
        return 0;
    }
}

bool StringToBool(std::string text, bool* out) {
    if (out == nullptr || text.empty()) {
        return false;
    }
    const std::string lower = ToLowerCopy(text);
    if (lower == "true" || lower == "1") {
        *out = true;
        return true;
    }
    if (lower == "false" || lower == "0") {
        *out = false;
        return true;
    }
    return false;
}

std::string ToLowerCopy(std::string text) {
    for (auto& c : text) {
        // std::tolower is undefined for negative values other than EOF, and a plain char above 127
        // may be negative, hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::vector<std::string> GetWordsInStringAsVector(std::string text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    for (const auto& w : words) {
        LOG_DEBUG("adding word to strings: {}", w);
    }
    LOG_DEBUG("strings.size = {}", words.size());
    return words;
}

std::string JoinStrings(std::vector<std::string> texts) {
    if (texts.empty()) {
        return {};
    }
    std::string joined;
    for (const auto& t : texts) {
        joined += t;
        joined += ", ";
    }
    // Removes the last separator: "a, b, " has six characters and is cut to "a, b". The early
    // return for an empty list keeps this subtraction from going below zero.
    joined.resize(joined.size() - 2);
    return joined;
}

std::string GetTimeStampString() {
    return GetTimeStampString(std::chrono::system_clock::now());
}

std::string GetTimeStampString(std::chrono::system_clock::time_point when) {
    const auto sinceEpoch = when.time_since_epoch();
    // Rounding down keeps the remainder between 0 and 999 ms even before the epoch: -0.5 s becomes
    // second -1 plus 500 ms.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    const std::tm local = LocalTime(static_cast<std::time_t>(seconds.count()));
    char date[64] = {};
    // "%F" is missing from some Windows C runtimes; the long form writes the same.
    std::strftime(date, sizeof(date), "%Y-%m-%d_%H-%M-%S", &local);
    // The milliseconds are padded with zeros to five digits, so 42 is written as 00042 and the
    // names sort in time order within a second.
    return fmt::format("{}.{:05}", date, milliseconds);
}
