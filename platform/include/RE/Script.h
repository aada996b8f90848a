#pragma once

// The game's command tables: the console commands and the script commands are
// two arrays of 0x58-byte entries, one after another, each naming its command,
// its parameters and the function that runs it.

#include <cstddef>
#include <cstdint>

namespace RE {

struct TESObjectREFR;
struct ScriptLocals;
struct Script;

// One parameter of a command as the console compiles it.
struct SCRIPT_PARAMETER {
    const char* paramName;   // 0x00
    std::uint32_t paramType; // 0x08 0 = 32-bit integer
    bool optional;           // 0x0C
    std::uint8_t pad0D[3];   // 0x0D
};
static_assert(offsetof(SCRIPT_PARAMETER, paramName) == 0x00);
static_assert(offsetof(SCRIPT_PARAMETER, paramType) == 0x08);
static_assert(offsetof(SCRIPT_PARAMETER, optional) == 0x0C);
static_assert(sizeof(SCRIPT_PARAMETER) == 0x10);

// What runs a command: the entry's parameter records, the compiled parameter
// block, the reference it runs on, the containing reference, the script and
// its locals, the float result and the opcode offset.
using ScriptExecuteFunction = bool (*)(const SCRIPT_PARAMETER* paramInfo, const char* compiledParams,
                                       TESObjectREFR* thisObj, TESObjectREFR* containingObj, Script* script,
                                       ScriptLocals* locals, float* result, std::uint32_t* opcodeOffset);

struct Script {
    struct SCRIPT_FUNCTION {
        const char* functionName;              // 0x00
        const char* shortName;                 // 0x08
        std::uint32_t opcode;                  // 0x10
        std::uint32_t pad14;                   // 0x14
        const char* helpString;                // 0x18
        std::uint8_t referenceFunction;        // 0x20 runs on a selected reference
        std::uint8_t pad21;                    // 0x21
        std::uint16_t numParams;               // 0x22
        std::uint32_t pad24;                   // 0x24
        const SCRIPT_PARAMETER* params;        // 0x28
        ScriptExecuteFunction executeFunction; // 0x30
        void* compileFunction;                 // 0x38
        void* conditionFunction;               // 0x40
        std::uint64_t editorFlags;             // 0x48
        std::uint64_t pad50;                   // 0x50
    };
};
static_assert(offsetof(Script::SCRIPT_FUNCTION, functionName) == 0x00);
static_assert(offsetof(Script::SCRIPT_FUNCTION, shortName) == 0x08);
static_assert(offsetof(Script::SCRIPT_FUNCTION, opcode) == 0x10);
static_assert(offsetof(Script::SCRIPT_FUNCTION, helpString) == 0x18);
static_assert(offsetof(Script::SCRIPT_FUNCTION, referenceFunction) == 0x20);
static_assert(offsetof(Script::SCRIPT_FUNCTION, numParams) == 0x22);
static_assert(offsetof(Script::SCRIPT_FUNCTION, params) == 0x28);
static_assert(offsetof(Script::SCRIPT_FUNCTION, executeFunction) == 0x30);
static_assert(sizeof(Script::SCRIPT_FUNCTION) == 0x58);

// The game's console log; printed lines go through its printf-style print.
struct ConsoleLog;

} // namespace RE
