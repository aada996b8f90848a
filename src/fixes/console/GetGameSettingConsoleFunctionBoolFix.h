#pragma once

// The console's GetGameSetting prints boolean settings as numbers of the wrong kind.
// The fix prints a boolean setting's value as the setting holds it.

#include <cstdint>

namespace RE {
struct ConsoleLog;
} // namespace RE

namespace GetGameSettingConsoleFunctionBoolFix {

struct TargetFuncStruct {
    // The game's console log, the text it would print as the value (its
    // print takes it as a format), and the setting's name.
    static void LogConsoleCall(RE::ConsoleLog* theConsoleLog, char* chReturnValue, char* chSettingName);
    static inline decltype(&LogConsoleCall) OriginalFunc = nullptr;
};
} // namespace GetGameSettingConsoleFunctionBoolFix
