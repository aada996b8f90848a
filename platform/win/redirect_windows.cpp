// The simulated process's answers to the Windows services, in the Windows
// build. The plugin's module calls the system's functions by their imports, as
// it does in the game; after a module of the simulated process is loaded, the
// entries of its import address table for the services the simulation answers
// are rewritten to the functions here (a test loader's redirection). Each of
// them hands what the simulation does not answer to the system's own function,
// which it reaches by name from the system's DLL, never through an import.
//
// The program's own imports are redirected too, so the C and C++ runtimes
// linked into a module reach these functions as well: whatever is not the
// simulation's concern (another module's handle, a handle that is not a thread
// of the simulation's, a sleep on a thread the simulation did not start) goes
// to the system unchanged.

#include "WinServices.h"
#include "KWinControl.h"
#include "Simulated.h"
#include "ImportTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// ---- the system's own functions, by name from their DLLs

struct SystemFunctions {
    decltype(&::GetModuleHandleA) getModuleHandle = nullptr;
    decltype(&::VirtualProtect) virtualProtect = nullptr;
    decltype(&::MessageBoxA) messageBox = nullptr;
    decltype(&::SHGetFolderPathA) shGetFolderPath = nullptr;
    decltype(&::CreateThread) createThread = nullptr;
    decltype(&::CloseHandle) closeHandle = nullptr;
    decltype(&::Sleep) sleep = nullptr;
};

template <class Fn> void Resolve(Fn& fn, const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (module == nullptr) {
        module = LoadLibraryW(dll);
    }
    const FARPROC found = module != nullptr ? GetProcAddress(module, name) : nullptr;
    if (found == nullptr) {
        std::fprintf(stderr, "the system has no %s\n", name);
        std::abort();
    }
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(found));
}

const SystemFunctions& System() {
    static const SystemFunctions functions = [] {
        SystemFunctions f;
        Resolve(f.getModuleHandle, L"kernel32.dll", "GetModuleHandleA");
        Resolve(f.virtualProtect, L"kernel32.dll", "VirtualProtect");
        Resolve(f.messageBox, L"user32.dll", "MessageBoxA");
        Resolve(f.shGetFolderPath, L"shell32.dll", "SHGetFolderPathA");
        Resolve(f.createThread, L"kernel32.dll", "CreateThread");
        Resolve(f.closeHandle, L"kernel32.dll", "CloseHandle");
        Resolve(f.sleep, L"kernel32.dll", "Sleep");
        return f;
    }();
    return functions;
}

// Set on the threads the simulation's CreateThread started: their Sleep waits
// on the game's clock. Every other thread's Sleep (the runtime's own, under a
// std::this_thread wait) is the system's.
thread_local bool t_startedBySimulation = false;
// Set while the simulation itself waits, which sleeps in small steps of its own.
thread_local bool t_insideSleep = false;

// ---- threads: the system's, with the start routine wrapped so the process
// knows when one has returned

struct RecordedStart {
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

DWORD WINAPI RunRecorded(LPVOID parameter) {
    const RecordedStart recorded = *static_cast<const RecordedStart*>(parameter);
    delete static_cast<const RecordedStart*>(parameter);
    t_startedBySimulation = true;
    const DWORD code = recorded.start(recorded.parameter);
    kwin::sim::ReportThreadEnded();
    return code;
}

// ---- message boxes: shown, but never waited on

struct BoxRequest {
    std::string text;
    std::string caption;
    UINT type;
    HWND owner;
};

DWORD WINAPI ShowBox(LPVOID parameter) {
    const auto* request = static_cast<const BoxRequest*>(parameter);
    System().messageBox(request->owner, request->text.c_str(), request->caption.c_str(), request->type);
    return 0;
}

BOOL CALLBACK PressOk(HWND window, LPARAM) {
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// How long a box stays on screen: KWIN_MESSAGE_BOX_MS, 0 for not at all.
DWORD BoxTimeMs() {
    const char* text = std::getenv("KWIN_MESSAGE_BOX_MS");
    if (text == nullptr || *text == '\0') {
        return 3000;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return *end == '\0' && value <= 60000 ? static_cast<DWORD>(value) : 3000;
}

// The real box runs on a thread of its own, and is closed with its OK button
// once its time is up; a box that cannot be closed is left to itself after a
// grace period, so the caller always goes on.
void ShowWithoutWaiting(HWND owner, const char* text, const char* caption, UINT type) {
    const DWORD onScreen = BoxTimeMs();
    if (onScreen == 0) {
        return;
    }
    auto* request = new BoxRequest{text, caption, type, owner};
    DWORD threadId = 0;
    HANDLE thread = System().createThread(nullptr, 0, &ShowBox, request, 0, &threadId);
    if (thread == nullptr) {
        delete request;
        return;
    }
    if (WaitForSingleObject(thread, onScreen) == WAIT_TIMEOUT) {
        constexpr DWORD kStepMs = 50;
        constexpr DWORD kGraceMs = 5000;
        for (DWORD waited = 0; waited < kGraceMs; waited += kStepMs) {
            EnumThreadWindows(threadId, &PressOk, 0);
            if (WaitForSingleObject(thread, kStepMs) != WAIT_TIMEOUT) {
                break;
            }
        }
    }
    if (WaitForSingleObject(thread, 0) != WAIT_TIMEOUT) {
        delete request;
    }
    System().closeHandle(thread);
}

// ---- the answers the imports are redirected to

HMODULE WINAPI SimGetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr || lstrcmpiA(moduleName, "Starfield.exe") == 0) {
        bool known = false;
        const auto simulated = static_cast<HMODULE>(kwin::sim::MainModule(known));
        if (known) {
            return simulated;
        }
    }
    return System().getModuleHandle(moduleName);
}

BOOL WINAPI SimVirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect) {
    if (!kwin::sim::AdmitVirtualProtect(address)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return System().virtualProtect(address, size, newProtect, oldProtect);
}

int WINAPI SimMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const char* t = text != nullptr ? text : "";
    const char* c = caption != nullptr ? caption : "";
    kwin::sim::ReportMessageBox(c, t, type);
    ShowWithoutWaiting(owner, t, c, type);
    return IDOK;
}

HRESULT WINAPI SimSHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path) {
    if (path == nullptr) {
        return E_INVALIDARG;
    }
    std::string chosen;
    if (kwin::sim::ChosenFolder(folder, chosen)) {
        const std::size_t n = chosen.size() < MAX_PATH ? chosen.size() : 0;
        std::memcpy(path, chosen.data(), n);
        path[n] = '\0';
        return n != 0 ? S_OK : E_FAIL;
    }
    return System().shGetFolderPath(owner, folder, token, flags, path);
}

HANDLE WINAPI SimCreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                              LPVOID parameter, DWORD creationFlags, LPDWORD threadId) {
    if (start == nullptr || !kwin::sim::AdmitCreateThread()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* recorded = new RecordedStart{start, parameter};
    // Suspended until recorded, so the thread's end is never seen before its start.
    HANDLE thread = System().createThread(attributes, stackSize, &RunRecorded, recorded,
                                          creationFlags | CREATE_SUSPENDED, threadId);
    if (thread == nullptr) {
        delete recorded;
        kwin::sim::ReportThreadEnded();
        return nullptr;
    }
    kwin::sim::ReportThreadCreated(stackSize, reinterpret_cast<const void*>(start), creationFlags, thread);
    if ((creationFlags & CREATE_SUSPENDED) == 0) {
        ResumeThread(thread);
    }
    return thread;
}

BOOL WINAPI SimCloseHandle(HANDLE handle) {
    kwin::sim::ReportHandleClosed(handle);
    return System().closeHandle(handle);
}

void WINAPI SimSleep(DWORD milliseconds) {
    if (milliseconds != 0 && t_startedBySimulation && !t_insideSleep) {
        t_insideSleep = true;
        const bool waited = kwin::sim::SleepOnGameClock(milliseconds);
        t_insideSleep = false;
        if (waited) {
            return;
        }
    }
    System().sleep(milliseconds);
}

struct Redirect {
    const char* name;
    void* answer;
};

const Redirect kRedirects[] = {
    {"GetModuleHandleA", reinterpret_cast<void*>(&SimGetModuleHandleA)},
    {"VirtualProtect", reinterpret_cast<void*>(&SimVirtualProtect)},
    {"MessageBoxA", reinterpret_cast<void*>(&SimMessageBoxA)},
    {"SHGetFolderPathA", reinterpret_cast<void*>(&SimSHGetFolderPathA)},
    {"CreateThread", reinterpret_cast<void*>(&SimCreateThread)},
    {"CloseHandle", reinterpret_cast<void*>(&SimCloseHandle)},
    {"Sleep", reinterpret_cast<void*>(&SimSleep)},
};

} // namespace

namespace kwin {

int RedirectServices(void* module) {
    constexpr std::size_t kCount = sizeof(kRedirects) / sizeof(kRedirects[0]);
    const char* names[kCount];
    void* answers[kCount];
    for (std::size_t i = 0; i < kCount; ++i) {
        names[i] = kRedirects[i].name;
        answers[i] = kRedirects[i].answer;
    }
    return RewriteImports(module, names, answers, kCount);
}

bool SystemVirtualProtect(void* address, std::size_t size, std::uint32_t newProtect) {
    DWORD old = 0;
    return System().virtualProtect(address, size, newProtect, &old) != FALSE;
}

// The system keeps the protection of every page; nothing to record.
void RegisterRegion(void*, std::size_t, std::uint32_t) {}
void UnregisterRegion(void*, std::size_t) {}

std::uint32_t QueryProtection(const void* address) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(address, &info, sizeof(info)) == 0 || info.State != MEM_COMMIT) {
        return 0;
    }
    return info.Protect;
}

// Through the system: the calling thread's key state, which GetKeyState reads.
void SetKeyState(int virtualKey, short state) {
    if (virtualKey < 0 || virtualKey > 255) {
        return;
    }
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[virtualKey] = static_cast<BYTE>(((state & 0x8000) != 0 ? 0x80 : 0) | (state & 1));
    SetKeyboardState(keys);
}

} // namespace kwin
