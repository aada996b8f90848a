#pragma once

// The game's form map (every loaded form by form ID, with free slots between
// them as a hash map has), its lock, and the counter of mod indexes given out.

#include "RE/FormMap.h"

#include <cstdint>
#include <vector>

namespace game::formmap {

struct Slot {
    std::uint32_t formID = 0;
    RE::TESForm* form = nullptr;
    bool free = false;
};

// The map the game's pointer points to: these slots in this order.
void Set(const std::vector<Slot>& slots);
// The forms as the map keeps them, a free slot after every third.
void SetForms(const std::vector<RE::TESForm*>& forms);
// No map at all (the pointer is null).
void SetNull();
RE::FormMap* Map();
RE::BSSpinLock* Lock();
void SetModIndexCounter(std::uint32_t next);

} // namespace game::formmap
