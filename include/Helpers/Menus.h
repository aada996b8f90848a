#pragma once

// The game's interface menus and the ActionScript variables of their movies:
// finding an open menu by name, reading and changing one script variable as
// text, queueing an interface message, and the objects photo mode can select.

#include <cstdint>
#include <string>
#include <vector>

namespace RE {
struct UI;
struct Actor;
struct IMenu;
namespace Scaleform::GFx {
struct ASMovieRootBase;
}
namespace detail {
class BSFixedString;
}
} // namespace RE

// The open menu of that name (the last of that name in the interface's
// array); a null interface means the game's singleton.
RE::IMenu* GetMenu(std::string sMenuName, RE::UI* UIPassThru = nullptr);
// The game's own test whether the named menu is open (the name made a fixed
// string); false without an interface or a name.
bool IsMenuOpen(const char* sMenuName, RE::UI* UIPassThru = nullptr);
RE::Scaleform::GFx::ASMovieRootBase* GetMenuRoot(RE::IMenu* theMenu);

// One variable of a menu's movie as text; empty on any failure.
std::string GetAS3VariableAsString(std::string sMenuName, std::string sVariablePath, RE::UI* UIPassThru = nullptr);
// Converts the text to the variable's current type and sets it; false when
// the variable was left as it was.
bool SetAS3Variable(std::string sMenuName, std::string sVariablePath, std::string sNewValue,
                    RE::UI* UIPassThru = nullptr);

// Hands a message of that kind for the named menu to the interface's queue.
void QueueMenuMessage(void* UIMessageQueue, const RE::detail::BSFixedString* sMenuName, std::uint32_t messageKind);

// The objects of photo mode's character list that it can select, while its
// menu is open.
std::vector<RE::Actor*> GetPhotoModeActorCandidates();
