// Any bytes as the game's plugin list: the reader must give the same names
// whichever lists it is asked for, never a name holding a line end or longer
// than its read limit, and never crash or hang.

#include "FuzzGameFolder.h"

#include "fixes/savegame/SaveGameCode.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

fuzzfolder::InputFile listFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfolder::SetUp("plugin-list");
    listFile.Open(fuzzfolder::Root() / "AppData" / "Local" / "Starfield" / "Plugins.txt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    listFile.Write(data, size);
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
