/*
 * Maps and protects the game's pages with the Windows calls or, on other systems, with mmap and
 * mprotect. There, each success is also registered with kwin under its Windows protection value,
 * so both views of a page agree.
 */
#include "os_memory.h"

// The game's own memory is the system's business, not the plugin's: its calls
// are not counted or failed by the test controls.
#include "WinServices.h"
#include "KWinControl.h"

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace game::os {

#if defined(_WIN32)
void* MapAt(std::uintptr_t preferred, std::size_t size) {
    void* p = VirtualAlloc(reinterpret_cast<void*>(preferred), size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    // The preferred range may be taken; callers must use the returned address.
    if (p == nullptr) {
        p = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    return p;
}

bool Protect(void* address, std::size_t size, std::uint32_t windowsProtect) {
    return kwin::SystemVirtualProtect(address, size, windowsProtect);
}
#else
void* MapAt(std::uintptr_t preferred, std::size_t size) {
    void* p = mmap(reinterpret_cast<void*>(preferred), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    // Kernels that do not know MAP_FIXED_NOREPLACE treat the address as a hint and may map
    // elsewhere. Such a mapping is given back before the second try, or it would leak.
    if (p == MAP_FAILED || reinterpret_cast<std::uintptr_t>(p) != preferred) {
        if (p != MAP_FAILED) {
            munmap(p, size);
        }
        p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            return nullptr;
        }
    }
    kwin::RegisterRegion(p, size, PAGE_READWRITE);
    return p;
}

bool Protect(void* address, std::size_t size, std::uint32_t windowsProtect) {
    int prot = PROT_READ;
    switch (windowsProtect) {
    case PAGE_READONLY:
        prot = PROT_READ;
        break;
    case PAGE_READWRITE:
        prot = PROT_READ | PROT_WRITE;
        break;
    case PAGE_EXECUTE_READ:
        prot = PROT_READ | PROT_EXEC;
        break;
    case PAGE_EXECUTE_READWRITE:
        prot = PROT_READ | PROT_WRITE | PROT_EXEC;
        break;
    default:
        // An unlisted protection fails before mprotect, leaving the pages and their registration
        // as they were.
        return false;
    }
    if (mprotect(address, size, prot) != 0) {
        return false;
    }
    kwin::RegisterRegion(address, size, windowsProtect);
    return true;
}
#endif

} // namespace game::os
