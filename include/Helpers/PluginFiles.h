#pragma once

// The plugin file a form comes from.

#include <cstdint>

namespace RE {
struct TESPackedFile;
}

// The plugin file of a form's file-index word: with first the file that
// defines the form, else the last file that overrides it; null for none.
RE::TESPackedFile* GetTESFileByModIndex(std::uint16_t* modIndex, bool first);
