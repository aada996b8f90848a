// The sinks' handlers come with the events they serve; until then a sink lets
// its event go on untouched.

#include "events/EventSinks.h"

#include "REL/Relocation.h"
#include "WinServices.h"
#include "core/RuntimeGuard.h"

#include <cstring>

// A game has been loaded since the plugin was (the game-load handler sets it).
bool bTESLoadGameEventReceived = false;

namespace Events {

namespace {
template <class Event> RE::BSTEventSource<Event>* CallSourceGetter(std::uint64_t id) {
    using Fn = RE::BSTEventSource<Event>* (*)();
    return REL::Relocation<Fn>{REL::ID(id)}();
}
} // namespace

#define KORRELIND_EVENT_SOURCE_GETTER(Owner, Event, id)                                                                \
    RE::BSTEventSource<Event>* Owner::GetEventSource() {                                                               \
        return CallSourceGetter<Event>(id);                                                                            \
    }

KORRELIND_EVENT_SOURCE_GETTER(TESLoadGameEvent, TESLoadGameEvent, 1868757)
KORRELIND_EVENT_SOURCE_GETTER(SaveLoadEvent, SaveLoadEvent, 129747)
KORRELIND_EVENT_SOURCE_GETTER(TESCellFullyLoadedEvent, TESCellFullyLoadedEvent, 107143)
KORRELIND_EVENT_SOURCE_GETTER(BGSLocationLoadedEvent, BGSLocationLoadedEvent, 107090)
KORRELIND_EVENT_SOURCE_GETTER(TESActivateEvent, TESActivateEvent, 107136)
KORRELIND_EVENT_SOURCE_GETTER(PlayerModifiedShipEvent, PlayerModifiedShipEvent, 107125)
KORRELIND_EVENT_SOURCE_GETTER(HomeShipSetEvent, HomeShipSetEvent, 107111)
KORRELIND_EVENT_SOURCE_GETTER(ShipEditor_OnExitConfirmSaveAndExit, ShipEditor_OnExitConfirmSaveAndExit, 80935)
KORRELIND_EVENT_SOURCE_GETTER(Spaceship::GravJumpEvent, Spaceship::GravJumpEvent, 141814)
KORRELIND_EVENT_SOURCE_GETTER(ActorHeadAttachedEvent, ActorHeadAttachedEvent::Event, 107082)
KORRELIND_EVENT_SOURCE_GETTER(PlayerSetWeaponStateEvent, PlayerSetWeaponStateEvent, 138719)
KORRELIND_EVENT_SOURCE_GETTER(PhotoMode_RefineSetting, PhotoMode_RefineSetting, 1536789)
KORRELIND_EVENT_SOURCE_GETTER(PhotoMode_StepperChanged, PhotoMode_StepperChanged, 139739)
KORRELIND_EVENT_SOURCE_GETTER(TESEquipEvent, TESEquipEvent, 107161)
KORRELIND_EVENT_SOURCE_GETTER(RuntimeComponentDBFactory::ReferenceSet3d, RuntimeComponentDBFactory::ReferenceSet3d,
                              88599)
KORRELIND_EVENT_SOURCE_GETTER(FirstThirdPersonSwitch, FirstThirdPersonSwitch::Event, 34458)

#undef KORRELIND_EVENT_SOURCE_GETTER

#define KORRELIND_EVENT_SINK_BODY(Name, Event)                                                                         \
    constinit Korrelind_##Name##Class Korrelind_##Name##Class::instance{};                                             \
    RE::BSEventNotifyControl Korrelind_##Name##Class::ProcessEvent(const Event&, RE::BSTEventSource<Event>*) {         \
        return RE::BSEventNotifyControl::kContinue;                                                                    \
    }

KORRELIND_EVENT_SINK_BODY(TESLoadGameEvent, TESLoadGameEvent)
KORRELIND_EVENT_SINK_BODY(SaveLoadEvent, SaveLoadEvent)
KORRELIND_EVENT_SINK_BODY(TESCellFullyLoadedEvent, TESCellFullyLoadedEvent)
KORRELIND_EVENT_SINK_BODY(BGSLocationLoadedEvent, BGSLocationLoadedEvent)
KORRELIND_EVENT_SINK_BODY(TESActivateEvent, TESActivateEvent)
KORRELIND_EVENT_SINK_BODY(PlayerModifiedShipEvent, PlayerModifiedShipEvent)
KORRELIND_EVENT_SINK_BODY(HomeShipSetEvent, HomeShipSetEvent)
KORRELIND_EVENT_SINK_BODY(ShipEditor_OnExitConfirmSaveAndExit, ShipEditor_OnExitConfirmSaveAndExit)
KORRELIND_EVENT_SINK_BODY(Spaceship_GravJumpEvent, Spaceship::GravJumpEvent)
KORRELIND_EVENT_SINK_BODY(ActorHeadAttachedEvent, ActorHeadAttachedEvent::Event)
KORRELIND_EVENT_SINK_BODY(PlayerSetWeaponStateEvent, PlayerSetWeaponStateEvent)
KORRELIND_EVENT_SINK_BODY(PhotoMode_RefineSetting, PhotoMode_RefineSetting)
KORRELIND_EVENT_SINK_BODY(TESPlayerFollowerWarpEvent, TESPlayerFollowerWarpEvent)
KORRELIND_EVENT_SINK_BODY(PhotoMode_StepperChanged, PhotoMode_StepperChanged)
KORRELIND_EVENT_SINK_BODY(TESEquipEvent, TESEquipEvent)
KORRELIND_EVENT_SINK_BODY(ReferenceSet3d, RuntimeComponentDBFactory::ReferenceSet3d)
KORRELIND_EVENT_SINK_BODY(FirstThirdPersonSwitch, FirstThirdPersonSwitch::Event)

#undef KORRELIND_EVENT_SINK_BODY

// Its ProcessEvent is the menu dispatcher's (MenuOpenCloseDispatcher.cpp).
constinit Korrelind_MenuOpenCloseEventClass Korrelind_MenuOpenCloseEventClass::instance{};

} // namespace Events
