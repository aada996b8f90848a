#pragma once

// Human actors with loaded 3D, skin tones and face NPCs, the player among
// them, in a game whose saves load through the loading screen, so that the
// appearance fix's callers queue their requests as the game makes them.

#include "../core_runtime/RuntimeFixture.h"

#include "ActorState.h"
#include "Forms.h"
#include "Frames.h"
#include "World.h"
#include "WorldEvents.h"

#include "Helpers/Descriptions.h"
#include "fixes/player/PatchAppearanceFix.h"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ktest {

inline constexpr std::uint32_t kHumanRaceFormID = 0x347D;
inline constexpr std::uint8_t kRaceFormType = 0x3D;

class AppearanceFixture : public Runtime {
  protected:
    void Start(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bFixNPCHeadtrackingAndMakeup", "1");
        settings.emplace("bFixPlayerFacialExpression", "1");
        Load(settings);
        DataLoaded();
        human_ = game::world::CreateForm<RE::TESRace>(kHumanRaceFormID, kRaceFormType);
        game::world::SetRace(static_cast<RE::TESNPC*>(Player()->baseObject), human_);
        game::world::SetLoaded(Player(), true);
    }

    static RE::PlayerCharacter* Player() { return game::world::Player(); }

    // A human NPC's actor with its 3D, the NPC holding the stored skin tone.
    RE::Actor* Human(std::uint32_t formID, std::uint8_t skinTone = 3) const {
        auto* npc = game::world::CreateNPC(formID | 0x01000000);
        game::world::SetRace(npc, human_);
        npc->skinToneIndex = skinTone;
        auto* actor = game::world::CreateActor(formID, npc);
        game::world::SetLoaded(actor, true);
        return actor;
    }
    static RE::TESNPC* NPCOf(RE::Actor* actor) { return static_cast<RE::TESNPC*>(actor->baseObject); }

    // The first load after start only closes its loading screen as the first
    // one; the loads after it are the ones the fixes repair.
    static void LoadFirstSave() { game::world::LoadSaveGame(); }
    static void LoadSave(const std::vector<RE::Actor*>& highActors) {
        std::vector<std::uint32_t> handles;
        for (auto* actor : highActors) {
            handles.push_back(game::world::HandleOf(actor));
        }
        game::world::SetHighActorHandles(handles);
        game::world::LoadSaveGame();
    }

    // The frames that pass until a request of the delay is due.
    static int FramesFor(int delayMs) {
        return delayMs <= 0 ? 1
                            : (delayMs + static_cast<int>(game::frames::kFrameMs) - 1) /
                                  static_cast<int>(game::frames::kFrameMs);
    }

    // The text that ends the queue's refusal lines.
    static std::string Params(RE::Actor* actor, bool chargen, bool full, bool skin, int delay, bool ignore) {
        return fmt::format(" | theActor {} | bDoUpdateChargen [{}] | bDoUpdateFull [{}] | bDoSkinToneUpdate [{}] | "
                           "iDelay [{}] | bIgnoreReserved [{}]",
                           GetFormDescription(actor), chargen ? 1 : 0, full ? 1 : 0, skin ? 1 : 0, delay,
                           ignore ? 1 : 0);
    }
    static std::string Patched(RE::Actor* actor, bool chargen, bool full, bool skin, int index) {
        return fmt::format("successfully patched appearance | theActor {} | bDoUpdateChargen [{}] | bDoUpdateFull [{}] "
                           "| bDoSkinToneUpdate [{}] | iSkinToneIndex [{}]",
                           GetFormDescription(actor), chargen ? 1 : 0, full ? 1 : 0, skin ? 1 : 0, index);
    }

    // The game's appearance calls made for the actor, in order.
    static std::vector<std::uint64_t> SkinTonesSet(RE::Actor* actor) {
        std::vector<std::uint64_t> tones;
        for (const auto& call : game::History(game::actors::kSetSkinToneId)) {
            if (call.args[0] == game::Arg(actor)) {
                tones.push_back(call.args[1]);
            }
        }
        return tones;
    }
    static int CallsFor(std::uint64_t id, RE::Actor* actor) {
        int n = 0;
        for (const auto& call : game::History(id)) {
            n += call.args[0] == game::Arg(actor) ? 1 : 0;
        }
        return n;
    }
    // The anim archetypes the game switched the player to, in order.
    static std::vector<std::uint32_t> ArchetypeSwitches() {
        std::vector<std::uint32_t> ids;
        for (const auto& call : game::History(game::actors::kChangeAnimArchetypeId)) {
            ids.push_back(reinterpret_cast<RE::TESForm*>(call.args[1])->formID);
        }
        return ids;
    }

    std::vector<std::string> NewLines() { return LogMessagesSince(&seen_); }
    std::vector<std::string> NewLinesOf(const std::string& function) { return LinesOf(NewLines(), function); }
    void SkipLines() { NewLines(); }

    RE::TESRace* human_ = nullptr;

  private:
    std::size_t seen_ = 0;
};

inline constexpr std::uint32_t kArchetypePlayer = 0x000D755E;
inline constexpr std::uint32_t kArchetypeNeutral = 0x000D755D;

} // namespace ktest
