#pragma once

// The plugin's sinks for the game's events, the event structures as far as
// the plugin reads them, and the getters of the game's event sources. The
// post-data-load work registers one static instance of each sink.

#include "RE/BSTEvent.h"
#include "RE/UI.h"

#include <cstdint>

namespace RE {
struct TESObjectCELL;
struct TESObjectREFR;
struct BGSLocation;
struct Actor;
} // namespace RE

// A game has been loaded since the plugin was.
extern bool bTESLoadGameEventReceived;

namespace Events {

#define KORRELIND_EVENT_SOURCE(Event) static RE::BSTEventSource<Event>* GetEventSource()

struct TESLoadGameEvent {
    KORRELIND_EVENT_SOURCE(TESLoadGameEvent);
};
struct SaveLoadEvent {
    KORRELIND_EVENT_SOURCE(SaveLoadEvent);
};
struct TESCellFullyLoadedEvent {
    RE::TESObjectCELL* cell;
    KORRELIND_EVENT_SOURCE(TESCellFullyLoadedEvent);
};
struct BGSLocationLoadedEvent {
    RE::BGSLocation* location;
    KORRELIND_EVENT_SOURCE(BGSLocationLoadedEvent);
};
struct TESActivateEvent {
    RE::TESObjectREFR* objectActivated;
    RE::TESObjectREFR* actionRef;
    KORRELIND_EVENT_SOURCE(TESActivateEvent);
};
struct PlayerModifiedShipEvent {
    KORRELIND_EVENT_SOURCE(PlayerModifiedShipEvent);
};
struct HomeShipSetEvent {
    KORRELIND_EVENT_SOURCE(HomeShipSetEvent);
};
struct ShipEditor_OnExitConfirmSaveAndExit {
    KORRELIND_EVENT_SOURCE(ShipEditor_OnExitConfirmSaveAndExit);
};
namespace Spaceship {
struct GravJumpEvent {
    RE::TESObjectREFR* reference;
    std::int32_t state;
    RE::BGSLocation* location;
    KORRELIND_EVENT_SOURCE(GravJumpEvent);
};
} // namespace Spaceship
struct ActorHeadAttachedEvent {
    struct Event {
        RE::Actor* actor;
    };
    KORRELIND_EVENT_SOURCE(Event);
};
struct PlayerSetWeaponStateEvent {
    KORRELIND_EVENT_SOURCE(PlayerSetWeaponStateEvent);
};
struct PhotoMode_RefineSetting {
    KORRELIND_EVENT_SOURCE(PhotoMode_RefineSetting);
};
struct PhotoMode_StepperChanged {
    KORRELIND_EVENT_SOURCE(PhotoMode_StepperChanged);
};
// Its source comes from the game function the post-data-load work calls itself.
struct TESPlayerFollowerWarpEvent {};
struct TESEquipEvent {
    RE::TESObjectREFR* actor;
    KORRELIND_EVENT_SOURCE(TESEquipEvent);
};
namespace RuntimeComponentDBFactory {
struct ReferenceSet3d {
    RE::TESObjectREFR* reference;
    KORRELIND_EVENT_SOURCE(ReferenceSet3d);
};
} // namespace RuntimeComponentDBFactory
struct FirstThirdPersonSwitch {
    struct Event {};
    KORRELIND_EVENT_SOURCE(Event);
};

#undef KORRELIND_EVENT_SOURCE

// One sink class per event: ProcessEvent hands the event to its handlers and
// lets it go on to the game's other sinks.
#define KORRELIND_EVENT_SINK(Name, Event)                                                                              \
    class Korrelind_##Name##Class final : public RE::BSTEventSink<Event> {                                             \
      public:                                                                                                          \
        constexpr Korrelind_##Name##Class() = default;                                                                 \
        RE::BSEventNotifyControl ProcessEvent(const Event& event, RE::BSTEventSource<Event>* source) override;         \
        static Korrelind_##Name##Class instance;                                                                       \
    }

KORRELIND_EVENT_SINK(TESLoadGameEvent, TESLoadGameEvent);
KORRELIND_EVENT_SINK(SaveLoadEvent, SaveLoadEvent);
KORRELIND_EVENT_SINK(TESCellFullyLoadedEvent, TESCellFullyLoadedEvent);
KORRELIND_EVENT_SINK(BGSLocationLoadedEvent, BGSLocationLoadedEvent);
KORRELIND_EVENT_SINK(TESActivateEvent, TESActivateEvent);
KORRELIND_EVENT_SINK(PlayerModifiedShipEvent, PlayerModifiedShipEvent);
KORRELIND_EVENT_SINK(HomeShipSetEvent, HomeShipSetEvent);
KORRELIND_EVENT_SINK(ShipEditor_OnExitConfirmSaveAndExit, ShipEditor_OnExitConfirmSaveAndExit);
KORRELIND_EVENT_SINK(Spaceship_GravJumpEvent, Spaceship::GravJumpEvent);
KORRELIND_EVENT_SINK(ActorHeadAttachedEvent, ActorHeadAttachedEvent::Event);
KORRELIND_EVENT_SINK(PlayerSetWeaponStateEvent, PlayerSetWeaponStateEvent);
KORRELIND_EVENT_SINK(PhotoMode_RefineSetting, PhotoMode_RefineSetting);
KORRELIND_EVENT_SINK(TESPlayerFollowerWarpEvent, TESPlayerFollowerWarpEvent);
KORRELIND_EVENT_SINK(PhotoMode_StepperChanged, PhotoMode_StepperChanged);
KORRELIND_EVENT_SINK(TESEquipEvent, TESEquipEvent);
KORRELIND_EVENT_SINK(ReferenceSet3d, RuntimeComponentDBFactory::ReferenceSet3d);
KORRELIND_EVENT_SINK(FirstThirdPersonSwitch, FirstThirdPersonSwitch::Event);
KORRELIND_EVENT_SINK(MenuOpenCloseEvent, RE::MenuOpenCloseEvent);

#undef KORRELIND_EVENT_SINK

} // namespace Events
