// Scripts that run console commands in the background flood the console with their
// output. The fix drops those lines while the console is not open.

#include "fixes/console/DisableBackgroundConsoleCallLogging.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/Menus.h"

namespace DisableBackgroundConsoleCallLogging {

namespace {

// What the game is told of a line that was not printed.
constexpr std::uint64_t kDroppedLineResult = 468;

const char* TextOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

} // namespace

std::uint64_t ConsoleLogPrintFuncStruct::ConsoleLogPrintFunc(RE::ConsoleLog* consoleLog, const char* command,
                                                             char* text) {
    const bool shown = IsMenuOpen("Console") || IsMenuOpen("MainMenu");
    const std::string address = GetAddressAsHex(reinterpret_cast<std::uintptr_t>(consoleLog), false);
    if (shown) {
        LOG_DEBUG("called | consoleLog [{}] | chCommand [{}] | chCommandText [{}] | result [0]", address,
                  TextOrEmpty(command), TextOrEmpty(text));
        return OriginalFunc(consoleLog, command, text);
    }
    LOG_DEBUG("called | consoleLog [{}] | chCommand [{}] | chCommandText [{}]", address, TextOrEmpty(command),
              TextOrEmpty(text));
    return kDroppedLineResult;
}

} // namespace DisableBackgroundConsoleCallLogging
