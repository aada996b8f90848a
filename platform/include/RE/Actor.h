#pragma once

// An actor: a reference whose base is an NPC, with its AI process.

#include "RE/BSFixedString.h"
#include "RE/TESNPC.h"
#include "RE/TESObjectREFR.h"

#include <cstdint>

namespace RE {

struct TESFaction : TESForm {};

// The process data with the actor's fade alpha (process + 0x08).
struct MiddleHighProcessData {
    std::uint8_t pad000[0x210]; // 0x000
    void* lookAtHolder;         // 0x210 next link towards the look-at and face data
    std::uint8_t pad218[0x2A4]; // 0x218
    float fadeAlpha;            // 0x4BC
};
RE_OFFSET(MiddleHighProcessData, lookAtHolder, 0x210)
RE_OFFSET(MiddleHighProcessData, fadeAlpha, 0x4BC)

// The high-process data (process + 0x10): tracking handles and what was said.
struct HighProcessData {
    std::uint8_t pad000[0x280];     // 0x000
    std::uint32_t eyeTrackHandle;   // 0x280
    std::uint32_t pad284;           // 0x284
    std::uint32_t headTrackTarget;  // 0x288
    std::uint8_t pad28C[0x6C];      // 0x28C
    BSFixedString lastSaidResponse; // 0x2F8
    std::uint8_t pad300[0x10];      // 0x300
};
RE_OFFSET(HighProcessData, eyeTrackHandle, 0x280)
RE_OFFSET(HighProcessData, headTrackTarget, 0x288)
RE_OFFSET(HighProcessData, lastSaidResponse, 0x2F8)

struct AIProcess {
    void* pad00;                       // 0x00
    MiddleHighProcessData* middleHigh; // 0x08
    HighProcessData* high;             // 0x10
    std::uint8_t pad18[0x28];          // 0x18
};
RE_OFFSET(AIProcess, middleHigh, 0x08)
RE_OFFSET(AIProcess, high, 0x10)

struct Actor : TESObjectREFR {
    // Slots of the actor's virtual table (identifier 422688) the plugin calls.
    static constexpr std::size_t kGetCurrentAmmoSlot = 122; // () -> pointer; null while listing
    static constexpr std::size_t kIsDeadSlot = 269;         // (bool) -> bool
    static constexpr std::size_t kIsInCombatSlot = 364;     // () -> bool
    static constexpr std::size_t kIsInFactionSlot = 373;    // (TESFaction*) -> bool

    std::uint8_t padE0[0x18];   // 0x0E0
    std::uint32_t flags0F8;     // 0x0F8 movement flags: bit 7 running, bit 8 sprinting
    std::uint32_t actorState;   // 0x0FC low three bits: weapon state (1 to 3 drawn)
    std::uint8_t pad100[0x108]; // 0x100
    std::uint32_t flags208;     // 0x208 bit 25: in foot-IK range; bit 26 photo mode
    std::uint8_t pad20C[0x1C];  // 0x20C
    AIProcess* currentProcess;  // 0x228
    std::uint8_t pad230[0x64];  // 0x230
    std::uint32_t targetHandle; // 0x294 dialogue target handle
    std::uint8_t pad298[0x18];  // 0x298
    std::uint32_t word2B0;      // 0x2B0 non-zero: always updated
    std::uint8_t pad2B4[0xC8];  // 0x2B4
    std::uint32_t flags37C;     // 0x37C bit 21: crowd actor
    std::uint8_t pad380[0x80];  // 0x380

    // The game's dead test; the argument asks it to count the bleed-out state too.
    bool IsDead(bool checkLimbo) const {
        using Fn = bool (*)(const Actor*, bool);
        return reinterpret_cast<Fn>(vtable[kIsDeadSlot])(this, checkLimbo);
    }

    bool IsInFaction(const TESFaction* faction) const {
        using Fn = bool (*)(const Actor*, const TESFaction*);
        return reinterpret_cast<Fn>(vtable[kIsInFactionSlot])(this, faction);
    }
};
RE_OFFSET(Actor, flags0F8, 0xF8)
RE_OFFSET(Actor, actorState, 0xFC)
RE_OFFSET(Actor, flags208, 0x208)
RE_OFFSET(Actor, currentProcess, 0x228)
RE_OFFSET(Actor, targetHandle, 0x294)
RE_OFFSET(Actor, word2B0, 0x2B0)
RE_OFFSET(Actor, flags37C, 0x37C)
static_assert(sizeof(Actor) == 0x400);

struct PlayerCharacter : Actor {
    std::uint8_t pad400[0xD23]; // 0x400
    std::uint8_t combatFlags;   // 0x1123 0x11 while in combat
    std::uint8_t pad1124[0xC];  // 0x1124
};
RE_OFFSET(PlayerCharacter, combatFlags, 0x1123)

// The actor virtual table of the game.
inline constexpr std::uint64_t kActorVTableId = 422688;

} // namespace RE
