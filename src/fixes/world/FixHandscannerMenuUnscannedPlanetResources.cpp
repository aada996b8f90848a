// The hand scanner stops offering plants and creatures the game reports as known but
// whose reference it never marked scanned. The fix marks such references scanned when
// the scanner asks about them and, after a loading screen, for everything nearby; on
// request it also scans resources the player walks up to.

#include "fixes/world/FixHandscannerMenuUnscannedPlanetResources.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Handscanner.h"
#include "Helpers/Logging.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "Classes/GameContacts.h"

#include <algorithm>
#include <cmath>

namespace FixHandscannerMenuUnscannedPlanetResources {

namespace {

constexpr std::uint64_t kSetScannedNativeId = 172577;
constexpr std::uint8_t kFloraType = 46;
constexpr std::uint8_t kActorBaseType = 50;
constexpr std::uint8_t kActorBaseFormType = 56;
constexpr std::size_t kActorBaseFormOffset = 0x130;
constexpr std::size_t kPlanetKeyOffset = 0x70;
constexpr std::uint8_t kRuntimeIndex = 0xFF;

// Returns 0 while the singleton is null. Both callers read 0 as having no planet and stop there,
// so nothing is recorded under key 0.
std::uint32_t PlanetKey() {
    if (PlanetContentManagerSingleton == nullptr) {
        return 0;
    }
    return *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(PlanetContentManagerSingleton) +
                                                   kPlanetKeyOffset);
}

// The top byte of a form ID tells where the form comes from: 0xFF000812 gives 0xFF, a form created
// at run time, and 0x0023CE76 gives 0x00, a form from a plugin file.
std::uint8_t LoadOrderIndex(const RE::TESForm* form) {
    return static_cast<std::uint8_t>(form->formID >> 24);
}

bool Logging() {
    return bFixHandscannerMenuUnscannedPlanetResourcesLogger && Log::Enabled(Log::Kind::Info);
}

// Both halves must match, so the same base recorded under another planet key does not count.
// Callers hold ScannedPlanetResourcesLock while this walks the entries.
bool IsTracked(std::uint32_t planetKey, std::uint32_t baseFormID) {
    return std::any_of(ScannedPlanetResources.begin(), ScannedPlanetResources.end(),
                       [&](const auto& entry) { return entry.first == planetKey && entry.second == baseFormID; });
}

std::uint32_t BaseFormID(const RE::TESObjectREFR* theRef) {
    return theRef->baseObject != nullptr ? theRef->baseObject->formID : 0;
}

float DistanceToPlayer(const RE::TESObjectREFR* theRef) {
    const float dx = theRef->position.x - PlayerChar->position.x;
    const float dy = theRef->position.y - PlayerChar->position.y;
    const float dz = theRef->position.z - PlayerChar->position.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

// Runs the plain field checks first and the engine calls last. The reference itself must be
// created at run time, but the bases differ: a plant needs a base from a plugin, a creature a base
// that is also created at run time. A reference 0xFF000812 on base 0x0012ABCD passes with base
// type 46 and fails with type 50.
bool IsUnscannedPlanetResource(RE::TESObjectREFR* theRef, bool bFloraOnly) {
    if (theRef == nullptr || LoadOrderIndex(theRef) != kRuntimeIndex) {
        return false;
    }
    const RE::TESBoundObject* base = theRef->baseObject;
    if (base == nullptr || base->formID == 0) {
        return false;
    }
    const bool flora = base->formType == kFloraType && LoadOrderIndex(base) != kRuntimeIndex;
    bool creature = false;
    if (!bFloraOnly && base->formType == kActorBaseType && LoadOrderIndex(base) == kRuntimeIndex) {
        // The pointer at this raw offset is read only after the base type has matched, since a
        // base of another type need not hold a form pointer there.
        const auto* form =
            *reinterpret_cast<RE::TESForm* const*>(reinterpret_cast<const std::uint8_t*>(base) + kActorBaseFormOffset);
        creature = form != nullptr && form->formType == kActorBaseFormType;
    }
    if (!flora && !creature) {
        return false;
    }
    using HasKeywordFn = bool (*)(RE::TESObjectREFR*, RE::BGSKeyword*);
    if (REL::Relocation<HasKeywordFn>{GameAddress<GameContacts::kHasKeywordId>()}(theRef,
                                                                                  ElementalBlastAllowedResource)) {
        return false;
    }
    using LinkedFn = void* (*)(RE::TESObjectREFR*, RE::BGSKeyword*);
    if (REL::Relocation<LinkedFn>{GameAddress<GameContacts::kLinkedRefId>()}(theRef, WorkshopItemKeyword) != nullptr) {
        return false;
    }
    using ScannedFn = bool (*)(void*, std::uint32_t, RE::TESObjectREFR*);
    // The game's answer is inverted: true here means that the reference is still unscanned.
    return !REL::Relocation<ScannedFn>{GameAddress<GameContacts::kIsReferenceScannedNativeId>()}(nullptr, 0, theRef);
}

// Marks one reference but records its base, so a recorded pair stands for every reference of that
// base on the planet. The caller holds ScannedPlanetResourcesLock. A null reference skips the
// marking and can still be recorded.
void SetScannedAndTrack(RE::TESObjectREFR* theRef, std::uint32_t baseFormID, std::uint32_t planetKey,
                        bool bSkipTracking) {
    if (theRef != nullptr) {
        using Fn = void (*)(void*, std::uint32_t, RE::TESObjectREFR*, bool);
        REL::Relocation<Fn>{GameAddress<kSetScannedNativeId>()}(nullptr, 0, theRef, true);
    }
    if (!bSkipTracking) {
        ScannedPlanetResources.emplace(planetKey, baseFormID);
    }
}

// The game's answer comes first, and a false from it is final. The later paths mark the reference
// as a side effect and then return true or ask the game again.
bool TargetFuncStruct::IsScannableFunc(RE::TESObjectREFR* theRef) {
    if (!bFixHandscannerMenuUnscannedPlanetResources || !bIsGameWorldBeingRendered) {
        return OriginalFunc(theRef);
    }
    if (!OriginalFunc(theRef)) {
        return false;
    }
    // The hook does not wait: when the lock is taken, for instance during the pass over nearby
    // objects, the game's answer is passed on and nothing is marked.
    const std::unique_lock lock(ScannedPlanetResourcesLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return OriginalFunc(theRef);
    }
    try {
        const std::uint32_t planetKey = PlanetKey();
        if (planetKey == 0 || BaseFormID(theRef) == 0 || !IsUnscannedPlanetResource(theRef, false)) {
            return OriginalFunc(theRef);
        }
        const std::uint32_t baseFormID = BaseFormID(theRef);
        // A state of exactly 1.0 on a reference that is still unscanned is the mismatch to
        // correct. A state of 0.5 goes on to the auto scan below.
        if (GetResourceScanState(theRef) == 1.0F) {
            if (IsTracked(planetKey, baseFormID)) {
                return true;
            }
            if (Logging()) {
                LOG_INFO("reference {} IsScanned incorrectly, calling SetScanned", GetReferenceDescription(theRef));
            }
            SetScannedAndTrack(theRef, baseFormID, planetKey, false);
            return true;
        }
        if (!bConvenientAutoScan) {
            return true;
        }
        const float range =
            bConvenientAutoScanUseHighlightDistance ? GetHandscannerHighlightDistance() : GetHandscannerScanDistance();
        // Written as a negated comparison so that a NaN range is refused along with zero and
        // negative ones. With a range of 20, a plant at 20.0 is scanned and one at 20.1 is not.
        if (!(range > 0.0F) || PlayerChar == nullptr || DistanceToPlayer(theRef) > range) {
            return OriginalFunc(theRef);
        }
        if (BaseFormID(theRef) != 0) {
            if (Logging()) {
                LOG_INFO("reference {} can be AutoScanned, calling SetScanned", GetReferenceDescription(theRef));
            }
            // Tracking is skipped because this resource is not fully known yet. A recorded pair
            // would make IsTracked true and stop the correction above once the state reaches 1.0.
            SetScannedAndTrack(theRef, baseFormID, planetKey, true);
        }
        return true;
    } catch (...) {
        if (Logging()) {
            LOG_ERROR("exception");
        }
        // The game had already answered true before the try block, so an exception leaves that
        // answer standing.
        return true;
    }
}

// Unlike the hook, this waits for the lock and holds it for the whole pass.
void TryToScanNearbyKnownButUnscannedPlanetResources() {
    const std::lock_guard lock(ScannedPlanetResourcesLock);
    try {
        const auto refs = CollectHandscannerCandidateObjects();
        const std::uint32_t planetKey = PlanetKey();
        if (planetKey == 0) {
            return;
        }
        for (RE::TESObjectREFR* ref : refs) {
            if (ref == nullptr) {
                continue;
            }
            const std::uint32_t baseFormID = BaseFormID(ref);
            // Once a pair is recorded, later plants of that base are skipped before any engine
            // call. The true argument limits the pass to plants, so creatures are left to the
            // hook.
            if (baseFormID == 0 || IsTracked(planetKey, baseFormID) || !IsUnscannedPlanetResource(ref, true)) {
                continue;
            }
            if (GetResourceScanState(ref) == 1.0F) {
                if (Logging()) {
                    LOG_INFO("loaded reference {} IsScanned incorrectly, calling SetScanned",
                             GetReferenceDescription(ref));
                }
                SetScannedAndTrack(ref, baseFormID, planetKey, false);
            }
        }
    } catch (...) {
        if (Logging()) {
            LOG_ERROR("exception");
        }
    }
}

} // namespace FixHandscannerMenuUnscannedPlanetResources
