#pragma once

// What happens in the game's world that makes the game raise its events: a
// save game loads, the player activates something, equipment changes, cells,
// locations, 3D and heads load, followers warp, ships change and jump, photo
// mode's inputs, the camera switches person. Each call changes the world as
// the cause does and then raises the event on the main thread. The player's
// weapon state event comes from the draw and sheathe natives themselves.

#include "Events.h"

#include "RE/Actor.h"
#include "RE/ExtraData.h"
#include "RE/TESObjectREFR.h"

#include <cstdint>
#include <vector>

namespace game::world {

// The ship whose interior a reference is in, as the game function 173851
// answers it.
inline constexpr std::uint64_t kShipOfInteriorId = 173851;
void SetShipAboard(const RE::TESObjectREFR* ref, RE::TESObjectREFR* ship);
// The ship a reference was put aboard with SetShipAboard (null: none).
RE::TESObjectREFR* ShipAboard(const RE::TESObjectREFR* ref);

// A save game loads: the save-load event (the menu it was chosen in is still
// open), then LoadingMenu opens, the game-loaded event, LoadingMenu closes.
void LoadSaveGame();

// actor activates target.
void Activate(RE::TESObjectREFR* target, RE::TESObjectREFR* actor);
// The actor equips or unequips the object; an inventory entry of it gets or
// loses its equipped bit.
void Equip(RE::Actor* actor, RE::TESBoundObject* object, bool equip);

// The cell has fully loaded; the player moving into a cell loads it.
void LoadCell(RE::TESObjectCELL* cell);
void MovePlayerIntoCell(RE::TESObjectCELL* cell);
void LoadLocation(RE::TESForm* location);
// The reference's 3D is built and set.
RE::NiAVObject* Load3D(RE::TESObjectREFR* ref);
void AttachHead(RE::Actor* actor);

// The game warps followers next to the player: each is put at its distance
// from the player along x, then the warp event is raised once.
struct Warp {
    RE::Actor* follower;
    float distance;
};
void WarpFollowers(const std::vector<Warp>& warps);

// Ships: the player's home ship changes, the player modified a ship in the
// editor, confirmed the editor's save and exit, or a ship grav-jumps.
void ChangeHomeShip(RE::TESObjectREFR* ship);
void ModifyPlayerShip();
void ConfirmShipEditorSaveAndExit();
void GravJump(RE::TESObjectREFR* ship, std::int32_t state, RE::TESForm* location);

// Photo mode's menu: a refine setting or a stepper changed.
void PhotoModeRefineSetting();
void PhotoModeStepperChange();

// The camera switches to first person (state 0) or to third person.
void SwitchCameraPerson(bool firstPerson);

// Extra data the game's own code adds: the face-NPC appearance source (type
// 0x2B, its field at 0x18 set to value) and a head-tracking target (0x42).
RE::ExtraFaceNPCSource* AddFaceNPCSource(RE::TESObjectREFR* ref, void* value);
RE::BSExtraData* AddHeadTrackTarget(RE::TESObjectREFR* ref);

} // namespace game::world
