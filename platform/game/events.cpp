// The game's event sources and the registration of sinks on them.

#include "Events.h"

#include "Game.h"

#include <array>
#include <map>
#include <mutex>
#include <utility>

namespace game::events {

namespace {

constexpr std::size_t kGetterCount = std::size(kSourceGetterIds);
std::array<void*, kGetterCount> g_sources{};

std::mutex g_sinksMutex;
std::map<const void*, std::vector<RE::BSTEventDetail::SinkBase*>>& SinkTable() {
    static std::map<const void*, std::vector<RE::BSTEventDetail::SinkBase*>> table;
    return table;
}

void AddEventSink(void* source, RE::BSTEventDetail::SinkBase* sink) {
    Record(RE::kAddEventSinkId, {Arg(source), Arg(sink)});
    if (source == nullptr || sink == nullptr) {
        return;
    }
    std::lock_guard lock(g_sinksMutex);
    SinkTable()[source].push_back(sink);
}

// A getter told to fail hands out no source, as a runtime that has not made it.
template <std::size_t I> void* GetSource() {
    Record(kSourceGetterIds[I]);
    return ShouldFail(kSourceGetterIds[I]) ? nullptr : g_sources[I];
}

template <std::size_t... I> void DefineGetters(std::index_sequence<I...>) {
    (DefineFunction(kSourceGetterIds[I], &GetSource<I>), ...);
}

void CreateSources() {
    for (auto& source : g_sources) {
        source = New<RE::BSTEventSource<int>>();
    }
}

} // namespace

void* Source(std::uint64_t getterId) {
    for (std::size_t i = 0; i < kGetterCount; ++i) {
        if (kSourceGetterIds[i] == getterId) {
            return g_sources[i];
        }
    }
    return nullptr;
}

std::vector<RE::BSTEventDetail::SinkBase*> Sinks(const void* source) {
    std::lock_guard lock(g_sinksMutex);
    const auto it = SinkTable().find(source);
    return it == SinkTable().end() ? std::vector<RE::BSTEventDetail::SinkBase*>{} : it->second;
}

} // namespace game::events

GAME_AREA(Events) {
    using namespace game::events;
    game::DefineFunction(RE::kAddEventSinkId, &AddEventSink);
    DefineGetters(std::make_index_sequence<kGetterCount>{});
    game::OnBoot(&CreateSources);
}
