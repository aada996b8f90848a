#pragma once

// Game classes derive from one another as the game's do, which makes them
// non-standard-layout; offsetof still gives the real offset on the compilers
// we build with, so the check is kept and only its diagnostic is silenced.

#include <cstddef>

#define RE_OFFSET(type, member, offset)                                                                                \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") static_assert(             \
        offsetof(type, member) == (offset), #type "::" #member " is not at " #offset);                                 \
    _Pragma("GCC diagnostic pop")
