#pragma once

// Scenes the runner plays after its session with --scene NAME. Each lives in
// a file of its own and registers itself, so a new one touches no other file:
//
//     RUNNER_SCENE("photo-mode", "open photo mode, step through ...", PlayPhotoMode);
//
// The function runs the game's own code (frames, menus, events) and prints
// what the player would see, one indented line per observation.

#include <ostream>
#include <string>
#include <vector>

namespace runner {

using SceneFunction = void (*)(std::ostream& out);

struct SceneRegistration {
    SceneRegistration(const char* name, const char* summary, SceneFunction function);
};

struct SceneInfo {
    std::string name;
    std::string summary;
};

// Sorted by name, for the usage text.
std::vector<SceneInfo> SceneList();
bool IsScene(const std::string& name);
void RunScenes(const std::vector<std::string>& scenes, std::ostream& out);

} // namespace runner

#define RUNNER_SCENE_CONCAT2(a, b) a##b
#define RUNNER_SCENE_CONCAT(a, b) RUNNER_SCENE_CONCAT2(a, b)
#define RUNNER_SCENE(name, summary, function)                                                                          \
    namespace {                                                                                                        \
    const ::runner::SceneRegistration RUNNER_SCENE_CONCAT(kSceneRegistration, __LINE__){name, summary, function};      \
    }
