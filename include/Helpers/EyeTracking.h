#pragma once

// What an actor's eyes track, read from the game's eye-tracking arrays, and
// pointing an actor's eyes at another actor or at the world camera.

#include "RE/EyeTracking.h"

#include <cstdint>

namespace RE {
struct Actor;
struct NiAVObject;
struct PlayerCharacter;
struct ProcessListsCustom;
struct TESObjectREFR;
} // namespace RE

// The question, filled by the caller; the query writes back the handle and
// the pass-through objects it looks up, so a caller asking for many actors
// resolves them once.
struct GetCurrentEyeTrackDataParams {
    RE::Actor* theActor = nullptr;
    // 0 or 0xFFFFFFFF: looked up from theActor and stored back.
    std::uint32_t theActorEyeTrackHandle = 0;
    bool bUseLock = false;
    bool bTryPlayerAndWorldCam = false;
    bool bTrySortedVisibleHighActors = false;
    bool bTryHighActorProcessHandles = false;
    bool bGetSaccadeData = false;
    RE::ProcessListsCustom* ProcessListsCustomPassThru = nullptr;
    void* MainCustomPassThru = nullptr;
    RE::PlayerCamera* PlayerCamPassThru = nullptr;
    RE::PlayerCharacter* PlayerCharacterPassThru = nullptr;
    bool bLog = false;
};

// The answer; fields the query finds nothing for keep what the caller preset.
struct GetCurrentEyeTrackDataResult {
    RE::NiAVObject* eyeTracked3D = nullptr;
    RE::TESObjectREFR* eyeTrackedRef = nullptr;
    RE::SaccadeData* saccadeData = nullptr;
};

bool GetCurrentEyeTrackData(GetCurrentEyeTrackDataParams* theParams, GetCurrentEyeTrackDataResult* Result);
void* GetEyeTrackLock();

bool ApplyEyeTrackingPhase1Native(RE::Actor* theActor);
bool ApplyEyeTrackingPhase2Native(RE::Actor* theActor);

void* GetLookAtData(RE::Actor* theActor);
bool GetEyes3D(RE::Actor* theActor, RE::NiAVObjectPointer* outEyes3D);
bool SetEyeTrackFlag(RE::Actor* theActor, bool bFlag);
bool SetEyeTrackTarget3D(RE::Actor* theActor, RE::NiAVObject* theTarget3D);
bool SetEyeTarget(RE::Actor* theActor, RE::Actor* theTarget, bool bDirect);
bool ShouldTargetWorldCam(RE::Actor* theActor, RE::Actor* theTarget);
bool HasDetectionLOS(RE::Actor* theActor, RE::Actor* theTarget);
