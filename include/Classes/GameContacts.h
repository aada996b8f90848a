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

// ---- forms ----

// The player character's form ID.
inline constexpr std::uint32_t kPlayerFormID = 0x14;

} // namespace GameContacts

namespace RE {
// The form of that form ID; null when the game has none.
inline TESForm* LookupFormByID(std::uint32_t formID) {
    using Fn = TESForm* (*)(std::uint32_t);
    return reinterpret_cast<Fn>(GameAddress<GameContacts::kLookupFormByIdId>())(formID);
}
} // namespace RE
