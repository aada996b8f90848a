// The game's message boxes hide the world behind them. The option gives them the
// translucent look the game uses for its other menus.

#include "fixes/menus/AcrylicMessageBoxMenu.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"

namespace AcrylicMessageBoxMenu {

namespace {
// The interface's menu flag of the translucent look.
constexpr std::uint32_t kAcrylicFlag = 0x20000;
} // namespace

std::uint64_t TargetFuncStruct::SetMessageBoxMenuFlags(std::uint64_t menu, std::uint32_t flags) {
    if (menu == 0) {
        LOG_ERROR("menu is nullptr");
        return OriginalFunc(menu, flags);
    }
    const std::string address = GetAddressAsHex(menu, false);
    LOG_INFO("called | menu [{}] | flags [{}]", address, flags);
    const std::uint32_t newFlags = flags | kAcrylicFlag;
    LOG_INFO("complete | menu [{}] | flags [{}]", address, newFlags);
    return OriginalFunc(menu, newFlags);
}

} // namespace AcrylicMessageBoxMenu
