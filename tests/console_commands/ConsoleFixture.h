#pragma once

// The plugin's console commands typed into the simulated game's console after
// the game's data loaded.

#include "../core_runtime/RuntimeFixture.h"

#include "Console.h"
#include "ScriptEngine.h"
#include "ScriptObjects.h"
#include "Ui.h"
#include "World.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace ktest {

using Lines = std::vector<std::string>;

class ConsoleCommands : public Runtime {
  protected:
    void Start(std::map<std::string, std::string> settings) {
        Load(settings);
        game::scripts::SetHandlePolicyPresent(true);
        DataLoaded();
        game::console::ClearLines();
    }

    // Every command of the table on.
    void StartAll() {
        Start({{"bAddCommandSetTempRef", "1"},
               {"bAddCommandRemoveAllPersistentPromoters", "1"},
               {"bAddCommandRemoveAllBoundScriptObjects", "1"},
               {"bAddCommandResetAllBoundScriptObjects", "1"},
               {"bAddCommandReturnFromLatent", "1"},
               {"bAddCommandRemoveAllBoundAliasScriptObjects", "1"},
               {"bFixDuplicateAllItems", "1"}});
    }

    // The error lines of one handler written since the test began.
    Lines ErrorsOf(const std::string& function) const {
        Lines errors;
        for (const auto& line : LinesOf(function)) {
            if (line.rfind("[error] ", 0) == 0) {
                errors.push_back(line.substr(8));
            }
        }
        return errors;
    }
};

} // namespace ktest
