// The game functions whose behaviour the plugin changes by bytes alone. Each
// one reads the instruction at its site the way the processor would and acts
// on what it finds, so a test sees the option's effect in the game.

#include "Game.h"
#include "InstallSites.h"
#include "PatchedBehaviours.h"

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
    game::Record(102975, {furnitureAllowsZeroG});
    return ResultByte(Code(102975, 0x78, 3), furnitureAllowsZeroG);
}

// Creates a script array of the given size when the size check lets it: the
// check is cmp edx, imm32 and a conditional jump that is taken for sizes the
// game accepts.
bool CreateScriptArray(std::uint64_t vm, std::uint32_t size) {
    game::Record(197894, {vm, size});
    const std::uint8_t* p = Code(197894, 0x217, 8);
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
    game::Record(85097, {creationsInstalled});
    return ResultByte(Code(85097, 0x83, 2), creationsInstalled);
}

// The heaviest loot the ship's cargo takes: the call at the site limits it to
// the ship's capacity; without it there is no limit.
std::uint32_t GetShipMaxCargoWeight(std::uint32_t capacity) {
    game::Record(173895, {capacity});
    if (!game::IsCall(173895, 0x26)) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return game::CallSite<std::uint32_t>(173895, 0x26, capacity);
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
// else the code of the first check it fails (1 to 3, the code the game loads
// at that check's site).
std::uint32_t CalcPlotRouteResult(std::uint32_t failedCheck) {
    game::Record(173763, {failedCheck});
    switch (failedCheck) {
    case 1:
        return MovedConstant(Code(173763, 0x9F6, 6));
    case 2:
        return MovedConstant(Code(173763, 0x751, 6));
    case 3:
        return MovedConstant(Code(173763, 0x6E6, 5));
    default:
        return 0;
    }
}

} // namespace

GAME_AREA(PatchedBehaviours) {
    game::DefineFunction(102975, &CanUseFurnitureInZeroG);
    game::DefineFunction(197894, &CreateScriptArray);
    game::DefineFunction(85097, &AreCreationsInstalled);
    game::DefineFunction(173895, &GetShipMaxCargoWeight);
    game::DefineFunction(game::sites::kShipCargoCapacity, &ShipCargoCapacity);
    game::DefineFunction(173763, &CalcPlotRouteResult);
}

namespace game::world_code {

namespace {
template <class F> F* Entry(std::uint64_t id) {
    return reinterpret_cast<F*>(game::Address(id));
}
} // namespace

bool UseFurniture(bool zeroGravity, bool madeForZeroGravity) {
    if (!zeroGravity) {
        return true;
    }
    return Entry<std::uint8_t(std::uint8_t)>(102975)(madeForZeroGravity ? 1 : 0) != 0;
}

bool ScriptCreatesArray(std::uint32_t size) {
    return Entry<bool(std::uint64_t, std::uint32_t)>(197894)(0, size);
}

bool WriteSaveMarkedModded(bool creationsInstalled) {
    return Entry<std::uint8_t(std::uint8_t)>(85097)(creationsInstalled ? 1 : 0) != 0;
}

bool LootIntoCargo(std::uint32_t capacity, std::uint32_t held, std::uint32_t weight) {
    const std::uint64_t limit = Entry<std::uint32_t(std::uint32_t)>(173895)(capacity);
    return static_cast<std::uint64_t>(held) + weight <= limit;
}

std::uint32_t PlotGravJumpRoute(std::uint32_t failedCheck) {
    return Entry<std::uint32_t(std::uint32_t)>(173763)(failedCheck);
}

} // namespace game::world_code
