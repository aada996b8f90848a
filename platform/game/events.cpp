// The game's event sources, the registration of sinks on them, the dispatch
// and the game's own sinks.

#include "Events.h"

#include "Game.h"
#include "Ui.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <typeinfo>
#include <utility>

#if defined(__GNUC__)
#include <cxxabi.h>
#endif

namespace game::events {

namespace {

// Keeps the game's event sources, the sinks registered on them and the dispatch of events. Boot
// makes one source for each getter, then one game sink for each kind; sinks registered by other
// code land in the same table. Raising an event walks a copy of the source's sink list, calls each
// sink through its virtual table until one answers stop, and logs the sinks reached. The sink
// table and the dispatch log have a lock each, and neither is held while a sink runs, so a sink
// may register, unregister or raise in turn.
constexpr std::size_t kGetterCount = std::size(kSourceGetterIds);
// Shares its index with kSourceGetterIds and, apart from the menu event, with Kind. The entries
// are null until CreateSources has run.
std::array<void*, kGetterCount> g_sources{};

struct KindInfo {
    const char* name;
    std::size_t size; // of the game's layout
};
// Rows must follow the order of Kind, because a kind's number is the index. A missing row would
// leave a null name at the end, which KindByName cannot compare.
constexpr std::array<KindInfo, kKindCount> kKinds = {{
    {"TESLoadGameEvent", sizeof(NoData)},
    {"PlayerSetWeaponStateEvent", sizeof(NoData)},
    {"TESEquipEvent", sizeof(EquipData)},
    {"BGSLocationLoadedEvent", sizeof(LocationData)},
    {"TESActivateEvent", sizeof(ActivateData)},
    {"HomeShipSetEvent", sizeof(NoData)},
    {"PlayerModifiedShipEvent", sizeof(NoData)},
    {"ShipEditor_OnExitConfirmSaveAndExit", sizeof(NoData)},
    {"TESCellFullyLoadedEvent", sizeof(CellData)},
    {"SaveLoadEvent", sizeof(NoData)},
    {"ReferenceSet3d", sizeof(ReferenceData)},
    {"ActorHeadAttachedEvent", sizeof(ActorData)},
    {"GravJumpEvent", sizeof(GravJumpData)},
    {"FirstThirdPersonSwitch", sizeof(NoData)},
    {"PhotoMode_RefineSetting", sizeof(NoData)},
    {"PhotoMode_StepperChanged", sizeof(NoData)},
    {"TESPlayerFollowerWarpEvent", sizeof(NoData)},
    {"MenuOpenCloseEvent", 16},
}};

// The game calls a sink's ProcessEvent as the sink's second virtual
// operation. Under the Itanium ABI of our builds the virtual destructor takes
// two entries of the table, so that operation is the third entry.
#if defined(_MSC_VER)
constexpr std::size_t kProcessEventEntry = 1;
#else
constexpr std::size_t kProcessEventEntry = 2;
#endif
using ProcessEventFn = RE::BSEventNotifyControl (*)(RE::BSTEventDetail::SinkBase*, const void*, const void*);

std::mutex g_sinksMutex;
// The size of the event being raised on this thread: no sink reads past it.
thread_local std::size_t g_eventSize = 0;
// Keyed by the source's address. Each list keeps the order of registration, which is also the
// order of the calls.
std::map<const void*, std::vector<RE::BSTEventDetail::SinkBase*>>& SinkTable() {
    static std::map<const void*, std::vector<RE::BSTEventDetail::SinkBase*>> table;
    return table;
}

// The first 256 dispatches are kept and later ones are dropped until ClearDispatches empties the
// log.
constexpr std::size_t kDispatchesKept = 256;
std::mutex g_dispatchMutex;
std::vector<Dispatch> g_dispatches;

} // namespace

// The game's own sink: records what it got; answers stop when told to.
class GameSink final : public RE::BSTEventSink<NoData> {
  public:
    explicit GameSink(Kind kind) : kind_(kind) {}
    RE::BSEventNotifyControl ProcessEvent(const NoData& event, RE::BSTEventSource<NoData>*) override {
        // The lock is held through onEvent_ as well. The callback must therefore not query or
        // change this same sink, nor raise an event that reaches it again on this thread.
        std::lock_guard lock(mutex_);
        ++received_;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&event);
        // Copies no more than the smaller of the kind's size and the raised size: a 16-byte kind
        // raised with 8 bytes leaves 8 here.
        last_.assign(bytes, bytes + std::min(kKinds[static_cast<std::size_t>(kind_)].size, g_eventSize));
        if (onEvent_) {
            onEvent_();
        }
        return stop_ ? RE::BSEventNotifyControl::kStop : RE::BSEventNotifyControl::kContinue;
    }

    Kind kind_;
    mutable std::mutex mutex_;
    int received_ = 0;
    bool stop_ = false;
    std::vector<std::uint8_t> last_;
    std::function<void()> onEvent_;
};

namespace {

std::array<GameSink*, kKindCount> g_bootSinks{};
// Tells the game's sinks from all others, for SinkName and OtherSinks. It is guarded by
// g_sinksMutex.
std::set<const RE::BSTEventDetail::SinkBase*>& GameSinks() {
    static std::set<const RE::BSTEventDetail::SinkBase*> sinks;
    return sinks;
}

void AddSink(void* source, RE::BSTEventDetail::SinkBase* sink) {
    if (source == nullptr || sink == nullptr) {
        return;
    }
    std::lock_guard lock(g_sinksMutex);
    // There is no check for duplicates: a sink added twice is called twice for each event.
    SinkTable()[source].push_back(sink);
}

// Only registrations that come through the game's function are recorded; Register and the game's
// own sinks go to AddSink directly.
void AddEventSink(void* source, RE::BSTEventDetail::SinkBase* sink) {
    Record(RE::kAddEventSinkId, {Arg(source), Arg(sink)});
    AddSink(source, sink);
}

// A getter told to fail hands out no source, as a runtime that has not made it.
template <std::size_t I> void* GetSource() {
    // Every getter id gets its own instance of this template, since the plain function has no
    // argument to tell it which source is wanted.
    Record(kSourceGetterIds[I]);
    return ShouldFail(kSourceGetterIds[I]) ? nullptr : g_sources[I];
}

template <std::size_t... I> void DefineGetters(std::index_sequence<I...>) {
    (DefineFunction(kSourceGetterIds[I], &GetSource<I>), ...);
}

void CreateSources() {
    for (auto& source : g_sources) {
        // Here a source serves as a key for its sinks and is passed on to them, so one event type
        // does for every kind.
        source = New<RE::BSTEventSource<int>>();
    }
}

GameSink* NewGameSink(Kind kind) {
    auto* sink = new GameSink(kind);
    {
        std::lock_guard lock(g_sinksMutex);
        // Entered here before it can be reached by an event. Otherwise a dispatch on another
        // thread could store its class name for good, and OtherSinks could list it.
        GameSinks().insert(sink);
    }
    // The game's own code adds it, not through the registration function.
    AddSink(SourceOf(kind), sink);
    return sink;
}

// After the interface is set up, so the menu source exists.
void RegisterBootSinks() {
    for (std::size_t i = 0; i < kKindCount; ++i) {
        g_bootSinks[i] = NewGameSink(static_cast<Kind>(i));
    }
}

std::string ClassName(const RE::BSTEventDetail::SinkBase* sink) {
    // typeid looks at the object itself and gives its most derived class, so the sink must still
    // be alive.
    const char* mangled = typeid(*sink).name();
#if defined(__GNUC__)
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free. If it fails, the mangled
    // name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    if (status == 0 && demangled) {
        return demangled.get();
    }
#endif
    return mangled;
}

// Each sink's name is made once (the caller holds g_sinksMutex).
const std::string& SinkName(const RE::BSTEventDetail::SinkBase* sink) {
    static const std::string game = "the game's sink";
    if (GameSinks().count(sink) != 0) {
        return game;
    }
    static std::map<const RE::BSTEventDetail::SinkBase*, std::string> names;
    auto it = names.find(sink);
    if (it == names.end()) {
        it = names.emplace(sink, ClassName(sink)).first;
    }
    // Map entries do not move when others are added, so the reference stays valid.
    return it->second;
}

} // namespace

const char* Name(Kind kind) {
    return kKinds[static_cast<std::size_t>(kind)].name;
}

std::optional<Kind> KindByName(std::string_view name) {
    for (std::size_t i = 0; i < kKindCount; ++i) {
        if (name == kKinds[i].name) {
            return static_cast<Kind>(i);
        }
    }
    return std::nullopt;
}

// Unlike the getters, this neither records the request nor obeys a getter told to fail. An unknown
// id gives null.
void* Source(std::uint64_t getterId) {
    for (std::size_t i = 0; i < kGetterCount; ++i) {
        if (kSourceGetterIds[i] == getterId) {
            return g_sources[i];
        }
    }
    return nullptr;
}

void* SourceOf(Kind kind) {
    // The menu event's source belongs to the interface, so it must be handled before g_sources is
    // indexed.
    if (kind == Kind::MenuOpenCloseEvent) {
        return ui::Interface()->GetMenuOpenCloseSource();
    }
    return g_sources[static_cast<std::size_t>(kind)];
}

Kind KindOf(const void* source) {
    for (std::size_t i = 0; i < kGetterCount; ++i) {
        // The null check keeps a null source from matching entries that are not made yet. A source
        // found nowhere in the array is taken as the menu event's.
        if (source != nullptr && g_sources[i] == source) {
            return static_cast<Kind>(i);
        }
    }
    return Kind::MenuOpenCloseEvent;
}

// Returns a copy, so RaiseSized can walk it while sinks change the table. A sink added meanwhile
// waits for the next event; one removed meanwhile is still called for this one.
std::vector<RE::BSTEventDetail::SinkBase*> Sinks(const void* source) {
    std::lock_guard lock(g_sinksMutex);
    const auto it = SinkTable().find(source);
    return it == SinkTable().end() ? std::vector<RE::BSTEventDetail::SinkBase*>{} : it->second;
}

std::vector<RE::BSTEventDetail::SinkBase*> OtherSinks(const void* source) {
    std::vector<RE::BSTEventDetail::SinkBase*> others;
    for (auto* sink : Sinks(source)) {
        // Taken inside the loop because Sinks locks the same non-recursive mutex before the loop
        // starts.
        std::lock_guard lock(g_sinksMutex);
        if (GameSinks().count(sink) == 0) {
            others.push_back(sink);
        }
    }
    return others;
}

void Unregister(const void* source, RE::BSTEventDetail::SinkBase* sink) {
    std::lock_guard lock(g_sinksMutex);
    const auto it = SinkTable().find(source);
    if (it != SinkTable().end()) {
        // Removes every entry of the sink on this source, also when it was added more than once.
        std::erase(it->second, sink);
    }
}

void Register(void* source, RE::BSTEventDetail::SinkBase* sink) {
    AddSink(source, sink);
}

void Raise(Kind kind, const void* source, const void* eventData) {
    RaiseSized(kind, source, eventData, kKinds[static_cast<std::size_t>(kind)].size);
}

void RaiseSized(Kind kind, const void* source, const void* eventData, std::size_t size) {
    // Events can nest on one thread, so the size of the outer event is put back at the end.
    const std::size_t outer = g_eventSize;
    g_eventSize = size;
    // Only as many dispatches are recorded as are kept.
    const bool kept = [] {
        std::lock_guard lock(g_dispatchMutex);
        return g_dispatches.size() < kDispatchesKept;
    }();
    Dispatch dispatch{kind, {}};
    for (auto* sink : Sinks(source)) {
        if (kept) {
            std::lock_guard lock(g_sinksMutex);
            // The name is taken before the call, while the sink is sure to be there. A sink that
            // answers stop is thus listed too; those after it are not.
            dispatch.reached.push_back(SinkName(sink));
        }
        // The sink's event type is not known here, so the entry is taken from the virtual table
        // and called with untyped pointers.
        auto* const* table = *reinterpret_cast<void* const* const*>(sink);
        const auto processEvent = reinterpret_cast<ProcessEventFn>(table[kProcessEventEntry]);
        // A sink may raise an event of its own; this one's size comes back after it.
        const auto answer = processEvent(sink, eventData, source);
        g_eventSize = size;
        if (answer == RE::BSEventNotifyControl::kStop) {
            break;
        }
    }
    g_eventSize = outer;
    if (!kept) {
        return;
    }
    std::lock_guard lock(g_dispatchMutex);
    // Asked again because nested events or other threads may have filled the log meanwhile. With
    // 255 kept, an event raised inside this one takes the last place and this one is dropped.
    if (g_dispatches.size() < kDispatchesKept) {
        g_dispatches.push_back(std::move(dispatch));
    }
}

GameSink* BootSink(Kind kind) {
    return g_bootSinks[static_cast<std::size_t>(kind)];
}

GameSink* AddGameSink(Kind kind) {
    return NewGameSink(kind);
}

void SetAnswersStop(GameSink* sink, bool stop) {
    std::lock_guard lock(sink->mutex_);
    sink->stop_ = stop;
}

void SetOnEvent(GameSink* sink, std::function<void()> onEvent) {
    std::lock_guard lock(sink->mutex_);
    sink->onEvent_ = std::move(onEvent);
}

int Received(const GameSink* sink) {
    std::lock_guard lock(sink->mutex_);
    return sink->received_;
}

// Empty until the first event arrives.
std::vector<std::uint8_t> LastEvent(const GameSink* sink) {
    std::lock_guard lock(sink->mutex_);
    return sink->last_;
}

std::vector<Dispatch> Dispatches() {
    std::lock_guard lock(g_dispatchMutex);
    return g_dispatches;
}

void ClearDispatches() {
    std::lock_guard lock(g_dispatchMutex);
    g_dispatches.clear();
}

} // namespace game::events

GAME_AREA(Events) {
    using namespace game::events;
    game::DefineFunction(RE::kAddEventSinkId, &AddEventSink);
    DefineGetters(std::make_index_sequence<kGetterCount>{});
    // The sources must exist before RegisterBootSinks runs, because AddSink silently ignores a
    // null source.
    game::OnBoot(&CreateSources);
    game::OnBoot(&RegisterBootSinks, 1);
}
