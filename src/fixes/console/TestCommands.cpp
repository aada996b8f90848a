// The console has no commands to repair a save's persistence and script-engine state.
// These six commands take over console entries the game does not need.

#include "fixes/console/TestCommands.h"

namespace TestCommands {

bool SetTemporaryReferenceCommand(const RE::SCRIPT_PARAMETER*, const char*, RE::TESObjectREFR*, RE::TESObjectREFR*,
                                  RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    return false;
}

bool RemoveAllPersistentPromotersCommand(const RE::SCRIPT_PARAMETER*, const char*, RE::TESObjectREFR*,
                                         RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    return false;
}

bool RemoveAllBoundScriptObjectsCommand(const RE::SCRIPT_PARAMETER*, const char*, RE::TESObjectREFR*,
                                        RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    return false;
}

bool ResetAllBoundScriptObjectsCommand(const RE::SCRIPT_PARAMETER*, const char*, RE::TESObjectREFR*, RE::TESObjectREFR*,
                                       RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    return false;
}

bool ReturnFromLatentPapyrusFuncCommand(const RE::SCRIPT_PARAMETER*, const char*, RE::TESObjectREFR*,
                                        RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    return false;
}

bool RemoveAllBoundAliasScriptObjectsCommand(const RE::SCRIPT_PARAMETER*, const char*, RE::TESObjectREFR*,
                                             RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*,
                                             std::uint32_t*) {
    return false;
}

} // namespace TestCommands
