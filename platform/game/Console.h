#pragma once

// The game's console and its two command tables. A typed line is looked up by
// name or short name in the console-command table and then in the
// script-command table, its words are compiled into the game's parameter
// block, and the entry's execute function runs; what it prints goes to the
// console log.

#include "RE/Script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::console {

constexpr std::uint64_t kConsoleCommandsId = 841465;
constexpr std::uint64_t kScriptCommandsId = 841467;
constexpr std::uint64_t kConsoleLogId = 879277;
constexpr std::uint64_t kConsolePrintId = 166358;
// The game's own execute function of every entry it keeps.
constexpr std::uint64_t kGameCommandId = 90004000;

// Opcodes run from the base up to (not including) the limit, one entry each.
constexpr std::uint32_t kConsoleOpcodeBase = 0x100;
constexpr std::uint32_t kConsoleOpcodeLimit = 0x345;
constexpr std::uint32_t kScriptOpcodeBase = 0x1000;
constexpr std::uint32_t kScriptOpcodeLimit = 0x13C0;
constexpr std::size_t kConsoleCommandCount = kConsoleOpcodeLimit - kConsoleOpcodeBase;
constexpr std::size_t kScriptCommandCount = kScriptOpcodeLimit - kScriptOpcodeBase;

// The first byte of a parameter block that names the reference it runs on.
constexpr std::uint8_t kReferenceMarker = 0x1C;

enum class Table { Console, Script };

struct Parameter {
    std::string name;
    std::uint32_t type = 0;
    bool optional = false;
};

// What the console did with one line.
struct Run {
    bool found = false;
    Table table = Table::Console;
    std::string functionName;
    std::string shortName;
    // The execute function the console called, 0 when none ran.
    std::uintptr_t executeFunction = 0;
    std::vector<Parameter> params;
    std::vector<std::uint8_t> compiled;
    // The reference the command ran on, null for none.
    RE::TESObjectREFR* reference = nullptr;
    bool result = false;
    std::vector<std::string> printed;
};

// Types a line: "[<form ID hex>|player.]Command word word ...". The selected
// reference is the one the command runs on when the line names none.
Run Type(const std::string& line, RE::TESObjectREFR* selected = nullptr);

// Every line printed to the console so far.
std::vector<std::string> Lines();
void ClearLines();

// The first entry with that name or short name (case-insensitive), or null.
RE::Script::SCRIPT_FUNCTION* Find(const std::string& name);
RE::Script::SCRIPT_FUNCTION* Entries(Table table);
std::size_t Count(Table table);

// The parameter block as the console compiles it for the words and reference.
std::vector<std::uint8_t> Compile(const std::vector<std::string>& words, const RE::TESObjectREFR* reference);

} // namespace game::console
