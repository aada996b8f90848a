#pragma once

// Running a method of a game script by script and method name. The machine
// queues the call and runs it later; the caller learns only whether the
// machine took the call.

#include "RE/BSScript.h"

#include <cstdint>
#include <string>

// The script virtual machine held by the game's VM singleton, or null when
// the game has none (yet).
RE::BSScript::IVirtualMachine* GetScriptVirtualMachine();

// The arguments are copied before the dispatch; the script's own result is
// not waited for. False: no machine, or the machine refused the call.
template <class... Args>
bool DispatchPapyrusMethodCall(std::uint64_t handle, std::string scriptName, std::string functionName,
                               const Args&... args) {
    if (handle == 0 || scriptName.empty() || functionName.empty()) {
        return false;
    }
    auto* vm = GetScriptVirtualMachine();
    if (vm == nullptr) {
        return false;
    }
    const RE::BSFixedString className(scriptName.c_str());
    const RE::BSFixedString methodName(functionName.c_str());
    RE::BSScript::StackCallbackPointer callback;
    // The machine's own answer: a call it refused was not queued and never runs.
    return vm->DispatchMethodCall(handle, className, methodName, callback, args...);
}
