#pragma once

// The test program's allocator, watched: the largest single allocation while
// watching, and an allocation that fails on demand, as an exhausted heap would.

#include <cstddef>

namespace ktest::allocations {

// Starts watching: forgets the largest allocation seen; with failAfter >= 0
// the allocation after that many more fails with std::bad_alloc (once).
void Watch(long failAfter = -1);
// Stops watching and gives the largest allocation seen meanwhile.
std::size_t Stop();

} // namespace ktest::allocations
