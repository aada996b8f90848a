#pragma once

// The game's duplicate-items command loses or multiplies items. The fix copies each
// item of the inventory into the target inventory once.

#include "RE/Script.h"

#include <cstdint>

namespace DuplicateAllItemsFix {

// The execute function of the script command "DuplicateAllItems".
bool DuplicateItemsCommand(const RE::SCRIPT_PARAMETER* paramInfo, const char* compiledParams,
                           RE::TESObjectREFR* thisObj, RE::TESObjectREFR* containingObj, RE::Script* script,
                           RE::ScriptLocals* locals, float* result, std::uint32_t* opcodeOffset);

} // namespace DuplicateAllItemsFix
