// Any bytes as the game's plugin list: the reader must give the same names
// whichever lists it is asked for, never a name holding a line end or longer
// than its read limit, and never crash or hang.

#include "FuzzGameFolder.h"

#include "fixes/savegame/SaveGameCode.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path listPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfolder::SetUp("plugin-list");
    listPath = fuzzfolder::Root() / "AppData" / "Local" / "Starfield" / "Plugins.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(listPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool readable = false;
    const auto both = SaveGameCode::GetPluginsTxtPlugins(true, true, &readable);
    const auto active = SaveGameCode::GetPluginsTxtPlugins(true, false);
    const auto inactive = SaveGameCode::GetPluginsTxtPlugins(false, true);
    if (!readable || both.size() != active.size() + inactive.size() ||
        !SaveGameCode::GetPluginsTxtPlugins(false, false).empty()) {
        std::abort();
    }
    for (const auto& name : both) {
        if (name.find('\n') != std::string::npos || name.size() > SaveGameCode::kMaxPluginsTxtSize ||
            SaveGameCode::LoggedName(name).size() > SaveGameCode::kMaxPluginNameLength + 40) {
            std::abort();
        }
    }
    return 0;
}
