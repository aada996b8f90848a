// The sinks of the game's events: each hands its event to the handler that
// serves it and always lets the event go on to the game's other sinks.

#include "events/EventSinks.h"

#include "Helpers/Logging.h"
#include "RE/EyeTracking.h"
#include "RE/TESObjectREFR.h"
#include "Classes/GameContacts.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "events/EventHandlers.h"
#include "fixes/companions/EyeContactNPCHello.h"
#include "fixes/menus/LoadingScreenOptions.h"
#include "fixes/player/CameraActorCollisionFix.h"
#include "fixes/world/KeepVanillaSpaceshipDecoration.h"
#include "fixes/world/RecalculateLocationLevelAlways.h"
#include "settings/SettingsVariables.h"

#include <atomic>
#include <cstring>

namespace Events {

namespace {

// Takes the address that belongs to the ID, treats it as a function without parameters and calls
// it to get the event's source. Nothing checks the pairing, so Event and Id must belong together,
// or a sink would read another event's layout.
template <class Event, std::uint64_t Id> RE::BSTEventSource<Event>* CallSourceGetter() {
    using Fn = RE::BSTEventSource<Event>* (*)();
    return REL::Relocation<Fn>{GameAddress<Id>()}();
}
} // namespace

// Defines GetEventSource for one event class. Owner and Event are separate because some payloads
// are nested types: ActorHeadAttachedEvent is the owner, and ActorHeadAttachedEvent::Event is what
// its source carries.
#define KORRELIND_EVENT_SOURCE_GETTER(Owner, Event, id)                                                                \
    RE::BSTEventSource<Event>* Owner::GetEventSource() {                                                               \
        return CallSourceGetter<Event, id>();                                                                          \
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

#define KORRELIND_EVENT_SINK(Name, Event)                                                                              \
    constinit Korrelind_##Name##Class Korrelind_##Name##Class::instance{};                                             \
    RE::BSEventNotifyControl Korrelind_##Name##Class::ProcessEvent([[maybe_unused]] const Event& event,                \
                                                                   RE::BSTEventSource<Event>*)

KORRELIND_EVENT_SINK(TESLoadGameEvent, TESLoadGameEvent) {
    // The block after KORRELIND_EVENT_SINK is the body of that class's ProcessEvent, and event is
    // the parameter the macro names. The macro also defines the class's static instance; being
    // constinit, it is ready before any dynamic initializer runs.
    HandleTESLoadGameEvent();
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(SaveLoadEvent, SaveLoadEvent) {
    HandleSaveLoadEvent();
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(TESCellFullyLoadedEvent, TESCellFullyLoadedEvent) {
    // The setting is read at each event, so with it off the sink still runs and merely passes the
    // event on.
    if (bKeepVanillaSpaceshipDecoration) {
        HandleTESCellFullyLoadedEvent(event.cell);
    }
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(BGSLocationLoadedEvent, BGSLocationLoadedEvent) {
    // The fix is called directly, with no handler in between, so its setting has to be tested
    // here.
    if (bRecalculateLocationLevelAlways) {
        RecalculateLocationLevelAlways::CalculateLocationLevel(event.location);
    }
    return RE::BSEventNotifyControl::kContinue;
}

// Kept for the greeting fix, whether or not it is on: the actor the player
// activated last.
KORRELIND_EVENT_SINK(TESActivateEvent, TESActivateEvent) {
    RE::TESObjectREFR* activated = event.objectActivated;
    RE::TESObjectREFR* acting = event.actionRef;
    // The null test must come before the form ID is read. An activation whose target is the player
    // is not recorded.
    if (activated == nullptr || activated->formID == GameContacts::kPlayerFormID) {
        return RE::BSEventNotifyControl::kContinue;
    }
    // Activations by anyone else, or without an acting reference, leave the stored actor and time
    // as they were.
    if (acting == nullptr || acting->formID != GameContacts::kPlayerFormID) {
        return RE::BSEventNotifyControl::kContinue;
    }
    // Only actor references have the type kACHR; a door or a container the player uses does not
    // replace the last actor.
    if (activated->GetFormType() != RE::kACHR) {
        return RE::BSEventNotifyControl::kContinue;
    }
    auto& last = EyeContactNPCHello::LastActivatedActor;
    // The two stores are relaxed and separate. Each value arrives whole on another thread, but
    // nothing orders the pair, so a reader must not take a new time as proof that it also sees the
    // new actor.
    last.actor.store(activated, std::memory_order_relaxed);
    last.time.store(WinServices::SteadyNow(), std::memory_order_relaxed);
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(PlayerModifiedShipEvent, PlayerModifiedShipEvent) {
    if (bKeepVanillaSpaceshipDecoration) {
        KeepVanillaSpaceshipDecoration::EnableSpacesuitEditorItemMover();
    }
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(HomeShipSetEvent, HomeShipSetEvent) {
    HandleHomeShipSetEvent();
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(ShipEditor_OnExitConfirmSaveAndExit, ShipEditor_OnExitConfirmSaveAndExit) {
    HandleShipEditor_OnExitConfirmSaveAndExit();
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(Spaceship_GravJumpEvent, Spaceship::GravJumpEvent) {
    // Nothing is filtered here: reference, state and location go on as the event carries them, so
    // telling the states apart is up to HandleGravJumpEvent.
    LoadingScreenOptions::HandleGravJumpEvent(event.reference, event.state, event.location);
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(ActorHeadAttachedEvent, ActorHeadAttachedEvent::Event) {
    // A null actor ends here, so the handler is called only with an actor to work on.
    if (event.actor != nullptr) {
        HandleActorHeadAttachedEvent(event.actor);
    }
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(PlayerSetWeaponStateEvent, PlayerSetWeaponStateEvent) {
    // No actor is tested and nothing is taken from the event: the handler reads the weapon state
    // from the global PlayerChar.
    HandlePlayerSetWeaponStateEvent();
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(PhotoMode_RefineSetting, PhotoMode_RefineSetting) {
    HandlePhotoMode_RefineSetting();
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(TESPlayerFollowerWarpEvent, TESPlayerFollowerWarpEvent) {
    // The event's content is not used; the handler fetches the teammates itself and chooses among
    // them by distance.
    HandleTESPlayerFollowerWarpEvent();
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(PhotoMode_StepperChanged, PhotoMode_StepperChanged) {
    HandlePhotoMode_StepperChanged();
    return RE::BSEventNotifyControl::kContinue;
}

// Equipping and unequipping alike, whatever the item.
KORRELIND_EVENT_SINK(TESEquipEvent, TESEquipEvent) {
    // The event is not limited to the player, so the form ID picks the player out; the null test
    // guards that read.
    if (event.actor != nullptr && event.actor->formID == GameContacts::kPlayerFormID) {
        HandlePlayerTESEquipEvent();
    }
    return RE::BSEventNotifyControl::kContinue;
}

KORRELIND_EVENT_SINK(ReferenceSet3d, RuntimeComponentDBFactory::ReferenceSet3d) {
    // With its setting on, HandleReferenceSet3d reads the form type without a null test of its
    // own, so a null reference must be stopped here.
    if (event.reference != nullptr) {
        HandleReferenceSet3d(event.reference);
    }
    return RE::BSEventNotifyControl::kContinue;
}

// Actors the camera collided with stay faded only while the camera is not in
// first person.
KORRELIND_EVENT_SINK(FirstThirdPersonSwitch, FirstThirdPersonSwitch::Event) {
    using IsInState = bool (*)(const RE::PlayerCamera*, std::uint32_t);
    // Being static, the address is looked up at the first event and kept for the later ones.
    static const REL::Relocation<IsInState> isInState{GameAddress<RE::PlayerCamera::kIsInStateId>()};
    // Without the camera its state is unknown: the periodic pass fades the actors in later.
    if (PlayerCameraSingleton == nullptr) {
        LOG_ERROR("PlayerCameraSingleton is nullptr");
        return RE::BSEventNotifyControl::kContinue;
    }
    // State 0 is taken as first person. In it ClearCollidedActors is passed false, in any other
    // state true.
    const bool firstPerson = isInState(PlayerCameraSingleton, 0);
    CameraActorCollisionFix::ClearCollidedActors(!firstPerson);
    return RE::BSEventNotifyControl::kContinue;
}

#undef KORRELIND_EVENT_SINK

// Its ProcessEvent is the menu dispatcher's (MenuOpenCloseDispatcher.cpp).
constinit Korrelind_MenuOpenCloseEventClass Korrelind_MenuOpenCloseEventClass::instance{};

} // namespace Events
