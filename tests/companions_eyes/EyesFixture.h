#pragma once

// Companions and other actors near the player, as the eye, dialogue and
// greeting fixes meet them: human teammates with their 3D, eyes and a place
// among the game's visible high actors.

#include "../companion_weapons_crew/CompanionFixture.h"

#include "ActorLife.h"
#include "Conversation.h"
#include "EyeTracking.h"
#include "WorldEvents.h"

#include "Helpers/Descriptions.h"

#include "RE/TESNPC.h"

#include <string>
#include <vector>

namespace ktest {

class EyesFixture : public CompanionFixture {
  protected:
    static constexpr std::uint32_t kHumanRace = 0x347D;

    void StartEyes(const std::map<std::string, std::string>& settings) {
        Start(settings);
        human_ = game::world::CreateForm<RE::TESRace>(kHumanRace, 0x0C);
        game::eyes::ClearSlots();
        game::frames::Run(1);
    }

    // A human actor with its 3D loaded and eyes, looked after by the game's eye tracking.
    RE::Actor* NewHuman(std::uint32_t formID, RE::NiPoint3 position = {}) {
        auto* actor = NewActor(formID, position);
        game::world::SetRace(static_cast<RE::TESNPC*>(actor->baseObject), human_);
        game::world::SetLoaded(actor, true);
        game::world::EnsureExtraDataList(actor);
        game::actors::EnsureLookAtData(actor);
        actor->currentProcess->high->eyeTrackHandle = 0x7000 + formID;
        slots_[actor] = game::eyes::AssignSlot(actor);
        return actor;
    }
    RE::Actor* NewCompanion(std::uint32_t formID, RE::NiPoint3 position = {}) {
        auto* actor = NewHuman(formID, position);
        game::world::SetTeammate(actor, true);
        return actor;
    }
    static std::string GetDescription(RE::TESObjectREFR* ref) { return GetReferenceDescription(ref); }
    static std::uint32_t Handle(const RE::TESObjectREFR* ref) { return game::world::HandleOf(ref); }
    static void SetVisible(const std::vector<RE::Actor*>& actors) {
        std::vector<std::uint32_t> handles;
        for (auto* a : actors) {
            handles.push_back(Handle(a));
        }
        game::eyes::SetVisibleHighActors(handles);
    }
    static void SetHighActors(const std::vector<RE::Actor*>& actors) {
        std::vector<std::uint32_t> handles;
        for (auto* a : actors) {
            handles.push_back(Handle(a));
        }
        game::world::SetHighActorHandles(handles);
    }
    // What the actor's eyes track now: the 3D the game holds in its slot.
    RE::NiAVObject* Tracked(RE::Actor* actor) { return game::eyes::Targets()[slots_.at(actor)]; }
    // How often the game was told to move the actor's eyes.
    static int EyeTargetCalls(const RE::Actor* actor) {
        int n = 0;
        for (const auto& call : game::History(game::eyes::kSetEyeTrackTargetId)) {
            n += call.args.size() > 1 && call.args[1] == game::Arg(actor) ? 1 : 0;
        }
        return n;
    }
    static int CallsFor(std::uint64_t id, const RE::Actor* actor, std::size_t argIndex) {
        int n = 0;
        for (const auto& call : game::History(id)) {
            n += call.args.size() > argIndex && call.args[argIndex] == game::Arg(actor) ? 1 : 0;
        }
        return n;
    }
    int LinesWith(const std::string& function, const std::string& text) const {
        int n = 0;
        for (const auto& line : LinesOf(function)) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    RE::TESRace* human_ = nullptr;
    std::map<const RE::Actor*, std::size_t> slots_;
};

} // namespace ktest
