#pragma once

// The state of one actor or reference, changed or asked mostly through the
// game's own script natives, called directly: weapons drawn and sheathed,
// temporary references, player actions, flashlights, and who is talking.

namespace RE {
struct Actor;
struct TESForm;
struct TESObjectREFR;
} // namespace RE

bool DrawWeapon(RE::Actor* theActor);
bool SheatheWeapon(RE::Actor* theActor);
bool SetTemporaryReference(RE::TESObjectREFR* theRef, bool bTemporary);
// The cached player performs the action (ActionReload, ActionMelee, ...).
bool PerformPlayerAction(RE::TESForm* theAction);
bool SetFlashlightState(RE::TESObjectREFR* akRef, bool bOn);
bool IsFlashlightOn();
bool IsWeaponDrawn(RE::Actor* theActor);
bool IsTalking(RE::Actor* theActor);
bool IsAnyCompanionTalking();
