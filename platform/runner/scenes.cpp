// The registry of the runner's --scene scenes.

#include "Scenes.h"

#include <algorithm>
#include <map>

namespace runner {

namespace {

struct Entry {
    std::string summary;
    SceneFunction function = nullptr;
};

// A function-local map, so registrations from any file's static initialisers
// find it built.
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> registry;
    return registry;
}

} // namespace

SceneRegistration::SceneRegistration(const char* name, const char* summary, SceneFunction function) {
    Registry()[name] = Entry{summary, function};
}

std::vector<SceneInfo> SceneList() {
    std::vector<SceneInfo> list;
    for (const auto& [name, entry] : Registry()) {
        list.push_back({name, entry.summary});
    }
    return list;
}

bool IsScene(const std::string& name) {
    return Registry().count(name) != 0;
}

void RunScenes(const std::vector<std::string>& scenes, std::ostream& out) {
    for (const auto& name : scenes) {
        const auto it = Registry().find(name);
        if (it == Registry().end()) {
            continue;
        }
        out << "\n== scene: " << name << " ==\n";
        it->second.function(out);
    }
}

} // namespace runner
