// The console's "GetScale": the game's execute function (108846) asks the
// reference's scale through its call at +0xA8 and prints the answer.

#include "Console.h"
#include "Game.h"

#include <cstdio>

namespace game::console {

namespace {

// Supplies the function behind the console's GetScale and points the command at it during boot.
// The scale comes from a call site, so whatever that call leads to decides both the stored result
// and the printed number.
constexpr std::uint64_t kGetScaleCommandId = 108846;
constexpr std::uint32_t kGetScaleCall = 0xA8;

bool GetScaleCommand(const RE::SCRIPT_PARAMETER*, const char*, RE::TESObjectREFR* thisObj, RE::TESObjectREFR*,
                     RE::Script*, RE::ScriptLocals*, float* result, std::uint32_t*) {
    Record(kGetScaleCommandId, {Arg(thisObj)});
    const float scale = CallSite<float>(kGetScaleCommandId, kGetScaleCall, thisObj);
    if (result != nullptr) {
        *result = scale;
    }
    using Print = void (*)(void*, const char*, ...);
    // A float reaches a variadic function as a double; a scale of 1.5 prints as GetScale >> 1.50.
    reinterpret_cast<Print>(Address(kConsolePrintId))(*At<void*>(kConsoleLogId), "GetScale >> %.2f",
                                                      static_cast<double>(scale));
    return true;
}

void UseTheGamesGetScale() {
    // If the console has no such command, nothing is changed.
    if (auto* entry = Find("GetScale"); entry != nullptr) {
        entry->executeFunction = reinterpret_cast<RE::ScriptExecuteFunction>(Address(kGetScaleCommandId));
    }
}

} // namespace

} // namespace game::console

GAME_AREA(ScaleConsole) {
    game::DefineFunction(game::console::kGetScaleCommandId, &game::console::GetScaleCommand);
    game::OnBoot(&game::console::UseTheGamesGetScale, 5);
}
