// The console's GetGameSetting prints boolean settings as numbers of the wrong kind.
// The fix prints a boolean setting's value as the setting holds it.

#include "fixes/console/GetGameSettingConsoleFunctionBoolFix.h"

#include "Helpers/Descriptions.h"
#include "Helpers/GameSettings.h"
#include "Helpers/Logging.h"

#include "RE/Setting.h"

#include <fmt/format.h>

#include <string>

namespace GetGameSettingConsoleFunctionBoolFix {

namespace {

// The game prints the text as a format: a per-cent sign of a setting's name
// (names come from plugin files) must print as itself.
std::string AsLiteralFormat(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        escaped.push_back(c);
        if (c == '%') {
            escaped.push_back('%');
        }
    }
    return escaped;
}

} // namespace

void TargetFuncStruct::LogConsoleCall(RE::ConsoleLog* theConsoleLog, char* chReturnValue, char* chSettingName) {
    if (theConsoleLog == nullptr || chReturnValue == nullptr || chSettingName == nullptr) {
        OriginalFunc(theConsoleLog, chReturnValue, chSettingName);
        return;
    }
    RE::Setting* setting = GetGameSettingByName(chSettingName);
    if (setting == nullptr) {
        LOG_INFO("Setting with name [{}] is nullptr", chSettingName);
        OriginalFunc(theConsoleLog, chReturnValue, chSettingName);
        return;
    }
    const auto type = setting->GetType();
    LOG_INFO("called | theConsoleLog [{}] | chReturnValue [{}] | chSettingName [{}] | Type [{}]",
             GetAddressAsHex(reinterpret_cast<std::uintptr_t>(theConsoleLog), false), chReturnValue, chSettingName,
             static_cast<std::uint32_t>(type));
    if (type != RE::Setting::Type::kBool) {
        LOG_INFO("Setting with name [{}] is not Bool", chSettingName);
        OriginalFunc(theConsoleLog, chReturnValue, chSettingName);
        return;
    }
    const auto value = *reinterpret_cast<const std::uint8_t*>(&setting->value);
    LOG_INFO("Setting with name [{}] is Bool and has Value [{}], overriding return value", chSettingName, value);
    std::string text = AsLiteralFormat(fmt::format("GameSetting {} >> {}", chSettingName, value));
    OriginalFunc(theConsoleLog, text.data(), chSettingName);
}

} // namespace GetGameSettingConsoleFunctionBoolFix
