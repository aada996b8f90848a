#pragma once

// Texts that name code sites, forms and references in the log.

#include <cstdint>
#include <string>

// An address as plain upper-case hexadecimal, or relative to the game module
// as "Starfield.exe + 0x" and the offset; empty for 0.
std::string GetAddressAsHex(std::uint64_t address, bool relative);
