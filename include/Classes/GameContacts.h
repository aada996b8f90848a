#pragma once

// The game's functions and objects the plugin reaches in more than one place,
// each named once here by its address-library identifier, and the one way the
// plugin turns an identifier into an address: resolved on first use and kept,
// as the address of an identifier never changes while the process runs, so
// no call pays the address library's search again.

#include "REL/Relocation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace RE {
struct TESForm;
}

// The address of identifier Id, resolved once under the thread-safe
// initialisation of statics.
template <std::uint64_t Id> std::uintptr_t GameAddress() {
    static const std::uintptr_t address = REL::ID(Id).address();
    return address;
}

namespace GameContacts {
template <class Entry> std::uint64_t IdOf(const Entry& entry) {
    if constexpr (std::is_integral_v<Entry>) {
        return entry;
    } else {
        return entry.id;
    }
}
} // namespace GameContacts

// The addresses of a table of identifiers (an array of static storage whose
// entries are identifiers or records with an id), resolved once, in the
// table's order.
template <const auto& Table> const auto& GameAddresses() {
    static const auto addresses = [] {
        std::array<std::uintptr_t, std::size(Table)> resolved{};
        for (std::size_t i = 0; i < resolved.size(); ++i) {
            resolved[i] = REL::ID(GameContacts::IdOf(Table[i])).address();
        }
        return resolved;
    }();
    return addresses;
}

namespace GameContacts {

// ---- game functions ----

// The game's lookup of a form by its form ID.
inline constexpr std::uint64_t kLookupFormByIdId = 86125;
// Whether a reference has a keyword.
inline constexpr std::uint64_t kHasKeywordId = 80343;
// The reference a reference is linked to through a keyword (or through none):
// a map marker's target for fast travel, a resource's workshop link for the
// hand scanner.
inline constexpr std::uint64_t kLinkedRefId = 107578;
// An actor predicate: the hand scanner's test whether the game's state blocks
// the actor; fast travel calls the same function as its vehicle-keyword test
// of the player.
inline constexpr std::uint64_t kIsActorBlockedByGameStateId = 2157110;
// A condition on the player that leaves its float result at 0.0 when allowed:
// the hand scanner's player-action block and fast travel's travel condition.
inline constexpr std::uint64_t kPlayerActionBlockId = 2157099;
// A test of a cell: the hand scanner's candidate-cell validity (with false),
// fast travel's test whether a cell is reached without a load screen (with
// true).
inline constexpr std::uint64_t kIsCandidateCellValidId = 84756;
// The script native that tells whether a reference has been scanned.
inline constexpr std::uint64_t kIsReferenceScannedNativeId = 172508;
// The actor's animation-graph manager, asked of its process.
inline constexpr std::uint64_t kGraphManagerQueryId = 152838;
// The ship whose interior the reference is in.
inline constexpr std::uint64_t kShipOfReferenceId = 173851;

// Functions whose address the game-object cache also keeps, for callers that
// pass it pre-resolved.
inline constexpr std::uint64_t kGetRaceNativeId = 171601;
inline constexpr std::uint64_t kActorHighProcessPredicateId = 170275;
inline constexpr std::uint64_t kIsPlayerTeammateNativeId = 170280;
inline constexpr std::uint64_t kGetDistanceId = 106562;
inline constexpr std::uint64_t kGetAngleToReferenceId = 1537024;
inline constexpr std::uint64_t kIsActorExcludedFromHighlightId = 2157670;
inline constexpr std::uint64_t kGetMovementStateId = 108732;
inline constexpr std::uint64_t kGetSitStateNativeId = 170452;

// ---- game objects ----

// The player character: the pointer held here.
inline constexpr std::uint64_t kPlayerSingletonId = 865059;
// The game's virtual-machine singleton: the pointer held here.
inline constexpr std::uint64_t kGameVMId = 878371;
// A 32-bit game flag set to 1 after a queued MoveTo, before clearing a
// quest's aliases and after stopping a quest.
inline constexpr std::uint64_t kGameFlagId = 881136;
// The actor class's virtual table.
inline constexpr std::uint64_t kActorVTableId = 422688;

// ---- forms ----

// The player character's form ID.
inline constexpr std::uint32_t kPlayerFormID = 0x14;
// The human race (the AI-update limiter's non-visible non-human test compares
// with it too).
inline constexpr std::uint32_t kHumanRaceFormID = 0x347D;
// The autopilot race: fast travel leaves its actors behind, the AI-update
// limiter treats it as the outpost cargo link's race.
inline constexpr std::uint32_t kAutopilotRaceFormID = 0x25739;
// The face keyword that always means the neutral face.
inline constexpr std::uint32_t kNeutralFaceFormID = 0xFA84A;
inline constexpr std::uint32_t kAnimFaceArchetypeNeutralFormID = 0xD755D;
inline constexpr std::uint32_t kDontLoopEmotionsFormID = 0x61E37;
inline constexpr std::uint32_t kSpaceshipKeywordFormID = 0x249FB3;
inline constexpr std::uint32_t kCurrentCompanionFactionFormID = 0x23C01;
inline constexpr std::uint32_t kPlayerShipQuestFormID = 0x174A2;

} // namespace GameContacts

namespace RE {
// The form of that form ID; null when the game has none.
inline TESForm* LookupFormByID(std::uint32_t formID) {
    using Fn = TESForm* (*)(std::uint32_t);
    return reinterpret_cast<Fn>(GameAddress<GameContacts::kLookupFormByIdId>())(formID);
}
} // namespace RE
