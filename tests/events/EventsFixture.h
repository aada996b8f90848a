#pragma once

// The plugin loaded with its sinks registered after the game's data loaded,
// and a small world around the player, for tests that have the game raise its
// events from their causes.

#include "../core_runtime/RuntimeFixture.h"

#include "ActorState.h"
#include "Events.h"
#include "Forms.h"
#include "Ui.h"
#include "World.h"
#include "WorldEvents.h"

#include "settings/SettingsVariables.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ktest {

inline constexpr const char* kCaption = "Korrelind - SFSE Plugin by Tobrenwald v8.5";

class EventsFixture : public Runtime {
  protected:
    // Loads the plugin with the keys changed, delivers the data-loaded message.
    void Start(const std::map<std::string, std::string>& changed = {}) {
        Load(changed);
        DataLoaded();
        SkipLines();
    }

    // The log lines written since the last call, "[level] [function] text".
    std::vector<std::string> NewLines() { return LogMessagesSince(&seen_); }
    void SkipLines() { NewLines(); }
    // The new lines of one function, "[level] text".
    std::vector<std::string> NewLinesOf(const std::string& function) { return LinesOf(NewLines(), function); }

    // An NPC of the plugin file (empty: no file) with its actor.
    static RE::Actor* CreateNPCActor(std::uint32_t formID, const std::string& plugin = "",
                                     game::world::ActorOptions options = {}) {
        auto* base = game::world::CreateNPC(formID & 0x00FFFFFF, 1);
        if (!plugin.empty()) {
            auto* file = game::world::CreateFile(plugin);
            game::world::SetFormFiles(base, file, file);
        }
        return game::world::CreateActor(formID, base, options);
    }

    static RE::PlayerCharacter* Player() { return game::world::Player(); }

    // What the last dispatch of the event reached.
    static std::vector<std::string> LastReached(game::events::Kind kind) {
        const auto all = game::events::Dispatches();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->kind == kind) {
                return it->reached;
            }
        }
        return {};
    }
    static int DispatchCount(game::events::Kind kind) {
        const auto all = game::events::Dispatches();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& d) { return d.kind == kind; }));
    }

    // The script engine running a weapon native on the actor.
    static void RunWeaponNative(std::uint64_t nativeId, RE::Actor* actor) {
        using Native = void (*)(void*, std::uint32_t, RE::Actor*);
        reinterpret_cast<Native>(game::Address(nativeId))(nullptr, 0, actor);
    }

  private:
    std::size_t seen_ = 0;
};

} // namespace ktest
