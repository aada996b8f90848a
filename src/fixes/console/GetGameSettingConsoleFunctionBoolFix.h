#pragma once

// The console's GetGameSetting prints boolean settings as numbers of the wrong kind.
// The fix prints a boolean setting's value as the setting holds it.

#include <cstdint>

namespace RE {
struct ConsoleLog;
} // namespace RE

namespace GetGameSettingConsoleFunctionBoolFix {

struct TargetFuncStruct {
    static void LogConsoleCall(RE::ConsoleLog* consoleLog, char* format, char* text);
    static inline decltype(&LogConsoleCall) OriginalFunc = nullptr;
};
} // namespace GetGameSettingConsoleFunctionBoolFix
