/*
 * Fetches the script machine from the game's VM singleton, giving null while there is no
 * singleton.
 */
#include "Helpers/ScriptCalls.h"

RE::BSScript::IVirtualMachine* GetScriptVirtualMachine() {
    auto* gameVM = RE::BSScript::GameVM::GetSingleton();
    return gameVM != nullptr ? gameVM->impl : nullptr;
}
