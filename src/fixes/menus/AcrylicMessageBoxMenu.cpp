// The game's message boxes hide the world behind them. The option gives them the
// translucent look the game uses for its other menus.

#include "fixes/menus/AcrylicMessageBoxMenu.h"

namespace AcrylicMessageBoxMenu {

std::uint64_t TargetFuncStruct::SetMessageBoxMenuFlags(std::uint64_t menu, std::uint32_t flags) {
    return OriginalFunc(menu, flags);
}

} // namespace AcrylicMessageBoxMenu
