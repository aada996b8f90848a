#pragma once

// What the simulated game, the host and the tests use to set up and observe
// the stand-in Windows services. The plugin never includes this.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32)
#define KWIN_CONTROL_API
#else
#define KWIN_CONTROL_API __attribute__((visibility("default")))
#endif

namespace kwin {

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    unsigned int style = 0;
};

// The process's main module, as GetModuleHandleA(nullptr) answers it.
KWIN_CONTROL_API void SetMainModule(void* base);
// Memory mapped outside VirtualAlloc gets its pages' protection recorded here,
// so VirtualProtect can answer the previous protection as Windows does.
KWIN_CONTROL_API void RegisterRegion(void* base, std::size_t size, std::uint32_t protect);
KWIN_CONTROL_API void UnregisterRegion(void* base, std::size_t size);
// The protection of the page holding address, or 0 when it is not known.
KWIN_CONTROL_API std::uint32_t QueryProtection(const void* address);
// Makes the next count calls of VirtualProtect fail (tests of failure paths).
KWIN_CONTROL_API void FailNextVirtualProtect(int count = 1);
// Lets the next successes calls through, then fails one.
KWIN_CONTROL_API void FailVirtualProtectAfter(int successes);
// Makes the next call of VirtualProtect that starts at address fail.
KWIN_CONTROL_API void FailVirtualProtectAt(const void* address);
KWIN_CONTROL_API int VirtualProtectCalls();

// Folders answered by SHGetFolderPathA (absolute paths of this system).
KWIN_CONTROL_API void SetFolders(const std::string& documents, const std::string& localAppData);

KWIN_CONTROL_API std::vector<MessageBoxRecord> MessageBoxes();
KWIN_CONTROL_API void ClearMessageBoxes();
// Message boxes are printed to standard error unless silenced.
KWIN_CONTROL_API void SetMessageBoxEcho(bool echo);

KWIN_CONTROL_API void SetKeyState(int virtualKey, short state);

// The simulated game's clock in nanoseconds; Sleep waits on it, in both builds.
using ClockFn = std::uint64_t (*)();
KWIN_CONTROL_API void SetClock(ClockFn clock);

// The threads CreateThread started, with the arguments the caller gave.
struct ThreadRecord {
    std::size_t stackSize = 0;
    const void* start = nullptr;
    std::uint32_t flags = 0;
    void* handle = nullptr;
};
KWIN_CONTROL_API std::vector<ThreadRecord> ThreadsCreated();
// Thread handles handed out and not closed yet.
KWIN_CONTROL_API int OpenThreadHandles();
KWIN_CONTROL_API int ClosedThreadHandles();
// Threads started and not returned from their routine yet.
KWIN_CONTROL_API int RunningThreads();
// Threads in Sleep whose time on the game's clock has not come yet; a thread
// whose time has come counts as awake, even before it has noticed.
KWIN_CONTROL_API int SleepingThreads();
// Makes the next CreateThread fail (no thread, a null handle).
KWIN_CONTROL_API void FailNextCreateThread();

#if defined(_WIN32)
// Points the module's imports of the services the simulation answers
// (GetModuleHandleA, VirtualProtect, MessageBoxA, SHGetFolderPathA,
// CreateThread, CloseHandle, Sleep) at its answers; returns how many entries
// were rewritten. The program's own module is redirected before main.
int RedirectServices(void* module);
// The system's VirtualProtect, for the game's own memory, which is not the
// plugin's business: neither counted nor failed by the controls above.
bool SystemVirtualProtect(void* address, std::size_t size, std::uint32_t newProtect);
#endif

} // namespace kwin
