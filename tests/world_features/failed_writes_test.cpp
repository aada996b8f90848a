// Game code the plugin cannot write at run time: the system refuses to lift the
// page's protection when a sound's name or the ship editor's transfer switch is
// written, and the plugin ends the game after its message box.

#include "WorldFixture.h"

#include "KWinControl.h"
#include "WinServices.h"
#include "ScriptEngine.h"
#include "Ships.h"
#include "Ui.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace {

namespace ships = game::ships;

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

// The plugin ends the process here, so the tests use EXPECT_EXIT, which runs its statement in a
// child process. The DeathTest suffix makes GoogleTest run these suites ahead of the others.
class FailedWritesDeathTest : public ktest::World {
  protected:
    // Needs the booted game image, as it writes into it. The old protection is put back
    // afterwards, so the plugin has to lift it itself and meets the refusal.
    static void WriteFirstLetter(std::uint64_t id, char letter) {
        DWORD old = 0;
        char* text = game::At<char>(id);
        VirtualProtect(text, 1, PAGE_EXECUTE_READWRITE, &old);
        text[0] = letter;
        VirtualProtect(text, 1, old, &old);
    }
};

struct SoundCase {
    const char* name;
    const char* plantKey; // bSelectiveHandscannerMenuSoundsFocusPlant
    // The first letter the sound's name has before the plugin loads. Disabling starts from 'U' and
    // enabling from 'E', so in both rows there is a change to write.
    char letterBefore;
    const char* text;
};
const SoundCase kSoundCases[] = {
    {"Disabling", "1", 'U', "WriteBytes error while disabling sound UIMenuMonocleScannerPlant at address: "},
    {"Enabling", "0", 'E', "WriteBytes error while enabling sound UIMenuMonocleScannerPlant at address: "},
};

class FailedSoundWriteDeathTest : public FailedWritesDeathTest, public testing::WithParamInterface<SoundCase> {};

TEST_P(FailedSoundWriteDeathTest, EndsTheGameAfterTheBoxAtDataLoad) {
    const auto& c = GetParam();
    BootGame();
    WriteFirstLetter(414023, c.letterBefore);
    // As the plugin writes it once it knows the game module.
    const std::string address = fmt::format("Starfield.exe + 0x{:X}", game::Address(414023) - game::Image().base);
    // The expected text is matched against what the child writes to stderr, hence the message box
    // echo. The refusal is set after Load and before DataLoaded, where the write is due.
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            Load({{"bSelectiveHandscannerMenuSounds", "1"}, {"bSelectiveHandscannerMenuSoundsFocusPlant", c.plantKey}});
            kwin::FailVirtualProtectAt(game::At<void>(414023));
            DataLoaded();
        },
        ExitedWithCode(0), HasSubstr(c.text + address));
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSoundWriteDeathTest, testing::ValuesIn(kSoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The switch is written twice in an editor session: off at the confirm and on again when the menu
// closes. Each half refuses one of the writes in its own child process, so the second half starts
// without traces of the first.
TEST_F(FailedWritesDeathTest, AnUnwritableTransferSwitchEndsTheGameWhenTheEditorSwitchesIt) {
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            Start({{"bKeepVanillaSpaceshipDecoration", "1"}});
            game::ui::Open("SpaceshipEditorMenu");
            kwin::FailVirtualProtectAt(game::At<void>(ships::kExitItemMoverId, ships::kTransferSwitchOffset));
            ships::RaiseShipEditorConfirm();
        },
        ExitedWithCode(0),
        HasSubstr("signature mismatch at SpaceshipEditorExitItemMoverHandler (DisableSpacesuitEditorItemMover)"));
    // Here the refusal is set after the confirm, so the disabling write succeeds and the enabling
    // one at the menu's close is the first to fail.
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            Start({{"bKeepVanillaSpaceshipDecoration", "1"}});
            game::ui::Open("SpaceshipEditorMenu");
            ships::RaiseShipEditorConfirm();
            kwin::FailVirtualProtectAt(game::At<void>(ships::kExitItemMoverId, ships::kTransferSwitchOffset));
            game::ui::Close("SpaceshipEditorMenu");
        },
        ExitedWithCode(0),
        HasSubstr("signature mismatch at SpaceshipEditorExitItemMoverHandler (EnableSpacesuitEditorItemMover)"));
}

} // namespace
