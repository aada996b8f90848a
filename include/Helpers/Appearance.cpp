/*
 * Reads an actor's face animation and skin tone and asks the game to change appearance. The face
 * queries share one walk from the actor through its look-at holder to the face data, and give up
 * when a link is missing. Morph weights are paired by position with a fixed name table, and the
 * running animation is matched to a keyword by name. The changing functions test their pointers
 * and then call the game; apart from the archetype change, their true means that the call was
 * made.
 */
#include "Helpers/Appearance.h"

#include "Classes/LookAt.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Forms.h"
#include "Helpers/Logging.h"

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "RE/BSFixedString.h"
#include "RE/TESNPC.h"
#include "Classes/GameContacts.h"

#include <array>
#include <atomic>
#include <cctype>

namespace {

constexpr std::uint64_t kSetSkinToneId = 146270;
constexpr std::uint64_t kUpdateAppearanceId = 151216;
constexpr std::uint64_t kUpdateChargenAppearanceId = 146273;
constexpr std::uint64_t kChangeAnimArchetypeId = 150497;
constexpr std::uint64_t kGetGraphVariableBoolId = 118424;
// The highest index accepted both when reading and when setting a skin tone, so the two must stay
// in step: nine values, 0 to 8.
constexpr std::uint8_t kMaxSkinToneIndex = 8;

// The names of the morph weights, weight 0 first, as the game orders them.
constexpr std::array<const char*, RE::kFacialMorphCount> kMorphNames = {
    "browLowererL",
    "browLowererR",
    "cheekPuffL",
    "cheekPuffR",
    "cheekRaiseL",
    "cheekRaiseR",
    "cheekSuckL",
    "cheekSuckR",
    "chinRaise",
    "chinRaiseUpperlipTweak",
    "c_eyeDown_eyeClosedL",
    "c_eyeDown_eyeClosedR",
    "c_eyeLeft_eyeClosedL",
    "c_eyeLeft_eyeClosedR",
    "c_eyeRight_eyeClosedL",
    "c_eyeRight_eyeClosedR",
    "c_eyeUp_eyeClosedL",
    "c_eyeUp_eyeClosedR",
    "c_eyesClosed50L",
    "c_eyesClosed50R",
    "c_JawDrop",
    "c_squintL_cheekRaiserL",
    "c_squintR_cheekRaiserR",
    "dimplerL",
    "dimplerR",
    "eyeClosedL",
    "eyeClosedR",
    "eyeDown",
    "eyeLeft",
    "eyeOpenL",
    "eyeOpenR",
    "eyeRight",
    "eyeUp",
    "innerBrowRaiseL",
    "innerBrowRaiseR",
    "jawClench",
    "jawLeft",
    "jawOpen",
    "jawRight",
    "jawThrust",
    "lidTightenerL",
    "lifTightenerR",
    "lipCornerDepressL",
    "lipCornerDepressR",
    "lipCornerInL",
    "lipCornerInR",
    "lipCornerPullL",
    "lipCornerPullR",
    "lipPress",
    "lipPucker",
    "lipStretchL",
    "lipStretchR",
    "lipTighten",
    "lipZipperL",
    "lipZipperR",
    "lowerLipDepressL",
    "lowerLipDepressR",
    "lowerLipFunnel",
    "lowerLipPuff",
    "lowerLipSuck",
    "lowerLipThickness",
    "lowerLipUpL",
    "lowerLipUpR",
    "nasolabialFurrowL",
    "nasolabialFurrowR",
    "neckFlexL",
    "neckFlexR",
    "noseDepressor",
    "noseWrinkleL",
    "noseWrinkleR",
    "nostrilCompressor",
    "nostrilDilator",
    "outerBrowRaiseL",
    "outerBrowRaiseR",
    "sharpLipPullL",
    "sharpLipPullR",
    "squintL",
    "squintR",
    "swallow",
    "upperLipDownL",
    "upperLipDownR",
    "upperLipFunnel",
    "upperLipPuff",
    "upperLipRaiseL",
    "upperLipRaiseR",
    "upperLipSuck",
    "upperLipThickness",
    "tongueCurlDown",
    "tongueCurlUp",
    "tongueDown",
    "tongueUp",
    "tongueIn",
    "tongueOut",
    "tongueLeft",
    "tongueRight",
    "tongueThick",
    "tongueThinner",
    "LookDown",
    "LookUp",
    "LookRight",
    "LookLeft",
};

// Works on its own copy, so the caller's text keeps its case. The cast to unsigned char is needed
// because std::tolower is undefined for negative values, which a plain char above 0x7F can become.
std::string LowerCopy(std::string text) {
    for (auto& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string ShortDescription(RE::TESForm* form) {
    return GetFormDescription(form, false, false, false, false);
}

} // namespace

// Null covers a null actor as well as a missing process, middle-high data, holder, look-at data or
// face data. The result points into game memory and is not owned by the caller.
RE::BSFaceGenAnimationData* GetActorFaceData(RE::Actor* theActor) {
    const auto* holder = GetLookAtHolder(theActor);
    if (holder == nullptr || holder->lookAtData == nullptr) {
        return nullptr;
    }
    return holder->lookAtData->faceData;
}

bool GetActorFacialMorphWeights(RE::Actor* theActor, std::vector<std::pair<std::string, float>>* outWeights) {
    if (theActor == nullptr || outWeights == nullptr) {
        return false;
    }
    const auto* faceData = GetActorFaceData(theActor);
    if (faceData == nullptr) {
        return false;
    }
    // Filled locally and moved out at the end, so the caller's vector is replaced as a whole, and
    // keeps its old contents when the function fails earlier.
    std::vector<std::pair<std::string, float>> weights;
    weights.reserve(kMorphNames.size());
    for (std::size_t i = 0; i < kMorphNames.size(); ++i) {
        // Name and weight share the index: i = 2 pairs "cheekPuffL" with morphWeights[2]. Moving a
        // name in the table would mislabel weights without any error; the shared count keeps the
        // index inside both arrays.
        weights.emplace_back(kMorphNames[i], faceData->morphWeights[i]);
    }
    *outWeights = std::move(weights);
    return true;
}

RE::BGSKeyword* FindFaceAnimKeyword(RE::Actor* theActor, std::string* outEditorID) {
    const auto* faceData = GetActorFaceData(theActor);
    if (faceData == nullptr) {
        return nullptr;
    }
    const RE::FaceAnimationEntry* current = faceData->animations;
    // Entries with bit 0x02 set are passed over, whatever their other flags; the first one without
    // it is taken as the current animation.
    while (current != nullptr && (current->flags & RE::FaceAnimationEntry::kSkipped) != 0) {
        current = current->next;
    }
    // An unnamed current animation ends the search; later entries in the chain are not tried.
    if (current == nullptr || current->name[0] == '\0') {
        return nullptr;
    }
    // Lowered once before the loop; each editor ID is lowered in turn, so the match ignores case.
    // The text is also copied out of the game's entry here, and the search no longer depends on
    // that entry.
    const std::string animationName = LowerCopy(current->name);
    for (auto* keyword : GetFormsFromPlugin<RE::BGSKeyword>("")) {
        if (keyword == nullptr) {
            continue;
        }
        const std::string editorID = GetFormEditorID(keyword);
        if (editorID.empty() || LowerCopy(editorID) != animationName) {
            continue;
        }
        // The caller receives the editor ID in its original case, not the lowered form used for
        // the comparison. Without a match, outEditorID is left as it was.
        if (outEditorID != nullptr) {
            *outEditorID = editorID;
        }
        return keyword;
    }
    return nullptr;
}

std::uint32_t GetSkinToneIndex(RE::Actor* theActor) {
    if (theActor == nullptr || theActor->baseObject == nullptr) {
        return 0xFFFFFFFF;
    }
    const std::uint8_t index = ReadSkinToneByte(static_cast<const RE::TESNPC*>(theActor->baseObject));
    // A stored 8 is returned as 8, while a stored 9 becomes 0xFFFFFFFF, the same answer as for a
    // missing actor or base object.
    return index <= kMaxSkinToneIndex ? index : 0xFFFFFFFF;
}

// std::atomic_ref is bound to a non-const byte here, hence the const_cast; the function only loads
// through it. Relaxed order makes this one byte's read atomic and says nothing about the order of
// other fields. The NPC must not be null.
std::uint8_t ReadSkinToneByte(const RE::TESNPC* theNPC) {
    // A plain byte load on the game's processors; relaxed, so the language sees it so too.
    return std::atomic_ref<std::uint8_t>(const_cast<RE::TESNPC*>(theNPC)->skinToneIndex)
        .load(std::memory_order_relaxed);
}

RE::TESNPC* GetFaceNPC(RE::TESNPC* theNPC) {
    return theNPC != nullptr ? theNPC->faceNPC : nullptr;
}

bool SetSkinTone(RE::Actor* theActor, std::uint8_t skinToneIndex) {
    // The index is checked before the game is called, so 9 and above never reach it.
    if (theActor == nullptr || skinToneIndex > kMaxSkinToneIndex) {
        return false;
    }
    LOG_DEBUG("result --> complete | params: theActor {}, skinToneIndex [{}]", ShortDescription(theActor),
              static_cast<unsigned>(skinToneIndex));
    using Fn = void (*)(RE::Actor*, std::uint8_t);
    REL::Relocation<Fn>{GameAddress<kSetSkinToneId>()}(theActor, skinToneIndex);
    return true;
}

bool UpdateAppearance(RE::Actor* theActor, bool, std::uint32_t flags, bool) {
    if (theActor == nullptr) {
        return false;
    }
    LOG_DEBUG("result --> complete | params: theActor {}, param02 [{}], flags [{}], bRace [{}]",
              ShortDescription(theActor), 0, flags, 0);
    using Fn = void (*)(RE::Actor*, bool, std::uint32_t, bool);
    REL::Relocation<Fn>{GameAddress<kUpdateAppearanceId>()}(theActor, false, flags, false);
    return true;
}

bool UpdateChargenAppearance(RE::Actor* theActor) {
    if (theActor == nullptr) {
        return false;
    }
    LOG_DEBUG("result --> complete | params: theActor {}", ShortDescription(theActor));
    using Fn = void (*)(RE::Actor*);
    REL::Relocation<Fn>{GameAddress<kUpdateChargenAppearanceId>()}(theActor);
    return true;
}

bool ChangeAnimArchetype(RE::Actor* theActor, RE::BGSKeyword* animKeyword) {
    if (theActor == nullptr || animKeyword == nullptr) {
        return false;
    }
    using Fn = std::uint64_t (*)(RE::Actor*, RE::BGSKeyword*);
    // The game answers with 64 bits; comparing with zero keeps an answer such as 0x100, which a
    // cut to the low byte would lose.
    const bool changed = REL::Relocation<Fn>{GameAddress<kChangeAnimArchetypeId>()}(theActor, animKeyword) != 0;
    LOG_DEBUG("result --> {} | params: theRef01 {}, animKeyword {}", changed ? 1 : 0, ShortDescription(theActor),
              ShortDescription(animKeyword));
    return changed;
}

bool GetGraphVariableBool(RE::TESObjectREFR* theRef, std::string sVar) {
    if (theRef == nullptr || sVar.empty()) {
        return false;
    }
    // Starts as false, so a variable the game does not write reads as false. The caller cannot
    // tell that from a variable that is false; the log shows both the game's answer and the value.
    bool outResult = false;
    {
        const RE::BSFixedString name(sVar.c_str());
        // The game function takes an object 0x60 bytes inside the reference, not the reference
        // itself. The cast to a byte pointer makes the offset count bytes rather than whole
        // references.
        void* graphHolder = reinterpret_cast<std::uint8_t*>(theRef) + 0x60;
        using Fn = bool (*)(void*, const RE::BSFixedString*, bool*);
        const bool answered =
            REL::Relocation<Fn>{GameAddress<kGetGraphVariableBoolId>()}(graphHolder, &name, &outResult);
        LOG_DEBUG("result --> [{} | outResult: {}] | params: theRef {}, sVar [{}]", answered ? 1 : 0, outResult ? 1 : 0,
                  ShortDescription(theRef), sVar);
    }
    return outResult;
}
