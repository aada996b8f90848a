#pragma once

// The game's event sources: the getters that hand them out, the registration
// of sinks on them (identifier 34452), and the game raising an event to every
// sink registered on a source, in the order of registration. The game keeps
// a sink of its own on every source, registered at boot, so ahead of any
// plugin's; it records what it got and can be told to answer stop.

#include "RE/BSTEvent.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RE {
struct Actor;
struct TESObjectCELL;
struct TESObjectREFR;
} // namespace RE

namespace game::events {

// The getters of the game's event sources, one game function each.
inline constexpr std::uint64_t kSourceGetterIds[] = {
    1868757, // TESLoadGameEvent
    138719,  // PlayerSetWeaponStateEvent
    107161,  // TESEquipEvent
    107090,  // BGSLocationLoadedEvent
    107136,  // TESActivateEvent
    107111,  // HomeShipSetEvent
    107125,  // PlayerModifiedShipEvent
    80935,   // ShipEditor_OnExitConfirmSaveAndExit
    107143,  // TESCellFullyLoadedEvent
    129747,  // SaveLoadEvent
    88599,   // RuntimeComponentDBFactory::ReferenceSet3d
    107082,  // ActorHeadAttachedEvent
    141814,  // Spaceship::GravJumpEvent
    34458,   // FirstThirdPersonSwitch
    1536789, // PhotoMode_RefineSetting
    139739,  // PhotoMode_StepperChanged
    107186,  // TESPlayerFollowerWarpEvent
};

// The game's events: the seventeen of the getters, in their order, and the
// interface's menu open/close event.
enum class Kind : std::uint8_t {
    TESLoadGameEvent,
    PlayerSetWeaponStateEvent,
    TESEquipEvent,
    BGSLocationLoadedEvent,
    TESActivateEvent,
    HomeShipSetEvent,
    PlayerModifiedShipEvent,
    ShipEditor_OnExitConfirmSaveAndExit,
    TESCellFullyLoadedEvent,
    SaveLoadEvent,
    ReferenceSet3d,
    ActorHeadAttachedEvent,
    GravJumpEvent,
    FirstThirdPersonSwitch,
    PhotoMode_RefineSetting,
    PhotoMode_StepperChanged,
    TESPlayerFollowerWarpEvent,
    MenuOpenCloseEvent,
};
inline constexpr std::size_t kKindCount = 18;
static_assert(std::size(kSourceGetterIds) + 1 == kKindCount);

const char* Name(Kind kind);
std::optional<Kind> KindByName(std::string_view name);

// ---- the game's own layouts of the events it raises ----
struct NoData {
    std::uint64_t pad;
};
struct CellData {
    RE::TESObjectCELL* cell;
};
struct LocationData {
    void* location;
};
struct ActivateData {
    RE::TESObjectREFR* objectActivated;
    RE::TESObjectREFR* actionRef;
};
struct EquipData {
    RE::TESObjectREFR* actor;
    std::uint32_t baseObject; // the item's form ID
    std::uint32_t pad0C;
    bool equipped;
};
struct GravJumpData {
    RE::TESObjectREFR* ship;
    std::int32_t state;
    void* location;
};
struct ActorData {
    RE::Actor* actor;
};
struct ReferenceData {
    RE::TESObjectREFR* reference;
};
static_assert(offsetof(ActivateData, actionRef) == 0x08);
static_assert(offsetof(GravJumpData, state) == 0x08 && offsetof(GravJumpData, location) == 0x10);

// The source a getter hands out (after boot).
void* Source(std::uint64_t getterId);
// The source of the event (the menu's is the interface's, at 0x10).
void* SourceOf(Kind kind);

// The sinks registered on a source, in registration order, the game's own too.
std::vector<RE::BSTEventDetail::SinkBase*> Sinks(const void* source);
// The sinks on a source that are not the game's.
std::vector<RE::BSTEventDetail::SinkBase*> OtherSinks(const void* source);
// The game's unregistration of a sink, and a registration again (at the end),
// for a run of the game with its own sinks alone.
void Unregister(const void* source, RE::BSTEventDetail::SinkBase* sink);
void Register(void* source, RE::BSTEventDetail::SinkBase* sink);

// Raises the event on the source: each sink's ProcessEvent in order, called
// as the game calls it (the sink's second virtual operation), until a sink
// answers stop. The game's code raises its events from their causes (World
// events, the interface); a test that calls this sends without a cause.
void Raise(Kind kind, const void* source, const void* eventData);
// The same with the event's own size, which the game's sinks record.
void RaiseSized(Kind kind, const void* source, const void* eventData, std::size_t size);
// The event a source raises (the menu event for any other).
Kind KindOf(const void* source);
template <class Event> void Send(RE::BSTEventSource<Event>* source, const Event& event) {
    RaiseSized(KindOf(source), source, &event, sizeof(Event));
}

// ---- the game's own sinks ----
class GameSink;
// Registered on every source at boot, first.
GameSink* BootSink(Kind kind);
// A further game sink, registered now (after the ones already there).
GameSink* AddGameSink(Kind kind);
void SetAnswersStop(GameSink* sink, bool stop);
// Game code the sink runs when it gets its event, before it answers.
void SetOnEvent(GameSink* sink, std::function<void()> onEvent);
int Received(const GameSink* sink);
// The bytes of the last event the sink got (the game's layout's size).
std::vector<std::uint8_t> LastEvent(const GameSink* sink);
template <class Data> Data LastEventAs(const GameSink* sink) {
    Data data{};
    const auto bytes = LastEvent(sink);
    if (bytes.size() >= sizeof(Data)) {
        std::memcpy(&data, bytes.data(), sizeof(Data));
    }
    return data;
}

// ---- what the dispatch did ----
struct Dispatch {
    Kind kind;
    // Each sink that was called, in order: "the game's sink" or the sink's class.
    std::vector<std::string> reached;
};
std::vector<Dispatch> Dispatches();
void ClearDispatches();

} // namespace game::events
