// Scenes that run the game's own code where the plugin changed it and the
// runner's session does not go: the hand scanner with a weapon drawn, what
// the world does through byte-patched functions, scripts calling natives,
// the game's actor passes, the data menu, the player's suit, ship travel,
// foot IK and the camera touching an actor. Each line tells what the game
// did, read from the game after it ran.

#include "Scenes.h"
#include "ScenePeople.h"

#include "ActorState.h"
#include "Animation.h"
#include "Cargo.h"
#include "Camera.h"
#include "Console.h"
#include "ConsoleOutput.h"
#include "Conversation.h"
#include "Frames.h"
#include "Furniture.h"
#include "Game.h"
#include "HandscannerWeapon.h"
#include "MenuActor.h"
#include "PlayerSuit.h"
#include "SaveFiles.h"
#include "SaveLoad.h"
#include "ScriptEngine.h"
#include "ScriptCalls.h"
#include "Ships.h"
#include "StarMapRoutes.h"
#include "Travel.h"
#include "UnequipAll.h"
#include "World.h"
#include "WorldEvents.h"
#include "WorldFeatures.h"

#include "RE/TESFlora.h"

#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace world = game::world;

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

// Reads the box without answering it, so a caller that opened one still has to call AnswerBox.
std::string BoxText() {
    const auto box = game::saveload::ConfirmBox();
    return box.open ? "the game asks: " + box.text : std::string("no box");
}

// Runs the same steps twice, with the rifle first and then the cutter, so the two outputs can be
// compared line by line.
void PlayHandscannerWeapon(std::ostream& out) {
    world::LoadSaveGame();
    auto* player = world::Player();
    for (const bool cutter : {false, true}) {
        game::monocle::SetPlayerHoldsCutter(cutter);
        // Set again in each round, because using the scanner may have left the weapon in another
        // state.
        game::actors::SetWeaponState(player, 3);
        out << "  the player opens the hand scanner with his " << (cutter ? "cutter" : "rifle") << " drawn\n";
        const auto use = game::monocle::UseScanner();
        out << "    scanner opened: " << YesNo(use.opened);
        // What happened while the scanner was open is printed just when it did open; the weapon's
        // state after closing is printed either way. A state of 0 is shown as sheathed and other
        // values as drawn.
        if (use.opened) {
            out << "; weapon " << (use.stateOpen == 0 ? "sheathed" : "drawn") << " while it was open"
                << "; drawing it worked: " << YesNo(use.drew) << "; firing worked: " << YesNo(use.fired)
                << "; the scanner stayed open: " << YesNo(use.stayedOpen);
        }
        out << "; weapon " << (use.stateClosed == 0 ? "sheathed" : "drawn") << " after it closed\n";
    }
    // The cutter flag outlives the scene, so it is put back to the rifle.
    game::monocle::SetPlayerHoldsCutter(false);
}

// Plays five separate pieces in turn: seats, script arrays, saves, cargo and routes. The station
// cell made first serves the seats and later holds the loot.
void PlayWorldCode(std::ostream& out) {
    world::LoadSaveGame();
    auto* player = world::Player();
    auto* station = game::ships::CreateInteriorCell(0x00F62001);
    game::furniture::SetZeroGravity(station, true);
    for (const bool made : {false, true}) {
        // made also picks the form IDs, so each seat has its own pair: 0x00F62002 with 0x00F62004,
        // and 0x00F62003 with 0x00F62005.
        auto* seat = game::furniture::CreateFurniture(made ? 0x00F62003 : 0x00F62002, made ? 0x00F62005 : 0x00F62004,
                                                      station, made);
        const bool sits = game::furniture::Activate(seat, player);
        out << "  in zero gravity, the player activates a " << (made ? "seat made for it" : "chair not made for it")
            << ": " << (sits ? "he sits" : "he cannot") << "\n";
    }

    // 128 and 129 lie on either side of the 128-element limit known from Papyrus arrays; 5000 is
    // far beyond it.
    const std::uint32_t sizes[] = {128u, 129u, 5000u};
    // Arrays made earlier in the session are still in the list, so this scene's results begin at
    // this offset. With 2 entries before, the result for 5000 is read at index 4. This relies on
    // the scripts being run in the order they were queued.
    const auto before = game::scripts::MadeArrays().size();
    for (const auto size : sizes) {
        game::scripts::QueueArrayScript(size);
    }
    game::scripts::RunQueued();
    const auto arrays = game::scripts::MadeArrays();
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        std::string made = "the machine refuses it";
        // A result that is absent from the list and one that is there but empty both count as a
        // refusal. The bounds test has to come first.
        if (before + i < arrays.size() && arrays[before + i].has_value()) {
            made = "it gets an array of " + std::to_string(arrays[before + i].value_or(0));
        }
        out << "  a script runs new Int[" << sizes[i] << "]: " << made << "\n";
    }

    for (const bool creations : {false, true}) {
        std::vector<std::string> plugins = {"Starfield.esm", "Constellation.esm"};
        if (creations) {
            plugins.push_back("MyCreation.esm");
        }
        // The two saves have different names, so neither overwrites the other. The mark is then
        // looked up through the path SaveGame returned.
        const auto path = game::saves::SaveGame(creations ? "WorldCodeCreations.sfs" : "WorldCodeOwn.sfs", plugins);
        out << "  the game saves " << (creations ? "with a creation loaded" : "with its own masters alone") << ": "
            << path.filename().string() << " "
            << (game::saves::CarriesCreationsMark(path) ? "carries the creations mark" : "carries no creations mark")
            << "\n";
    }

    auto* ship = game::ships::CreateShip(0x00F62010, game::ships::CreateInteriorCell(0x00F62011));
    game::cargo::SetCapacity(ship, 100);
    // 80 fits into an empty hold of 100; with it inside, another 50 would make 130 and go over the
    // capacity.
    const std::uint32_t loot[] = {80, 50};
    for (std::size_t i = 0; i < std::size(loot); ++i) {
        // Adding the index gives each item its own reference and base form: 0x00F62020 with
        // 0x00F62030, then 0x00F62021 with 0x00F62031.
        auto* item = world::CreateReference(
            0x00F62020 + static_cast<std::uint32_t>(i),
            world::CreateForm<RE::TESBoundObject>(0x00F62030 + static_cast<std::uint32_t>(i), 35));
        game::ships::AddToCell(station, item);
        // Read before TakeLoot, so the line shows what the hold contained when the loot arrived.
        const std::uint32_t held = game::cargo::Held(ship);
        const bool in = game::cargo::TakeLoot(ship, item, loot[i]);
        out << "  the player sends loot of " << loot[i] << " into a cargo hold of 100 holding " << held << ": "
            << (in ? "it goes in" : "the hold is full") << "; the hold has " << game::ships::Contents(ship).size()
            << " items\n";
    }

    struct Route {
        const char* what;
        game::starmap::RoutePlan plan;
    };
    // The values are positional: distance, jump range, fuel needed, fuel, then whether the systems
    // are charted. Changing the field order of RoutePlan would silently change these rows. Each
    // row after the first breaks one condition: 40 is beyond a range of 30, 60 fuel is needed with
    // 50 aboard, and the last flag is false.
    const Route routes[] = {
        {"a route that passes every check", {10.0F, 30.0F, 5.0F, 50.0F, true}},
        {"a route too far for the grav drive", {40.0F, 30.0F, 5.0F, 50.0F, true}},
        {"a route without fuel enough", {10.0F, 30.0F, 60.0F, 50.0F, true}},
        {"a route through systems not charted", {10.0F, 30.0F, 5.0F, 50.0F, false}},
    };
    for (const auto& route : routes) {
        const auto plot = game::starmap::PlotRoute("Porrima", route.plan);
        out << "  the star map plots " << route.what << ": "
            << (plot.plotted ? std::string("the route shows; the ship may jump")
                             : "refused with code " + std::to_string(plot.code))
            << "\n";
    }
}

// Several natives answer with an optional, and an empty one means the native was not registered.
// That is printed apart from a real false or a real number.
void PlayScriptNatives(std::ostream& out) {
    world::LoadSaveGame();
    auto* player = world::Player();
    auto* npc = runner::NewPerson(0x00F63001, "Hadrian", {3.0F, 0.0F, 0.0F}, false);
    const auto talking = game::talk::ScriptIsInDialogueWithPlayer(npc);
    // Two tests on purpose: the outer one asks whether there is an answer at all, the inner one
    // reads it. Testing the optional alone would print "true" for an answer of false.
    out << "  a script asks IsInDialogueWithPlayer of Hadrian: "
        << (talking ? (*talking ? "true" : "false") : std::string("no native registered")) << "\n";
    out << "  a script calls UnequipAll on Hadrian: the native answered " << game::unequip::RunScript(npc) << "\n";
    const bool set = game::scripts::ScriptSetScale(player, 1.25F);
    out << "  a script sets the player's scale to 1.25: " << (set ? "the native ran" : "no native registered") << "\n";
    // A frame runs between setting and asking, so the value read is the one that lasts through an
    // update. std::to_string prints six decimals, so 1.25 appears as 1.250000.
    game::frames::RunFrame();
    const auto scale = game::scripts::ScriptGetScale(player);
    out << "  a frame later, a script asks the player's scale: "
        << (scale ? std::to_string(*scale) : std::string("no native registered")) << "\n";
    // The setting is added and filled before the command runs, so the command has something to
    // find. Each captured line is printed in quotes; with none captured, the sentence simply ends
    // after "prints".
    auto* setting = world::AddGameSetting("fJumpHeightMin");
    setting->value.f = 64.0F; // "f": a float, by the name
    const auto run = game::console::Execute("GetGameSetting fJumpHeightMin");
    out << "  a script runs GetGameSetting fJumpHeightMin: the console prints";
    for (const auto& line : run.printed) {
        out << " \"" << line << "\"";
    }
    out << "\n";
}

// Both guards share the player's cell and are registered as high actors; distance is what sets
// them apart, 2 against 9000 along x. The printed counts show how many references each pass took
// in.
void PlayActorPasses(std::ostream& out) {
    world::LoadSaveGame();
    auto* player = world::Player();
    auto* cell = player->parentCell;
    auto* near = runner::NewPerson(0x00F64001, "Near Guard", {2.0F, 0.0F, 0.0F}, false);
    auto* far = runner::NewPerson(0x00F64002, "Far Guard", {9000.0F, 0.0F, 0.0F}, false);
    near->parentCell = cell;
    far->parentCell = cell;
    world::SetHighActorHandles({world::HandleOf(near), world::HandleOf(far)});
    for (const int pass : {1, 2}) {
        out << "  the game's near-player pass " << pass << " ran for " << game::ai::RunNearPlayerPass(pass).size()
            << " references\n";
    }
    out << "  the game's high-process update ran for " << game::ai::RunHighProcessUpdates().size() << " actors\n";
    out << "  the game's AI update updated " << game::ai::RunAIUpdate().size() << " actors\n";
    // The aim is global and points to this scene's guard, so it is set before the scanner update
    // and cleared after it.
    game::scanning::SetAimedAt(near);
    out << "  the player aims the hand scanner at the Near Guard: the update highlights "
        << game::scanning::RunScannerUpdate().size() << " references\n";
    game::scanning::SetAimedAt(nullptr);
}

// The menu must be opened before it is closed, since the second line reports the steps of fading
// back. An empty clock text is printed as "nothing" so that it stays visible.
void PlayDataMenu(std::ostream& out) {
    world::LoadSaveGame();
    const std::string clock = game::travel::OpenDataMenu();
    out << "  the data menu opens; its clock reads: " << (clock.empty() ? std::string("nothing") : clock) << "\n";
    out << "  the data menu closes; fade-back steps: " << game::travel::CloseDataMenu() << "\n";
    // std::hex stays in force on the stream, so std::dec has to follow or later numbers would
    // print in hexadecimal.
    out << "  the game shows a message box with flags 0x4: the menu keeps flags 0x" << std::hex
        << game::travel::ShowMessageBox(0x4) << std::dec << "\n";
    game::travel::FadeRequest request;
    game::travel::RequestFade(request, game::travel::kTravelFadeId);
    // This is the total number of recorded fades, not just this scene's, so it depends on what ran
    // before.
    out << "  the game fades before a travel: " << game::travel::Fades().size() << " fades so far\n";
}

// The suit is put on first, so there is something to hide or show. Vacuum comes before air, which
// makes the second call a real change of area; a result of true means hidden.
void PlaySuit(std::ostream& out) {
    world::LoadSaveGame();
    game::suit::WearSuit(world::Player());
    out << "  the player walks into vacuum: his suit is "
        << (game::suit::SetPlayerInBreathableArea(false) ? "hidden" : "shown") << "\n";
    out << "  the player walks into breathable air: his suit is "
        << (game::suit::SetPlayerInBreathableArea(true) ? "hidden" : "shown") << "\n";
    auto* doll = game::menuactor::CreatePaperDoll(0x00F65001);
    std::uint32_t value = 0;
    // The doll's address is passed as a 64-bit integer. value lives on this stack frame, so its
    // address is good until the function returns.
    game::menuactor::HandOver(reinterpret_cast<std::uint64_t>(doll), &value);
    out << "  the inventory shows its paper doll\n";
}

// Ends with one save entry loaded along two paths, the load menu and Continue, each followed by a
// "no" to its box.
void PlayShipTravel(std::ostream& out) {
    world::LoadSaveGame();
    for (const int caller : {1, 2}) {
        const auto travel = game::travel::ShipFastTravel(caller);
        out << "  the ship fast-travels through caller " << caller << ": "
            << (travel.travelled ? "it travels" : "it stays") << "\n";
    }
    auto* location = game::locations::CreateLocation(0x00F66001, 1, 50, 0);
    // The location is loaded before its level is calculated again, so the recalculation works on a
    // loaded one.
    game::locations::Load(location);
    game::locations::Recalculate(location);
    out << "  a location loads and its level is calculated again\n";
    auto* dex = runner::NewPerson(0x00F66002, "Dex", {2.0F, 0.0F, 0.0F}, false);
    game::talk::Greet(dex, world::Player(), 125, 0, true);
    out << "  Dex greets the player through the story teller's second call: " << game::talk::HeardHellos().size()
        << " hellos heard\n";
    auto* deposit = world::CreateForm<RE::TESFlora>(0x00F66003, 46);
    auto* rifle = world::CreateForm<RE::TESObjectWEAP>(0x00F66004, 48);
    out << "  the player hits a deposit with a rifle: "
        << (game::deposits::Hit(deposit, rifle) ? "it breaks up" : "nothing") << "\n";
    // An older save: it fails a pre-load check that is not about creations.
    game::saveload::EntryOptions older;
    // These options rule creations out as the cause: if a box appears, it comes from the other
    // check.
    older.usesCreations = false;
    older.failsOtherCheck = true;
    auto* entry = game::saveload::AddEntry("OlderSave", older);
    // The result is just printed; the load is started whether or not the selection was accepted.
    const bool selected = game::saveload::Select(entry);
    game::saveload::StartLoad(false);
    out << "  the load menu loads an older save (selected: " << YesNo(selected) << "): " << BoxText() << "\n";
    // Answering no before the next StartLoad keeps this box from being mistaken for the one
    // Continue brings up. Continue then runs without a new Select.
    game::saveload::AnswerBox(false);
    game::saveload::StartLoad(true);
    out << "  the main menu's Continue loads it: " << BoxText() << "\n";
    game::saveload::AnswerBox(false);
}

// The update data is attached before UpdateActors runs, so the walker goes through the pass with
// it. The printed number is the count the pass returns.
void PlayFootIK(std::ostream& out) {
    world::LoadSaveGame();
    auto* walker = runner::NewPerson(0x00F67001, "Walker", {2.0F, 0.0F, 0.0F}, false);
    game::animation::SetUpdateData(walker);
    out << "  the game updates the animation of " << game::animation::UpdateActors({walker}) << " actors\n";
}

// The bystander stands one unit from the camera, which is placed at the origin, so the two are
// close enough for a collision pass to matter.
void PlayCameraCollision(std::ostream& out) {
    world::LoadSaveGame();
    auto* bystander = runner::NewPerson(0x00F68001, "Bystander", {1.0F, 0.0F, 0.0F}, false);
    game::camera::PlaceCamera({0.0F, 0.0F, 0.0F});
    // Both calls sit in one expression, and the order matters: Reactions has to be read after
    // CollisionPass has run. Since C++17 the operands of << are evaluated left to right, which
    // gives that order.
    out << "  the third-person camera touches " << game::camera::CollisionPass({bystander}) << " actors; pushed away "
        << game::camera::Reactions(bystander) << " times\n";
}

} // namespace

// The functions registered here live in an unnamed namespace at global scope, so their names need
// no qualifier.
RUNNER_SCENE("scanner-weapon", "open the hand scanner with a rifle drawn, draw, fire, close; then with the cutter",
             PlayHandscannerWeapon);
RUNNER_SCENE("world-code", "sit in zero gravity, script arrays, a save's creations mark, cargo, grav-jump routes",
             PlayWorldCode);
RUNNER_SCENE("script-natives", "scripts call IsInDialogueWithPlayer, UnequipAll, SetScale, GetScale and GetGameSetting",
             PlayScriptNatives);
RUNNER_SCENE("actor-passes", "the game's near-player passes, high-process update and AI update", PlayActorPasses);
RUNNER_SCENE("data-menu", "the data menu opens and closes, a message box, the fade before a travel", PlayDataMenu);
RUNNER_SCENE("suit", "the player's suit in vacuum and in air, the inventory's paper doll", PlaySuit);
RUNNER_SCENE("ship-travel", "ship fast travel, a location's level, a greeting, a deposit, loading saves",
             PlayShipTravel);
RUNNER_SCENE("foot-ik", "the game updates an actor's animation (its foot IK)", PlayFootIK);
RUNNER_SCENE("camera-collision", "the third-person camera touches an actor", PlayCameraCollision);
