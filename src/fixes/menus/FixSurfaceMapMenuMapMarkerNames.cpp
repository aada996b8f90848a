// The surface map shows a marker's name only in cases where the game's test
// of it is backwards. The fix turns the test around in the game's code, and
// can turn it back when a settings reload at game load switches it off.

#include "fixes/menus/FixSurfaceMapMenuMapMarkerNames.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Main/Main.h"
#include "Classes/GameContacts.h"
#include "core/CodePatching.h"
#include "settings/SettingsVariables.h"

#include <cstdint>
#include <vector>

namespace FixSurfaceMapMenuMapMarkerNames {

bool bPreviouslyApplied = false;

namespace {
// test al, al; jnz  and, fixed,  test al, bl; jz
const std::vector<std::uint8_t> kGameBytes = {0x84, 0xC0, 0x75, 0x0B};
const std::vector<std::uint8_t> kFixedBytes = {0x84, 0xD8, 0x74, 0x0B};
} // namespace

void ApplyPatch(bool) {
    const bool bApply = bFixSurfaceMapMenuMapMarkerNames;
    if (bApply == bPreviouslyApplied) {
        LOG_INFO("exiting | bApply == bPreviouslyApplied");
        return;
    }
    bPreviouslyApplied = bApply;
    const auto& expected = bApply ? kGameBytes : kFixedBytes;
    const auto& replacement = bApply ? kFixedBytes : kGameBytes;
    const std::uintptr_t targetAddress = GameAddress<143161>() + 0xD1;
    LOG_INFO("called | bApply: {} | targetAddress: {}", bApply ? 1 : 0, GetAddressAsHex(targetAddress, true));
    if (!ReadCompareBytes(expected, targetAddress, true)) {
        LOG_INFO("exiting | already applied");
        return;
    }
    if (WriteBytes(replacement, targetAddress)) {
        LOG_INFO("complete | applied");
        return;
    }
    LOG_ERROR("exiting | couldn't be applied");
    ShowPluginMessageBox("FixSurfaceMapMenuMapMarkerNames::ApplyPatch: WriteBytes error", true);
}

} // namespace FixSurfaceMapMenuMapMarkerNames
