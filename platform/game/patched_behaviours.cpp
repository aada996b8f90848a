// The game functions whose behaviour the plugin changes by bytes alone: the
// furniture test in zero gravity, the script machine's array creation, the
// creations test a save's mark takes, the ship's cargo limit and the star
// map's route calculation. Each one reads the instruction at its site the way
// the processor would and acts on what it finds; the world's own flows
// (furniture.cpp, script_vm.cpp, save_files.cpp, cargo.cpp,
// star_map_routes.cpp) call them through their identifiers.

#include "Cargo.h"
#include "Furniture.h"
#include "Game.h"
#include "InstallSites.h"
#include "SaveFiles.h"
#include "ScriptEngine.h"
#include "StarMapRoutes.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

const std::uint8_t* Code(std::uint64_t id, std::uint32_t offset, std::size_t length) {
    return game::Fetch(id, offset, length);
}

std::uint32_t Imm32(const std::uint8_t* p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// The low byte of the result register after the instruction at the site:
// "mov al, <8-bit register>" gives that register's value, "mov al, imm8" the
// constant.
std::uint8_t ResultByte(const std::uint8_t* p, std::uint8_t registerValue) {
    if (p[0] == 0xB0) {
        return p[1];
    }
    return registerValue;
}

// Whether the player may use furniture that is not made for zero gravity
// there: mov al, dil takes the furniture's own answer.
std::uint8_t CanUseFurnitureInZeroG(std::uint8_t furnitureAllowsZeroG) {
    game::Record(game::furniture::kCanUseInZeroGId, {furnitureAllowsZeroG});
    return ResultByte(Code(game::furniture::kCanUseInZeroGId, 0x78, 3), furnitureAllowsZeroG);
}

// Creates a script array of the given size when the size check lets it: the
// check is cmp edx, imm32 and a conditional jump that is taken for sizes the
// game accepts.
bool CreateScriptArray(std::uint64_t vm, std::uint32_t size) {
    game::Record(game::scripts::kCreateArrayId, {vm, size});
    const std::uint8_t* p = Code(game::scripts::kCreateArrayId, 0x217, 8);
    if (p[0] != 0x81 || p[1] != 0xFA) {
        return false;
    }
    const std::uint32_t limit = Imm32(p + 2);
    switch (p[6]) {
    case 0x76: // jbe
        return size <= limit;
    case 0x73: // jae
        return size >= limit;
    default:
        return false;
    }
}

// Whether a save gets the mark of a game with creations: mov al, bl takes the
// game's answer, whether creations are installed.
std::uint8_t AreCreationsInstalled(std::uint8_t creationsInstalled) {
    game::Record(game::saves::kAreCreationsInstalledId, {creationsInstalled});
    return ResultByte(Code(game::saves::kAreCreationsInstalledId, 0x83, 2), creationsInstalled);
}

// The heaviest loot the ship's cargo takes: the call at the site limits it to
// the ship's capacity; without it there is no limit.
std::uint32_t GetShipMaxCargoWeight(std::uint32_t capacity) {
    game::Record(game::cargo::kMaxCargoWeightId, {capacity});
    if (!game::IsCall(game::cargo::kMaxCargoWeightId, 0x26)) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return game::CallSite<std::uint32_t>(game::cargo::kMaxCargoWeightId, 0x26, capacity);
}

std::uint32_t ShipCargoCapacity(std::uint32_t capacity) {
    game::Record(game::sites::kShipCargoCapacity, {capacity});
    return capacity;
}

// The value a "mov r14d, imm32" or "mov eax, imm32" at the site loads.
std::uint32_t MovedConstant(const std::uint8_t* p) {
    if (p[0] == 0x41 && p[1] == 0xBE) {
        return Imm32(p + 2);
    }
    if (p[0] == 0xB8) {
        return Imm32(p + 1);
    }
    return std::numeric_limits<std::uint32_t>::max();
}

// The result of plotting a grav-jump route: 0 when the route can be flown,
// else the code the game loads at the site of the first check it fails (1:
// out of the drive's range, 3: not fuel enough, 2: not charted).
std::uint32_t CalcPlotRouteResult(const game::starmap::RoutePlan* plan) {
    using game::starmap::kCalcPlotRouteResultId;
    game::Record(kCalcPlotRouteResultId, {game::Arg(plan)});
    if (plan == nullptr) {
        return 0;
    }
    if (plan->distance > plan->jumpRange) {
        return MovedConstant(Code(kCalcPlotRouteResultId, 0x9F6, 6));
    }
    if (plan->fuel < plan->fuelNeeded) {
        return MovedConstant(Code(kCalcPlotRouteResultId, 0x751, 6));
    }
    if (!plan->charted) {
        return MovedConstant(Code(kCalcPlotRouteResultId, 0x6E6, 5));
    }
    return 0;
}

} // namespace

GAME_AREA(PatchedBehaviours) {
    game::DefineFunction(game::furniture::kCanUseInZeroGId, &CanUseFurnitureInZeroG);
    game::DefineFunction(game::scripts::kCreateArrayId, &CreateScriptArray);
    game::DefineFunction(game::saves::kAreCreationsInstalledId, &AreCreationsInstalled);
    game::DefineFunction(game::cargo::kMaxCargoWeightId, &GetShipMaxCargoWeight);
    game::DefineFunction(game::sites::kShipCargoCapacity, &ShipCargoCapacity);
    game::DefineFunction(game::starmap::kCalcPlotRouteResultId, &CalcPlotRouteResult);
}
