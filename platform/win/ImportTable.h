#pragma once

// Rewriting a loaded module's import address table, as a test loader does:
// the entries of the named functions (imported by name from any DLL) are made
// to point at the given answers; every other import stays as the loader bound
// it. Windows only, and needing nothing but the system, so that any program
// can redirect a module it loaded.

#include <cstddef>

namespace kwin {
// Returns how many entries were rewritten.
int RewriteImports(void* module, const char* const* names, void* const* answers, std::size_t count);
} // namespace kwin
