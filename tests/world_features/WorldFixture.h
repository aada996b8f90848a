#pragma once

// The plugin loaded with the chosen settings, the game's data loaded and a
// save loaded, so the world is rendered and the game's events reach the
// plugin's handlers.

#include "../core_runtime/RuntimeFixture.h"

#include "Events.h"
#include "Forms.h"
#include "Game.h"
#include "World.h"

#include "RE/BSTEvent.h"
#include "RE/TESNPC.h"

#include <map>
#include <string>

namespace ktest {

// The game's record of a game load (with linkage, so its sinks' ProcessEvent stays virtual).
struct LoadGameEventRecord {};

class World : public Runtime {
  protected:
    void Start(std::map<std::string, std::string> changed = {}) {
        changed.emplace("bLogging", "1");
        Load(changed);
        DataLoaded();
        LoadGame();
    }

    static void LoadGame() {
        game::events::Send(static_cast<RE::BSTEventSource<LoadGameEventRecord>*>(game::events::Source(1868757)),
                           LoadGameEventRecord{});
    }

    static void SetPlayerLevel(std::uint16_t level) {
        static_cast<RE::TESNPC*>(game::world::Player()->baseObject)->actorData.level = level;
    }
};

} // namespace ktest
