// Fast travel as the player meets it: from the hand scanner or the surface
// map, to a marker in the loaded area or a distant one, with teammates, the
// confirmation box, and the game's restrictions lifted or not.

#include "MenusFixture.h"

#include "KWinControl.h"
#include "core/GameVariables.h"
#include "WinServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace travel = game::travel;
namespace world = game::world;
namespace scanner = game::scanner;
using ktest::MenusFixture;
using travel::Menu;

// Both texts are compared whole with the box's text, so a change of wording in the replacement has
// to be made here too.
constexpr const char* kDistantText = "Fast travel to the selected distant location?";
constexpr const char* kGameText = "Fast travel to this location?";

class Travel : public MenusFixture {
  protected:
    // Switches on seamless travel for both menus and then builds the world. emplace does not
    // overwrite, so a test turns one option off by passing it as "0" and keeps the rest.
    void LoadTravel(std::map<std::string, std::string> changed = {}) {
        changed.emplace("bLoadingScreenOptions", "1");
        changed.emplace("bLoadingScreenOptionsSeamlessFastTravelFromHandscannerMenuInLoadedArea", "1");
        changed.emplace("bLoadingScreenOptionsSeamlessFastTravelFromSurfaceMapMenuInLoadedArea", "1");
        Load(changed);
        BuildWorld();
    }
    // The player outside in a loaded cell, a marker in the same area.
    void BuildWorld() {
        // The cell, the player at the origin and the marker 100 units along x together meet the
        // conditions for seamless travel. Tests then change one thing and see whether the game's
        // travel takes over. player_, cell_ and marker_ are null until this has run.
        cell_ = scanner::CreateCell(0x00F20001, 0);
        player_ = world::Player();
        player_->parentCell = cell_;
        player_->position = {0.0f, 0.0f, 0.0f};
        scanner::SetLinkedCell(cell_);
        marker_ = MakeMarker(0x00F20010, {100.0f, 0.0f, 0.0f});
    }
    // A marker made here shares the player's cell and counts as loaded, so it can be travelled to
    // seamlessly until a test takes one of these away.
    RE::TESObjectREFR* MakeMarker(std::uint32_t formID, RE::NiPoint3 position, RE::TESBoundObject* base = nullptr) {
        auto* marker = world::CreateReference(formID, base, position);
        marker->parentCell = cell_;
        world::SetLoaded(marker, true);
        return marker;
    }
    RE::Actor* MakeTeammate(std::uint32_t formID, RE::NiPoint3 position) {
        // The actor's base gets an ID of its own, 0x1000 higher: teammate 0x00F20100 has the base
        // 0x00F21100. Teammates made with neighbouring IDs therefore do not clash with each
        // other's bases.
        auto* actor = world::CreateActor(formID, world::CreateNPC(formID + 0x1000));
        actor->position = position;
        world::SetTeammate(actor, true);
        teammates_.push_back(world::HandleOf(actor));
        // The whole list is handed over again after each addition, so teammates made earlier stay
        // in it, in the order they were made.
        world::SetHighActorHandles(teammates_);
        return actor;
    }
    // Compares exactly, without a tolerance. That suits positions that are copied or left alone;
    // the teammates' computed places are checked with EXPECT_FLOAT_EQ or a range instead.
    static bool At(const RE::TESObjectREFR* ref, RE::NiPoint3 where) {
        return ref->position.x == where.x && ref->position.y == where.y && ref->position.z == where.z;
    }

    RE::TESObjectCELL* cell_ = nullptr;
    RE::PlayerCharacter* player_ = nullptr;
    RE::TESObjectREFR* marker_ = nullptr;
    std::vector<std::uint32_t> teammates_;
};

// ---- seamless travel ----

class NearMarker : public Travel, public testing::WithParamInterface<Menu> {};

TEST_P(NearMarker, MovesThePlayerWithoutTheGamesTravel) {
    LoadTravel();
    // Both menus are opened first so that the test can see which trips close them: travel from the
    // surface map does, travel from the hand scanner leaves them open.
    game::ui::Open("GalaxyStarMapMenu");
    game::ui::Open("DataMenu");
    const auto result = travel::FastTravel(GetParam(), marker_);
    EXPECT_FALSE(result.gameTravel);
    EXPECT_FALSE(result.loadingScreen);
    // The result describes this one call, while the list would also show a trip started by another
    // route.
    EXPECT_TRUE(travel::GameTravels().empty());
    EXPECT_TRUE(At(player_, {100.0f, 0.0f, 0.0f}));
    const bool fromSurfaceMap = GetParam() == Menu::SurfaceMap;
    EXPECT_EQ(game::ui::IsOpen("GalaxyStarMapMenu"), !fromSurfaceMap);
    EXPECT_EQ(game::ui::IsOpen("DataMenu"), !fromSurfaceMap);
}

INSTANTIATE_TEST_SUITE_P(Menus, NearMarker, testing::Values(Menu::Handscanner, Menu::SurfaceMap));

TEST_F(Travel, TheMarkersLinkedReferenceIsWhereThePlayerLands) {
    LoadTravel();
    // The linked reference differs from the marker on all three axes, so landing at the marker's
    // own place cannot pass for landing here.
    auto* door = MakeMarker(0x00F20011, {120.0f, 30.0f, 5.0f});
    travel::SetLinkedRef(marker_, door);
    EXPECT_FALSE(travel::FastTravel(Menu::SurfaceMap, marker_).gameTravel);
    EXPECT_TRUE(At(player_, {120.0f, 30.0f, 5.0f}));
}

struct Refusal {
    const char* name;
    // A plain function pointer accepts only lambdas without captures, which is why the marker and
    // the cell are passed in as arguments.
    void (*arrange)(RE::TESObjectREFR* marker, RE::TESObjectCELL* cell);
};

class RefusedTarget : public Travel, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusedTarget, GetsTheGamesTravelWithItsLoadingScreen) {
    LoadTravel();
    // Runs after the world is built and breaks one condition in it. Without this step the same
    // call would move the player seamlessly, as the NearMarker tests show.
    GetParam().arrange(marker_, cell_);
    const auto result = travel::FastTravel(Menu::Handscanner, marker_);
    EXPECT_TRUE(result.gameTravel);
    EXPECT_TRUE(result.loadingScreen);
    // The list has to hold this marker's handle exactly once, so a trip that was started twice
    // would fail as well.
    EXPECT_EQ(travel::GameTravels(), std::vector<std::uint32_t>{world::HandleOf(marker_)});
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedTarget,
    testing::Values(
        Refusal{"Spaceship",
                [](RE::TESObjectREFR* marker, RE::TESObjectCELL*) {
                    marker->baseObject = reinterpret_cast<RE::TESBoundObject*>(world::CreateForm(0x00F20020, 0x41));
                }},
        Refusal{"InteriorCell", [](RE::TESObjectREFR*, RE::TESObjectCELL* cell) { cell->cellFlags |= 1; }},
        Refusal{"CellQuerySaysNo",
                [](RE::TESObjectREFR*, RE::TESObjectCELL* cell) { scanner::SetCellValid(cell, false); }},
        Refusal{"Vehicle",
                [](RE::TESObjectREFR* marker, RE::TESObjectCELL*) {
                    // The vehicle case is told by the game-state query and not by the form type,
                    // so the marker's base object stays as it was.
                    scanner::SetBlockedByGameState(reinterpret_cast<RE::Actor*>(marker), true);
                }},
        Refusal{"TravelCondition", [](RE::TESObjectREFR*, RE::TESObjectCELL*) { travel::SetTravelCondition(1.0f); }},
        Refusal{"No3D", [](RE::TESObjectREFR* marker, RE::TESObjectCELL*) { world::SetLoaded(marker, false); }},
        Refusal{"AnotherArea",
                [](RE::TESObjectREFR* marker, RE::TESObjectCELL*) {
                    // The area is set by address, and a static's address stays valid after the
                    // lambda has returned, when the travel code looks at it.
                    static int otherArea = 0;
                    scanner::SetLoadedAreaObject(marker, &otherArea);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Travel, AMenuWhoseOptionIsOffGetsTheGamesTravel) {
    LoadTravel({{"bLoadingScreenOptionsSeamlessFastTravelFromSurfaceMapMenuInLoadedArea", "0"}});
    // Both trips use the same world and marker, so the different outcomes can only come from the
    // option of the menu used.
    EXPECT_TRUE(travel::FastTravel(Menu::SurfaceMap, marker_).gameTravel);
    EXPECT_FALSE(travel::FastTravel(Menu::Handscanner, marker_).gameTravel);
}

TEST_F(Travel, NoMarkerGoesStraightToTheGamesTravel) {
    LoadTravel();
    EXPECT_TRUE(travel::FastTravel(Menu::Handscanner, nullptr).gameTravel);
    // A count of zero means that a null marker is passed on to the game before the point where
    // this line is logged.
    EXPECT_EQ(Count("called (MonocleMenu ?"), 0);
}

// ---- teammates ----

TEST_F(Travel, TeammatesComeAlongBehindThePlayer) {
    LoadTravel();
    auto* first = MakeTeammate(0x00F20100, {500.0f, 0.0f, 0.0f});
    auto* second = MakeTeammate(0x00F20101, {600.0f, 0.0f, 0.0f});
    ASSERT_FALSE(travel::FastTravel(Menu::Handscanner, marker_).gameTravel);
    // Facing along +y: 1.5 behind is -y.
    EXPECT_FLOAT_EQ(first->position.x, 100.0f);
    EXPECT_FLOAT_EQ(first->position.y, -1.5f);
    // The second teammate is measured from the first one's spot, (100, -1.5). It must be 0.5 to
    // 2.5 away on each axis, to either side, so that the two do not stand inside each other. At
    // (101, -2.5), for example, dx and dy are both 1 and the check passes.
    const float dx = std::fabs(second->position.x - 100.0f);
    const float dy = std::fabs(second->position.y + 1.5f);
    EXPECT_TRUE(dx >= 0.5f && dx <= 2.5f) << dx;
    EXPECT_TRUE(dy >= 0.5f && dy <= 2.5f) << dy;
}

TEST_F(Travel, ATeammateAlreadyAtTheTargetStays) {
    LoadTravel();
    // The marker is at x = 100, so this teammate is 6.5 away and stays, while the next one at 6.51
    // is moved. The limit lies between the two, and 6.5 itself still counts as being there.
    auto* close = MakeTeammate(0x00F20100, {106.5f, 0.0f, 0.0f});
    auto* farther = MakeTeammate(0x00F20101, {106.51f, 0.0f, 0.0f});
    ASSERT_FALSE(travel::FastTravel(Menu::Handscanner, marker_).gameTravel);
    EXPECT_TRUE(At(close, {106.5f, 0.0f, 0.0f}));
    EXPECT_FALSE(At(farther, {106.51f, 0.0f, 0.0f}));
}

TEST_F(Travel, TeammatesOfTheAutopilotRaceStay) {
    LoadTravel();
    auto* robot = MakeTeammate(0x00F20100, {500.0f, 0.0f, 0.0f});
    // The race belongs to the actor's base NPC, so it is set there. At 500 this teammate is far
    // beyond the distance at which others stay put, which leaves the race as the reason for not
    // moving.
    world::SetRace(static_cast<RE::TESNPC*>(robot->baseObject),
                   reinterpret_cast<RE::TESRace*>(world::CreateForm(0x00025739, 0)));
    ASSERT_FALSE(travel::FastTravel(Menu::Handscanner, marker_).gameTravel);
    EXPECT_TRUE(At(robot, {500.0f, 0.0f, 0.0f}));
}

TEST_F(Travel, WithoutTheCompanionOptionThePlayerTravelsAlone) {
    LoadTravel({{"bLoadingScreenOptionsSeamlessFastTravelTeleportCompanions", "0"}});
    // Placed where other tests see a teammate being moved, so staying here is the option's doing.
    auto* teammate = MakeTeammate(0x00F20100, {500.0f, 0.0f, 0.0f});
    EXPECT_FALSE(travel::FastTravel(Menu::Handscanner, marker_).gameTravel);
    EXPECT_TRUE(At(player_, {100.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(At(teammate, {500.0f, 0.0f, 0.0f}));
}

// A facing the game cannot turn into an offset moves no teammate; the player
// still travels.
class NonFiniteFacing : public Travel, public testing::WithParamInterface<float> {};

TEST_P(NonFiniteFacing, LeavesTheTeammatesWhereTheyAre) {
    LoadTravel();
    auto* teammate = MakeTeammate(0x00F20100, {500.0f, 0.0f, 0.0f});
    // The sine and cosine of NaN or an infinity are NaN, so a place behind the player worked out
    // from this facing would not be a usable position. It is set after LoadTravel because player_
    // is null before that.
    player_->angle.z = GetParam();
    EXPECT_FALSE(travel::FastTravel(Menu::Handscanner, marker_).gameTravel);
    EXPECT_TRUE(At(player_, {100.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(At(teammate, {500.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Count("is 0 or out of range."), 1);
    // The teammate's unchanged position could also follow from a move that failed; the missing
    // line shows that none was started.
    EXPECT_EQ(Count("->teleporting companion"), 0);
}

INSTANTIATE_TEST_SUITE_P(Facings, NonFiniteFacing,
                         testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity()),
                         [](const auto& info) {
                             // NaN has to be asked about first: NaN > 0 is false, so it would
                             // otherwise be named "MinusInfinity" like the last value, and
                             // GoogleTest does not accept two tests with the same name.
                             return std::isnan(info.param) ? std::string("NaN")
                                                           : std::string(info.param > 0 ? "Infinity" : "MinusInfinity");
                         });

// The one companion the game keeps about outside the crew: he comes along only
// while he follows the player.
struct VascoCase {
    const char* name;
    std::uint32_t formID;
    bool follower;
    bool companion;
    // Whether he is expected to leave his place at x = 500. With the form ID 0x000057BE either
    // faction is enough; with another ID none is needed.
    bool comes;
};

class Excluded : public Travel, public testing::WithParamInterface<VascoCase> {};

TEST_P(Excluded, ComesAlongOnlyInAFollowersFaction) {
    const auto& c = GetParam();
    LoadTravel();
    // The form ID is what singles him out. The last case uses 0x000057BF, one higher and also in
    // no faction, and that teammate comes along.
    auto* teammate = MakeTeammate(c.formID, {500.0f, 0.0f, 0.0f});
    if (c.follower) {
        world::AddToFaction(teammate, CurrentFollowerFaction);
    }
    if (c.companion) {
        world::AddToFaction(teammate, CurrentCompanionFaction);
    }
    EXPECT_FALSE(travel::FastTravel(Menu::Handscanner, marker_).gameTravel);
    EXPECT_TRUE(At(player_, {100.0f, 0.0f, 0.0f}));
    EXPECT_EQ(!At(teammate, {500.0f, 0.0f, 0.0f}), c.comes);
    // The line has to appear once when he is left behind and not at all otherwise, so it also
    // shows that he stayed for this reason and not for another.
    EXPECT_EQ(Count("is Vasco and not in CurrentFollowerFaction or CurrentCompanionFaction"), c.comes ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Excluded,
                         testing::Values(VascoCase{"InNoFaction", 0x000057BE, false, false, false},
                                         VascoCase{"Follower", 0x000057BE, true, false, true},
                                         VascoCase{"Companion", 0x000057BE, false, true, true},
                                         VascoCase{"AnotherTeammateInNoFaction", 0x000057BF, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without either faction no teammate is moved; the player's travel stands.
struct MissingFactionCase {
    const char* name;
    // Chooses which of the two faction pointers is cleared; the other keeps what loading gave it.
    bool companionMissing;
    const char* line;
};

class MissingFaction : public Travel, public testing::WithParamInterface<MissingFactionCase> {};

TEST_P(MissingFaction, MovesNoTeammate) {
    const auto& c = GetParam();
    LoadTravel();
    // An ordinary teammate, who needs no faction to come along, as the case of 0x000057BF shows.
    // That he stays here means both pointers are checked before any teammate is moved. The pointer
    // is cleared after LoadTravel, so nothing done during loading can fill it again.
    auto* teammate = MakeTeammate(0x00F20100, {500.0f, 0.0f, 0.0f});
    (c.companionMissing ? CurrentCompanionFaction : CurrentFollowerFaction) = nullptr;
    EXPECT_FALSE(travel::FastTravel(Menu::Handscanner, marker_).gameTravel);
    // Giving up on the teammates must not cancel or undo the player's own move.
    EXPECT_TRUE(At(player_, {100.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(At(teammate, {500.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Count(c.line), 1);
}

INSTANTIATE_TEST_SUITE_P(Factions, MissingFaction,
                         testing::Values(MissingFactionCase{"Companion", true,
                                                            "[error] [BringCompanions]   --->  exiting | "
                                                            "CurrentCompanionFaction is nullptr"},
                                         MissingFactionCase{"Follower", false,
                                                            "[error] [BringCompanions]   --->  exiting | "
                                                            "CurrentFollowerFaction is nullptr"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the distant-location prompt ----

class Prompt : public Travel {
  protected:
    void LoadPrompt() {
        LoadTravel({{"bLoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation", "1"}});
        static int otherArea = 0;
        // The marker is loaded and in the player's cell like the near one; the area object set
        // below is what makes it distant. The AnotherArea case above is refused in the same way at
        // only 100 units.
        distant_ = MakeMarker(0x00F20030, {5000.0f, 0.0f, 0.0f});
        scanner::SetLoadedAreaObject(distant_, &otherArea);
    }
    RE::TESObjectREFR* distant_ = nullptr;
};

TEST_F(Prompt, ADistantTargetAsksAboutADistantLocationAndTravelsTheGamesWay) {
    LoadPrompt();
    // Both menus are tried against the same marker, since the request has to be recorded whichever
    // of them starts the trip.
    for (const Menu menu : {Menu::Handscanner, Menu::SurfaceMap}) {
        const auto result = travel::FastTravel(menu, distant_);
        EXPECT_EQ(result.boxText, kDistantText);
        EXPECT_TRUE(result.gameTravel);
    }
}

TEST_F(Prompt, ATargetInTheLoadedAreaKeepsTheGamesText) {
    LoadPrompt();
    // The prompt option is on here too, so this shows that the text depends on the target and not
    // on the option alone.
    EXPECT_EQ(travel::FastTravel(Menu::SurfaceMap, marker_).boxText, kGameText);
}

TEST_F(Prompt, TheTextIsReplacedWithinTheFirstHundredMilliseconds) {
    LoadPrompt();
    // The limit is exclusive: a box that comes 99 ms after the request gets the new text, one at
    // 100 ms keeps the game's.
    travel::SetConfirmationDelayMs(99);
    EXPECT_EQ(travel::FastTravel(Menu::Handscanner, distant_).boxText, kDistantText);
    travel::SetConfirmationDelayMs(100);
    EXPECT_EQ(travel::FastTravel(Menu::Handscanner, distant_).boxText, kGameText);
}

struct NoRequest {
    const char* name;
    int kind; // 0: a ship, 1: a vehicle, 2: no marker
};

class PromptWithoutRequest : public Prompt, public testing::WithParamInterface<NoRequest> {};

TEST_P(PromptWithoutRequest, KeepsTheGamesText) {
    LoadPrompt();
    // Starts from the marker that would get the distant text. Each kind then alters one thing
    // about it, or drops it altogether, so that change is what keeps the game's text.
    RE::TESObjectREFR* target = distant_;
    if (GetParam().kind == 0) {
        distant_->baseObject = reinterpret_cast<RE::TESBoundObject*>(world::CreateForm(0x00F20021, 0x41));
    } else if (GetParam().kind == 1) {
        scanner::SetBlockedByGameState(reinterpret_cast<RE::Actor*>(distant_), true);
    } else {
        target = nullptr;
    }
    EXPECT_EQ(travel::FastTravel(Menu::Handscanner, target).boxText, kGameText);
    // No request may be recorded at all. Checking the text alone would also accept a request that
    // was recorded and then came too late.
    EXPECT_EQ(Count("saving distant fast travel request"), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, PromptWithoutRequest,
                         testing::Values(NoRequest{"Ship", 0}, NoRequest{"Vehicle", 1}, NoRequest{"NoMarker", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prompt, NothingIsReplacedBeforeTheFirstRequest) {
    LoadPrompt();
    // The near marker records no request, yet the box's text still goes through the replacement
    // code, which logs that it leaves the text as it is.
    EXPECT_EQ(travel::FastTravel(Menu::SurfaceMap, marker_).boxText, kGameText);
    EXPECT_GT(Count("cannot replace text [Fast travel to this location?]"), 0);
}

// ---- the game's fast-travel restrictions ----

class Restrictions : public Travel, public testing::WithParamInterface<bool> {
  protected:
    void LoadRestrictions() {
        // Load is called directly, without the seamless options that LoadTravel adds, so an
        // allowed trip shows up as the game's own travel.
        Load({{"bDisableFastTravelRestrictions", GetParam() ? "1" : "0"}});
        BuildWorld();
    }
};

TEST_P(Restrictions, ThePermissionTestsSayAllowedWhateverTheGameAnswers) {
    LoadRestrictions();
    travel::SetFastTravelPermission(false);
    const auto result = travel::FastTravel(Menu::Handscanner, marker_);
    // The game's answer is set to no in both runs. With the option on, refused is false and
    // gameTravel is true; with it off, the two are reversed.
    EXPECT_EQ(result.refused, !GetParam());
    EXPECT_EQ(result.gameTravel, GetParam());
}

TEST_P(Restrictions, TheEncumbranceTestIsSkipped) {
    LoadRestrictions();
    travel::SetOverEncumbered(true);
    const auto result = travel::FastTravel(Menu::SurfaceMap, marker_);
    // Looks at whether the test ran, not just at its outcome: with the option on it must be
    // skipped and not merely answered in the player's favour.
    EXPECT_EQ(result.encumbranceTested, !GetParam());
    EXPECT_EQ(result.gameTravel, GetParam());
    // The code at the encumbrance test has to run through both with and without the patch; the
    // test further down shows what makes stopped true.
    EXPECT_FALSE(result.stopped);
}

INSTANTIATE_TEST_SUITE_P(Option, Restrictions, testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("On") : std::string("Off"); });

TEST_F(Travel, TheEncumbranceCodeStopsAtBytesItCannotRun) {
    Load({});
    BuildWorld();
    const auto site = reinterpret_cast<std::uint8_t*>(game::Address(153443, 0x79));
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(site, 8, PAGE_EXECUTE_READWRITE, &old));
    // Seven bytes at the encumbrance test are overwritten, so the trip runs into code it cannot go
    // through. This shows that stopped can become true, which gives the check for false in the
    // test above its worth.
    for (int i = 0; i < 7; ++i) {
        site[i] = 0x90;
    }
    VirtualProtect(site, 8, old, &old);
    EXPECT_TRUE(travel::FastTravel(Menu::Handscanner, marker_).stopped);
}

struct CombatCase {
    // before is the player's flag byte ahead of the call and seen is what the travel code finds
    // during it. Of the four values 0x11 is the one that changes, losing its lowest bit: 0x11
    // becomes 0x10. 0x13 and 0x01 have that bit as well but must stay as they are, so testing the
    // bit alone would be wrong.
    std::uint8_t before;
    bool travelled;
    std::uint8_t seen;
};

class ShipTravel : public Travel, public testing::WithParamInterface<std::tuple<CombatCase, int>> {};

TEST_P(ShipTravel, ClearsOnlyTheInCombatValueForTheCallAndPutsItBack) {
    // Combine pairs the four flag values with callers 1 and 2, which makes eight tests, so both
    // call sites have to treat the flags alike.
    const auto& [c, caller] = GetParam();
    Load({{"bDisableFastTravelRestrictions", "1"}});
    // BuildWorld is not called in this test and player_ is still null, so the player is fetched
    // directly.
    world::Player()->combatFlags = c.before;
    const auto result = travel::ShipFastTravel(caller);
    EXPECT_EQ(result.travelled, c.travelled);
    EXPECT_EQ(result.combatSeen, c.seen);
    // In the other cases seen equals before, so there is nothing to put back. For 0x11 a missing
    // restore would leave the player out of combat after the trip.
    if (c.before == 0x11) {
        EXPECT_EQ(world::Player()->combatFlags, 0x11);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, ShipTravel,
                         testing::Combine(testing::Values(CombatCase{0x11, true, 0x10}, CombatCase{0x13, false, 0x13},
                                                          CombatCase{0x01, false, 0x01}, CombatCase{0x10, true, 0x10}),
                                          testing::Values(1, 2)));

TEST_F(Travel, WithoutTheOptionTheShipStaysWhileInCombat) {
    Load({});
    // The same value travels in the test above with the option on, so the refusal here is the
    // game's own.
    world::Player()->combatFlags = 0x11;
    EXPECT_FALSE(travel::ShipFastTravel(1).travelled);
}

using TravelDeathTest = Travel;

TEST_F(TravelDeathTest, ShipTravelWithoutAPlayerEndsTheGameAfterTheBox) {
    // The block runs in a child process, so ending the game there does not end the test run. The
    // bar in the expected text is escaped to be matched as a plain character.
    EXPECT_EXIT(
        {
            kwin::SetMessageBoxEcho(true);
            Load({{"bDisableFastTravelRestrictions", "1"}}, false);
            travel::ShipFastTravel(1);
        },
        testing::ExitedWithCode(0), "cannot apply disable fast travel restrictions \\| combatFlag is nullptr");
}

} // namespace
