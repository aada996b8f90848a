// The options that are byte patches alone change what the game does when its
// world does what runs the patched code.

#include "InstallSupport.h"
#include "ActorState.h"
#include "HandscannerWeapon.h"
#include "Cargo.h"
#include "Furniture.h"
#include "SaveFiles.h"
#include "ScriptEngine.h"
#include "Ships.h"
#include "StarMapRoutes.h"
#include "Ui.h"
#include "WinServices.h"
#include "World.h"
#include "WorldFeatures.h"
#include "KWinControl.h"

#include <cstring>

#include <functional>
#include <iterator>
#include <utility>
#include <set>
#include <string>
#include <vector>
#include <limits>

namespace {

struct Option {
    const char* gate;
    std::function<std::uint64_t()> play; // the game doing what the option changes
    std::uint64_t vanilla;
    std::uint64_t patched;
};

// Every play makes its own world objects: it runs once before the plugin
// loads and once after.
std::uint32_t NextID() {
    static std::uint32_t id = 0x00E60000;
    return id++;
}

// Sits: the player activates the furniture and sits on it afterwards.
std::uint64_t UseFurniture() {
    namespace furniture = game::furniture;
    auto* player = game::world::Player();
    auto* ground = game::ships::CreateInteriorCell(NextID());
    auto* station = game::ships::CreateInteriorCell(NextID());
    furniture::SetZeroGravity(station, true);
    std::uint64_t sat = 0;
    for (const auto& [cell, made] : {std::pair{ground, false}, std::pair{station, true}, std::pair{station, false}}) {
        auto* seat = furniture::CreateFurniture(NextID(), NextID(), cell, made);
        const bool sits = furniture::Activate(seat, player);
        sat = sat << 1 | std::uint64_t{sits && furniture::SittingOn(player) == seat};
    }
    return sat;
}

std::uint64_t MakeArrays() {
    const std::uint32_t sizes[] = {128u, 129u, 100'000u, std::numeric_limits<std::uint32_t>::max()};
    for (const auto size : sizes) {
        game::scripts::QueueArrayScript(size);
    }
    game::scripts::RunQueued();
    const auto arrays = game::scripts::MadeArrays();
    std::uint64_t made = 0;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const auto& array = arrays.at(arrays.size() - std::size(sizes) + i);
        made = made << 1 | std::uint64_t{array == sizes[i]};
    }
    return made;
}

std::uint64_t SaveTheGame() {
    const bool own = game::saves::CarriesCreationsMark(
        game::saves::SaveGame("Own.sfs", {"Starfield.esm", "Constellation.esm", "SFBGS003.esm"}));
    const bool creations =
        game::saves::CarriesCreationsMark(game::saves::SaveGame("Creations.sfs", {"Starfield.esm", "MyMod.esm"}));
    return std::uint64_t{creations} << 1 | std::uint64_t{own};
}

// What went in (one bit per loot) above how many items the cargo holds.
std::uint64_t LootIntoCargo() {
    auto* ship = game::ships::CreateShip(NextID(), game::ships::CreateInteriorCell(NextID()));
    game::cargo::SetCapacity(ship, 1000);
    auto* cell = game::ships::CreateInteriorCell(NextID());
    std::uint64_t in = 0;
    for (const std::uint32_t weight : {900u, 500u}) {
        auto* item = game::world::CreateReference(NextID(), game::world::CreateForm<RE::TESBoundObject>(NextID(), 35));
        game::ships::AddToCell(cell, item);
        const bool went = game::cargo::TakeLoot(ship, item, weight);
        in = in << 1 | std::uint64_t{went && !game::ships::InCell(cell, item)};
    }
    return in << 8 | game::ships::Contents(ship).size();
}

// The codes of routes that fail each check (the range, the fuel, the
// charts) and of one that passes, above how many routes the map showed.
std::uint64_t PlotRoutes() {
    const game::starmap::RoutePlan plans[] = {
        {40.0F, 30.0F, 5.0F, 50.0F, true},
        {10.0F, 30.0F, 60.0F, 50.0F, true},
        {10.0F, 30.0F, 5.0F, 50.0F, false},
        {10.0F, 30.0F, 5.0F, 50.0F, true},
    };
    std::uint64_t codes = 0;
    std::uint64_t shown = 0;
    for (const auto& plan : plans) {
        const auto plot = game::starmap::PlotRoute("Porrima", plan);
        codes = codes << 8 | plot.code;
        shown += game::starmap::PlottedRoute() == "Porrima" ? 1 : 0;
    }
    return shown << 32 | codes;
}

std::ostream& operator<<(std::ostream& out, const Option& o) {
    return out << o.gate;
}

class ByteOption : public installtest::InstallFixture, public testing::WithParamInterface<Option> {};

TEST_P(ByteOption, ChangesTheGamesBehaviour) {
    const Option& o = GetParam();
    UseGates({o.gate});
    Boot();
    EXPECT_EQ(o.play(), o.vanilla);
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    EXPECT_EQ(o.play(), o.patched);
}

INSTANTIATE_TEST_SUITE_P(Options, ByteOption,
                         testing::Values(
                             // the player sits on a chair outside zero gravity, on a seat made for
                             // it and on a chair not made for it in zero gravity
                             Option{"bCanUseAnyFurnitureInZeroG", &UseFurniture, 0b110, 0b111},
                             // scripts create arrays at the game's limit of 128, one past it, and
                             // far past any limit: the game makes only the first, the option every size
                             Option{"bPapyrusArrayNoLimit", &MakeArrays, 0b1000, 0b1111},
                             // the game saves with its own masters, then with a creation loaded
                             Option{"bDisableSaveModMark", &SaveTheGame, 0b10, 0b00},
                             // loot of 900 into a hold of 1000, then 500 more
                             Option{"bNoSpaceshipLootCargoLimit", &LootIntoCargo, 0b10 << 8 | 1, 0b11 << 8 | 2},
                             Option{"bNoGravJumpLimit", &PlotRoutes, 1ULL << 32 | 0x01030200, 4ULL << 32}),
                         [](const auto& info) { return std::string(info.param.gate); });

} // namespace

namespace game::monocle {
void PrintTo(const ScannerUse& u, std::ostream* out) {
    *out << "{opened " << u.opened << ", state open " << u.stateOpen << ", drew " << u.drew << ", fired " << u.fired
         << ", stayed open " << u.stayedOpen << ", state closed " << u.stateClosed << "}";
}
} // namespace game::monocle

namespace {

namespace monocle = game::monocle;

void WriteCode(std::uintptr_t site, const std::vector<std::uint8_t>& bytes) {
    auto* at = reinterpret_cast<void*>(site);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(at, bytes.size(), PAGE_EXECUTE_READWRITE, &old));
    std::memcpy(at, bytes.data(), bytes.size());
    VirtualProtect(at, bytes.size(), old, &old);
}

struct ScannerCase {
    const char* name;
    std::set<std::string> gates;
    bool cutter;
    monocle::ScannerUse use; // opened, state open, drew, fired, stayed open, state closed
};

const ScannerCase kScannerCases[] = {
    // the game puts a rifle away for the scanner, lets it neither be drawn nor
    // fire there, and gives it back after
    {"RifleWithTheGame", {}, false, {true, 0, false, false, true, 3}},
    // the cutter is the game's own scanner weapon: drawn into its scanning state
    {"CutterWithTheGame", {}, true, {true, 0, true, true, true, 3}},
    // any weapon: the rifle is still put away at first, then drawn and fired
    {"RifleWithAnyWeapon", {"bUseAnyWeaponInHandscanner"}, false, {true, 0, true, true, true, 3}},
    // and without the forced change it stays drawn throughout
    {"RifleWithAnyWeaponAndNoForcedChange",
     {"bUseAnyWeaponInHandscanner", "bUseAnyWeaponInHandscannerDisableForcedWeaponStateChange"},
     false,
     {true, 3, true, true, true, 3}},
    // the forced change's option alone is no option: the game's behaviour
    {"NoForcedChangeAlone",
     {"bUseAnyWeaponInHandscannerDisableForcedWeaponStateChange"},
     false,
     {true, 0, false, false, true, 3}},
};

class HandscannerWeapon : public installtest::InstallFixture, public testing::WithParamInterface<ScannerCase> {};

TEST_P(HandscannerWeapon, TheScannerWithADrawnWeapon) {
    const auto& c = GetParam();
    UseGates(c.gates);
    Boot();
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    monocle::SetPlayerHoldsCutter(c.cutter);
    game::actors::SetWeaponState(game::world::Player(), 3);
    EXPECT_EQ(monocle::UseScanner(), c.use);
    EXPECT_FALSE(game::ui::IsOpen("MonocleMenu"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HandscannerWeapon, testing::ValuesIn(kScannerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The state check's limit is the fifth byte of its instruction: a weapon
// state above it keeps the scanner shut even when the weapon tests are gone.
class ScannerLimit : public installtest::InstallFixture {};

TEST_F(ScannerLimit, TheScannersStateLimitIsTheByteTheOptionWrites) {
    UseGates({"bUseAnyWeaponInHandscanner", "bUseAnyWeaponInHandscannerDisableForcedWeaponStateChange"});
    Boot();
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    WriteCode(game::Address(139661, 0x87), {0x02});
    game::actors::SetWeaponState(game::world::Player(), 3);
    const auto use = monocle::UseScanner();
    EXPECT_FALSE(use.opened);
    EXPECT_EQ(use.stateClosed, 3u);
}

// The six-byte call of the AI update's dead test: the game's own call through
// its pointer, or the plugin's five-byte call and the no-operation after it.
class SixByteCall : public installtest::InstallFixture {
  protected:
    void HighActor() {
        auto* actor = game::world::CreateActor(0x00900001, game::world::CreateNPC(0x00901001));
        actor->parentCell = game::world::Player()->parentCell;
        game::world::SetHighActorHandles({game::world::HandleOf(actor)});
    }
    static std::uint64_t TailRuns() { return game::Runs(game::Address(151140, 0x3B8), 1); }
};
using SixByteCallDeathTest = SixByteCall;

TEST_F(SixByteCall, TheGamesOwnCallReachesItsDeadTestThroughThePointer) {
    UseGates({});
    Boot();
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    HighActor();
    EXPECT_EQ(game::ai::RunAIUpdate().size(), 1u);
    EXPECT_EQ(game::Calls(game::sites::kIsDead), 1);
    EXPECT_EQ(TailRuns(), 1u); // one run through the six bytes as one instruction
}

TEST_F(SixByteCall, AfterThePluginsCallTheGameRunsTheNoOperation) {
    UseGates(installtest::AllOn());
    Boot();
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    HighActor();
    game::ai::RunAIUpdate();
    EXPECT_EQ(game::Calls(game::sites::kIsDead), 0);
    EXPECT_EQ(TailRuns(), 1u); // the no-operation after the call
}

TEST_F(SixByteCallDeathTest, TheOldInstructionsTailCrashesTheGame) {
    UseGates(installtest::AllOn());
    Boot();
    kwin::FailVirtualProtectAt(reinterpret_cast<void*>(game::Address(151140, 0x3B8)));
    ASSERT_EQ(Load().outcome, host::Outcome::Loaded);
    HighActor();
    EXPECT_DEATH(game::ai::RunAIUpdate(), "no instruction it had at Starfield.exe \\+ 0x");
}

} // namespace
