// The simulated process's own answers, the same in both builds.

#include "Simulated.h"

#define KWIN_REAL_API
#include "WinServices.h"
#include "KWinControl.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
bool g_mainModuleKnown = false;
void* g_mainModule = nullptr;
int g_failProtect = 0;
int g_failProtectAfter = -1;
std::uintptr_t g_failProtectAt = 0;
int g_protectCalls = 0;
bool g_foldersChosen = false;
std::string g_documents;
std::string g_localAppData;
std::vector<kwin::MessageBoxRecord> g_boxes;
bool g_echoBoxes = true;

} // namespace

namespace kwin {

void SetMainModule(void* base) {
    std::lock_guard lock(g_mutex);
    g_mainModuleKnown = true;
    g_mainModule = base;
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
    g_foldersChosen = true;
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

namespace sim {

void* MainModule(bool& known) {
    std::lock_guard lock(g_mutex);
    known = g_mainModuleKnown;
    return g_mainModule;
}

bool AdmitVirtualProtect(const void* address) {
    std::lock_guard lock(g_mutex);
    ++g_protectCalls;
    if (g_failProtect > 0) {
        --g_failProtect;
        return false;
    }
    if (g_failProtectAfter == 0) {
        g_failProtectAfter = -1;
        return false;
    }
    if (g_failProtectAfter > 0) {
        --g_failProtectAfter;
    }
    if (g_failProtectAt != 0 && g_failProtectAt == reinterpret_cast<std::uintptr_t>(address)) {
        g_failProtectAt = 0;
        return false;
    }
    return true;
}

void ReportMessageBox(const char* caption, const char* text, unsigned int style) {
    bool echo = false;
    {
        std::lock_guard lock(g_mutex);
        g_boxes.push_back({caption, text, style});
        echo = g_echoBoxes;
    }
    if (echo) {
        std::fprintf(stderr, "[message box] %s: %s\n", caption, text);
        std::fflush(stderr);
    }
}

bool ChosenFolder(int folder, std::string& path) {
    const bool create = (folder & CSIDL_FLAG_CREATE) != 0;
    const int which = folder & ~CSIDL_FLAG_CREATE;
    std::lock_guard lock(g_mutex);
    if (!g_foldersChosen || (which != CSIDL_PERSONAL && which != CSIDL_LOCAL_APPDATA)) {
        path.clear();
        return false;
    }
    // An empty folder is the simulation's way of making the query fail.
    path = which == CSIDL_PERSONAL ? g_documents : g_localAppData;
    if (create && !path.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
    }
    return true;
}

} // namespace sim
} // namespace kwin
