#pragma once

// The Windows services the plugin calls. On Windows this is the real API and
// nothing else: the plugin's module imports the system's functions, and where
// the simulated process answers a call of its own (its module, its folders,
// message boxes, threads), it redirects the module's imports after loading it.
// On Linux the same names are served by the platform's own shared library
// (libkwin), which every module of the process uses, as it would the system's
// DLLs. Plugin code includes this header and nothing else of the system.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>
#define KWIN_API
// windows.h maps plain words to their A or W functions. This code calls the A
// functions by their full names and uses some of those words as names of its
// own (the simulated game's CreateFile, the host's SendMessage), so those
// mappings are undone.
#undef CreateFile
#undef SendMessage

#else

#define KWIN_API extern "C" __attribute__((visibility("default")))

using BOOL = int;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using SHORT = short;
using HANDLE = void*;
using HMODULE = void*;
using HWND = void*;
using HRESULT = long;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using SIZE_T = std::size_t;
using PDWORD = DWORD*;
using LPDWORD = DWORD*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
// The system's calling convention of callbacks; the one convention here.
#define WINAPI

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#define MAX_PATH 260

constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_EXECUTE = 0x10;
constexpr DWORD PAGE_EXECUTE_READ = 0x20;
constexpr DWORD PAGE_EXECUTE_READWRITE = 0x40;

constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_RESERVE = 0x2000;
constexpr DWORD MEM_RELEASE = 0x8000;

constexpr UINT MB_OK = 0x0;
constexpr int IDOK = 1;

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005L);

KWIN_API HMODULE GetModuleHandleA(LPCSTR moduleName);
KWIN_API BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect);
KWIN_API LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
KWIN_API BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
KWIN_API DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue, LPSTR returnedString,
                                        DWORD size, LPCSTR fileName);
KWIN_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
KWIN_API HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
KWIN_API SHORT GetKeyState(int virtualKey);
KWIN_API HANDLE CreateThread(LPVOID attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                             DWORD creationFlags, LPDWORD threadId);
KWIN_API void Sleep(DWORD milliseconds);
KWIN_API BOOL CloseHandle(HANDLE handle);
#endif

namespace WinServices {
// The steady clock. In the simulation this is the game's own clock, reached
// through an address-library identifier of the stand-in, so tests and the host
// control time alike in both builds; without that identifier in the address
// library (the real game), the system's steady clock.
std::chrono::steady_clock::time_point SteadyNow();
// The identifier under which the simulated game serves its clock (nanoseconds).
constexpr std::uint64_t kSteadyClockId = 90000001;

// A path the plugin writes in the Windows form (".\Data\SFSE\Plugins\x.ini",
// or a folder from SHGetFolderPathA followed by "\My Games\...") as this
// system's file API wants it. Identity on Windows. The text alone is for
// callers that look a path up often and need no path object; the assigning
// form reuses the caller's buffer.
inline void AssignNativePathText(std::string_view windowsPath, std::string& native) {
    native.assign(windowsPath);
#if !defined(_WIN32)
    for (auto& c : native) {
        if (c == '\\') {
            c = '/';
        }
    }
#endif
}
inline std::string NativePathText(std::string_view windowsPath) {
    std::string native;
    AssignNativePathText(windowsPath, native);
    return native;
}
inline std::filesystem::path NativePath(std::string_view windowsPath) {
    return std::filesystem::path(NativePathText(windowsPath));
}
} // namespace WinServices
