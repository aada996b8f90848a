#pragma once

// The game's event sources: the getters that hand them out, the registration
// of sinks on them (identifier 34452), and the game raising an event to every
// sink registered on a source, in the order of registration.

#include "RE/BSTEvent.h"

#include <cstdint>
#include <vector>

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

// The source a getter hands out (after boot).
void* Source(std::uint64_t getterId);

// The sinks registered on a source, in registration order.
std::vector<RE::BSTEventDetail::SinkBase*> Sinks(const void* source);

// Raises the event on the source; a sink answering kStop ends the dispatch.
template <class Event> void Send(RE::BSTEventSource<Event>* source, const Event& event) {
    for (auto* sink : Sinks(source)) {
        if (static_cast<RE::BSTEventSink<Event>*>(sink)->ProcessEvent(event, source) ==
            RE::BSEventNotifyControl::kStop) {
            break;
        }
    }
}

} // namespace game::events
