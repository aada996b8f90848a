#pragma once

// People for the runner's scenes: human actors with their 3D, eyes and a slot
// in the game's eye tracking, as the game keeps the actors near the player.

#include "ActorState.h"
#include "EyeTracking.h"
#include "Forms.h"
#include "World.h"

#include "RE/TESNPC.h"

#include <cstdint>
#include <string>

namespace runner {

inline RE::Actor* NewPerson(std::uint32_t formID, const std::string& name, RE::NiPoint3 position, bool companion) {
    namespace world = game::world;
    auto* race = game::forms::Find(0x347D) != nullptr ? reinterpret_cast<RE::TESRace*>(game::forms::Find(0x347D))
                                                      : world::CreateForm<RE::TESRace>(0x347D, 0x0C);
    auto* actor = world::CreateActor(formID, world::CreateNPC(formID + 0x1000));
    actor->position = position;
    world::SetFullName(actor->baseObject, name);
    world::SetRace(static_cast<RE::TESNPC*>(actor->baseObject), race);
    world::SetLoaded(actor, true);
    world::EnsureExtraDataList(actor);
    world::AddReferenceKeyword(actor, static_cast<RE::BGSKeyword*>(game::forms::Find(0x0025E194)));
    game::actors::EnsureLookAtData(actor);
    actor->currentProcess->high->eyeTrackHandle = 0x7000 + formID;
    game::eyes::AssignSlot(actor);
    world::SetTeammate(actor, companion);
    return actor;
}

} // namespace runner

namespace runner {

// Calls of the game function whose argument at the index is the object.
inline int CallsWith(std::uint64_t id, const void* object, std::size_t argIndex) {
    int n = 0;
    for (const auto& call : game::History(id)) {
        n += call.args.size() > argIndex && call.args[argIndex] == game::Arg(object) ? 1 : 0;
    }
    return n;
}

// The game was told to move the actor's eyes this often.
inline int EyeTargetsSet(const RE::Actor* actor) {
    return CallsWith(game::eyes::kSetEyeTrackTargetId, actor, 1);
}

} // namespace runner
