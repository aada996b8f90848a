// The player boards the home ship: the game loads its interior and raises the
// cell-fully-loaded event, and the frames that follow run the plugin's frame
// driver. The scene tells which decorations were replaced by placed copies, and
// what boarding again after the game put an original back did.

#include "Scenes.h"

#include "Forms.h"
#include "Frames.h"
#include "Game.h"
#include "Ships.h"
#include "World.h"
#include "WorldEvents.h"

#include "RE/ExtraData.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

namespace frames = game::frames;
namespace ships = game::ships;
namespace world = game::world;

// Looked up once in PlayHomeShip and handed to Report, which prints whether a placed copy carries
// this keyword.
constexpr std::uint32_t kCantMoveClutterToCargo = 0x0029FE18;

// One object to put into the interior. The formID is that of the reference; its base form gets the
// same number plus 0x1000.
struct Decoration {
    const char* name;
    std::uint32_t formID;
    std::uint8_t type;
    bool moduleClutter;
    // Percent of the normal size, so 150 is one and a half times as large.
    std::uint16_t scale;
    // Null means the reference gets no display name of its own and goes by the name of its base.
    const char* overrideName;
    bool loaded;
};

// The order counts: Report pairs these rows with the references by index, and the second boarding
// takes refs[0] to be the Globe. The rows differ in type, in the module extra data, in having a
// name of their own and in being loaded.
const Decoration kDecorations[] = {
    {"Globe", 0x00F61011, 40, true, 100, nullptr, true},
    {"Wall Lamp", 0x00F61012, 54, true, 150, "Captain's Lamp", true},
    {"Cutter", 0x00F61013, 48, true, 100, nullptr, true},
    {"Coffee Cup", 0x00F61014, 40, false, 100, nullptr, true},
    {"Star Chart", 0x00F61015, 54, true, 100, nullptr, false},
};

std::string Position(const RE::TESObjectREFR* ref) {
    char text[96];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", static_cast<double>(ref->position.x),
                  static_cast<double>(ref->position.y), static_cast<double>(ref->position.z));
    return text;
}

// Gives an empty string both when the extra data is absent and when its text pointer is null,
// since building a std::string from null is undefined.
std::string DisplayName(const RE::TESObjectREFR* ref) {
    const auto* extra =
        static_cast<const RE::ExtraTextDisplayData*>(world::FindExtraData(ref, RE::ExtraDataType::kTextDisplayData));
    return extra != nullptr && extra->displayName.c_str() != nullptr ? extra->displayName.c_str() : "";
}

// The references of the cell the game placed at run time with the base.
std::vector<RE::TESObjectREFR*> CopiesOf(const RE::TESObjectCELL* cell, const RE::TESObjectREFR* original) {
    std::vector<RE::TESObjectREFR*> copies;
    for (std::uint32_t i = 0; cell->references != nullptr && i < cell->referenceCount; ++i) {
        auto* ref = cell->references[i];
        // Forms made at run time have 0xFF as the top byte of their ID. The Globe's 0x00F61011
        // shifted right by 24 gives 0, while an ID such as 0xFF000801 gives 0xFF and counts as a
        // copy. The original is also left out by its pointer.
        if (ref != original && ref->baseObject == original->baseObject && (ref->formID >> 24) == 0xFF) {
            copies.push_back(ref);
        }
    }
    return copies;
}

// Boards: the interior loads, then frames run until the scan's delay has passed.
int Board(RE::TESObjectCELL* interior) {
    // The counters below are read after the move, so the result covers the frames run from here on
    // and not the move itself.
    world::MovePlayerIntoCell(interior);
    const int before = frames::FramesRun();
    const auto placedBefore = game::Calls(ships::kPlaceAtMeId);
    const auto removedBefore = ships::Removed().size();
    for (int i = 0; i < 40; ++i) {
        frames::RunFrame();
        // Stops after the first frame in which something was placed or removed, so the frame count
        // tells how long the scan waited. When neither happens, the loop gives up after 40 frames,
        // and the caller gets that full wait.
        if (game::Calls(ships::kPlaceAtMeId) != placedBefore || ships::Removed().size() != removedBefore) {
            break;
        }
    }
    return frames::FramesRun() - before;
}

// Needs refs in the same order as kDecorations, because the name printed for a reference comes
// from the row with its index.
void Report(std::ostream& out, RE::TESObjectCELL* interior, const std::vector<RE::TESObjectREFR*>& refs,
            RE::BGSKeyword* keyword) {
    const auto removed = ships::Removed();
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const auto* ref = refs[i];
        const auto copies = CopiesOf(interior, ref);
        // Both tests must hold: the reference is on the removed list and no longer in the cell.
        // One that was removed but is back in the interior is reported as left.
        const bool gone =
            std::find(removed.begin(), removed.end(), ref) != removed.end() && !ships::InCell(interior, ref);
        out << "  " << kDecorations[i].name << " at " << Position(ref) << ": ";
        if (!gone) {
            out << "left as it is\n";
            continue;
        }
        out << "original removed";
        for (const auto* copy : copies) {
            // The stream is set back to decimal right after the form ID; otherwise a scale of 150
            // would print as 96.
            out << "; copy " << std::hex << copy->formID << std::dec << " at " << Position(copy) << ", scale "
                << copy->refScale << "%, name [" << DisplayName(copy) << "], keyword CantMoveClutterToCargo "
                << (world::ReferenceHasKeyword(copy, keyword) ? "yes" : "no");
        }
        out << "\n";
    }
}

void PlayHomeShip(std::ostream& out) {
    world::LoadSaveGame();
    auto* interior = ships::CreateInteriorCell(0x00F61001);
    auto* ship = ships::CreateShip(0x00F61002, interior);
    // The home ship is announced before the player boards, so it is already known when the
    // interior loads.
    ships::RaiseHomeShipSet(ship);
    auto* keyword = reinterpret_cast<RE::BGSKeyword*>(game::forms::Find(kCantMoveClutterToCargo));

    std::vector<RE::TESObjectREFR*> refs;
    float x = 1.0F;
    for (const auto& d : kDecorations) {
        // A base of its own for each row (0x00F61011 gets 0x00F62011) lets CopiesOf match copies
        // by base without mixing up two decorations.
        auto* base = world::CreateForm<RE::TESBoundObject>(d.formID + 0x1000, d.type);
        world::SetFullName(base, d.name);
        auto* ref = world::CreateReference(d.formID, base, {x, 2.0F, 0.75F});
        // The references stand at x 1.0, 2.5, 4.0, 5.5 and 7.0, so the printed position shows
        // whether a copy took the place of its own original.
        x += 1.5F;
        ref->refScale = d.scale;
        world::SetLoaded(ref, d.loaded);
        if (d.moduleClutter) {
            // These three kinds of extra data mark an object as module clutter here. The Coffee
            // Cup goes without them, which makes it something the player placed.
            world::AddExtraData(ref, static_cast<RE::ExtraDataType>(221));
            world::AddExtraData(ref, static_cast<RE::ExtraDataType>(218));
            world::AddExtraData(ref, static_cast<RE::ExtraDataType>(212));
        }
        if (d.overrideName != nullptr) {
            world::AddDisplayNameOverride(ref, d.overrideName);
        }
        ships::AddToCell(interior, ref);
        refs.push_back(ref);
    }
    out << "  the home ship's interior: Globe and Wall Lamp (module clutter, the lamp at 150% named \"Captain's "
           "Lamp\"), Cutter (a weapon), Coffee Cup (placed by the player), Star Chart (not loaded)\n";
    const int waited = Board(interior);
    out << "  the player boards; the scan ran " << waited << " frame(s) (" << waited * frames::kFrameMs
        << " ms) after the interior loaded\n";
    Report(out, interior, refs, keyword);

    // The game puts the globe back where it stood (as an older state of the ship would).
    auto* globe = refs[0];
    // Clears this one bit and keeps the other flags, then lists the Globe in the cell again, so
    // that the next scan meets it as a present reference.
    globe->formFlags &= ~0x20u;
    ships::AddToCell(interior, globe);
    const auto placedBefore = game::Calls(ships::kPlaceAtMeId);
    // The player first goes to another, empty interior, so that boarding is a real change of cell.
    // The call count is taken before this move and so covers both moves.
    world::MovePlayerIntoCell(ships::CreateInteriorCell(0x00F61003));
    Board(interior);
    // CopiesOf leaves out the Globe itself. No new copies and one copy in the interior would mean
    // that the copy from the first boarding still stands in for the original.
    out << "  the player boards again after the game put the Globe back: Globe "
        << (ships::InCell(interior, globe) ? "still there" : "removed again") << ", "
        << game::Calls(ships::kPlaceAtMeId) - placedBefore << " new copy(ies) placed, "
        << CopiesOf(interior, globe).size() << " copy of it in the interior\n";
}

} // namespace

RUNNER_SCENE("home-ship", "board the home ship: which decorations are replaced by placed copies", PlayHomeShip);
