#pragma once

// The game's interface: menus open and close by name. Each opening and each
// closing updates the interface's array of open menus and raises the menu
// open/close event on the interface's event source.

#include "RE/UI.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::ui {

inline constexpr std::uint64_t kMenuVTableId = 90004001;

void Open(const std::string& name);
void Close(const std::string& name);
bool IsOpen(const std::string& name);
std::vector<std::string> OpenMenus();

// The interface singleton (the pointer the game keeps at its identifier).
RE::UI* Interface();

// The menu object of that name, created with a plain menu's table the first
// time it is asked for. An area that needs a menu of its own kind (with a
// movie, say) gives it with SetMenu before the menu first opens.
RE::IMenu* Menu(const std::string& name);
void SetMenu(const std::string& name, RE::IMenu* menu);

} // namespace game::ui
