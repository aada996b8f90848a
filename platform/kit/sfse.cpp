/*
 * Holds the plugin's side of the loader's interfaces. Init stores the load interface, the plugin
 * handle and the queried interfaces in file-level variables, which the getters and interface
 * wrappers read afterwards, so Init has to run first. With logging on, it also makes a log file
 * spdlog's default logger. Fatal errors end in ReportAndFail, which logs, shows a message box and
 * exits. The trampoline hands out pieces of an executable block near the game's module and
 * redirects five-byte calls through absolute jumps written there.
 */
#include "SFSE/SFSE.h"
#include "REL/Relocation.h"
#include "WinServices.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace SFSE {

namespace {
const LoadInterface* g_load = nullptr;
PluginHandle g_handle = 0;
const MessagingInterface* g_messaging = nullptr;
const TrampolineInterface* g_trampoline = nullptr;
void* g_menu = nullptr;
void* g_task = nullptr;

// strnlen stops at the end of the array, so a name that fills pluginName without a terminating
// zero is still read within bounds.
std::string PluginName() {
    const auto& name = SFSEPlugin_Version.pluginName;
    return std::string(name, strnlen(name, sizeof(name)));
}

void OpenLog() {
    char documents[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents) != S_OK) {
        return;
    }
    const std::string name = PluginName();
    const auto folder = WinServices::NativePath(std::string(documents) + "\\My Games\\Starfield\\SFSE\\Logs");
    std::error_code ec;
    // This overload does not throw. If the folder cannot be made, opening the file below fails and
    // ends in the catch.
    std::filesystem::create_directories(folder, ec);
    try {
        // The last argument truncates the file, so each start begins an empty log.
        auto sink =
            std::make_shared<spdlog::sinks::basic_file_sink_mt>((folder / fmt::format("{}.log", name)).string(), true);
        auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
        logger->set_level(spdlog::level::trace);
        // Trace is the lowest level, so every line is flushed as it is logged and can be read from
        // the file while the process still runs.
        logger->flush_on(spdlog::level::trace);
        logger->set_pattern("[%Y-%m-%d %H:%M:%S.%f] [%n] [%l] [%s:%#] %v");
        spdlog::set_default_logger(std::move(logger));
    } catch (const spdlog::spdlog_ex&) {
        // No log file; the plugin still runs, its lines go nowhere.
    }
}
} // namespace

void Init(const LoadInterface* loadInterface, bool logging) {
    if (loadInterface == nullptr) {
        ReportAndFail("SFSE::Init: the load interface is null");
    }
    g_load = loadInterface;
    g_handle = loadInterface->GetPluginHandle();
    g_messaging = static_cast<const MessagingInterface*>(loadInterface->QueryInterface(kMessaging));
    g_trampoline = static_cast<const TrampolineInterface*>(loadInterface->QueryInterface(kTrampoline));
    g_menu = loadInterface->QueryInterface(kMenu);
    g_task = loadInterface->QueryInterface(kTask);
    if (logging) {
        OpenLog();
    }
}

const LoadInterface* GetLoadInterface() {
    return g_load;
}
PluginHandle GetPluginHandle() {
    return g_handle;
}
const MessagingInterface* GetMessagingInterface() {
    return g_messaging;
}
const TrampolineInterface* GetTrampolineInterface() {
    return g_trampoline;
}
void* GetMenuInterface() {
    return g_menu;
}
void* GetTaskInterface() {
    return g_task;
}

// The stored plugin handle tells the loader who listens. A null function pointer counts as a
// refusal and takes the same error path; a null sender is passed on and logged as an empty name.
bool MessagingInterface::RegisterListener(const char* sender, EventCallback* callback) const {
    const bool ok = impl_.RegisterListener != nullptr &&
                    impl_.RegisterListener(g_handle, sender, reinterpret_cast<void*>(callback));
    if (!ok) {
        spdlog::error("Failed to register messaging listener for {}", sender ? sender : "");
    }
    return ok;
}

// Gives null when the loader supplies no such function, so callers have to check the result.
void* TrampolineInterface::AllocateFromBranchPool(std::size_t size) const {
    return impl_.AllocateFromBranchPool ? impl_.AllocateFromBranchPool(g_handle, size) : nullptr;
}

void* TrampolineInterface::AllocateFromLocalPool(std::size_t size) const {
    return impl_.AllocateFromLocalPool ? impl_.AllocateFromLocalPool(g_handle, size) : nullptr;
}

// Does not return, and callers rely on that: the code after a failed check uses the checked value.
// It needs nothing from Init, so Init can call it too. _Exit skips static destructors and exit
// handlers, which is why the logger is flushed by hand first.
void ReportAndFail(std::string_view message) {
    const std::string text(message);
    if (auto logger = spdlog::default_logger_raw()) {
        logger->critical("{}", text);
        logger->flush();
    }
    std::fprintf(stderr, "fatal: %s\n", text.c_str());
    MessageBoxA(nullptr, text.c_str(), PluginName().c_str(), MB_OK);
    std::_Exit(EXIT_FAILURE);
}

// ---- trampoline ----

namespace {
constexpr std::size_t kStubSize = 14;

// A near call stores its distance as a signed 32-bit number, so the target must lie within about 2
// GiB of the instruction's end, on either side.
bool WithinRel32(std::intptr_t distance) {
    return distance >= INT32_MIN && distance <= INT32_MAX;
}

// Writes code bytes under a lifted protection, as the kit's safe write does.
void SafeWrite(std::uintptr_t address, const void* bytes, std::size_t size) {
    DWORD old = 0;
    if (!VirtualProtect(reinterpret_cast<void*>(address), size, PAGE_EXECUTE_READWRITE, &old)) {
        ReportAndFail("Trampoline: failed to lift the protection of a call site");
    }
    std::memcpy(reinterpret_cast<void*>(address), bytes, size);
    DWORD ignored = 0;
    // Puts the old protection back. VirtualProtect fails without somewhere to store the previous
    // value, even when it is not wanted.
    VirtualProtect(reinterpret_cast<void*>(address), size, old, &ignored);
}
} // namespace

// Forgets the stubs along with the old block, since their addresses point into it. A null block
// gives capacity 0, so any later allocate of a nonzero size fails.
void Trampoline::set_trampoline(void* block, std::size_t size) {
    std::lock_guard lock(mutex_);
    block_ = static_cast<std::uint8_t*>(block);
    capacity_ = block ? size : 0;
    used_ = 0;
    stubs_.clear();
}

void Trampoline::create(std::size_t size) {
    const std::uintptr_t base = REL::Module::get().base();
    // Search downward from the module, then upward, in 64 KiB steps, as the
    // allocation granularity of the system is.
    constexpr std::uintptr_t kStep = 0x10000;
    // 1 MiB short of 2 GiB. A call site far into the module is further from the block than the
    // module's base is, so write_call5 still checks the real distance.
    constexpr std::uintptr_t kRange = 0x7FF00000;
    void* block = nullptr;
    for (std::uintptr_t d = kStep; d < kRange && block == nullptr; d += kStep) {
        // Keeps base - d from wrapping below zero. The mask rounds down to a 64 KiB boundary:
        // 0x140001000 less 0x10000 is 0x13FFF1000, which becomes 0x13FFF0000. An address already
        // taken gives null, and the loop goes on to the next step.
        if (base > d) {
            block = VirtualAlloc(reinterpret_cast<void*>((base - d) & ~(kStep - 1)), size, MEM_COMMIT | MEM_RESERVE,
                                 PAGE_EXECUTE_READWRITE);
        }
    }
    if (block == nullptr) {
        ReportAndFail("Trampoline: no memory within 2 GiB of the game's module");
    }
    set_trampoline(block, size);
}

void* Trampoline::allocate(std::size_t size) {
    std::lock_guard lock(mutex_);
    // Compares with the space left because used_ + size could overflow. With 64 bytes of which 56
    // are used, 8 remain and a 14-byte stub is refused.
    if (block_ == nullptr || size > capacity_ - used_) {
        ReportAndFail("Trampoline: out of space");
    }
    void* p = block_ + used_;
    used_ += size;
    return p;
}

// A destination seen before gets its earlier stub, so more call sites to it cost no space. A stub
// is 6 bytes of jump and 8 of address, the 14 of kStubSize, and reaches any address, which a
// five-byte call cannot.
std::uintptr_t Trampoline::stub_for(std::uintptr_t destination) {
    {
        // The scope ends before allocate, which locks the same mutex itself.
        std::lock_guard lock(mutex_);
        const auto it = stubs_.find(destination);
        if (it != stubs_.end()) {
            return it->second;
        }
    }
    auto* stub = static_cast<std::uint8_t*>(allocate(kStubSize));
    // jmp qword ptr [rip+0]; then the absolute destination
    const std::uint8_t jump[6] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00};
    std::memcpy(stub, jump, sizeof(jump));
    std::memcpy(stub + 6, &destination, sizeof(destination));
    const auto address = reinterpret_cast<std::uintptr_t>(stub);
    std::lock_guard lock(mutex_);
    stubs_[destination] = address;
    return address;
}

// Redirects the call at source to destination and returns the old target, so the caller can still
// call it. source must already hold a five-byte near call, as the four bytes after its opcode are
// read as the displacement. That counts from the instruction's end: at 0x1000 with displacement
// 0x20, the old target is 0x1000 + 5 + 0x20 = 0x1025.
std::uintptr_t Trampoline::write_call5(std::uintptr_t source, std::uintptr_t destination) {
    std::int32_t oldDisplacement = 0;
    std::memcpy(&oldDisplacement, reinterpret_cast<const void*>(source + 1), sizeof(oldDisplacement));
    const std::uintptr_t oldTarget = source + 5 + static_cast<std::intptr_t>(oldDisplacement);

    const std::uintptr_t stub = stub_for(destination);
    const auto distance = static_cast<std::intptr_t>(stub - (source + 5));
    if (!WithinRel32(distance)) {
        ReportAndFail("Trampoline: the stub is out of reach of the call site");
    }
    std::uint8_t call[5] = {0xE8};
    const auto displacement = static_cast<std::int32_t>(distance);
    std::memcpy(call + 1, &displacement, sizeof(displacement));
    SafeWrite(source, call, sizeof(call));
    return oldTarget;
}

Trampoline& GetTrampoline() {
    static Trampoline trampoline;
    return trampoline;
}

} // namespace SFSE
