// The command executor's echo and GetGameSetting's value line.

#include "ConsoleOutput.h"

#include "Game.h"
#include "World.h"

#include "RE/Setting.h"

#include <atomic>
#include <cstring>
#include <string>

namespace game::console {

namespace {

// Runs a typed console line, prints its echo and answers GetGameSetting. Execute enters the
// command executor by its address; the executor hands the line to the echo's print through a call
// site. Execute then gives the same line to Type and collects the lines printed since it began.
// GetGameSetting looks the setting up, builds its value text and prints it through a call site of
// its own. The functions are placed at their ids by the area block at the end, and the command's
// table row is filled at boot.
constexpr std::size_t kGetGameSettingIndex = 121;
// Written by Execute and read by LastEchoResult, with no lock but its own atomicity. It starts at
// 0, which EchoPrint also answers when it prints nothing.
std::atomic<std::uint64_t> g_lastEchoResult{0};

RE::ConsoleLog* TheConsoleLog() {
    return *At<RE::ConsoleLog*>(kConsoleLogId);
}

// The format is interpreted, so text that may hold a percent sign has to come in as the argument
// under "%s".
void Print(RE::ConsoleLog* log, const char* format, const char* argument) {
    using PrintFn = void (*)(RE::ConsoleLog*, const char*, ...);
    reinterpret_cast<PrintFn>(Address(kConsolePrintId))(log, format, argument);
}

// The echo's print: the line as it stands; it answers the printed length.
std::uint64_t EchoPrint(RE::ConsoleLog* log, const char* command, char* text) {
    Record(kEchoPrintId, {Arg(log), Arg(command), Arg(text)});
    // An empty text also answers 0, but it still reaches Print; only a null log or text skips the
    // print.
    if (log == nullptr || text == nullptr) {
        return 0;
    }
    Print(log, "%s", text);
    return std::strlen(text);
}

// The console log's print of a value line: the text is its format, the name
// its one argument.
void ValuePrint(RE::ConsoleLog* log, const char* format, const char* name) {
    Record(kValuePrintId, {Arg(log), Arg(format), Arg(name)});
    if (log == nullptr || format == nullptr) {
        return;
    }
    Print(log, format, name);
}

// Sends the echo the line's first word and the whole line. For "  getgs fX" the word starts at 2
// and the next space is at 7, so substr(2, 5) gives "getgs". With no later space, find answers
// npos and substr cuts the too large count at the end of the line.
std::uint64_t ExecuteCommand(const char* line) {
    Record(kExecuteCommandId, {Arg(line)});
    // A null line is treated as a blank one. The copy also gives the echo the writable char* its
    // signature asks for.
    std::string text = line != nullptr ? line : "";
    const auto first = text.find_first_not_of(' ');
    const std::string command =
        first == std::string::npos ? std::string() : text.substr(first, text.find(' ', first) - first);
    // A blank line has no command, and the game says so with none.
    return CallSite<std::uint64_t, RE::ConsoleLog*, const char*, char*>(
        kExecuteCommandId, kEchoCallOffset, TheConsoleLog(), command.empty() ? nullptr : command.c_str(), text.data());
}

// The game's value text of each kind of setting. A boolean is read through
// the float of its value word, which is the game's fault.
std::string ValueText(const RE::Setting* setting) {
    // A longer text is cut to 255 characters and the terminator.
    char buffer[256];
    // The first letter of the name picks the member of the value that is read: "iCount" holding 5
    // gives "GameSetting iCount >> 5". An empty name or another letter falls to the default, where
    // 255 prints as 000000FF.
    switch (setting->name[0]) {
    case 'b':
    case 'f':
        std::snprintf(buffer, sizeof(buffer), "GameSetting %s >> %.4f", setting->name,
                      static_cast<double>(setting->value.f));
        break;
    case 'i':
        std::snprintf(buffer, sizeof(buffer), "GameSetting %s >> %d", setting->name, setting->value.i);
        break;
    case 'u':
        std::snprintf(buffer, sizeof(buffer), "GameSetting %s >> %u", setting->name, setting->value.u);
        break;
    case 's':
    case 'S':
        std::snprintf(buffer, sizeof(buffer), "GameSetting %s >> %s", setting->name,
                      setting->value.s != nullptr ? setting->value.s : "");
        break;
    default:
        std::snprintf(buffer, sizeof(buffer), "GameSetting %s >> %08X", setting->name, setting->value.u);
        break;
    }
    return buffer;
}

void GetGameSetting(const char* name) {
    Record(kGetGameSettingId, {Arg(name)});
    using LookupFn = RE::Setting* (*)(const RE::GameSettingCollection*, const char*);
    auto* collection = *At<RE::GameSettingCollection*>(RE::kGameSettingCollectionId);
    RE::Setting* setting = reinterpret_cast<LookupFn>(Address(RE::kGameSettingLookupId))(collection, name);
    // ValueText reads the first letter of the name, so a setting without a name must stop here as
    // not found.
    if (setting == nullptr || setting->name == nullptr) {
        // The miss goes straight to Print and not through the value's call site, so ValuePrint
        // leaves no record of it.
        Print(TheConsoleLog(), "%s",
              ("GameSetting " + std::string(name != nullptr ? name : "") + " not found.").c_str());
        return;
    }
    std::string text = ValueText(setting);
    CallSite<void, RE::ConsoleLog*, char*, char*>(kGetGameSettingId, kValuePrintOffset, TheConsoleLog(), text.data(),
                                                  const_cast<char*>(setting->name));
}

// The console command: its one word is the setting's name.
bool GetGameSettingCommand(const RE::SCRIPT_PARAMETER*, const char* compiledParams, RE::TESObjectREFR*,
                           RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(compiledParams);
    // The head of the compiled command takes 8 bytes when it starts with the reference marker and
    // 4 otherwise. The parameter count follows it, low byte first.
    p += p[0] == kReferenceMarker ? 8 : 4;
    const unsigned count = p[0] | (p[1] << 8);
    if (count == 0) {
        return false;
    }
    const unsigned length = p[2] | (p[3] << 8);
    // The characters follow their length, so the name is built by count. After the head, the bytes
    // 01 00 03 00 and "abc" mean one parameter of three characters.
    const std::string name(reinterpret_cast<const char*>(p + 4), length);
    reinterpret_cast<void (*)(const char*)>(Address(kGetGameSettingId))(name.c_str());
    return true;
}

// The table row points at this array, so it must live as long as the table.
const RE::SCRIPT_PARAMETER kSettingName[] = {{"String", 0, false, {}}};

void SetUp() {
    auto& entry = Entries(Table::Console)[kGetGameSettingIndex];
    entry.functionName = "GetGameSetting";
    entry.shortName = "getgs";
    entry.helpString = "Get the value of a game setting";
    entry.numParams = 1;
    entry.params = kSettingName;
    entry.executeFunction = &GetGameSettingCommand;
}

} // namespace

Run Execute(const std::string& line, RE::TESObjectREFR* selected) {
    // Counted before the echo runs, so that both the echo's lines and Type's end up in the result.
    // With 4 lines before and 6 after, printed gets the last two.
    const std::size_t before = Lines().size();
    g_lastEchoResult = reinterpret_cast<std::uint64_t (*)(const char*)>(Address(kExecuteCommandId))(line.c_str());
    Run run = Type(line, selected);
    const auto all = Lines();
    run.printed.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    return run;
}

std::uint64_t LastEchoResult() {
    return g_lastEchoResult;
}

} // namespace game::console

GAME_AREA(ConsoleOutput) {
    using namespace game::console;
    game::DefineFunction(kEchoPrintId, &EchoPrint);
    game::DefineFunction(kValuePrintId, &ValuePrint);
    game::DefineFunction(kExecuteCommandId, &ExecuteCommand);
    game::DefineFunction(kGetGameSettingId, &GetGameSetting);
    game::OnBoot(&SetUp, 30);
}
