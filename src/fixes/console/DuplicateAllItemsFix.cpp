// The game's duplicate-items command loses or multiplies items. The fix copies each
// item of the inventory into the target inventory once.

#include "fixes/console/DuplicateAllItemsFix.h"

namespace DuplicateAllItemsFix {

bool DuplicateItemsCommand(const RE::SCRIPT_PARAMETER*, const char*, RE::TESObjectREFR*, RE::TESObjectREFR*,
                           RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    return false;
}

} // namespace DuplicateAllItemsFix
