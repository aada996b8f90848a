// Opening the hand scanner stutters while the game highlights every object at once.
// The fix collects at most a set number of nearby objects at a limited rate, starts
// their highlight itself, and then lets the game's own pass run.

#include "fixes/world/HandscannerMenuStutterFix.h"

#include "Classes/ActorLists.h"
#include "Classes/Handscanner.h"
#include "Helpers/Descriptions.h"
#include "Helpers/ExtraData.h"
#include "Helpers/Forms.h"
#include "Helpers/Handscanner.h"
#include "Helpers/Logging.h"
#include "Helpers/References.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "Classes/GameContacts.h"

#include <algorithm>
#include <cmath>

namespace EngineLoadOptimizationsFeature::HandscannerMenuStutterFix {

namespace {

constexpr std::uint32_t kDeletedFlag = 0x20;
constexpr std::uint32_t kCrowdFlag = 1U << 21;
constexpr float kHighlightAngle = 42.0F;
constexpr std::uint32_t kActivatorMarkerFormID = 0x0023CE76;
constexpr std::uint32_t kActivatorLinkType = 0x4D;
// These two are byte offsets for ReadAt and must match the game's memory layout.
constexpr std::size_t kMineHolderOffset = 0x158;
constexpr std::size_t kLinkedFormOffset = 0x18;

bool Logging() {
    return bEngineLoadOptimizerHandscannerMenuStutterFixLogger && Log::Enabled(Log::Kind::Info);
}

float DistanceToPlayer(const RE::TESObjectREFR* ref) {
    const float dx = ref->position.x - PlayerChar->position.x;
    const float dy = ref->position.y - PlayerChar->position.y;
    const float dz = ref->position.z - PlayerChar->position.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Both ends are included, so the range spans 84 in total: an angle of 42.0 passes and -42.5 fails.
// A NaN angle fails both comparisons.
bool InHighlightAngle(RE::TESObjectREFR* ref) {
    const float angle = GetAngleToReference(ref, GetAngleToReferenceFuncAddress);
    return angle >= -kHighlightAngle && angle <= kHighlightAngle;
}

bool ReferenceHasKeyword(RE::TESObjectREFR* ref, RE::BGSKeyword* keyword) {
    using Fn = bool (*)(RE::TESObjectREFR*, RE::BGSKeyword*);
    return REL::Relocation<Fn>{GameAddress<GameContacts::kHasKeywordId>()}(ref, keyword);
}

// The lookup result is not stored, so it is repeated for as long as SpaceshipKeyword is null. It
// can itself come back null, which the caller checks.
RE::BGSKeyword* SpaceshipKeywordOrLookup() {
    if (SpaceshipKeyword != nullptr) {
        return SpaceshipKeyword;
    }
    return reinterpret_cast<RE::BGSKeyword*>(RE::LookupFormByID(GameContacts::kSpaceshipKeywordFormID));
}

// Does no checking of its own: the object must be non-null and T must be the type really stored at
// the offset.
template <class T> T ReadAt(const void* object, std::size_t offset) {
    return *reinterpret_cast<const T*>(static_cast<const std::uint8_t*>(object) + offset);
}

// A list of 20 with a cap of 20 is full, so testing this before each append keeps the list within
// the cap. A cap of 0 or below leaves the list empty.
bool Full(const std::vector<RE::TESObjectREFR*>& list, std::int32_t max) {
    // Signed: a cap of -1 is no room at all, not a huge cap.
    return static_cast<std::int64_t>(list.size()) >= static_cast<std::int64_t>(max);
}

} // namespace

// Decides by the type of the base object. Some types pass outright, three need a closer look, and
// a type not named here is refused.
bool IsHighlightableObject(RE::TESObjectREFR* theRef) {
    if (theRef == nullptr || theRef->baseObject == nullptr) {
        return false;
    }
    RE::TESBoundObject* base = theRef->baseObject;
    switch (base->formType) {
    case 0x29:
    case 0x2C:
        return false;
    case 0x2E:
    case 0x24:
    case 0x22:
    case 0x23:
    case 0x28:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x35:
    case 0x36:
        return true;
    // This type passes only when its extra data links to one particular form. A missing extra data
    // list, link or linked form each means no.
    case 0x1E: {
        if (theRef->extraDataList == nullptr) {
            return false;
        }
        const auto* link = GetExtraDataOfType(theRef->extraDataList, kActivatorLinkType);
        const auto* form = link != nullptr ? ReadAt<const RE::TESForm*>(link, kLinkedFormOffset) : nullptr;
        return form != nullptr && form->formID == kActivatorMarkerFormID;
    }
    // The keyword is looked up on a form that the base points to, not on the reference. A null
    // holder or an unset WeaponTypeMine means no.
    case 0x3A: {
        auto* holder = ReadAt<RE::TESForm*>(base, kMineHolderOffset);
        return holder != nullptr && WeaponTypeMine != nullptr && HasKeyword(holder, WeaponTypeMine);
    }
    // The type field chose this case, and the object's own GetFormType must agree before the
    // reference is asked for the keyword.
    case 0x41: {
        RE::BGSKeyword* keyword = SpaceshipKeywordOrLookup();
        return base->GetFormType() == 0x41 && keyword != nullptr && ReferenceHasKeyword(theRef, keyword);
    }
    default:
        return false;
    }
}

// Crowd members and other actors pass different tests: a crowd member needs loaded 3D and must lie
// within the highlight angle, while another actor must pass the game's two exclusion tests. The
// distance limit holds for both. The cap is not checked here, so the caller has to test Full
// before each call, which adds one entry at the most.
void TryToQueueActorForHighlight(RE::Actor* theActor, std::vector<RE::TESObjectREFR*>& Highlightables, bool bCrowd) {
    if (theActor == nullptr || PlayerChar == nullptr) {
        return;
    }
    if (bCrowd && (GetLoaded3D(theActor, false) == nullptr || !InHighlightAngle(theActor))) {
        return;
    }
    if (DistanceToPlayer(theActor) > GetHandscannerHighlightDistance()) {
        return;
    }
    if (!bCrowd && (IsActorExcludedFromHighlight(theActor) || IsActorBlockedByGameState(theActor))) {
        return;
    }
    Highlightables.push_back(theActor);
    if (bCrowd && Logging()) {
        LOG_INFO("  --->  queuing highlight for [{}] Actor {} | Highlightables.size [{}/{}]", "Crowd",
                 GetReferenceDescription(theActor), Highlightables.size(),
                 static_cast<std::int32_t>(iEngineLoadOptimizerHandscannerMenuStutterFixMaxHighlightedObjects));
    }
}

// Serves as the hook and as the way the custom pass starts its own highlights, so both kinds of
// call reach the log before they go on unchanged.
void TargetFuncStruct::StartMonocleMenuObjectHighlight(std::uint64_t scanner, RE::TESObjectREFR* theRef, char a3) {
    if (Logging()) {
        LOG_INFO("called | a1 [{}] | theRef {} | a3 [{}]", GetAddressAsHex(scanner, false),
                 GetReferenceDescription(theRef), static_cast<int>(a3));
    }
    OriginalFuncStartMonocleMenuObjectHighlight(scanner, theRef, a3);
}

// Fills one list from three sources in turn: visible actors, the crowd, then the references of
// nearby cells. They share one cap, so earlier sources take their places first: with a cap of 20,
// 12 actors and 5 crowd members leave 3 places for cell references. Every return path calls the
// game's own function once, after any custom work.
void TargetFuncStruct::FuncHighlightsAndAllowsScanningObject(std::uint64_t a1) {
    if (!bEngineLoadOptimizer || !bEngineLoadOptimizerHandscannerMenuStutterFix ||
        bEngineLoadOptimizerHandscannerMenuStutterFixDisableObjectHighlight || PlayerChar == nullptr ||
        HandscannerSettingsObject == nullptr) {
        OriginalFuncFuncHighlightsAndAllowsScanningObject(a1);
        return;
    }
    const auto start = WinServices::SteadyNow();
    const std::int64_t elapsed = GetElapsedMilliseconds(LastHighlightPassTime, start);
    const std::int32_t interval = iEngineLoadOptimizerHandscannerMenuStutterFixUpdateInterval;
    // With an interval of 250, a call after 100 ms runs only the game's function and a call after
    // 250 ms runs the custom pass too.
    if (elapsed < interval) {
        OriginalFuncFuncHighlightsAndAllowsScanningObject(a1);
        return;
    }
    // Stamped before the work, so the interval runs from start to start and the time a pass takes
    // counts towards it.
    LastHighlightPassTime = start;
    // Read once, so the start line and the runtime line are logged together or not at all, even if
    // the setting changes during the pass.
    const bool logging = Logging();
    if (logging) {
        LOG_INFO("starting custom loop | elapsed [{}/{}]", elapsed, interval);
    }
    const std::int32_t max = iEngineLoadOptimizerHandscannerMenuStutterFixMaxHighlightedObjects;
    std::vector<RE::TESObjectREFR*> Highlightables;

    if (const auto* main = static_cast<const RE::MainCustom*>(MainCustomSingleton);
        main != nullptr && main->sortedVisibleHighActorHandles != nullptr) {
        for (std::uint32_t i = 0; i < main->sortedVisibleHighActorCount && !Full(Highlightables, max); ++i) {
            auto* ref = GetRefByHandle(main->sortedVisibleHighActorHandles[i].handle);
            // The form type must be checked before the cast, since a handle only yields a general
            // reference, and it may yield null.
            if (ref != nullptr && ref->formType == RE::kACHR) {
                TryToQueueActorForHighlight(static_cast<RE::Actor*>(ref), Highlightables, false);
            }
        }
    }
    if (const auto* crowd = static_cast<const RE::CrowdManager*>(CrowdManagerSingleton);
        crowd != nullptr && crowd->entries != nullptr) {
        for (std::uint32_t i = 0; i < crowd->count && !Full(Highlightables, max); ++i) {
            auto* ref = GetRefByHandle(crowd->entries[i].handle);
            if (ref != nullptr && ref->formType == RE::kACHR) {
                TryToQueueActorForHighlight(static_cast<RE::Actor*>(ref), Highlightables, true);
            }
        }
    }
    // Gathering the cells is skipped altogether when the actors have already filled the list.
    if (!Full(Highlightables, max)) {
        std::vector<RE::TESObjectCELL*> cells = GetHandscannerCandidates(PlayerChar, false, false, false, false, false);
        using LinkedFn = const RE::PlayerLinkedCellHolder* (*)(RE::PlayerCharacter*);
        const auto* holder = REL::Relocation<LinkedFn>{GameAddress<RE::PlayerLinkedCellHolder::kQueryId>()}(PlayerChar);
        // The linked cell is added only when it is not in the list yet. A cell listed twice would
        // have its objects queued twice, because the duplicate check below covers actors only.
        if (holder != nullptr && holder->cell != nullptr &&
            std::find(cells.begin(), cells.end(), holder->cell) == cells.end()) {
            cells.push_back(holder->cell);
        }
        if (PlayerChar->parentCell != nullptr &&
            std::find(cells.begin(), cells.end(), PlayerChar->parentCell) == cells.end()) {
            // Put in front so that objects in the player's own cell get the remaining places
            // first. If the cell was already listed, it keeps its position.
            cells.insert(cells.begin(), PlayerChar->parentCell);
        }
        const float highlightDistance = GetHandscannerHighlightDistance();
        for (const RE::TESObjectCELL* cell : cells) {
            if (Full(Highlightables, max)) {
                break;
            }
            if (cell == nullptr || cell->references == nullptr) {
                continue;
            }
            for (std::uint32_t i = 0; i < cell->referenceCount && !Full(Highlightables, max); ++i) {
                RE::TESObjectREFR* ref = cell->references[i];
                // The plain pointer and flag tests stand before the calls into the game, so most
                // of the cost is spared for references that drop out early.
                if (ref == nullptr || ref == PlayerChar || (ref->formFlags & kDeletedFlag) != 0 ||
                    GetLoaded3D(ref, false) == nullptr || !IsHighlightableObject(ref) || !InHighlightAngle(ref)) {
                    continue;
                }
                const bool actor = ref->formType == RE::kACHR;
                // Only actors can be in the list already, because the first two sources queue
                // nothing else. Other references are spared the search.
                if (actor && std::find(Highlightables.begin(), Highlightables.end(), ref) != Highlightables.end()) {
                    continue;
                }
                if (DistanceToPlayer(ref) > highlightDistance) {
                    continue;
                }
                // The game's two tests take any reference, not only actors.
                if (IsActorExcludedFromHighlight(ref) || IsActorBlockedByGameState(ref)) {
                    continue;
                }
                Highlightables.push_back(ref);
            }
        }
    }
    const auto scanner = reinterpret_cast<std::uint64_t>(HandscannerSettingsObject);
    for (RE::TESObjectREFR* ref : Highlightables) {
        // The last argument tells the game whether the reference counts as scanned. Highlights
        // start only now, when the whole list has been collected.
        StartMonocleMenuObjectHighlight(scanner, ref, IsReferenceScanned(ref) ? 1 : 0);
    }
    if (logging) {
        const auto micro =
            std::chrono::duration_cast<std::chrono::microseconds>(WinServices::SteadyNow() - start).count();
        LOG_INFO("function runtime: {}", micro);
    }
    OriginalFuncFuncHighlightsAndAllowsScanningObject(a1);
}

} // namespace EngineLoadOptimizationsFeature::HandscannerMenuStutterFix
