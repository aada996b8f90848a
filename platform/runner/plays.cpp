// Scenes the runner plays after its session: the game's own grav jump, fades,
// travels and star map (a planet's panel, a route plotted), with what the
// player sees printed after each.

#include "Plays.h"

#include "Forms.h"
#include "Handscanner.h"
#include "Menus.h"
#include "StarMapRoutes.h"
#include "Travel.h"
#include "Ui.h"
#include "World.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace runner {

namespace {

namespace travel = game::travel;
namespace world = game::world;

// An empty optional prints as "none", which keeps "no blur applied" apart from a blur of zero,
// printed as "0.00". A strength of 0.5 gives "0.50". snprintf is bounded by the buffer, so a huge
// value is cut short instead of running past it.
std::string Blur(const std::optional<float>& blur) {
    if (!blur) {
        return "none";
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", *blur);
    return text;
}

// The separator depends on whether any text has been gathered yet, not on the part's position.
// {"a", "b"} gives "a, b", while a leading empty part adds no comma.
std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

// Registers the pilot seat twice, as alias 3 of the looked-up quest and as the player's own seat,
// before the jump is sent. The fader is then driven through open, start, updates and close, with a
// loading menu opened and closed inside that span.
void PlayGravJump(std::ostream& out) {
    auto* ship = world::CreateReference(0x00F50001, nullptr);
    auto* seat = world::CreateReference(0x00F50002, nullptr);
    world::SetHomeShip(ship);
    world::AddAlias(reinterpret_cast<RE::TESQuest*>(game::forms::Find(0x000174A2)), 3, "PilotSeat", seat);
    travel::SetPlayerSeat(seat);
    travel::SendGravJump(ship, 1);
    travel::RequestFade({});
    // back() reads the newest fade, so this line relies on the RequestFade just before it having
    // recorded one.
    out << "  fade colour: " << (travel::Fades().back().white() ? "white" : "black") << "\n";
    travel::OpenFader();
    travel::StartFader();
    for (const double value : {0.25, 0.5, 1.0}) {
        const auto frame = travel::UpdateFader(game::menus::Number(value));
        out << "  fader at " << value << ": spinner alpha " << frame.spinnerAlpha << ", menu alpha " << frame.menuAlpha
            << ", blur " << Blur(frame.blur) << "\n";
    }
    travel::OpenLoadingMenu();
    out << "  loading screen clips (gradient, black rectangle, spinner): " << Join(travel::LoadingMenuClips()) << "\n";
    travel::CloseLoadingMenu();
    travel::CloseFader();
    // Read after CloseFader, so a number here instead of "none" means a blur strength is still
    // applied once the fader is gone.
    out << "  blur after the fader closed: " << Blur(world::AppliedImodStrength()) << "\n";
    // The seat is global state: clearing it keeps plays that run later from starting with the
    // player seated.
    travel::SetPlayerSeat(nullptr);
}

// Places the player at x 0, the marker at x 100 and the companion at x 400, so the positions
// printed after the travel show who was moved. Near and distant runs use their own form IDs for
// cell, marker and companion; the companion's base NPC ID is shared.
void PlayTravel(std::ostream& out, travel::Menu menu, bool distant) {
    auto* cell = game::scanner::CreateCell(distant ? 0x00F50102 : 0x00F50101, 0);
    auto* player = world::Player();
    player->parentCell = cell;
    // An earlier travel may have moved the player, so each one starts again from the origin.
    player->position = {0.0f, 0.0f, 0.0f};
    game::scanner::SetLinkedCell(cell);
    auto* marker = world::CreateReference(distant ? 0x00F50112 : 0x00F50111, nullptr, {100.0f, 0.0f, 0.0f});
    marker->parentCell = cell;
    world::SetLoaded(marker, true);
    // Just the address matters, as an area object different from the player's. It is static so
    // that the pointer given to the marker stays valid after this function returns.
    static int otherArea = 0;
    if (distant) {
        game::scanner::SetLoadedAreaObject(marker, &otherArea);
    }
    auto* companion = world::CreateActor(distant ? 0x00F50122 : 0x00F50121, world::CreateNPC(0x00F50131));
    companion->position = {400.0f, 0.0f, 0.0f};
    world::SetTeammate(companion, true);
    world::SetHighActorHandles({world::HandleOf(companion)});
    const auto result = travel::FastTravel(menu, marker);
    out << "  confirmation box: " << result.boxText << "\n";
    // The refusal is tested first, so a refused travel is reported as such whatever gameTravel
    // holds.
    out << "  "
        << (result.refused      ? "the game refused the travel"
            : result.gameTravel ? "the game's fast travel ran, with a loading screen"
                                : "moved without a loading screen")
        << "\n";
    out << "  player at (" << player->position.x << ", " << player->position.y << ", " << player->position.z
        << "), companion at (" << companion->position.x << ", " << companion->position.y << ", "
        << companion->position.z << ")\n";
}

void PlayStarMap(std::ostream& out) {
    auto* keyword = world::CreateKeyword(0x00F50201, "Frozen");
    travel::CreatePlanet(0x00F50202, -12.5f);
    travel::SetTemperatureKeyword(0x00F50202, keyword);
    out << "  planet at -12.5 degrees, temperature text: " << travel::ShowPlanetPanel(0x00F50202) << "\n";
    // Distance 40 exceeds the jump range of 30 while fuel 50 covers the 5 needed, so range is the
    // one shortfall in these numbers.
    game::starmap::RoutePlan far;
    far.distance = 40.0F;
    far.jumpRange = 30.0F;
    far.fuelNeeded = 5.0F;
    far.fuel = 50.0F;
    const auto plot = game::starmap::PlotRoute("Porrima", far);
    out << "  the player plots a route to Porrima, 40 light years off, with a grav drive of 30: "
        << (plot.plotted ? "the route shows, the ship may jump" : "refused with code " + std::to_string(plot.code))
        << "\n";
}

} // namespace

// The names are also parsed by RunPlays: a "distant" prefix and the word "handscanner" choose how
// a travel is played. The list is built on the first call and the reference stays valid
// afterwards.
const std::vector<std::string>& PlayNames() {
    static const std::vector<std::string> names = {"grav-jump",
                                                   "near-travel-handscanner",
                                                   "near-travel-surfacemap",
                                                   "distant-travel-handscanner",
                                                   "distant-travel-surfacemap",
                                                   "star-map"};
    return names;
}

// An exact, case-sensitive match. RunPlays does not reject unknown names itself, so callers need
// this check first.
bool IsPlay(const std::string& name) {
    const auto& names = PlayNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Plays run in the order given, and a repeated name runs again. Any name other than "grav-jump"
// and "star-map" is treated as a travel, so an unknown one would play as a near travel from the
// surface map.
void RunPlays(const std::vector<std::string>& plays, std::ostream& out) {
    for (const auto& play : plays) {
        out << "\n== what the player saw: " << play << " ==\n";
        if (play == "grav-jump") {
            PlayGravJump(out);
        } else if (play == "star-map") {
            PlayStarMap(out);
        } else {
            // rfind with position 0 tests just the start of the name. "distant-travel-handscanner"
            // gives distant = true and, on the next line, handscanner = true.
            const bool distant = play.rfind("distant", 0) == 0;
            const bool handscanner = play.find("handscanner") != std::string::npos;
            PlayTravel(out, handscanner ? travel::Menu::Handscanner : travel::Menu::SurfaceMap, distant);
        }
    }
}

} // namespace runner
