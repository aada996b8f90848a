// A session with the hand scanner: the player opens it among loose objects and a
// known plant, the scanner updates each frame, its menu plays its sounds and the
// player presses the weapon hot keys. The scene tells what was highlighted,
// which sounds played, what the scanner offered and which actions the player
// performed.

#include "Scenes.h"

#include "ActorState.h"
#include "Frames.h"
#include "Game.h"
#include "Handscanner.h"
#include "KWinControl.h"
#include "Ui.h"
#include "World.h"
#include "WorldEvents.h"
#include "WorldFeatures.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

namespace frames = game::frames;
namespace scanner = game::scanner;
namespace scanning = game::scanning;
namespace sounds = game::sounds;
namespace world = game::world;

constexpr int kReloadKey = 0x52; // R
constexpr int kMeleeKey = 0x56;  // V

// Display names by reference address, filled by Object and read by Join. The map is created on
// first use and lives until the program ends.
std::map<const RE::TESObjectREFR*, std::string>& Names() {
    static std::map<const RE::TESObjectREFR*, std::string> names;
    return names;
}

// An empty list becomes "nothing", and a reference that Object did not register shows as "?". Two
// rocks give "Rock 1, Rock 2".
std::string Join(const std::vector<RE::TESObjectREFR*>& refs) {
    if (refs.empty()) {
        return "nothing";
    }
    std::string text;
    for (const auto* ref : refs) {
        const auto it = Names().find(ref);
        text += (text.empty() ? "" : ", ") + (it != Names().end() ? it->second : std::string("?"));
    }
    return text;
}

// The x value serves as the distance from the player at the origin, give or take the fixed y of 1.
// Registering the name here is what lets Join print it.
RE::TESObjectREFR* Object(std::uint32_t formID, RE::TESBoundObject* base, const std::string& name, float x) {
    auto* ref = world::CreateReference(formID, base, {x, 1.0F, 0.0F});
    world::SetLoaded(ref, true);
    Names()[ref] = name;
    return ref;
}

// A key that is down has the high bit set, as in the Windows key-state functions; 0 means up. The
// state lasts until the next call, so each press needs its own release.
void Press(int key, bool down) {
    kwin::SetKeyState(key, down ? static_cast<short>(0x8000) : 0);
}

// Tells the two expected actions apart by form ID. A null action and an unknown one get different
// words, so that neither passes for a reload or a melee attack.
std::string ActionName(const RE::TESForm* action) {
    if (action == nullptr) {
        return "none";
    }
    switch (action->formID) {
    case 0x00004A56:
        return "Reload";
    case 0x00004A59:
        return "Melee";
    default:
        return "another action";
    }
}

void PlayScanner(std::ostream& out) {
    world::LoadSaveGame();
    scanner::ClearLoadedAreas();
    scanner::SetLinkedCell(std::nullopt);
    // Rock 1 to 6 stand at x 0 to 5, well within both distances, while Far Rock at 60 lies beyond
    // both.
    scanner::SetDistances(50.0F, 30.0F);
    auto* cell = scanner::CreateCell(0x00F62001, 0);
    auto* player = world::Player();
    player->parentCell = cell;
    player->position = {0.0F, 0.0F, 0.0F};

    auto* rock = world::CreateForm<RE::TESBoundObject>(0x00F62101, 0x28);
    std::vector<RE::TESObjectREFR*> refs;
    for (std::uint32_t i = 0; i < 6; ++i) {
        refs.push_back(Object(0x00F62201 + i, rock, "Rock " + std::to_string(i + 1), static_cast<float>(i)));
    }
    auto* far = Object(0x00F62211, rock, "Far Rock", 60.0F);
    auto* behind = Object(0x00F62212, rock, "Rock Behind", 3.0F);
    // At x 3 this rock is near enough, so its angle is what sets it apart from the six in view.
    scanner::SetAngle(behind, 120.0F);
    refs.push_back(far);
    refs.push_back(behind);
    cell->references = world::ArenaArray(refs);
    // The count must match the array set just above. The same references also become the
    // scannables, so the cell and the scanner work from one set.
    cell->referenceCount = static_cast<std::uint32_t>(refs.size());
    scanning::SetScannables(refs);

    // A plant the game already knows on this planet, though this one is not marked scanned.
    scanning::SetPlanetKey(7);
    auto* flora = world::CreateForm<RE::TESBoundObject>(0x00F62301, 46);
    // The plant stays out of refs and so is in neither the cell's list nor the scannables set
    // above. The scene reaches it by asking about it directly during update 2.
    auto* plant = Object(0xFF062401, flora, "Tidal Fern", 5.0F);
    scanner::SetScanState(plant, 1.0F);

    out << "  around the player: Rock 1 to 6 within reach, Far Rock at 60, Rock Behind out of view, and a Tidal "
           "Fern the game knows but has not marked scanned\n";
    game::ui::Open("MonocleMenu");
    out << "  MonocleMenu opens\n";
    // Clears what opening the menu may have played, so the report covers the sounds the scene
    // plays itself.
    sounds::ClearPlayed();
    const std::vector<std::string> menuSounds = {"UIMenuMonocleOpen", "UIMenuMonocleScannerResource1Common",
                                                 "UIMenuMonocleScannerPlant", "UIMenuMonocleScannerZoomIn",
                                                 "UIMenuMonocleScannerZoomOut"};

    std::size_t highlightsBefore = scanning::Highlights().size();
    // A key change comes after the scanner update and before the frame, so the frame at the end of
    // the same pass sees it. R is down for the frame of pass 3, V for that of pass 4, and both are
    // up from pass 5 on.
    for (int update = 1; update <= 6; ++update) {
        const auto highlighted = scanning::RunScannerUpdate();
        out << "  update " << update << " (" << (update - 1) * frames::kFrameMs << " ms): highlighted "
            << Join(highlighted) << "\n";
        if (update == 2) {
            // Since C++17 the operands of << are evaluated from left to right, so the question is
            // put before the call count is read, and the count includes what the question caused.
            out << "  the scanner asks whether the Tidal Fern is scannable: "
                << (scanning::AskIsScannable(plant) ? "yes" : "no") << "; the game's set-scanned native ran "
                << game::Calls(scanning::kSetScannedNativeId) << " time(s)\n";
        }
        if (update == 3) {
            for (const auto& name : menuSounds) {
                sounds::PlayMenuSound(name);
            }
            Press(kReloadKey, true);
        }
        if (update == 4) {
            Press(kReloadKey, false);
            Press(kMeleeKey, true);
        }
        if (update == 5) {
            Press(kMeleeKey, false);
        }
        frames::RunFrame();
    }
    game::ui::Close("MonocleMenu");
    sounds::PlayMenuSound("UIMenuMonocleClose");
    out << "  MonocleMenu closes\n";
    out << "  highlights the game started: " << scanning::Highlights().size() - highlightsBefore << "\n";

    const auto played = sounds::Played();
    // The close sound is added to a copy, because menuSounds is the list played during update 3
    // and this sound comes after the menu has closed.
    std::vector<std::string> all = menuSounds;
    all.emplace_back("UIMenuMonocleClose");
    for (const auto& name : all) {
        // Tells whether the name turns up among the played sounds, not how many times.
        const bool heard = std::find(played.begin(), played.end(), name) != played.end();
        out << "  sound " << name << ": " << (heard ? "played" : "silent") << "\n";
    }
    std::string actions;
    // Lists the actions in the order they were performed and with their actor, so a repeated
    // action or one by somebody else shows up in the text.
    for (const auto& [actor, action] : game::actors::PerformedActions()) {
        actions += (actions.empty() ? "" : ", ") + ActionName(action) +
                   (actor == static_cast<RE::Actor*>(player) ? " (player)" : " (another actor)");
    }
    out << "  hot keys R (reload) and V (melee) pressed in turn: actions performed: "
        << (actions.empty() ? "none" : actions) << "\n";
}

} // namespace

RUNNER_SCENE("scanner", "a hand-scanner session: highlights, sounds, a known plant and the weapon hot keys",
             PlayScanner);
