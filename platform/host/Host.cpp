/*
 * Plays the script extender for a plugin, from the check of its version record to the delivery of
 * messages. Load refuses a module or calls its load entry with an interface through which the
 * plugin can query the messaging and trampoline tables. Listeners registered through the first are
 * the ones SendMessage later calls. Configure decides what is offered and which versions are
 * reported, so it has to run before Load to affect it. Options, listeners and the used pool size
 * are shared by the whole file, and Load does not reset them.
 */
#include "Host.h"

#include "Game.h"

#include <cstring>
#include <mutex>

namespace host {

namespace {

struct Listener {
    std::string sender;
    SFSE::MessagingInterface::EventCallback* callback;
};

Options g_options;
std::vector<Listener> g_listeners;
std::size_t g_poolUsed = 0;
constexpr SFSE::PluginHandle kHandle = 1;

SFSE::PluginHandle GetPluginHandleImpl() {
    return kHandle;
}

bool RegisterListenerImpl(SFSE::PluginHandle listener, const char* sender, void* handler) {
    if (g_options.refuseListener || listener != kHandle || handler == nullptr || sender == nullptr) {
        return false;
    }
    g_listeners.push_back({sender, reinterpret_cast<SFSE::MessagingInterface::EventCallback*>(handler)});
    return true;
}

// Messages sent by the plugin itself reach nobody; false tells it so.
bool DispatchImpl(SFSE::PluginHandle, std::uint32_t, void*, std::uint32_t, const char*) {
    return false;
}

void* AllocateFromBranchPoolImpl(SFSE::PluginHandle plugin, std::size_t size) {
    const auto& image = game::Image();
    // The limit counts from the start of the pool and is the smaller of the option and the pool's
    // real size. Blocks follow one another without padding: two requests of 1024 bytes return
    // offsets 0 and 1024. Nothing is given back.
    const std::size_t available = std::min<std::size_t>(g_options.branchPoolBytes, image.poolSize);
    if (plugin != kHandle || size == 0 || g_poolUsed + size > available) {
        return nullptr;
    }
    void* p = reinterpret_cast<void*>(image.pool + g_poolUsed);
    g_poolUsed += size;
    return p;
}

void* AllocateFromLocalPoolImpl(SFSE::PluginHandle, std::size_t) {
    return nullptr;
}

SFSE::detail::SFSEMessagingInterface g_messaging{1, &RegisterListenerImpl, &DispatchImpl};
SFSE::detail::SFSETrampolineInterface g_trampoline{1, &AllocateFromBranchPoolImpl, &AllocateFromLocalPoolImpl};

void* QueryInterfaceImpl(std::uint32_t id) {
    switch (id) {
    case SFSE::kMessaging:
        return g_options.offerMessaging ? &g_messaging : nullptr;
    case SFSE::kTrampoline:
        return g_options.offerTrampoline ? &g_trampoline : nullptr;
    default:
        return nullptr;
    }
}

// Static, so the interface pointer handed to the plugin stays valid after Load returns.
SFSE::detail::SFSEInterface g_load{};

} // namespace

void Configure(const Options& options) {
    g_options = options;
}

std::string CheckVersionRecord(const SFSE::PluginVersionData& record, std::uint32_t runtimeVersion) {
    if (record.dataVersion != 1) {
        return "unknown version record " + std::to_string(record.dataVersion);
    }
    // strnlen returns the full array size only when it finds no terminator within it.
    if (strnlen(record.pluginName, sizeof(record.pluginName)) == sizeof(record.pluginName)) {
        return "plugin name not terminated";
    }
    bool compatible = false;
    for (auto v : record.compatibleVersions) {
        // A zero ends the list, so versions placed after it are not considered.
        if (v == 0) {
            break;
        }
        compatible = compatible || v == runtimeVersion;
    }
    // A record without a matching version still passes if it declares address independence.
    if (!compatible && record.addressIndependence == 0) {
        return "not compatible with this game runtime";
    }
    if (record.seVersionRequired > g_options.sfseVersion) {
        return "needs a newer script extender";
    }
    return {};
}

LoadReport Load(const PluginModule& plugin) {
    if (plugin.version == nullptr || plugin.load == nullptr) {
        return {Outcome::MissingExports,
                plugin.error.empty() ? "SFSEPlugin_Version or SFSEPlugin_Load missing" : plugin.error};
    }
    // An empty string means accepted. The check comes before the load entry is called, so no code
    // of a refused plugin is run through that entry.
    if (auto why = CheckVersionRecord(*plugin.version, g_options.runtimeVersion); !why.empty()) {
        return {Outcome::Incompatible, why};
    }
    g_load.sfseVersion = g_options.sfseVersion;
    g_load.runtimeVersion = g_options.runtimeVersion;
    g_load.QueryInterface = &QueryInterfaceImpl;
    g_load.GetPluginHandle = &GetPluginHandleImpl;
    const bool ok = plugin.load(reinterpret_cast<const SFSE::LoadInterface*>(&g_load));
    if (!ok) {
        return {Outcome::LoadFailed, "SFSEPlugin_Load returned false"};
    }
    return {Outcome::Loaded, {}};
}

int SendMessage(std::uint32_t type, void* data, std::uint32_t dataLen) {
    SFSE::MessagingInterface::Message message{"SFSE", type, dataLen, data};
    int delivered = 0;
    // Delivery walks a copy, because a callback may register another listener and the growing
    // vector would invalidate the loop. The newcomer gets messages from the next one on.
    const auto listeners = g_listeners;
    for (const auto& l : listeners) {
        // Listeners for other senders are counted by ListenerCount but not called here.
        if (l.sender == "SFSE") {
            l.callback(&message);
            ++delivered;
        }
    }
    return delivered;
}

int ListenerCount() {
    return static_cast<int>(g_listeners.size());
}

std::size_t BranchPoolUsed() {
    return g_poolUsed;
}

const char* OutcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Loaded:
        return "kept";
    case Outcome::LoadFailed:
        return "dropped (its load entry returned false)";
    case Outcome::Incompatible:
        return "dropped (its version record was refused)";
    case Outcome::MissingExports:
        return "dropped (not a plugin)";
    }
    return "?";
}

} // namespace host
