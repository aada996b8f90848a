#pragma once

// The plugins the game loaded, ordered by mod index, and the small queries over them
// that the reports and the mod-index notices use.

#include <cstdint>

// The highest mod index the game has given out.
std::uint32_t GetHighestModIndex();
