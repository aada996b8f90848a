#pragma once

// The handlers that the sinks hand the game's events to: the game load, the
// world and ship events, the actor and player events, and photo mode.

namespace RE {
struct Actor;
struct TESObjectCELL;
struct TESObjectREFR;
} // namespace RE

// A game has been loaded in this process (set by the first game load).
extern bool bTESLoadGameEventReceived;

#include <string>

namespace Events {

// The notice of the highest mod index the game gave out.
std::string GetModIndexFeedbackText();
// The game's answer whether the named menu is open.
bool IsMenuOpen(const char* menuName);

// A save game has been loaded.
void HandleTESLoadGameEvent();

void HandleTESCellFullyLoadedEvent(RE::TESObjectCELL* theCell);
void HandleSaveLoadEvent();
void HandleHomeShipSetEvent();
void HandleShipEditor_OnExitConfirmSaveAndExit();

void HandleActorHeadAttachedEvent(RE::Actor* theActor);
void HandleReferenceSet3d(RE::TESObjectREFR* theRef);
void HandleTESPlayerFollowerWarpEvent();
void HandlePlayerSetWeaponStateEvent();
void HandlePlayerTESEquipEvent();

void HandlePhotoMode_RefineSetting();
void HandlePhotoMode_StepperChanged();

} // namespace Events
