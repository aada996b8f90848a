// The Windows services in the Windows build: the real API, except for the
// answers that belong to the simulated process (its main module, the folders of
// its game folder, the failures a test asks for, the record of message boxes).
//
// Every module links its own copy of this file (the plugin's DLL carries its
// own runtime), but the simulated process has one set of those answers, as a
// real process has one kernel32. The executable exports them (see
// process_windows.cpp); each copy finds that export through the system and
// asks it, using plain C types only, since each module has its own C++ runtime.

#define KWIN_REAL_API
#include "WinServices.h"
#include "KWinControl.h"
#include "Simulated.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The simulated answers as the executable's copy gives them to every module.
struct ProcessServices {
    void* (*mainModule)(BOOL* known);
    BOOL (*admitVirtualProtect)(const void* address);
    void (*reportMessageBox)(const char* caption, const char* text, UINT style);
    // Copies the chosen folder into path (MAX_PATH bytes, empty when it does
    // not fit); FALSE when none was chosen.
    BOOL (*chosenFolder)(int folder, char* path);
    BOOL (*admitCreateThread)();
    void (*threadCreated)(SIZE_T stackSize, const void* start, DWORD flags, void* handle);
    void (*threadEnded)();
    BOOL (*handleClosed)(void* handle);
    BOOL (*sleepOnGameClock)(DWORD milliseconds);
};

void* MainModuleImpl(BOOL* known) {
    bool k = false;
    void* module = kwin::sim::MainModule(k);
    *known = k ? TRUE : FALSE;
    return module;
}

BOOL AdmitVirtualProtectImpl(const void* address) {
    return kwin::sim::AdmitVirtualProtect(address) ? TRUE : FALSE;
}

BOOL ChosenFolderImpl(int folder, char* path) {
    std::string chosen;
    if (!kwin::sim::ChosenFolder(folder, chosen)) {
        return FALSE;
    }
    const std::size_t n = chosen.size() < MAX_PATH ? chosen.size() : 0;
    std::memcpy(path, chosen.data(), n);
    path[n] = '\0';
    return TRUE;
}

BOOL AdmitCreateThreadImpl() {
    return kwin::sim::AdmitCreateThread() ? TRUE : FALSE;
}

void ThreadCreatedImpl(SIZE_T stackSize, const void* start, DWORD flags, void* handle) {
    kwin::sim::ReportThreadCreated(stackSize, start, flags, handle);
}

BOOL HandleClosedImpl(void* handle) {
    return kwin::sim::ReportHandleClosed(handle) ? TRUE : FALSE;
}

BOOL SleepOnGameClockImpl(DWORD milliseconds) {
    return kwin::sim::SleepOnGameClock(milliseconds) ? TRUE : FALSE;
}

const ProcessServices kOwnServices{
    &MainModuleImpl,        &AdmitVirtualProtectImpl, &kwin::sim::ReportMessageBox,  &ChosenFolderImpl,
    &AdmitCreateThreadImpl, &ThreadCreatedImpl,       &kwin::sim::ReportThreadEnded, &HandleClosedImpl,
    &SleepOnGameClockImpl};

// The executable's answers when it exports them, else this module's own (the
// module was loaded by a program that is not the simulation).
const ProcessServices& Process() {
    static const ProcessServices* const services = [] {
        using Export = const void* (*)();
        const FARPROC found = GetProcAddress(GetModuleHandleA(nullptr), "KWinProcessServices");
        if (found == nullptr) {
            return &kOwnServices;
        }
        return static_cast<const ProcessServices*>(reinterpret_cast<Export>(reinterpret_cast<void*>(found))());
    }();
    return *services;
}

// ---- threads: the system's, with the start routine wrapped so the process
// knows when one has returned

struct RecordedStart {
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

DWORD WINAPI RunRecorded(LPVOID parameter) {
    const RecordedStart recorded = *static_cast<const RecordedStart*>(parameter);
    delete static_cast<const RecordedStart*>(parameter);
    const DWORD code = recorded.start(recorded.parameter);
    Process().threadEnded();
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
    MessageBoxA(request->owner, request->text.c_str(), request->caption.c_str(), request->type);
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
    HANDLE thread = CreateThread(nullptr, 0, &ShowBox, request, 0, &threadId);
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
    CloseHandle(thread);
}

} // namespace

namespace kwin {

namespace detail {
const void* OwnServices() {
    return &kOwnServices;
}
} // namespace detail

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

extern "C" {

HMODULE KWinGetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr || lstrcmpiA(moduleName, "Starfield.exe") == 0) {
        BOOL known = FALSE;
        const auto simulated = static_cast<HMODULE>(Process().mainModule(&known));
        if (known) {
            return simulated;
        }
    }
    return GetModuleHandleA(moduleName);
}

BOOL KWinVirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect) {
    if (!Process().admitVirtualProtect(address)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return VirtualProtect(address, size, newProtect, oldProtect);
}

int KWinMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const char* t = text != nullptr ? text : "";
    const char* c = caption != nullptr ? caption : "";
    Process().reportMessageBox(c, t, type);
    ShowWithoutWaiting(owner, t, c, type);
    return IDOK;
}

HRESULT KWinSHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path) {
    if (path == nullptr) {
        return E_INVALIDARG;
    }
    if (Process().chosenFolder(folder, path)) {
        return path[0] != '\0' ? S_OK : E_FAIL;
    }
    return SHGetFolderPathA(owner, folder, token, flags, path);
}

HANDLE KWinCreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                        LPVOID parameter, DWORD creationFlags, LPDWORD threadId) {
    if (start == nullptr || !Process().admitCreateThread()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* recorded = new RecordedStart{start, parameter};
    // Suspended until recorded, so the thread's end is never seen before its start.
    HANDLE thread =
        CreateThread(attributes, stackSize, &RunRecorded, recorded, creationFlags | CREATE_SUSPENDED, threadId);
    if (thread == nullptr) {
        delete recorded;
        Process().threadEnded();
        return nullptr;
    }
    Process().threadCreated(stackSize, reinterpret_cast<const void*>(start), creationFlags, thread);
    if ((creationFlags & CREATE_SUSPENDED) == 0) {
        ResumeThread(thread);
    }
    return thread;
}

BOOL KWinCloseHandle(HANDLE handle) {
    Process().handleClosed(handle);
    return CloseHandle(handle);
}

void KWinSleep(DWORD milliseconds) {
    if (!Process().sleepOnGameClock(milliseconds)) {
        Sleep(milliseconds);
    }
}

} // extern "C"
