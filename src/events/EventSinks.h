#pragma once

// The plugin's sinks for the game's events, the event structures as far as
// the plugin reads them, and the getters of the game's event sources. The
// post-data-load work registers one static instance of each sink.

#include "RE/BSTEvent.h"
#include "RE/UI.h"

#include <cstddef>
#include <cstdint>

namespace RE {
struct TESObjectCELL;
struct TESObjectREFR;
struct BGSLocation;
struct Actor;
} // namespace RE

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

// Where the sinks read the game's events.
static_assert(offsetof(TESCellFullyLoadedEvent, cell) == 0x00);
static_assert(offsetof(BGSLocationLoadedEvent, location) == 0x00);
static_assert(offsetof(TESActivateEvent, objectActivated) == 0x00);
static_assert(offsetof(TESActivateEvent, actionRef) == 0x08);
static_assert(offsetof(Spaceship::GravJumpEvent, reference) == 0x00);
static_assert(offsetof(Spaceship::GravJumpEvent, state) == 0x08);
static_assert(offsetof(Spaceship::GravJumpEvent, location) == 0x10);
static_assert(offsetof(ActorHeadAttachedEvent::Event, actor) == 0x00);
static_assert(offsetof(TESEquipEvent, actor) == 0x00);
static_assert(offsetof(RuntimeComponentDBFactory::ReferenceSet3d, reference) == 0x00);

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

// ---- menu state the menu dispatcher keeps and the game load resets ----
// A sub-menu of the data menu opened while the data menu was open.
inline bool bDataMenuSubmenuWasActive = false;
// "SpaceshipEditorMenu" is open (kept while bKeepVanillaSpaceshipDecoration is on).
inline bool bSpaceshipEditorMenuOpen = false;
// The player had a weapon drawn when the dialogue menu opened.
inline bool bPlayerWeaponDrawnAtDialogueOpen = false;
