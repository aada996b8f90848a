#pragma once

// Scripts that run console commands in the background flood the console with their
// output. The fix drops those lines while the console is not open.

#include <cstdint>

namespace RE {
struct ConsoleLog;
} // namespace RE

namespace DisableBackgroundConsoleCallLogging {

struct ConsoleLogPrintFuncStruct {
    static std::uint64_t ConsoleLogPrintFunc(RE::ConsoleLog* consoleLog, const char* command, char* text);
    static inline decltype(&ConsoleLogPrintFunc) OriginalFunc = nullptr;
};
} // namespace DisableBackgroundConsoleCallLogging
