#pragma once

// The plugin loaded and the game's data loaded, so the menu sink is registered
// on the interface's source; menus then open and close in the game's world.

#include "../core_runtime/RuntimeFixture.h"

#include "Events.h"
#include "Game.h"
#include "Ui.h"

#include "RE/BSTEvent.h"
#include "RE/UI.h"

#include <map>
#include <string>
#include <vector>

namespace ktest {

class MenuEvents : public Runtime {
  protected:
    // Settings for every test of this kind: detail lines on, so the
    // dispatcher's decisions show in the log.
    void Start(std::map<std::string, std::string> changed = {}) {
        changed.emplace("bDebugLogging", "1");
        Load(changed);
        DataLoaded();
    }

    // A mark in the log: Since() gives the lines written after it.
    std::size_t Mark() const { return LogMessages().size(); }
    std::vector<std::string> Since(std::size_t mark) const {
        const auto all = LogMessages();
        return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
    }
    // Lines after the mark that contain the text.
    int CountSince(std::size_t mark, const std::string& text) const {
        int n = 0;
        for (const auto& line : Since(mark)) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

// A sink of the game's own, registered on the interface's source after the
// plugin's, through the game's registration.
struct LaterMenuSink final : RE::BSTEventSink<RE::MenuOpenCloseEvent> {
    struct Seen {
        std::string name;
        bool opening;
    };
    std::vector<Seen> seen;
    RE::BSEventNotifyControl ProcessEvent(const RE::MenuOpenCloseEvent& event,
                                          RE::BSTEventSource<RE::MenuOpenCloseEvent>*) override {
        seen.push_back({event.menuName.c_str(), event.opening});
        return RE::BSEventNotifyControl::kContinue;
    }
    void Register() { game::ui::Interface()->GetMenuOpenCloseSource()->RegisterSink(this); }
};

} // namespace ktest
