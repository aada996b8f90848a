#pragma once

// What the plugin's entry shares with the rest of the plugin.

#include <cstdint>
#include <string>
#include <string_view>

namespace SFSE {
struct PluginVersionData;
}

namespace Log {
struct Caller;
}

namespace Plugin {
inline constexpr std::string_view kName = "Korrelind - SFSE Plugin by Tobrenwald";
inline constexpr std::string_view kVersionText = "8.5";
inline constexpr std::string_view kAuthor = "Tobrenwald";
} // namespace Plugin

// The game executable's module handle, set once at load.
extern std::uintptr_t GameModuleHandle;

// The plugin's one message box; with exitAfter the process then ends with code 0.
void ShowPluginMessageBox(std::string text, bool exitAfter);

// LoadGameVariables; a missing item is the caller's error line and the
// message box that ends the process. False when an item was missing.
bool LoadGameVariablesOrShutDown(const Log::Caller& caller, bool bFunctionsOnly);

bool HandleOnPluginLoad();
