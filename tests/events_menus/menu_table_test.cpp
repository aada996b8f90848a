// What each menu's opening or closing does in the plugin: the lines the menu
// sink and its handlers write, in order, and the menu-state flags after it.
// Every menu is opened and closed in the game's world, which raises the event.

#include "MenuFixture.h"

#include "Ui.h"
#include "World.h"

#include "WinServices.h"
#include "core/RuntimeGuard.h"
#include "events/EventSinks.h"
#include "events/MenuOpenCloseDispatcher.h"
#include "fixes/companions/FixDialogueEyeContact.h"

#include <gmock/gmock.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;

// The flags the menus keep; what a case does not name stays as at start (the
// world shown, everything else false).
struct Flags {
    bool fader = false;
    // Expected bSpaceshipEditorMenuOpen. An opening sets it only with
    // bKeepVanillaSpaceshipDecoration at 1; with empty settings it stays false.
    bool shipEditor = false;
    // Expected bDataMenuSubmenuWasActive. It turns true when a sub-menu opens while DataMenu is
    // open, and it outlives that sub-menu's own closing, so those closing rows still expect true.
    bool submenu = false;
    // Expected FixDialogueEyeContact::bBarterOrContainerMenuOpened. The closing of BarterMenu or
    // ContainerMenu raises it, with bFixDialogueEyeContact at 1; the opening rows expect false.
    bool barterOrContainer = false;
    // Expected bIsGameWorldBeingRendered. The test sets that flag to true before each event, so
    // false here means the event itself cleared it, as in MainOpening.
    bool worldShown = true;
};

// One row of the table: the state to build, the one event to raise, and what must follow. Rows are
// filled by position, so a field moved or inserted here changes what their values mean; only the
// flags are given by name.
struct MenuCase {
    // Goes into the test's name, so it holds letters and digits only. It may repeat, as in the
    // sub-menu rows, as long as label and menu together stay unique.
    const char* label;
    std::vector<std::string> openBefore; // in this order, before the event
    std::string menu;
    bool opening;
    std::map<std::string, std::string> settings;
    std::vector<std::string> lines; // the sink's and its handlers' lines of the event
    Flags flags;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in MenuCase's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.label << " " << c.menu;
}

// Received(false, "DataMenu") ends in "abOpening [0] | MenuName [DataMenu]". In the LoadingMenu,
// MonocleMenu, MainMenu and PhotoModeMenu rows this line comes after the handler's lines, in the
// DialogueMenu rows before them.
std::string Received(bool opening, const std::string& menu) {
    return std::string("[info] [ProcessEvent] MenuOpenCloseEvent | RECEIVED: abOpening [") + (opening ? "1" : "0") +
           "] | MenuName [" + menu + "]";
}

// The two clear lines go together, 01 then 02. In the table they follow the closing of DataMenu,
// BarterMenu and DialogueMenu; for ContainerMenu they follow only outside DataMenu, and inside it
// the sub-menu flag stays true.
const std::string kClear1 = "[info] [ProcessEvent] clearing DataMenu stored data (01)";
const std::string kClear2 = "[info] [ProcessEvent] clearing DataMenu stored data (02)";
const std::string kSubmenuOpened =
    "[info] [ProcessEvent] DataMenu Submenu is opened | setting bDataMenuSubmenuWasActive to True";
std::string PatchCalledBy(const std::string& caller) {
    return "[info] [PatchInventoryMenuActorSpacesuit] called | called by [" + caller + "]";
}
// The patch's own refusal in a world where the player wears no spacesuit.
const std::string kPlayerWearsNoSuit =
    "[info] [PatchInventoryMenuActorSpacesuit] cannot apply InventoryMenuActor fix | (PlayerChar) WornHasKeyword "
    "!= true";

// Builds the written-out rows first, then an opening and a closing row for each of six sub-menus.
// Empty flags mean that the start values must hold after the event.
std::vector<MenuCase> Cases() {
    // Rows that look alike differ in the state before the event. With InventoryMenu opened before
    // DataMenu, the sub-menu flag was never set, so closing it gives the "cannot patch" line;
    // opened after DataMenu, its closing calls the patch. The first LoadingMenu closing sets
    // bSaveLoadedOnce, so the LoadingMenu opening row, with no load before it, expects the refusal
    // to remove reserved actors.
    std::vector<MenuCase> cases = {
        {"CreditsOpening", {}, "EndGameCreditsMenu", true, {}, {Received(true, "EndGameCreditsMenu")}, {}},
        {"CreditsClosing",
         {"EndGameCreditsMenu"},
         "EndGameCreditsMenu",
         false,
         {},
         {Received(false, "EndGameCreditsMenu")},
         {}},
        {"LoadingOpening",
         {},
         "LoadingMenu",
         true,
         {},
         {"[info] [HandleLoadingMenuOpenClose] called | bOpening [1]",
          "[info] [HandleLoadingMenuOpenClose] removing all facial expression fix queued companions",
          "[info] [HandleLoadingMenuOpenClose] cannot remove reserved actors | first save game hasn't been loaded yet",
          Received(true, "LoadingMenu")},
         {}},
        {"LoadingClosing",
         {"LoadingMenu"},
         "LoadingMenu",
         false,
         {},
         {"[info] [HandleLoadingMenuOpenClose] called | bOpening [0]",
          "[info] [HandleLoadingMenuOpenClose] first loaded game | setting bSaveLoadedOnce to true",
          Received(false, "LoadingMenu")},
         {}},
        {"FaderOpening", {}, "FaderMenu", true, {}, {Received(true, "FaderMenu")}, {.fader = true}},
        {"FaderClosing", {"FaderMenu"}, "FaderMenu", false, {}, {Received(false, "FaderMenu")}, {}},
        {"MonocleOpening",
         {},
         "MonocleMenu",
         true,
         {},
         {"[info] [HandleMonocleMenuOpenClose] called", Received(true, "MonocleMenu")},
         {}},
        {"MonocleClosingWithoutTheFlashlightFix",
         {"MonocleMenu"},
         "MonocleMenu",
         false,
         {{"bFixFlashlightUnEquip", "0"}},
         {"[info] [HandleMonocleMenuOpenClose] called",
          "[info] [HandleMonocleMenuOpenClose] cannot apply spacesuit flashlight fix | bFixFlashlightUnEquip [0]",
          Received(false, "MonocleMenu")},
         {}},
        {"MainOpening",
         {},
         "MainMenu",
         true,
         {},
         {"[info] [HandleMainMenuOpenClose] called",
          "[info] [HandleMainMenuOpenClose] MainMenu opened; Game World is not rendered", Received(true, "MainMenu")},
         {.worldShown = false}},
        {"MainClosing",
         {"MainMenu"},
         "MainMenu",
         false,
         {},
         {"[info] [HandleMainMenuOpenClose] called", "[info] [HandleMainMenuOpenClose] updating PlayerChar address...",
          Received(false, "MainMenu")},
         {}},
        {"PhotoModeOpeningWithTheFixOff",
         {},
         "PhotoModeMenu",
         true,
         {},
         {"[info] [HandlePhotoModeMenuOpenClose] cannot apply PhotoMode facial expression fix | "
          "bFixPhotoModeFacialExpression [0]",
          Received(true, "PhotoModeMenu")},
         {}},
        {"PhotoModeClosingWithTheFixOff",
         {"PhotoModeMenu"},
         "PhotoModeMenu",
         false,
         {},
         {"[info] [HandlePhotoModeMenuOpenClose] cannot apply PhotoMode facial expression fix | "
          "bFixPhotoModeFacialExpression [0]",
          Received(false, "PhotoModeMenu")},
         {}},
        {"ShipEditorOpeningKeepingDecoration",
         {},
         "SpaceshipEditorMenu",
         true,
         {{"bKeepVanillaSpaceshipDecoration", "1"}},
         {Received(true, "SpaceshipEditorMenu")},
         {.shipEditor = true}},
        {"ShipEditorOpeningWithoutKeepingDecoration",
         {},
         "SpaceshipEditorMenu",
         true,
         {},
         {Received(true, "SpaceshipEditorMenu")},
         {}},
        {"ShipEditorClosingKeepingDecoration",
         {"SpaceshipEditorMenu"},
         "SpaceshipEditorMenu",
         false,
         {{"bKeepVanillaSpaceshipDecoration", "1"}},
         {Received(false, "SpaceshipEditorMenu")},
         {}},
        {"ShipEditorOpeningInsideTheDataMenu",
         {"DataMenu"},
         "SpaceshipEditorMenu",
         true,
         {},
         {Received(true, "SpaceshipEditorMenu"), kSubmenuOpened},
         {.submenu = true}},
        {"DataOpening", {}, "DataMenu", true, {}, {Received(true, "DataMenu")}, {}},
        {"DataClosingAfterASubmenu",
         {"DataMenu", "InventoryMenu"},
         "DataMenu",
         false,
         {},
         {Received(false, "DataMenu"), kClear1, kClear2},
         {}},
        {"InventoryOpeningOutsideTheDataMenu", {}, "InventoryMenu", true, {}, {Received(true, "InventoryMenu")}, {}},
        {"InventoryClosingInsideTheDataMenuOpenedOutside",
         {"InventoryMenu", "DataMenu"},
         "InventoryMenu",
         false,
         {},
         {Received(false, "InventoryMenu"),
          "[info] [ProcessEvent] cannot patch MenuActor due to bDataMenuSubmenuWasActive is False"},
         {}},
        {"ContainerClosingInsideTheDataMenu",
         {"DataMenu", "InventoryMenu", "ContainerMenu"},
         "ContainerMenu",
         false,
         {},
         {Received(false, "ContainerMenu")},
         {.submenu = true}},
        {"ContainerClosingOutsideTheDataMenu",
         {"ContainerMenu"},
         "ContainerMenu",
         false,
         {},
         {Received(false, "ContainerMenu"), kClear1, kClear2},
         {}},
        {"ContainerClosingWithDialogueEyeContact",
         {"ContainerMenu"},
         "ContainerMenu",
         false,
         {{"bFixDialogueEyeContact", "1"}},
         {Received(false, "ContainerMenu"), kClear1, kClear2},
         {.barterOrContainer = true}},
        {"ContainerOpeningWithDialogueEyeContact",
         {},
         "ContainerMenu",
         true,
         {{"bFixDialogueEyeContact", "1"}},
         {Received(true, "ContainerMenu")},
         {}},
        {"BarterOpeningWithDialogueEyeContact",
         {},
         "BarterMenu",
         true,
         {{"bFixDialogueEyeContact", "1"}},
         {Received(true, "BarterMenu")},
         {}},
        {"BarterClosingWithDialogueEyeContact",
         {"BarterMenu"},
         "BarterMenu",
         false,
         {{"bFixDialogueEyeContact", "1"}},
         {Received(false, "BarterMenu"), kClear1, kClear2},
         {.barterOrContainer = true}},
        {"BarterClosingInsideTheDataMenu",
         {"DataMenu", "InventoryMenu", "BarterMenu"},
         "BarterMenu",
         false,
         {},
         {Received(false, "BarterMenu"), kClear1, kClear2},
         {}},
        {"DialogueOpeningWithBothOptionsOff", {}, "DialogueMenu", true, {}, {Received(true, "DialogueMenu")}, {}},
        {"DialogueOpeningWithTheLoadOptimizer",
         {},
         "DialogueMenu",
         true,
         {{"bEngineLoadOptimizer", "1"}},
         {Received(true, "DialogueMenu"), "[info] [HandleDialogueMenuOpenClose] called"},
         {}},
        {"DialogueClosingWithTheHolsteredWeaponOption",
         {"DialogueMenu"},
         "DialogueMenu",
         false,
         {{"bDrawForceHolsteredWeaponOnDialogueExit", "1"}},
         {Received(false, "DialogueMenu"), kClear1, kClear2, "[info] [HandleDialogueMenuOpenClose] called"},
         {}},
        {"PauseOpening", {}, "PauseMenu", true, {}, {Received(true, "PauseMenu")}, {}},
        {"PauseClosing", {"PauseMenu"}, "PauseMenu", false, {}, {Received(false, "PauseMenu")}, {}},
        {"AMenuOfNoInterest", {}, "FavoritesMenu", true, {}, {Received(true, "FavoritesMenu")}, {}},
    };
    // Every sub-menu of the data menu, opened and closed inside it, has the
    // menu actor patched with its own name.
    for (const char* submenu :
         {"InventoryMenu", "SkillsMenu", "StatusMenu", "BSMissionMenu", "PowersMenu", "GalaxyStarMapMenu"}) {
        // DataMenu must be in openBefore: the same opening without it, as in
        // InventoryOpeningOutsideTheDataMenu, writes the received line alone and leaves the flag
        // false.
        cases.push_back({"OpeningInsideTheDataMenu",
                         {"DataMenu"},
                         submenu,
                         true,
                         {},
                         {Received(true, submenu), kSubmenuOpened},
                         {.submenu = true}});
        // DataMenu comes first in openBefore so that the sub-menu's opening sets the flag the
        // patch depends on. The patch is then called with the menu's name and stops at the
        // spacesuit check.
        cases.push_back({"ClosingInsideTheDataMenu",
                         {"DataMenu", submenu},
                         submenu,
                         false,
                         {},
                         {Received(false, submenu), PatchCalledBy(submenu), kPlayerWearsNoSuit},
                         {.submenu = true}});
    }
    return cases;
}

// The lines of the sink and the functions it calls.
bool OfTheDispatch(const std::string& line) {
    // Each tag is a function name in brackets with the space after it, as the log line has it.
    // Lines of a function not listed here are dropped before the comparison, so a new handler
    // needs its tag in this list for its lines to be checked.
    for (const char* function : {"[ProcessEvent] ", "[HandleLoadingMenuOpenClose] ", "[HandleMainMenuOpenClose] ",
                                 "[HandleMonocleMenuOpenClose] ", "[HandlePhotoModeMenuOpenClose] ",
                                 "[HandleDialogueMenuOpenClose] ", "[PatchInventoryMenuActorSpacesuit] "}) {
        if (line.find(function) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class MenuTable : public ktest::MenuEvents, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuTable, WritesItsLinesAndKeepsItsFlags) {
    const auto& c = GetParam();
    Start(c.settings);
    for (const auto& menu : c.openBefore) {
        game::ui::Open(menu);
    }
    // Opening MainMenu in the loop above clears this, so it is set again here to give each row the
    // same start.
    bIsGameWorldBeingRendered = true;
    // Moves the clock on so that the event's time differs from one stored by openBefore. In
    // CreditsClosing the opening has already stored a time; without these 5 ms it would equal the
    // closing's, and the check below could not tell whether the closing stored its own.
    game::AdvanceMs(5);
    // Registered after openBefore, so it sees the row's event alone and the count of 1 below
    // holds.
    ktest::LaterMenuSink later;
    later.Register();
    // Taken after the openBefore events, so that only a change made by the row's event shows.
    const auto before = LastEndGameCreditsMenuOpenCloseTime;
    const auto mark = Mark();

    c.opening ? game::ui::Open(c.menu) : game::ui::Close(c.menu);

    std::vector<std::string> lines;
    for (const auto& line : Since(mark)) {
        if (OfTheDispatch(line)) {
            lines.push_back(line);
        }
    }
    EXPECT_THAT(lines, ElementsAreArray(c.lines));
    EXPECT_EQ(bFaderMenuOpen, c.flags.fader);
    EXPECT_EQ(bSpaceshipEditorMenuOpen, c.flags.shipEditor);
    EXPECT_EQ(bDataMenuSubmenuWasActive, c.flags.submenu);
    EXPECT_EQ(FixDialogueEyeContact::bBarterOrContainerMenuOpened, c.flags.barterOrContainer);
    EXPECT_EQ(bIsGameWorldBeingRendered, c.flags.worldShown);
    if (c.menu == "EndGameCreditsMenu") {
        // Exact equality works because the clock does not move between the event and this check.
        EXPECT_EQ(LastEndGameCreditsMenuOpenCloseTime, WinServices::SteadyNow());
    } else {
        EXPECT_EQ(LastEndGameCreditsMenuOpenCloseTime, before);
    }
    // The game's sink after the plugin's got the event: the plugin let it go on.
    ASSERT_EQ(later.seen.size(), 1U);
    EXPECT_EQ(later.seen[0].name, c.menu);
    EXPECT_EQ(later.seen[0].opening, c.opening);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<MenuCase>& info) {
                             // Gives names such as CreditsOpening_EndGameCreditsMenu. GoogleTest
                             // wants them unique, and the menu is what separates the six rows
                             // labelled ClosingInsideTheDataMenu.
                             return info.param.label + std::string("_") + info.param.menu;
                         });

} // namespace
