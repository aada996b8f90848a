// Opening a plugin's shared library: the one place the host meets the loader.

#include "Host.h"

#if defined(_WIN32)
#include "KWinControl.h"

#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

PluginModule OpenPlugin(const std::string& path) {
    PluginModule module;
    module.name = path;
#if defined(_WIN32)
    HMODULE handle = LoadLibraryA(path.c_str());
    if (handle == nullptr) {
        module.error = "cannot load " + path;
        return module;
    }
    // The module calls the system's services; in the simulated process they
    // answer for the simulated game.
    kwin::RedirectServices(handle);
    module.version = reinterpret_cast<const SFSE::PluginVersionData*>(GetProcAddress(handle, "SFSEPlugin_Version"));
    module.load = reinterpret_cast<bool (*)(const SFSE::LoadInterface*)>(
        reinterpret_cast<void*>(GetProcAddress(handle, "SFSEPlugin_Load")));
#else
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        module.error = why ? why : ("cannot load " + path);
        return module;
    }
    module.version = static_cast<const SFSE::PluginVersionData*>(dlsym(handle, "SFSEPlugin_Version"));
    module.load = reinterpret_cast<bool (*)(const SFSE::LoadInterface*)>(dlsym(handle, "SFSEPlugin_Load"));
#endif
    return module;
}

} // namespace host
