// The console's GetGameSetting prints boolean settings as numbers of the wrong kind.
// The fix prints a boolean setting's value as the setting holds it.

#include "fixes/console/GetGameSettingConsoleFunctionBoolFix.h"

namespace GetGameSettingConsoleFunctionBoolFix {

void TargetFuncStruct::LogConsoleCall(RE::ConsoleLog* consoleLog, char* format, char* text) {
    OriginalFunc(consoleLog, format, text);
}

} // namespace GetGameSettingConsoleFunctionBoolFix
