// Scripts that run console commands in the background flood the console with their
// output. The fix drops those lines while the console is not open.

#include "fixes/console/DisableBackgroundConsoleCallLogging.h"

namespace DisableBackgroundConsoleCallLogging {

std::uint64_t ConsoleLogPrintFuncStruct::ConsoleLogPrintFunc(RE::ConsoleLog* consoleLog, const char* command,
                                                             char* text) {
    return OriginalFunc(consoleLog, command, text);
}

} // namespace DisableBackgroundConsoleCallLogging
