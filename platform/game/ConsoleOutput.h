#pragma once

// The game's paths that print to the console through code sites of their own:
// the command executor (166327), which scripts also use, echoes each line
// through its call at +0xBC9 before it runs it; GetGameSetting (109559)
// prints a setting's value through its call at +0x2A4, the value text taken
// as a printf format.

#include "Console.h"
#include "InstallSites.h"

#include <cstdint>
#include <string>

namespace game::console {

constexpr std::uint64_t kExecuteCommandId = 166327;
constexpr std::uint32_t kEchoCallOffset = 0xBC9;
constexpr std::uint64_t kEchoPrintId = sites::kConsoleLogPrint;
constexpr std::uint64_t kGetGameSettingId = 109559;
constexpr std::uint32_t kValuePrintOffset = 0x2A4;
constexpr std::uint64_t kValuePrintId = sites::kLogConsoleCall;

// Runs a line as the game's executor does, for the open console and for a
// script alike: the echo, then the command.
Run Execute(const std::string& line, RE::TESObjectREFR* selected = nullptr);
// What the echo's print answered for the last line executed.
std::uint64_t LastEchoResult();

} // namespace game::console
