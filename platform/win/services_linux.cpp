// The Windows services on Linux, over POSIX and the simulated game.

#include "WinServices.h"
#include "KWinControl.h"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace {

std::mutex g_mutex;
void* g_mainModule = nullptr;
// page address -> Windows protection of that page
std::map<std::uintptr_t, DWORD> g_pages;
int g_failProtect = 0;
int g_failProtectAfter = -1;
std::uintptr_t g_failProtectAt = 0;
int g_protectCalls = 0;
std::string g_documents;
std::string g_localAppData;
std::vector<kwin::MessageBoxRecord> g_boxes;
bool g_echoBoxes = true;
std::map<int, short> g_keys;
kwin::ClockFn g_clock = nullptr;

std::uintptr_t PageSize() {
    static const std::uintptr_t size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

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

void RecordPages(std::uintptr_t first, std::uintptr_t end, DWORD protect) {
    for (auto p = first; p < end; p += PageSize()) {
        g_pages[p] = protect;
    }
}

} // namespace

namespace kwin {

void SetMainModule(void* base) {
    std::lock_guard lock(g_mutex);
    g_mainModule = base;
}

void RegisterRegion(void* base, std::size_t size, std::uint32_t protect) {
    std::lock_guard lock(g_mutex);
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
    return it == g_pages.end() ? 0 : it->second;
}

void FailNextVirtualProtect(int count) {
    std::lock_guard lock(g_mutex);
    g_failProtect = count;
}

void FailVirtualProtectAfter(int successes) {
    std::lock_guard lock(g_mutex);
    g_failProtectAfter = successes;
}

void FailVirtualProtectAt(const void* address) {
    std::lock_guard lock(g_mutex);
    g_failProtectAt = reinterpret_cast<std::uintptr_t>(address);
}

int VirtualProtectCalls() {
    std::lock_guard lock(g_mutex);
    return g_protectCalls;
}

void SetFolders(const std::string& documents, const std::string& localAppData) {
    std::lock_guard lock(g_mutex);
    g_documents = documents;
    g_localAppData = localAppData;
}

std::vector<MessageBoxRecord> MessageBoxes() {
    std::lock_guard lock(g_mutex);
    return g_boxes;
}

void ClearMessageBoxes() {
    std::lock_guard lock(g_mutex);
    g_boxes.clear();
}

void SetMessageBoxEcho(bool echo) {
    std::lock_guard lock(g_mutex);
    g_echoBoxes = echo;
}

void SetKeyState(int virtualKey, short state) {
    std::lock_guard lock(g_mutex);
    g_keys[virtualKey] = state;
}

void SetClock(ClockFn clock) {
    std::lock_guard lock(g_mutex);
    g_clock = clock;
}

} // namespace kwin

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    std::lock_guard lock(g_mutex);
    if (moduleName == nullptr || std::strcmp(moduleName, "Starfield.exe") == 0) {
        return g_mainModule;
    }
    return nullptr;
}

BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect) {
    std::lock_guard lock(g_mutex);
    ++g_protectCalls;
    if (g_failProtect > 0) {
        --g_failProtect;
        return FALSE;
    }
    if (g_failProtectAfter == 0) {
        g_failProtectAfter = -1;
        return FALSE;
    }
    if (g_failProtectAfter > 0) {
        --g_failProtectAfter;
    }
    if (g_failProtectAt != 0 && g_failProtectAt == reinterpret_cast<std::uintptr_t>(address)) {
        g_failProtectAt = 0;
        return FALSE;
    }
    const int posix = ToPosix(newProtect);
    if (address == nullptr || size == 0 || oldProtect == nullptr || posix < 0) {
        return FALSE;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(address) & ~(PageSize() - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(address) + size;
    // Windows refuses the whole call when any page of the range is not
    // committed memory; so do we, before changing anything.
    for (auto p = first; p < end; p += PageSize()) {
        if (g_pages.find(p) == g_pages.end()) {
            return FALSE;
        }
    }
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
        flags |= MAP_FIXED_NOREPLACE;
    }
    void* p = mmap(address, size, posix, flags, -1, 0);
    if (p == MAP_FAILED) {
        return nullptr;
    }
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
    if (length == 0) {
        return FALSE;
    }
    kwin::UnregisterRegion(address, length);
    return munmap(address, length) == 0 ? TRUE : FALSE;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    (void)owner;
    kwin::MessageBoxRecord record{caption ? caption : "", text ? text : "", type};
    bool echo = false;
    {
        std::lock_guard lock(g_mutex);
        g_boxes.push_back(record);
        echo = g_echoBoxes;
    }
    if (echo) {
        std::fprintf(stderr, "[message box] %s: %s\n", record.caption.c_str(), record.text.c_str());
        std::fflush(stderr);
    }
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
    {
        std::lock_guard lock(g_mutex);
        if (folder == CSIDL_PERSONAL) {
            value = g_documents;
        } else if (folder == CSIDL_LOCAL_APPDATA) {
            value = g_localAppData;
        }
    }
    if (value.empty() || value.size() >= MAX_PATH) {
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
    (void)stackSize; // std::thread picks its own stack; the plugin's worker needs little
    (void)creationFlags;
    if (start == nullptr) {
        return nullptr;
    }
    try {
        std::thread worker([start, parameter] { start(parameter); });
        if (threadId != nullptr) {
            *threadId = static_cast<DWORD>(std::hash<std::thread::id>{}(worker.get_id()));
        }
        worker.detach();
    } catch (...) {
        return nullptr;
    }
    // A handle the caller may close; nothing waits on it.
    static int token = 0;
    return &token;
}

BOOL CloseHandle(HANDLE handle) {
    return handle != nullptr ? TRUE : FALSE;
}

void Sleep(DWORD milliseconds) {
    kwin::ClockFn clock;
    {
        std::lock_guard lock(g_mutex);
        clock = g_clock;
    }
    if (clock == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    // The game's clock moves with its frames; wait until it has moved far enough.
    const std::uint64_t until = clock() + std::uint64_t{milliseconds} * 1'000'000ULL;
    while (clock() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
