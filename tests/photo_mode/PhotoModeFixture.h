/*
 * Builds the scene the photo-mode tests share. Start loads the plugin with its settings and
 * prepares the player, Add and AddObject then place references near the player, and each addition
 * is handed to the fake game at once through Publish. Start has to come before Add, because Add
 * takes its race from the two forms Start fills in. A test that edits the handle list itself must
 * call Publish again.
 */
#pragma once

// The plugin loaded with the photo-mode fixes, the game's data loaded, a world
// of humans and others around the player, and the game's photo mode to open.

#include "../core_runtime/RuntimeFixture.h"

#include "ActorState.h"
#include "Forms.h"
#include "Menus.h"
#include "PhotoMode.h"
#include "Ui.h"
#include "World.h"

#include "core/RuntimeGuard.h"

#include "RE/TESNPC.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ktest {

class PhotoModeFixture : public Runtime {
  protected:
    static constexpr std::uint32_t kHumanRace = 0x347D;

    struct ActorSpec {
        float distance = 5.0F;
        bool teammate = true;
        bool human = true;
        std::optional<std::string> name = std::string("Sarah");
        bool morphs = true; // face data the morph weights are read from
    };

    // The expression fix is on unless a test passes the same key with "0", since the caller's
    // settings overwrite the default entry. A language of nullopt stands for a game without that
    // setting.
    void Start(const std::map<std::string, std::string>& settings, std::optional<std::string> language = "en") {
        std::map<std::string, std::string> keys = {{"bFixPhotoModeFacialExpression", "1"}};
        for (const auto& [key, value] : settings) {
            keys[key] = value;
        }
        Load(keys);
        DataLoaded();
        bIsGameWorldBeingRendered = true;
        bSaveLoadedOnce = true;
        game::photo::SetLanguage(std::move(language));
        human_ = game::forms::Find(kHumanRace);
        if (human_ == nullptr) {
            human_ = game::world::CreateForm(kHumanRace, 12);
        }
        other_ = game::world::CreateForm(0x3000, 12);
        game::world::SetRace(reinterpret_cast<RE::TESNPC*>(game::world::Player()->baseObject),
                             static_cast<RE::TESRace*>(human_));
        // Without face data the player's morph weights could not be read, and tests expect the
        // player to be recorded like any other human.
        game::actors::EnsureFaceData(game::world::Player());
        game::world::SetFullName(game::world::Player()->baseObject, "Player Name");
    }

    // An actor that far along x from the player; loaded, in the high process.
    RE::Actor* Add(const ActorSpec& spec) {
        const std::uint32_t formID = nextFormID_++;
        // The offset keeps base forms apart from references: the first actor is 0x8000 and its
        // base 0x18000.
        auto* npc = game::world::CreateNPC(formID + 0x10000);
        game::world::SetRace(npc, static_cast<RE::TESRace*>(spec.human ? human_ : other_));
        if (spec.name) {
            game::world::SetFullName(npc, *spec.name);
        }
        auto* actor = game::world::CreateActor(formID, npc);
        actor->position = {spec.distance, 0.0F, 0.0F};
        game::world::SetTeammate(actor, spec.teammate);
        game::world::SetLoaded(actor, true);
        if (spec.morphs) {
            game::actors::EnsureFaceData(actor);
        }
        nearby_.push_back(actor);
        handles_.push_back(game::world::HandleOf(actor));
        Publish();
        return actor;
    }

    // A reference that is not an actor, standing near the player.
    RE::TESObjectREFR* AddObject() {
        auto* ref = game::world::CreateReference(nextFormID_++, nullptr, {1.0F, 0.0F, 0.0F});
        nearby_.push_back(ref);
        Publish();
        return ref;
    }

    // Sends the whole lists again, with the player first. Objects from AddObject are in the nearby
    // list but have no entry among the actor handles.
    void Publish() {
        std::vector<RE::TESObjectREFR*> nearby = {game::world::Player()};
        nearby.insert(nearby.end(), nearby_.begin(), nearby_.end());
        game::photo::SetNearby(nearby);
        game::world::SetHighActorHandles(handles_);
    }

    static RE::TESObjectREFR* PlayerRef() { return game::world::Player(); }

    RE::TESForm* human_ = nullptr;
    RE::TESForm* other_ = nullptr;
    std::vector<RE::TESObjectREFR*> nearby_;
    std::vector<std::uint32_t> handles_;
    std::uint32_t nextFormID_ = 0x8000;
};

} // namespace ktest
