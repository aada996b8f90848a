// The ship editor's "save and exit", as the player plays it: the home ship's
// interior holds the ship's own clutter and what the player put there; the
// editor's confirmation, its item mover, the script engine's queued calls and
// the menu's closing run in the game's order, and the scene tells where each
// item went.

#include "Scenes.h"

#include "Forms.h"
#include "Game.h"
#include "InstallSites.h"
#include "ScriptEngine.h"
#include "Ships.h"
#include "Ui.h"
#include "World.h"
#include "WorldEvents.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

namespace ships = game::ships;
namespace world = game::world;

constexpr std::uint32_t kCompanionFaction = 0x00023C01;
constexpr std::uint32_t kCantMoveClutterToCargo = 0x0029FE18;

// The part of the name before " (" becomes the name of the base form; the whole text is used in
// the report. As in the home-ship scene, the base ID is the reference ID plus 0x1000.
struct Item {
    const char* name;
    std::uint32_t formID;
    std::uint8_t type;
    bool moduleClutter; // came with a module: the three module extra data
    bool keyword;       // carries CantMoveClutterToCargo
};

// One row for each case: module clutter, a misc item of the player's, a weapon of the player's,
// and an item that carries the keyword but no module data. The final report pairs these rows with
// refs by index, so the order must stay the same.
const Item kItems[] = {
    {"Coffee Mug (the galley module's clutter)", 0x00F60011, 40, true, false},
    {"Potted Plant (put on the table by the player)", 0x00F60012, 40, false, false},
    {"Old Rifle (left on a bunk by the player)", 0x00F60013, 48, false, false},
    {"Desk Lamp (a decoration the plugin copied earlier)", 0x00F60014, 54, false, true},
};

// Reads the two bytes from the game's memory on each call and keeps nothing, so calls before the
// confirmation, after it and after the menu closes show whether the switch changed. Just the pair
// B0 01 counts as moving misc items; other values read as moving none.
std::string SwitchText() {
    const auto* p = game::At<const std::uint8_t>(ships::kExitItemMoverId, ships::kTransferSwitchOffset);
    char text[64];
    std::snprintf(text, sizeof(text), "%02X %02X (%s)", p[0], p[1],
                  p[0] == 0xB0 && p[1] == 0x01 ? "the game moves misc items to the cargo" : "the game moves none");
    return text;
}

// Matches by base object, as a container lists what it holds and not the reference that stood in
// the world. This is exact here because no two rows share a base.
bool Holds(const RE::TESObjectREFR* container, const RE::TESObjectREFR* item) {
    const auto contents = ships::Contents(container);
    return std::find(contents.begin(), contents.end(), item->baseObject) != contents.end();
}

void PlayShipEditor(std::ostream& out) {
    world::LoadSaveGame();
    game::scripts::SetHandlePolicyPresent(true);
    auto* interior = ships::CreateInteriorCell(0x00F60001);
    auto* ship = ships::CreateShip(0x00F60002, interior);
    ships::RaiseHomeShipSet(ship);
    // The player enters after the home ship has been announced, so the ship is known by the time
    // its interior is entered.
    ships::Enter(interior);

    // A companion is aboard; the settings decide whether the player's items go to her.
    auto* companion = world::CreateActor(0x00F60003, world::CreateNPC(0x00F60103));
    world::SetFullName(companion->baseObject, "Sarah");
    world::SetTeammate(companion, true);
    world::SetLoaded(companion, true);
    world::AddToFaction(companion, game::forms::Find(kCompanionFaction));
    // Being a teammate, loaded, in the companion faction and among the high actors are set
    // separately. Together they make her a companion who is present and can be found.
    world::SetHighActorHandles({world::HandleOf(companion)});

    auto* keyword = reinterpret_cast<RE::BGSKeyword*>(game::forms::Find(kCantMoveClutterToCargo));
    std::vector<RE::TESObjectREFR*> refs;
    for (const auto& item : kItems) {
        auto* base = world::CreateForm<RE::TESBoundObject>(item.formID + 0x1000, item.type);
        // "Desk Lamp (a decoration the plugin copied earlier)" becomes "Desk Lamp". Without a " ("
        // find returns npos, and substr then keeps the whole name.
        world::SetFullName(base, std::string(item.name).substr(0, std::string(item.name).find(" (")));
        auto* ref = world::CreateReference(item.formID, base, {1.0F, 2.0F, 0.5F});
        world::SetLoaded(ref, true);
        // The same three kinds of extra data as in the home-ship scene. Only the mug gets them,
        // which separates the ship's own clutter from the player's things.
        if (item.moduleClutter) {
            world::AddExtraData(ref, static_cast<RE::ExtraDataType>(221));
            world::AddExtraData(ref, static_cast<RE::ExtraDataType>(218));
            world::AddExtraData(ref, static_cast<RE::ExtraDataType>(212));
        }
        if (item.keyword) {
            world::AddReferenceKeyword(ref, keyword);
        }
        ships::AddToCell(interior, ref);
        refs.push_back(ref);
    }

    out << "  the home ship's interior holds " << refs.size() << " loose items; a companion is aboard\n";
    out << "  misc-item transfer switch: " << SwitchText() << "\n";
    game::ui::Open("SpaceshipEditorMenu");
    out << "  SpaceshipEditorMenu opens; the player confirms \"save and exit\"\n";
    // The confirmation has to come before the item mover, so that whatever it does to the switch
    // and the items is in place when the mover runs.
    ships::RaiseShipEditorConfirm();
    out << "  misc-item transfer switch: " << SwitchText() << "\n";
    const auto gameMoved = ships::RunExitItemMover();
    out << "  the editor's item mover asked its per-item test " << game::Calls(game::sites::kCanItemBePlacedInContainer)
        << " times and moved " << gameMoved.size() << " item(s) itself\n";
    // Queued script calls take effect here and not when they are queued, so the items' places are
    // read later. They run while the menu is still open.
    const int calls = game::scripts::RunQueued();
    out << "  the script engine ran " << calls << " queued AddItem call(s)\n";
    game::ui::Close("SpaceshipEditorMenu");
    out << "  SpaceshipEditorMenu closes\n";
    out << "  misc-item transfer switch: " << SwitchText() << "\n";

    // Read after the menu has closed, so that removals made during closing are included.
    const auto removed = ships::Removed();
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const auto* ref = refs[i];
        std::string where;
        // The first match wins: interior, then cargo, then companion. An item found in none of
        // them is reported as gone.
        if (ships::InCell(interior, ref)) {
            where = "stays in the interior";
        } else if (Holds(ship, ref)) {
            where = "is in the home ship's cargo";
        } else if (Holds(companion, ref)) {
            where = "is in the companion's inventory";
        } else {
            where = "is gone";
        }
        // Checked apart from the place, because an item can lie in a container while its reference
        // has left the world. The suffix tells such a move from one that kept the reference.
        const bool wasRemoved = std::find(removed.begin(), removed.end(), ref) != removed.end();
        out << "  " << kItems[i].name << ": " << where
            << (wasRemoved ? " (its reference was removed from the world)" : "") << "\n";
    }
}

} // namespace

RUNNER_SCENE("ship-editor", "save and exit the ship editor: where the ship's clutter and the player's items go",
             PlayShipEditor);
