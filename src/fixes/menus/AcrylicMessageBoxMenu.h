#pragma once

// The game's message boxes hide the world behind them. The option gives them the
// translucent look the game uses for its other menus.

#include <cstdint>

namespace AcrylicMessageBoxMenu {

struct TargetFuncStruct {
    static std::uint64_t SetMessageBoxMenuFlags(std::uint64_t menu, std::uint32_t flags);
    static inline decltype(&SetMessageBoxMenuFlags) OriginalFunc = nullptr;
};
} // namespace AcrylicMessageBoxMenu
