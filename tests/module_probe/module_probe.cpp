// The plugin's DLL in a program that is not the simulation: it loads the DLL,
// redirects only its import of MessageBoxA, and calls its load entry in a
// folder without the address library, a path the plugin cannot go on from. The
// box must be shown through the system's MessageBoxA and its call must return
// (the player answered) before the process ends.
//
//   module_probe <Korrelind.dll>            runs the check in a child process
//   module_probe --load <Korrelind.dll>     the child: loads and drives the DLL

#include "ImportTable.h"
#include "SFSE/SFSE.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The thread that called the plugin's load entry.
DWORD g_loadingThread = 0;

// The player, reading the box for a while and pressing OK. The system's box
// blocks the thread that shows it, so a plugin that calls it directly shows it
// on its own thread and goes on only after the answer.
int WINAPI AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    std::printf("box shown on %s: caption [%s] text [%s] style 0x%X\n",
                GetCurrentThreadId() == g_loadingThread ? "the loading thread" : "another thread",
                caption ? caption : "(null)", text ? text : "(null)", type);
    std::fflush(stdout);
    ::Sleep(300);
    std::printf("box answered: OK\n");
    std::fflush(stdout);
    return IDOK;
}

void* QueryNothing(std::uint32_t) {
    return nullptr;
}

SFSE::PluginHandle Handle() {
    return 1;
}

int Load(const char* dll) {
    HMODULE module = LoadLibraryA(dll);
    if (module == nullptr) {
        std::printf("cannot load %s\n", dll);
        return 2;
    }
    const char* names[] = {"MessageBoxA"};
    void* answers[] = {reinterpret_cast<void*>(&AnswerBox)};
    const int rewritten = kwin::RewriteImports(module, names, answers, 1);
    std::printf("redirected %d import(s)\n", rewritten);
    const auto load = reinterpret_cast<bool (*)(const SFSE::LoadInterface*)>(
        reinterpret_cast<void*>(GetProcAddress(module, "SFSEPlugin_Load")));
    if (load == nullptr) {
        std::printf("no SFSEPlugin_Load\n");
        return 2;
    }
    SFSE::detail::SFSEInterface host{};
    host.sfseVersion = SFSE::PackVersion(0, 3, 1, 0);
    host.runtimeVersion = SFSE::RUNTIME_SF_1_14_74;
    host.QueryInterface = &QueryNothing;
    host.GetPluginHandle = &Handle;
    std::fflush(stdout);
    g_loadingThread = GetCurrentThreadId();
    const bool loaded = load(reinterpret_cast<const SFSE::LoadInterface*>(&host));
    std::printf("SFSEPlugin_Load returned %s\n", loaded ? "true" : "false");
    return 3;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Runs the child in an empty folder and checks what it printed and how it ended.
int Check(const char* dll) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "korrelind-module-probe-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    char full[MAX_PATH] = {};
    GetFullPathNameA(dll, MAX_PATH, full, nullptr);

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return 2;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION child{};
    std::string command = std::string("\"") + self + "\" --load \"" + full + "\"";
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                        &child)) {
        std::printf("cannot start the child\n");
        return 2;
    }
    CloseHandle(writeEnd);
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got != 0) {
        output.append(buffer, got);
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    CloseHandle(readEnd);
    RemoveDirectoryA(folder.c_str());
    // The child's text-mode output ends its lines with CR LF.
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    std::printf("%s(the child ended with %lu)\n", output.c_str(), static_cast<unsigned long>(code));

    const std::string box =
        "box shown on the loading thread: caption [Korrelind - SFSE Plugin by Tobrenwald] text [Failed to open the "
        "address library: .\\Data\\SFSE\\Plugins\\versionlib-1-14-74-0.bin] style 0x0\n";
    const auto shown = output.find(box);
    const auto answered = output.find("box answered: OK\n");
    bool ok = Has(output, "redirected 1 import(s)\n");
    ok = ok && shown != std::string::npos && answered != std::string::npos && shown < answered;
    // The plugin ends the process once the box is answered, and only then.
    ok = ok && !Has(output, "SFSEPlugin_Load returned") && code == 1;
    std::printf(ok ? "the box was shown and answered before the process ended\n" : "FAILED\n");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
        return Load(argv[2]);
    }
    if (argc != 2) {
        std::printf("usage: module_probe <Korrelind.dll>\n");
        return 2;
    }
    return Check(argv[1]);
}
