// With seamless fast travel the player cannot tell which targets will still load.
// The feature marks a distant target in the fast-travel confirmation.

#include "fixes/menus/SeamlessFastTravelNotifyAboutDistantLocation.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/References.h"
#include "Classes/GameContacts.h"
#include "RE/TESObjectREFR.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "fixes/menus/SeamlessFastTravelInLoadedArea.h"
#include "settings/SettingsVariables.h"

#include <limits>
#include <string>

namespace LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea::
    LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation {

// Changes the fast-travel confirmation to a distant-location question when the chosen target
// cannot be reached by a direct move. The lookup hooks pass the target to
// HandleFastTravelCallback, which stamps the time below if the target is distant. The message box
// hooks then measure the age of that stamp and swap the text while it is fresh. The timestamp is
// the only link between the two halves, so the lookup has to run before the text is built. Each
// hook still calls its original, with at most the text argument changed.
std::chrono::steady_clock::time_point DistantFastTravelRequestTime{};

namespace {

constexpr std::uint8_t kSpaceshipFormType = 0x41;
// A confirmation built this soon after a distant target was chosen belongs to it.
constexpr std::int64_t kRequestWindowMs = 100;
// A string literal, so the pointer handed to the game stays valid after the hook returns.
constexpr const char* kDistantText = "Fast travel to the selected distant location?";

// Both the general loading screen switch and this feature's own switch must be on.
bool Active() {
    return bLoadingScreenOptions && bLoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation;
}

// Asks the same game function that CanBeMovedToWithoutLoadScreen uses to refuse a target, with the
// same choice between the held address and the ID.
bool HasVehicleKeyword(RE::TESObjectREFR* ref) {
    using Fn = bool (*)(RE::TESObjectREFR*);
    const std::uintptr_t address = IsActorBlockedByGameStateFuncAddress != 0
                                       ? IsActorBlockedByGameStateFuncAddress
                                       : GameAddress<GameContacts::kIsActorBlockedByGameStateId>();
    return reinterpret_cast<Fn>(address)(ref);
}

// The text the confirmation box gets: the distant-location question while a
// distant request is fresh, else the game's own.
const char* ConfirmationText(const char* text) {
    LOG_INFO("called");
    if (text == nullptr) {
        LOG_ERROR("  --->  exiting | text is nullptr");
        return text;
    }
    const std::int64_t elapsed = GetMillisecondsSinceDistantFastTravelRequest();
    // The limit is exclusive: at 99 ms the text is replaced, at 100 ms the game's own text stays.
    if (elapsed < kRequestWindowMs) {
        LOG_INFO("  --->  replacing text [{}] with [{}] | elapsed [{}]", text, kDistantText, elapsed);
        return kDistantText;
    }
    LOG_INFO("  --->  cannot replace text [{}] | elapsed [{}]", text, elapsed);
    return text;
}

} // namespace

std::int64_t GetMillisecondsSinceDistantFastTravelRequest() {
    // No request yet: no confirmation can belong to one, whatever the clock reads.
    if (DistantFastTravelRequestTime == std::chrono::steady_clock::time_point{}) {
        // The largest value can never fall below the request window, so ConfirmationText keeps the
        // game's text.
        return std::numeric_limits<std::int64_t>::max();
    }
    return GetElapsedMilliseconds(DistantFastTravelRequestTime, WinServices::SteadyNow());
}

// Works only through the timestamp: it stamps a distant target and otherwise returns without
// touching an earlier stamp. The menu flag is used for the log alone.
void HandleFastTravelCallback(std::uint32_t targetMapMarkerRefHandle, bool bCalledFromMonocleMenu) {
    if (!Active()) {
        return;
    }
    if (targetMapMarkerRefHandle == 0) {
        LOG_WARN("  --->  exiting | targetMapMarkerRefHandle == 0");
        return;
    }
    RE::TESObjectREFR* MapMarkerRef = GetRefByHandle(targetMapMarkerRefHandle);
    LOG_INFO("called | targetMapMarkerRefHandle [{}] | MapMarkerRef {} | bCalledFromMonocleMenu [{}]",
             targetMapMarkerRefHandle, GetReferenceDescription(MapMarkerRef), bCalledFromMonocleMenu ? 1 : 0);
    if (MapMarkerRef == nullptr) {
        LOG_ERROR("  --->  exiting | MapMarkerRef is nullptr");
        return;
    }
    if (MapMarkerRef->baseObject != nullptr && MapMarkerRef->baseObject->GetFormType() == kSpaceshipFormType) {
        LOG_INFO("  --->  exiting | IsSpaceshipRef");
        return;
    }
    // Needed ahead of the distance question: CanBeMovedToWithoutLoadScreen answers false for such
    // a reference, so a marker without a linked reference would otherwise be stamped as distant.
    if (HasVehicleKeyword(MapMarkerRef)) {
        LOG_INFO("  --->  exiting | HasVehicleKeyword");
        return;
    }
    using LinkedRef = RE::TESObjectREFR* (*)(RE::TESObjectREFR*, void*);
    // Follows the same rule as SeamlessFastTravel, linked reference first and marker second, so
    // that the question shown matches the trip that will be made. Changing one means changing the
    // other.
    RE::TESObjectREFR* target =
        REL::Relocation<LinkedRef>{GameAddress<GameContacts::kLinkedRefId>()}(MapMarkerRef, nullptr);
    if (target != nullptr) {
        LOG_INFO("  --->  MapMarkerLinkedRef {}", GetReferenceDescription(target));
    } else {
        LOG_INFO("  --->  MapMarkerLinkedRef is nullptr, will use MapMarkerRef");
        target = MapMarkerRef;
    }
    // A target without a parent cell skips the call and counts as distant.
    if (target->parentCell != nullptr && CanBeMovedToWithoutLoadScreen(PlayerChar, target)) {
        LOG_INFO("  --->  exiting | CanBeMovedToWithoutLoadScreen");
        return;
    }
    LOG_INFO("  --->  saving distant fast travel request");
    DistantFastTravelRequestTime = WinServices::SteadyNow();
}

std::uint64_t TargetFuncStruct::LookupFastTravelTargetRefMonocleMenu(std::uint64_t a1, std::uint32_t targetRefHandle,
                                                                     std::uint64_t a3) {
    // The callback repeats this test; here it also keeps the log line quiet while the feature is
    // off.
    if (Active()) {
        LOG_INFO("called | targetRefHandle [{}]", targetRefHandle);
        HandleFastTravelCallback(targetRefHandle, true);
    }
    return OriginalFuncLookupFastTravelTargetRefMonocleMenu(a1, targetRefHandle, a3);
}

std::uint64_t TargetFuncStruct::LookupFastTravelTargetRefSurfaceMapMenu(std::uint64_t a1, std::uint32_t* handle) {
    if (Active()) {
        LOG_INFO("called");
        // This hook receives a pointer to the handle, not the handle itself. A null pointer is
        // logged and skips the callback, and the original is still called with it.
        if (handle == nullptr) {
            LOG_ERROR("  --->  exiting | targetMapMarkerRefHandle is nullptr");
        } else {
            HandleFastTravelCallback(*handle, false);
        }
    }
    return OriginalFuncLookupFastTravelTargetRefSurfaceMapMenu(a1, handle);
}

std::uint64_t TargetFuncStruct::CreateMessageBoxTextMonocleMenu(unsigned long* target, const char* text) {
    // A null text comes back from ConfirmationText unchanged, so the original gets exactly what
    // the game passed.
    const char* shown = Active() ? ConfirmationText(text) : text;
    return OriginalFuncCreateMessageBoxTextMonocleMenu(target, shown);
}

std::uint64_t TargetFuncStruct::CreateMessageBoxTextSurfaceMapMenu(std::uint64_t a1, std::uint64_t a2, const char* text,
                                                                   std::uint64_t a4, std::uint32_t a5) {
    // Only the third argument can differ from the game's call; the rest are passed through as they
    // came.
    const char* shown = Active() ? ConfirmationText(text) : text;
    return OriginalFuncCreateMessageBoxTextSurfaceMapMenu(a1, a2, shown, a4, a5);
}

} // namespace
  // LoadingScreenOptions::SeamlessFastTravelFromHandscannerAndSurfaceMapMenuInLoadedArea::LoadingScreenOptionsSeamlessFastTravelNotifyAboutDistantLocation
