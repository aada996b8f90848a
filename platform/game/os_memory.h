#pragma once

// The one place where the simulated game asks the system for memory.

#include <cstddef>
#include <cstdint>

namespace game::os {
// Reserves and commits read-write memory at preferred when it is free, else anywhere.
void* MapAt(std::uintptr_t preferred, std::size_t size);
// Gives the pages their final protection (a Windows PAGE_ value) and tells the
// Windows services of it.
bool Protect(void* address, std::size_t size, std::uint32_t windowsProtect);
} // namespace game::os
