#pragma once

// The plugin loaded with the companions' fixes, the game's data loaded and the
// player's world in place, for the companion fixes' tests.

#include "../core_runtime/RuntimeFixture.h"

#include "ActorState.h"
#include "CompanionWeapons.h"
#include "Events.h"
#include "Frames.h"
#include "Ui.h"
#include "WinServices.h"
#include "World.h"

#include "core/RuntimeGuard.h"
#include "events/EventSinks.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ktest {

class CompanionFixture : public Runtime {
  protected:
    void Start(const std::map<std::string, std::string>& settings) {
        Load(settings);
        DataLoaded();
        bIsGameWorldBeingRendered = true;
        bSaveLoadedOnce = true;
    }

    static RE::Actor* NewActor(std::uint32_t formID, RE::NiPoint3 position = {}) {
        auto* actor = game::world::CreateActor(formID, game::world::CreateNPC(formID + 0x1000));
        actor->position = position;
        return actor;
    }

    // The game raises the event on the source its getter hands out.
    template <class Event> static void Raise(std::uint64_t getterId, const Event& event = {}) {
        game::events::Send(static_cast<RE::BSTEventSource<Event>*>(game::events::Source(getterId)), event);
    }
    static void RaiseWeaponStateEvent() { Raise<Events::PlayerSetWeaponStateEvent>(kWeaponStateSource); }
    static void RaiseFollowerWarp() { Raise<Events::TESPlayerFollowerWarpEvent>(kFollowerWarpSource); }

    static constexpr std::uint64_t kWeaponStateSource = 138719;
    static constexpr std::uint64_t kFollowerWarpSource = 107186;

    // Writes game code as another program would, under a lifted protection.
    static void WriteCode(std::uintptr_t at, const std::vector<std::uint8_t>& bytes) {
        DWORD old = 0;
        VirtualProtect(reinterpret_cast<void*>(at), bytes.size(), PAGE_EXECUTE_READWRITE, &old);
        std::memcpy(reinterpret_cast<void*>(at), bytes.data(), bytes.size());
        VirtualProtect(reinterpret_cast<void*>(at), bytes.size(), old, &old);
    }
};

} // namespace ktest
