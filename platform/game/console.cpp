// The game's console: its two command tables, the console log and the typed line.

#include "Console.h"

#include "Forms.h"
#include "Game.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>

namespace game::console {

namespace {

using Entry = RE::Script::SCRIPT_FUNCTION;

// Fills the two command tables, runs typed lines against them and collects what is printed.
// SetUpConsole writes the entries at boot, placing each Named at its index; Type then splits a
// line, resolves an optional reference prefix, finds the entry and calls its function with a
// compiled parameter block. Messages from Type and text from ConsolePrint end up in one shared
// list, guarded by g_linesMutex, from which Type cuts out the lines of its own run.
struct Named {
    std::size_t index;
    const char* name;
    const char* shortName;
    const char* help;
    bool referenceFunction;
};

// The commands the game keeps at fixed places; the other entries of the
// tables are unused and carry no name.
const Named kConsoleNamed[] = {
    {0, "Show", "", "Show global scripts variables", false},
    {1, "ShowVars", "sv", "Show variables on object", true},
    {2, "ToggleCollision", "tcl", "Toggle collision on the player", false},
    {3, "ToggleGodMode", "tgm", "Toggle god mode", false},
    {4, "CenterOnCell", "coc", "Center on a cell", false},
    {5, "ToggleAI", "tai", "Toggle the actors' AI", false},
    {17, "ToggleBoundVisGeom", "tbvg", "Toggle bound visible geometry", false},
    {40, "ToggleActorMover", "tam", "Toggle the actor mover", true},
    {96, "CreateSaveData", "", "Create save data", false},
    {97, "Help", "", "Show the help of the console", false},
    {180, "PlayVATSCameras", "", "Play the VATS cameras", false},
    {260, "DumpNiUpdates", "", "Dump the scene graph updates", false},
    {333, "ToggleHeapTracking", "", "Toggle heap tracking", false},
    {400, "QuitGame", "qqq", "Quit the game", false},
    {580, "ToggleMenus", "tm", "Toggle the menus", false},
};

// The index fixes both the place in the table and the opcode, which is the table's base plus the
// index. Each index must be unique and below kScriptCommandCount, since Fill checks neither.
const Named kScriptNamed[] = {
    {0, "GetDistance", "", "Distance to another reference", true},
    {1, "AddItem", "additem", "Add an item to the inventory", true},
    {2, "Enable", "", "Enable the reference", true},
    {3, "Disable", "", "Disable the reference", true},
    {20, "GetScale", "", "Get the scale of the reference", true},
    {21, "SetScale", "", "Set the scale of the reference", true},
    {100, "MoveTo", "", "Move the reference to another reference", true},
    {300, "RemoveAllItems", "", "Remove every item of the inventory", true},
    {571, "DuplicateAllItems", "", "Duplicate all items into another inventory", true},
    {959, "GetIsID", "", "Is the reference's base form this one", true},
};

// Every named command shares this single parameter. Because it is optional, each of them can be
// typed without further words.
const RE::SCRIPT_PARAMETER kOneOptionalInteger[] = {{"Integer", 0, true, {}}};

std::mutex g_linesMutex;
// Hands out the list itself, so callers must hold g_linesMutex for as long as they use the
// reference.
std::vector<std::string>& Printed() {
    static std::vector<std::string> lines;
    return lines;
}

struct ConsoleLogObject {
    std::uint8_t data[0x100];
};

// All named entries execute this one function. It records the call, clears the result if there is
// one and reports success.
bool GameCommand(const RE::SCRIPT_PARAMETER* paramInfo, const char* compiledParams, RE::TESObjectREFR* thisObj,
                 RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float* result, std::uint32_t*) {
    Record(kGameCommandId, {Arg(paramInfo), Arg(compiledParams), Arg(thisObj)});
    if (result != nullptr) {
        *result = 0.0F;
    }
    return true;
}

void ConsolePrint(RE::ConsoleLog* log, const char* format, ...) {
    Record(kConsolePrintId, {Arg(log), Arg(format)});
    if (log == nullptr || format == nullptr) {
        return;
    }
    char buffer[4096];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 4095 characters plus the terminator. Formatting happens before the
    // lock is taken, so the list is held only for the append.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::lock_guard lock(g_linesMutex);
    Printed().emplace_back(buffer);
}

// The first loop resets all entries and numbers them, the second overlays the named ones. The
// order matters, as a reset afterwards would wipe the names. With count entries touched, the extra
// one behind each table stays as it was.
void Fill(Entry* entries, std::size_t count, std::uint32_t opcodeBase, const Named* named, std::size_t namedCount) {
    const auto execute = reinterpret_cast<RE::ScriptExecuteFunction>(Address(kGameCommandId));
    for (std::size_t i = 0; i < count; ++i) {
        entries[i] = Entry{};
        entries[i].opcode = opcodeBase + static_cast<std::uint32_t>(i);
    }
    for (std::size_t n = 0; n < namedCount; ++n) {
        Entry& e = entries[named[n].index];
        e.functionName = named[n].name;
        e.shortName = named[n].shortName;
        e.helpString = named[n].help;
        e.referenceFunction = named[n].referenceFunction ? 1 : 0;
        e.numParams = 1;
        e.params = kOneOptionalInteger;
        e.executeFunction = execute;
    }
}

void SetUpConsole() {
    Fill(Entries(Table::Console), kConsoleCommandCount, kConsoleOpcodeBase, kConsoleNamed, std::size(kConsoleNamed));
    Fill(Entries(Table::Script), kScriptCommandCount, kScriptOpcodeBase, kScriptNamed, std::size(kScriptNamed));
    *At<ConsoleLogObject*>(kConsoleLogId) = New<ConsoleLogObject>();
}

bool SameName(const char* a, const std::string& b) {
    // An unnamed entry or an empty short name must match nothing; otherwise typing "player." with
    // no command after it would find the first entry without a short name.
    if (a == nullptr || *a == '\0') {
        return false;
    }
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        // The casts matter because tolower is undefined for negative char values other than EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    // Both texts must end together, so "tc" does not match "tcl" although every compared character
    // is equal.
    return a[i] == '\0' && i == b.size();
}

// The words of a line; a quoted text is one word without its quotes.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        std::string word;
        if (line[i] == '"') {
            const auto close = line.find('"', i + 1);
            // A quote that is never closed takes the rest of the line as its word. An empty pair
            // of quotes yields an empty word, which still counts as a parameter.
            const auto end = close == std::string::npos ? line.size() : close;
            word = line.substr(i + 1, end - i - 1);
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            // A quote opens a quoted word only at the start of one: a"b c" splits into a"b and c".
            // At least one character is consumed here, so the outer loop advances.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
                word.push_back(line[i++]);
            }
        }
        words.push_back(word);
    }
    return words;
}

// "player." or a hexadecimal form ID before the command names its reference.
bool SplitReference(std::string& command, RE::TESObjectREFR*& reference) {
    // Only the first dot splits. Without one the reference stays untouched and the call succeeds;
    // with one, command loses its prefix even if the lookup then fails.
    const auto dot = command.find('.');
    if (dot == std::string::npos) {
        return true;
    }
    const std::string target = command.substr(0, dot);
    command = command.substr(dot + 1);
    std::uint32_t formID = 0;
    if (SameName("player", target)) {
        formID = 0x14;
    } else {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(target.c_str(), &end, 16);
        // An empty target needs its own test because strtoull stops at once on the terminator and
        // would pass as 0. The end test refuses trailing characters such as the g in "14g", and
        // the range test keeps the later narrowing from dropping bits.
        if (target.empty() || *end != '\0' || value > 0xFFFFFFFFULL) {
            return false;
        }
        formID = static_cast<std::uint32_t>(value);
    }
    reference = reinterpret_cast<RE::TESObjectREFR*>(forms::Find(formID));
    return reference != nullptr;
}

void Print(const std::string& text) {
    std::lock_guard lock(g_linesMutex);
    Printed().push_back(text);
}

} // namespace

Entry* Entries(Table table) {
    // The pointer leads straight into the game's table, so a changed entry is what the next Find
    // and Type see.
    return At<Entry>(table == Table::Console ? kConsoleCommandsId : kScriptCommandsId);
}

std::size_t Count(Table table) {
    return table == Table::Console ? kConsoleCommandCount : kScriptCommandCount;
}

Entry* Find(const std::string& name) {
    // The console table is searched first, so it wins when both tables hold the same name. Full
    // and short names are compared entry by entry, and the lowest matching index is returned.
    for (const auto table : {Table::Console, Table::Script}) {
        Entry* entries = Entries(table);
        for (std::size_t i = 0; i < Count(table); ++i) {
            if (SameName(entries[i].functionName, name) || SameName(entries[i].shortName, name)) {
                return &entries[i];
            }
        }
    }
    return nullptr;
}

Run Type(const std::string& line, RE::TESObjectREFR* selected) {
    Run run;
    // Marks where this run's output starts. The slice at the end relies on the list not being
    // cleared while the command runs.
    const std::size_t printedBefore = Lines().size();
    auto words = Split(line);
    // A blank line returns the default Run and prints nothing.
    if (words.empty()) {
        return run;
    }
    std::string command = words.front();
    words.erase(words.begin());
    RE::TESObjectREFR* named = nullptr;
    if (!SplitReference(command, named)) {
        Print("Reference \"" + line.substr(0, line.find('.')) + "\" not found.");
    } else if (Entry* entry = Find(command); entry == nullptr) {
        Print("Script command \"" + command + "\" not found.");
    } else {
        run.found = true;
        // Find returns just a pointer, so the table is worked out from whether it lies within the
        // console entries, the end excluded.
        run.table = entry >= Entries(Table::Console) && entry < Entries(Table::Console) + kConsoleCommandCount
                        ? Table::Console
                        : Table::Script;
        run.functionName = entry->functionName;
        run.shortName = entry->shortName != nullptr ? entry->shortName : "";
        // The parameters are copied out even if the command is then refused, so the caller can see
        // what it expected.
        for (std::uint16_t p = 0; p < entry->numParams && entry->params != nullptr; ++p) {
            const auto& record = entry->params[p];
            run.params.push_back(
                {record.paramName != nullptr ? record.paramName : "", record.paramType, record.optional});
        }
        std::size_t required = 0;
        for (const auto& p : run.params) {
            required += p.optional ? 0 : 1;
        }
        // Words fill parameters from the front, so the word count is also the index of the first
        // one lacking: with two required and one word given, the second is named. The index is
        // valid because required never exceeds the parameter count.
        if (words.size() < required) {
            Print("Missing parameter " + run.params[words.size()].name + ".");
        } else if (entry->executeFunction != nullptr) {
            // A reference typed before the dot takes precedence over the selected one.
            run.reference = named != nullptr ? named : selected;
            // Only a typed reference goes into the block; a selected one reaches the command
            // solely as an argument. The single word "5" makes a body of 5 bytes, giving a block
            // of 9 bytes, or 13 with a reference's form ID.
            run.compiled = Compile(words, named);
            float result = 0.0F;
            std::uint32_t opcodeOffset = 0;
            run.executeFunction = reinterpret_cast<std::uintptr_t>(entry->executeFunction);
            // The compiled bytes are kept in run, so the pointer stays valid during the call and
            // the caller can inspect them later.
            run.result = entry->executeFunction(entry->params, reinterpret_cast<const char*>(run.compiled.data()),
                                                run.reference, nullptr, nullptr, nullptr, &result, &opcodeOffset);
        }
    }
    const auto all = Lines();
    // Includes anything printed by others during the run, since the list is shared.
    run.printed.assign(all.begin() + static_cast<std::ptrdiff_t>(printedBefore), all.end());
    return run;
}

// Returns a copy, so callers can walk the lines without the lock while printing goes on.
std::vector<std::string> Lines() {
    std::lock_guard lock(g_linesMutex);
    return Printed();
}

void ClearLines() {
    std::lock_guard lock(g_linesMutex);
    Printed().clear();
}

} // namespace game::console

GAME_AREA(Console) {
    using namespace game::console;
    game::DefineFunction(kGameCommandId, &GameCommand);
    game::DefineFunction(kConsolePrintId, &ConsolePrint);
    // One entry of the game's own data follows each table.
    game::DefineObject(kConsoleCommandsId, (kConsoleCommandCount + 1) * sizeof(Entry));
    game::DefineObject(kScriptCommandsId, (kScriptCommandCount + 1) * sizeof(Entry));
    game::DefineObject(kConsoleLogId, sizeof(void*));
    // The tables are only sized here; SetUpConsole fills them at boot, when it looks up the
    // address of the command function defined above.
    game::OnBoot(&SetUpConsole);
}
