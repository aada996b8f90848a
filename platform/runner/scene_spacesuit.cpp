// A companion in a spacesuit body stands beside the player while the game's
// suit-visibility pass runs: she puts on a helmet and backpack of her own,
// her suit is hidden, and once the player sees her the expression she wore
// comes back. The scene tells the game's answers, what was equipped and the
// expressions restored.

#include "Scenes.h"

#include "ActorState.h"
#include "EyeTracking.h"
#include "Forms.h"
#include "Frames.h"
#include "Game.h"
#include "SpacesuitVisibility.h"
#include "WorldEvents.h"
#include "World.h"

#include "RE/TESDataHandler.h"
#include "RE/TESNPC.h"

#include <string>
#include <vector>

namespace {

namespace actors = game::actors;
namespace suit = game::spacesuit;
namespace world = game::world;

constexpr std::uint32_t kHumanRace = 0x347D;

// The cast does not check the form's type, so pass the ID of a keyword.
RE::BGSKeyword* Keyword(std::uint32_t formID) {
    return static_cast<RE::BGSKeyword*>(game::forms::Find(formID));
}

// A null form and a form without an editor ID both come out as "none", so the stream is not handed
// a null character pointer.
std::string EditorID(const RE::TESForm* form) {
    const char* id = form != nullptr ? form->GetFormEditorID() : nullptr;
    return id != nullptr ? id : "none";
}

// Runs one visibility pass and prints what that pass alone changed. The equip list and the
// archetype call count go on growing from pass to pass, so both are noted first and compared
// afterwards.
void Pass(std::ostream& out, const char* what, RE::Actor* companion) {
    const std::size_t equipsBefore = suit::Equips().size();
    const int archetypesBefore = game::Calls(actors::kChangeAnimArchetypeId);
    const auto answers = suit::RunVisibilityPass();
    // Index 1 is the companion because the scene lists her second, after the player, in
    // SetLoadedActors. at() throws if the pass gives fewer than two answers.
    out << "  " << what << ": the game answered " << answers.at(1) << ", suit "
        << (suit::SuitShown(companion).value_or(false) ? "shown" : "hidden");
    const auto equips = suit::Equips();
    // Starts at the old size: with 2 equips before and 4 after, entries 2 and 3 are printed.
    for (std::size_t i = equipsBefore; i < equips.size(); ++i) {
        out << "; equipped " << EditorID(equips[i].object);
    }
    if (game::Calls(actors::kChangeAnimArchetypeId) > archetypesBefore) {
        out << "; expression restored: " << EditorID(actors::AnimArchetype(companion).value_or(nullptr));
    }
    out << "\n";
}

void PlaySpacesuit(std::ostream& out) {
    // A save is loaded: the game world is rendered.
    world::LoadSaveGame();
    // The race is created only when no form has this ID yet, so one that is already there is
    // reused.
    auto* human = game::forms::Find(kHumanRace);
    if (human == nullptr) {
        human = world::CreateForm(kHumanRace, 12);
    }
    auto* npc = world::CreateNPC(0x00F71001);
    world::SetRace(npc, static_cast<RE::TESRace*>(human));
    world::SetFullName(npc, "Sarah");
    auto* sarah = world::CreateActor(0x00F70101, npc);
    world::SetTeammate(sarah, true);
    world::SetLoaded(sarah, true);
    suit::SetLoadedActors({world::Player(), sarah});

    auto* body = Keyword(0x23C7C0);
    auto* helmet = Keyword(0x23C7C1);
    auto* backpack = Keyword(0x23C7BF);
    // The body is added with 0x01 and the other three pieces with 0, which is what the printed
    // line calls worn and carried. Two helmets are on offer, and only one shares the body's
    // "constellation_p", so the printed equip tells which one was picked.
    world::AddItem(sarah, suit::CreateArmor(0x00F72001, "Spacesuit_Constellation_Body", {body}, {"constellation_p"}),
                   0x01, world::CreateInstanceData());
    world::AddItem(sarah, suit::CreateArmor(0x00F72002, "Helmet_Ecliptic", {helmet}, {"ecliptic_p"}), 0,
                   world::CreateInstanceData());
    world::AddItem(sarah, suit::CreateArmor(0x00F72003, "Helmet_Constellation", {helmet}, {"constellation_p"}), 0,
                   world::CreateInstanceData());
    world::AddItem(sarah, suit::CreateArmor(0x00F72004, "Backpack_Constellation", {backpack}, {"constellation_p"}), 0,
                   world::CreateInstanceData());
    // The keyword's editor ID matches the name given to AddFaceAnimation below, and the same
    // keyword is used for the data handler's array and the emotions that are not looped.
    auto* happy = world::CreateKeyword(0x00F73001, "AnimFaceArchetypeHappy");
    world::SetDataHandlerArray(RE::TESDataHandler::kKeywordsOffset, {happy});
    suit::SetDontLoopEmotions({happy});
    actors::EnsureFaceData(sarah);
    actors::AddFaceAnimation(sarah, "AnimFaceArchetypeHappy");
    game::eyes::SetDetectionLOS(world::Player(), sarah, false);

    out << "  Sarah wears Spacesuit_Constellation_Body and carries Helmet_Ecliptic, Helmet_Constellation and "
           "Backpack_Constellation; her face runs AnimFaceArchetypeHappy\n";
    Pass(out, "first pass", sarah);
    // The passes run at 0, 1500, 2100 and 2100 ms after the scene's start. The second follows
    // changed answers as well as time, the third differs from it by time alone, and the fourth
    // differs from the third by line of sight alone. Keep one change per step there, or the output
    // no longer shows which one had the effect.
    game::AdvanceMs(1500);
    world::SetConditionAnswer(sarah, false);
    suit::SetActorValue(sarah, game::forms::Find(0x24021), 1.0F);
    suit::SetDesiredVisibility(sarah, 0);
    Pass(out, "the suit is to be hidden (1.5 s later)", sarah);
    game::AdvanceMs(600);
    Pass(out, "600 ms later, the player does not see her", sarah);
    game::eyes::SetDetectionLOS(world::Player(), sarah, true);
    Pass(out, "the player turns to her", sarah);
}

} // namespace

RUNNER_SCENE("spacesuit", "a companion's suit shown and hidden: helmet and backpack put on, expression restored",
             PlaySpacesuit);
