// The plugin's face towards the script-extender host: the version record it
// reads, the load entry it calls, and the message box that tells the player.

#include "Main/Main.h"

#include "Helpers/Logging.h"
#include "Main/PostDataLoad.h"
#include "core/GameVariables.h"
#include "SFSE/SFSE.h"
#include "WinServices.h"

#include <cstdlib>

namespace {
// The braces value-initialise the record, so name and author bytes the loops don't reach aren't
// left indeterminate. Evaluation happens at compile time, where a write past the end of an array
// isn't allowed: a name too long for its field stops the build.
constexpr SFSE::PluginVersionData MakeVersionRecord() {
    SFSE::PluginVersionData v{};
    v.dataVersion = 1;
    v.pluginVersion = SFSE::PackVersion(8, 5, 0, 0);
    for (std::size_t i = 0; i < Plugin::kName.size(); ++i) {
        v.pluginName[i] = Plugin::kName[i];
    }
    for (std::size_t i = 0; i < Plugin::kAuthor.size(); ++i) {
        v.author[i] = Plugin::kAuthor[i];
    }
    v.addressIndependence = 0;
    v.structureCompatibility = 8;
    v.compatibleVersions[0] = SFSE::RUNTIME_SF_1_14_74;
    v.seVersionRequired = SFSE::PackVersion(0, 2, 16, 0);
    return v;
}
} // namespace

// With constinit the record is finished data in the DLL image, so it can be read before any of the
// plugin's code has run.
SFSE_EXPORT constinit const SFSE::PluginVersionData SFSEPlugin_Version = MakeVersionRecord();

std::uintptr_t GameModuleHandle = 0;

void ShowPluginMessageBox(std::string text, bool exitAfter) {
    const std::string caption = std::string(Plugin::kName) + " v" + std::string(Plugin::kVersionText);
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
    if (exitAfter) {
        // The log flushes every line; nothing else of ours needs saving.
        std::exit(0);
    }
}

// On failure the process ends inside ShowPluginMessageBox, so a caller that ignores the result
// still never goes on with half-filled variables.
bool LoadGameVariablesOrShutDown(const Log::Caller& caller, bool bFunctionsOnly) {
    const auto result = LoadGameVariables(bFunctionsOnly);
    if (!result.bSuccess) {
        const std::string text = "couldn't load variable [" + result.sMissing + "], shutting down";
        LOG_ERROR_AS(caller, "{}", text);
        ShowPluginMessageBox(text, true);
    }
    return result.bSuccess;
}

// Runs before the game's forms are loaded, so work that needs them is left to
// HandleOnPostDataLoad. Returning false tells the host that the plugin did not load.
SFSE_EXPORT bool SFSEPlugin_Load(const SFSE::LoadInterface* loadInterface) {
    SFSE::Init(loadInterface);

    LOG_INFO("{} v{}", Plugin::kName, Plugin::kVersionText);

    // A null name asks for the executable that started the process, not for this DLL; the handle
    // is its base address.
    GameModuleHandle = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
    if (GameModuleHandle == 0) {
        LOG_ERROR("Starfield.exe handle couldn't be acquired, shutting down");
        return false;
    }

    if (!HandleOnPluginLoad()) {
        LOG_ERROR("Plugin load error, shutting down");
        return false;
    }

    if (const auto* messaging = SFSE::GetMessagingInterface()) {
        messaging->RegisterListener("SFSE", HandleOnPostDataLoad);
    } else {
        spdlog::error("Failed to register messaging listener for {}", "SFSE");
    }
    return true;
}
