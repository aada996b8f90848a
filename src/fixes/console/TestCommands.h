/*
 * Six functions are declared here with one shared signature: eight parameters in the same order
 * and a bool return, so a single function-pointer type fits them all. The bool is separate from
 * the number a command can hand back, which goes through the float that result points to.
 * opcodeOffset is a pointer as well, so a command can change the caller's value and not just read
 * it. Because the functions are interchangeable by type, the compiler cannot tell when two of them
 * are swapped at the place that registers them.
 */
#pragma once

// The console has no commands to repair a save's persistence and script-engine state.
// These six commands take over console entries the game does not need.

#include "RE/Script.h"

#include <cstdint>

namespace TestCommands {

// The execute functions of the six console commands.
bool SetTemporaryReferenceCommand(const RE::SCRIPT_PARAMETER* paramInfo, const char* compiledParams,
                                  RE::TESObjectREFR* thisObj, RE::TESObjectREFR* containingObj, RE::Script* script,
                                  RE::ScriptLocals* locals, float* result, std::uint32_t* opcodeOffset);
// The parameter list has to stay identical to the other five; paramInfo and compiledParams point
// to const data, while the references, script and locals can be changed through their pointers.
bool RemoveAllPersistentPromotersCommand(const RE::SCRIPT_PARAMETER* paramInfo, const char* compiledParams,
                                         RE::TESObjectREFR* thisObj, RE::TESObjectREFR* containingObj,
                                         RE::Script* script, RE::ScriptLocals* locals, float* result,
                                         std::uint32_t* opcodeOffset);
bool RemoveAllBoundScriptObjectsCommand(const RE::SCRIPT_PARAMETER* paramInfo, const char* compiledParams,
                                        RE::TESObjectREFR* thisObj, RE::TESObjectREFR* containingObj,
                                        RE::Script* script, RE::ScriptLocals* locals, float* result,
                                        std::uint32_t* opcodeOffset);
bool ResetAllBoundScriptObjectsCommand(const RE::SCRIPT_PARAMETER* paramInfo, const char* compiledParams,
                                       RE::TESObjectREFR* thisObj, RE::TESObjectREFR* containingObj, RE::Script* script,
                                       RE::ScriptLocals* locals, float* result, std::uint32_t* opcodeOffset);
bool ReturnFromLatentPapyrusFuncCommand(const RE::SCRIPT_PARAMETER* paramInfo, const char* compiledParams,
                                        RE::TESObjectREFR* thisObj, RE::TESObjectREFR* containingObj,
                                        RE::Script* script, RE::ScriptLocals* locals, float* result,
                                        std::uint32_t* opcodeOffset);
bool RemoveAllBoundAliasScriptObjectsCommand(const RE::SCRIPT_PARAMETER* paramInfo, const char* compiledParams,
                                             RE::TESObjectREFR* thisObj, RE::TESObjectREFR* containingObj,
                                             RE::Script* script, RE::ScriptLocals* locals, float* result,
                                             std::uint32_t* opcodeOffset);

} // namespace TestCommands
