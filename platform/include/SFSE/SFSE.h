#pragma once

// The script-extender host's interfaces as a plugin sees them, and the kit's
// glue over them: start-up, messaging, the trampoline and the log.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>

#if defined(_WIN32)
#define SFSE_EXPORT extern "C" __declspec(dllexport)
#else
#define SFSE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace SFSE {

using PluginHandle = std::uint32_t;

// The version record the host reads from a plugin's export before loading it.
struct PluginVersionData {
    std::uint32_t dataVersion;
    std::uint32_t pluginVersion;
    char pluginName[256];
    char author[256];
    std::uint32_t addressIndependence;
    std::uint32_t structureCompatibility;
    std::uint32_t compatibleVersions[16];
    std::uint32_t seVersionRequired;
    std::uint32_t reserved1;
    std::uint32_t reserved2;
};
static_assert(sizeof(PluginVersionData) == 604);
static_assert(offsetof(PluginVersionData, pluginName) == 8);
static_assert(offsetof(PluginVersionData, author) == 264);
static_assert(offsetof(PluginVersionData, addressIndependence) == 520);
static_assert(offsetof(PluginVersionData, structureCompatibility) == 524);
static_assert(offsetof(PluginVersionData, compatibleVersions) == 528);
static_assert(offsetof(PluginVersionData, seVersionRequired) == 592);

constexpr std::uint32_t PackVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::uint32_t sub) {
    return (major << 24) | (minor << 16) | (build << 4) | sub;
}

constexpr std::uint32_t RUNTIME_SF_1_14_74 = PackVersion(1, 14, 74, 0);

namespace detail {
// What the host hands over, laid out as the host writes it.
struct SFSEInterface {
    std::uint32_t sfseVersion;
    std::uint32_t runtimeVersion;
    std::uint32_t editorVersion;
    std::uint32_t isEditor;
    void* (*QueryInterface)(std::uint32_t id);
    PluginHandle (*GetPluginHandle)();
    const void* (*GetPluginInfo)(const char* name);
};

struct SFSEMessagingInterface {
    std::uint32_t interfaceVersion;
    bool (*RegisterListener)(PluginHandle listener, const char* sender, void* handler);
    bool (*Dispatch)(PluginHandle sender, std::uint32_t messageType, void* data, std::uint32_t dataLen,
                     const char* receiver);
};

struct SFSETrampolineInterface {
    std::uint32_t interfaceVersion;
    void* (*AllocateFromBranchPool)(PluginHandle plugin, std::size_t size);
    void* (*AllocateFromLocalPool)(PluginHandle plugin, std::size_t size);
};
} // namespace detail

enum InterfaceID : std::uint32_t {
    kInvalid = 0,
    kMessaging = 1,
    kTrampoline = 2,
    kMenu = 3,
    kTask = 4,
};

class LoadInterface {
  public:
    std::uint32_t RuntimeVersion() const { return impl_.runtimeVersion; }
    std::uint32_t SFSEVersion() const { return impl_.sfseVersion; }
    PluginHandle GetPluginHandle() const { return impl_.GetPluginHandle ? impl_.GetPluginHandle() : 0; }
    void* QueryInterface(std::uint32_t id) const { return impl_.QueryInterface ? impl_.QueryInterface(id) : nullptr; }

  private:
    detail::SFSEInterface impl_;
};

class MessagingInterface {
  public:
    struct Message {
        const char* sender;
        std::uint32_t type;
        std::uint32_t dataLen;
        void* data;
    };
    using EventCallback = void(Message*);

    enum : std::uint32_t {
        kPostLoad = 0,
        kPostPostLoad = 1,
        kPostDataLoad = 2,
        kPostPostDataLoad = 3,
    };

    std::uint32_t Version() const { return impl_.interfaceVersion; }
    // Registers a listener for the sender's messages; a refusal is logged.
    bool RegisterListener(const char* sender, EventCallback* callback) const;

  private:
    detail::SFSEMessagingInterface impl_;
};
static_assert(offsetof(MessagingInterface::Message, type) == 8);

class TrampolineInterface {
  public:
    std::uint32_t Version() const { return impl_.interfaceVersion; }
    void* AllocateFromBranchPool(std::size_t size) const;
    void* AllocateFromLocalPool(std::size_t size) const;

  private:
    detail::SFSETrampolineInterface impl_;
};

// Sets up the kit for this plugin: keeps the host's interfaces and opens the log.
void Init(const LoadInterface* loadInterface, bool logging = true);

const LoadInterface* GetLoadInterface();
PluginHandle GetPluginHandle();
const MessagingInterface* GetMessagingInterface();
const TrampolineInterface* GetTrampolineInterface();
void* GetMenuInterface();
void* GetTaskInterface();

// Executable memory near the game's code that holds the jumps of call hooks.
class Trampoline {
  public:
    // Uses a block the caller obtained (from the host's branch pool).
    void set_trampoline(void* block, std::size_t size);
    // Allocates a block of its own within 2 GiB of the game's module.
    void create(std::size_t size);

    // Writes a five-byte relative call at source to destination (through a
    // jump stub here, shared by every site of the same destination) and
    // returns the old call target.
    template <std::size_t N> std::uintptr_t write_call(std::uintptr_t source, std::uintptr_t destination) {
        static_assert(N == 5, "only five-byte calls are written");
        return write_call5(source, destination);
    }
    template <std::size_t N, class F> std::uintptr_t write_call(std::uintptr_t source, F destination) {
        return write_call<N>(source, reinterpret_cast<std::uintptr_t>(destination));
    }

    void* allocate(std::size_t size);
    std::size_t capacity() const { return capacity_; }
    std::size_t allocated_size() const { return used_; }
    std::size_t free_size() const { return capacity_ - used_; }
    bool empty() const { return capacity_ == 0; }
    std::uintptr_t block() const { return reinterpret_cast<std::uintptr_t>(block_); }
    std::size_t stub_count() const { return stubs_.size(); }

  private:
    std::uintptr_t write_call5(std::uintptr_t source, std::uintptr_t destination);
    std::uintptr_t stub_for(std::uintptr_t destination);

    std::mutex mutex_;
    std::uint8_t* block_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::map<std::uintptr_t, std::uintptr_t> stubs_;
};

Trampoline& GetTrampoline();

// The kit's fatal error: logged, shown, and the process ends.
[[noreturn]] void ReportAndFail(std::string_view message);

} // namespace SFSE

// The plugin defines its version record; the kit names the log after it.
extern "C" const SFSE::PluginVersionData SFSEPlugin_Version;
