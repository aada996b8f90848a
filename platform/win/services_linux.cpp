// The Windows services on Linux, over POSIX and the simulated game.

#include "WinServices.h"
#include "KWinControl.h"
#include "Simulated.h"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Guards g_pages, g_keys and the handle counter in CreateThread. It is not recursive:
// RegisterRegion and UnregisterRegion lock it themselves, so VirtualAlloc and VirtualFree must not
// hold it when they call them.
std::mutex g_mutex;
// page address -> Windows protection of that page
std::map<std::uintptr_t, DWORD> g_pages;
// Virtual key code -> state as GetKeyState returns it; a key that was never set has no entry and
// reads as 0.
std::map<int, short> g_keys;

// Asked of the system once. The rounding masks in this file rely on the size being a power of two.
std::uintptr_t PageSize() {
    static const std::uintptr_t size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Gives -1 for a protection without an entry here, including one combined with modifier bits such
// as PAGE_GUARD. It cannot give 0 for that, since PROT_NONE is itself 0; callers test for a
// negative result.
int ToPosix(DWORD protect) {
    switch (protect) {
    case PAGE_NOACCESS:
        return PROT_NONE;
    case PAGE_READONLY:
        return PROT_READ;
    case PAGE_READWRITE:
        return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE:
        return PROT_EXEC;
    case PAGE_EXECUTE_READ:
        return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE:
        return PROT_READ | PROT_WRITE | PROT_EXEC;
    default:
        return -1;
    }
}

// The caller holds g_mutex and passes a page-aligned first, because lookups use aligned keys. The
// end is exclusive and need not be aligned: with 4096-byte pages, 0x1000 to 0x2001 records pages
// 0x1000 and 0x2000.
void RecordPages(std::uintptr_t first, std::uintptr_t end, DWORD protect) {
    for (auto p = first; p < end; p += PageSize()) {
        g_pages[p] = protect;
    }
}

} // namespace

namespace kwin {

void RegisterRegion(void* base, std::size_t size, std::uint32_t protect) {
    std::lock_guard lock(g_mutex);
    // Only the start is rounded down; the end stays base + size, so every page the region touches
    // is recorded. With 4096-byte pages, base 0x1234 and size 0x1000 end at 0x2234 and record
    // pages 0x1000 and 0x2000.
    const auto first = reinterpret_cast<std::uintptr_t>(base) & ~(PageSize() - 1);
    RecordPages(first, reinterpret_cast<std::uintptr_t>(base) + size, protect);
}

void UnregisterRegion(void* base, std::size_t size) {
    std::lock_guard lock(g_mutex);
    const auto first = reinterpret_cast<std::uintptr_t>(base) & ~(PageSize() - 1);
    for (auto p = first; p < reinterpret_cast<std::uintptr_t>(base) + size; p += PageSize()) {
        g_pages.erase(p);
    }
}

std::uint32_t QueryProtection(const void* address) {
    std::lock_guard lock(g_mutex);
    const auto page = reinterpret_cast<std::uintptr_t>(address) & ~(PageSize() - 1);
    const auto it = g_pages.find(page);
    // 0 means the page is not recorded, which differs from PAGE_NOACCESS, a recorded page with a
    // nonzero value.
    return it == g_pages.end() ? 0 : it->second;
}

void SetKeyState(int virtualKey, short state) {
    std::lock_guard lock(g_mutex);
    g_keys[virtualKey] = state;
}

} // namespace kwin

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr || std::strcmp(moduleName, "Starfield.exe") == 0) {
        bool known = false;
        // The flag is not needed here: until SetMainModule has run the module is null, which is
        // also this function's answer for failure.
        return kwin::sim::MainModule(known);
    }
    return nullptr;
}

BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect) {
    // Asked before the arguments are checked, so a call with bad arguments is counted too and can
    // use up a planned failure.
    if (!kwin::sim::AdmitVirtualProtect(address)) {
        return FALSE;
    }
    // Held from the page check to the record, so no other thread can free or reprotect the range
    // in between and leave g_pages at odds with the real protection.
    std::lock_guard lock(g_mutex);
    const int posix = ToPosix(newProtect);
    if (address == nullptr || size == 0 || oldProtect == nullptr || posix < 0) {
        return FALSE;
    }
    // mprotect needs an aligned start. With 4096-byte pages, address 0x1FF8 and size 16 give first
    // 0x1000 and end 0x2008, so both pages change although only 16 bytes were named.
    const auto first = reinterpret_cast<std::uintptr_t>(address) & ~(PageSize() - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(address) + size;
    // Windows refuses the whole call when any page of the range is not
    // committed memory; so do we, before changing anything.
    for (auto p = first; p < end; p += PageSize()) {
        if (g_pages.find(p) == g_pages.end()) {
            return FALSE;
        }
    }
    // g_pages is touched only after this succeeds. The old protection handed back is that of the
    // first page, and it must be read before RecordPages overwrites it.
    if (mprotect(reinterpret_cast<void*>(first), end - first, posix) != 0) {
        return FALSE;
    }
    *oldProtect = g_pages[first];
    RecordPages(first, end, newProtect);
    return TRUE;
}

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
    const int posix = ToPosix(protect);
    if (size == 0 || posix < 0 || (allocationType & (MEM_COMMIT | MEM_RESERVE)) == 0) {
        return nullptr;
    }
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    if (address != nullptr) {
        // Makes mmap fail when the range is already in use, where plain MAP_FIXED would silently
        // replace the mapping there.
        flags |= MAP_FIXED_NOREPLACE;
    }
    void* p = mmap(address, size, posix, flags, -1, 0);
    if (p == MAP_FAILED) {
        return nullptr;
    }
    // Kernels that do not know MAP_FIXED_NOREPLACE take the address as a mere hint and may map
    // elsewhere; such a mapping is given back, as the caller asked for this exact place.
    if (address != nullptr && p != address) {
        munmap(p, size);
        return nullptr;
    }
    kwin::RegisterRegion(p, size, protect);
    return p;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
    if (address == nullptr || freeType != MEM_RELEASE) {
        return FALSE;
    }
    (void)size;
    // Windows frees the whole allocation with size 0; we need its length,
    // which only the page table knows.
    std::size_t length = 0;
    {
        std::lock_guard lock(g_mutex);
        auto p = reinterpret_cast<std::uintptr_t>(address);
        while (g_pages.count(p + length) != 0) {
            length += PageSize();
        }
    }
    // Keys are page addresses, so an unknown address or one inside a page finds nothing and is
    // refused.
    if (length == 0) {
        return FALSE;
    }
    // Forgotten before it is unmapped: once munmap returns, another thread's VirtualAlloc may get
    // the same addresses, and erasing afterwards would remove its fresh records.
    kwin::UnregisterRegion(address, length);
    return munmap(address, length) == 0 ? TRUE : FALSE;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    (void)owner;
    kwin::sim::ReportMessageBox(caption ? caption : "", text ? text : "", type);
    return IDOK;
}

HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path) {
    (void)owner;
    (void)token;
    (void)flags;
    if (path == nullptr) {
        return E_FAIL;
    }
    std::string value;
    // The size must stay below MAX_PATH to leave room for the terminator copied below, so with
    // MAX_PATH at 260 the longest accepted path has 259 characters. The caller's buffer must hold
    // MAX_PATH bytes.
    if (!kwin::sim::ChosenFolder(folder, value) || value.empty() || value.size() >= MAX_PATH) {
        path[0] = '\0';
        return E_FAIL;
    }
    std::memcpy(path, value.c_str(), value.size() + 1);
    return S_OK;
}

SHORT GetKeyState(int virtualKey) {
    std::lock_guard lock(g_mutex);
    const auto it = g_keys.find(virtualKey);
    return it == g_keys.end() ? 0 : it->second;
}

HANDLE CreateThread(LPVOID attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
    (void)attributes;
    // std::thread gives the system's default stack, as Windows does for an
    // initial commit below the image's reserve; the size is recorded only.
    if (start == nullptr || !kwin::sim::AdmitCreateThread()) {
        return nullptr;
    }
    // Handles as the system's are: small multiples of four, never reused.
    static std::uintptr_t lastHandle = 0x100;
    HANDLE handle = nullptr;
    {
        std::lock_guard lock(g_mutex);
        // The first handle is 0x104, the next 0x108.
        lastHandle += 4;
        handle = reinterpret_cast<HANDLE>(lastHandle);
    }
    // Recorded before the thread runs, so its handle is known when it ends.
    kwin::sim::ReportThreadCreated(stackSize, reinterpret_cast<const void*>(start), creationFlags, handle);
    try {
        // Captured by value, because CreateThread may have returned before the worker reads them.
        std::thread worker([start, parameter] {
            start(parameter);
            kwin::sim::ReportThreadEnded();
        });
        if (threadId != nullptr) {
            *threadId = static_cast<DWORD>(std::hash<std::thread::id>{}(worker.get_id()));
        }
        // Destroying a std::thread that is still joinable ends the program, so it is detached; its
        // end is known only through ReportThreadEnded.
        worker.detach();
    } catch (...) {
        // std::thread throws when the system cannot start a thread. The handle and the running
        // count were already reported, so both are taken back before the caller gets null.
        kwin::sim::ReportHandleClosed(handle);
        kwin::sim::ReportThreadEnded();
        return nullptr;
    }
    return handle;
}

BOOL CloseHandle(HANDLE handle) {
    // Only thread handles exist here; anything else is an invalid handle.
    return kwin::sim::ReportHandleClosed(handle) ? TRUE : FALSE;
}

void Sleep(DWORD milliseconds) {
    if (!kwin::sim::SleepOnGameClock(milliseconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}
