// The causes in the world of the game's events, and the events they raise.

#include "WorldEvents.h"

#include "EyeTracking.h"
#include "Game.h"
#include "Ui.h"
#include "World.h"

#include <map>
#include <mutex>

namespace game::world {

namespace {

// Which ship each reference is aboard. Both users hold WorldMutex.
std::map<const RE::TESObjectREFR*, RE::TESObjectREFR*>& ShipsAboard() {
    static std::map<const RE::TESObjectREFR*, RE::TESObjectREFR*> ships;
    return ships;
}

template <class Data> void RaiseEvent(events::Kind kind, const Data& data) {
    // The sinks get a pointer to the caller's data, often a temporary, which lives only until
    // Raise returns.
    events::Raise(kind, events::SourceOf(kind), &data);
}

void RaiseEmpty(events::Kind kind) {
    // Events without data still pass the address of a real object, not null.
    RaiseEvent(kind, events::NoData{});
}

} // namespace

void SetShipAboard(const RE::TESObjectREFR* ref, RE::TESObjectREFR* ship) {
    std::lock_guard lock(WorldMutex());
    // A later call replaces the ship. A null ship reads back the same as a reference that was
    // never set.
    ShipsAboard()[ref] = ship;
}

RE::TESObjectREFR* ShipAboard(const RE::TESObjectREFR* ref) {
    std::lock_guard lock(WorldMutex());
    const auto it = ShipsAboard().find(ref);
    return it == ShipsAboard().end() ? nullptr : it->second;
}

void LoadSaveGame() {
    // The order is part of the behaviour: SaveLoadEvent comes before the loading menu opens, and
    // TESLoadGameEvent while it is still open.
    RaiseEmpty(events::Kind::SaveLoadEvent);
    ui::Open("LoadingMenu");
    RaiseEmpty(events::Kind::TESLoadGameEvent);
    ui::Close("LoadingMenu");
}

void Activate(RE::TESObjectREFR* target, RE::TESObjectREFR* actor) {
    RaiseEvent(events::Kind::TESActivateEvent, events::ActivateData{target, actor});
}

void Equip(RE::Actor* actor, RE::TESBoundObject* object, bool equip) {
    // A null actor, or one without an inventory, skips the flags, but the event below is still
    // raised.
    if (auto* list = actor != nullptr ? InventoryOf(actor) : nullptr; list != nullptr) {
        std::lock_guard lock(WorldMutex());
        constexpr auto kMask = RE::BGSInventoryItem::kEquippedMask;
        for (std::uint32_t i = 0; i < list->items.size; ++i) {
            auto& item = list->items.data[i];
            // The loop does not stop at the first match, so several stacks of the same object all
            // change.
            if (item.object == object) {
                // Equipping sets the bits of the mask and unequipping clears them; the item's
                // other flags stay. The cast is needed because the bit operators widen to int.
                item.flags = static_cast<std::uint8_t>(equip ? (item.flags | kMask) : (item.flags & ~kMask));
            }
        }
    }
    // Raised after the lock's scope has ended, so sinks can use the world's locked functions. A
    // null object is sent as form ID 0.
    RaiseEvent(events::Kind::TESEquipEvent,
               events::EquipData{actor, object != nullptr ? object->formID : 0u, 0u, equip});
}

void LoadCell(RE::TESObjectCELL* cell) {
    RaiseEvent(events::Kind::TESCellFullyLoadedEvent, events::CellData{cell});
}

void MovePlayerIntoCell(RE::TESObjectCELL* cell) {
    // Set before the event, so a sink that asks for the player's cell already finds the new one.
    Player()->parentCell = cell;
    LoadCell(cell);
}

void LoadLocation(RE::TESForm* location) {
    RaiseEvent(events::Kind::BGSLocationLoadedEvent, events::LocationData{location});
}

RE::NiAVObject* Load3D(RE::TESObjectREFR* ref) {
    // The reference is marked loaded before the event goes out, and the root that SetLoaded gave
    // is handed back to the caller.
    auto* root = SetLoaded(ref, true);
    RaiseEvent(events::Kind::ReferenceSet3d, events::ReferenceData{ref});
    return root;
}

void AttachHead(RE::Actor* actor) {
    RaiseEvent(events::Kind::ActorHeadAttachedEvent, events::ActorData{actor});
}

void WarpFollowers(const std::vector<Warp>& warps) {
    const RE::PlayerCharacter* player = Player();
    for (const auto& warp : warps) {
        // Followers are spread along x only: with the player at x 100, a distance of 50 puts the
        // follower at 150 with the same y and z.
        warp.follower->position = {player->position.x + warp.distance, player->position.y, player->position.z};
        warp.follower->parentCell = player->parentCell;
    }
    // One event for the whole group, after the last move. An empty list still raises it.
    RaiseEmpty(events::Kind::TESPlayerFollowerWarpEvent);
}

void ChangeHomeShip(RE::TESObjectREFR* ship) {
    // The ship changes first, so sinks of the event already see the new home ship.
    SetHomeShip(ship);
    RaiseEmpty(events::Kind::HomeShipSetEvent);
}

void ModifyPlayerShip() {
    RaiseEmpty(events::Kind::PlayerModifiedShipEvent);
}

void ConfirmShipEditorSaveAndExit() {
    RaiseEmpty(events::Kind::ShipEditor_OnExitConfirmSaveAndExit);
}

void GravJump(RE::TESObjectREFR* ship, std::int32_t state, RE::TESForm* location) {
    RaiseEvent(events::Kind::GravJumpEvent, events::GravJumpData{ship, state, location});
}

void PhotoModeRefineSetting() {
    RaiseEmpty(events::Kind::PhotoMode_RefineSetting);
}

void PhotoModeStepperChange() {
    RaiseEmpty(events::Kind::PhotoMode_StepperChanged);
}

void SwitchCameraPerson(bool firstPerson) {
    // First person is a list holding state 0 and third person an empty list. It is set before the
    // event, so sinks read the new view.
    eyes::SetCameraStates(firstPerson ? std::vector<std::uint32_t>{0} : std::vector<std::uint32_t>{});
    RaiseEmpty(events::Kind::FirstThirdPersonSwitch);
}

RE::ExtraFaceNPCSource* AddFaceNPCSource(RE::TESObjectREFR* ref, void* value) {
    // The cast below needs room for the derived type in the entry that AddExtraData made. The
    // assert allows at most 0x10 bytes beyond the base.
    static_assert(sizeof(RE::ExtraFaceNPCSource) <= sizeof(RE::BSExtraData) + 0x10);
    auto* entry = static_cast<RE::ExtraFaceNPCSource*>(AddExtraData(ref, RE::ExtraDataType::kFaceNPCSource));
    entry->source = value;
    return entry;
}

RE::BSExtraData* AddHeadTrackTarget(RE::TESObjectREFR* ref) {
    return AddExtraData(ref, RE::ExtraDataType::kHeadTrackTarget);
}

} // namespace game::world

// The area is empty because the functions above are called by name, and none is defined under an
// ID.
GAME_AREA(WorldEvents) {}
