/*
 * Answers questions about an actor's dialogue and sends animation events, partly from the actor's
 * process data and partly through functions of the game. What an actor said last is known as text,
 * so its topic info is found by comparing that text with the responses of the quests' topic infos.
 * The anim-archetype keyword is then taken from the end of that info's response list. A keyword
 * can in turn be sent to the actor's animation graph as an event named by its editor ID.
 */
#include "Helpers/Dialogue.h"

#include "Classes/ScriptNative.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Forms.h"
#include "Helpers/Logging.h"

#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "RE/BSFixedString.h"
#include "RE/TESQuest.h"
#include "Classes/GameContacts.h"

#include <cstring>

namespace {

constexpr std::uint64_t kNotifyGraphId = 152988;
constexpr std::uint64_t kGetDialogueTargetNativeId = 170434;
constexpr std::uint64_t kIsInDialogueWithPlayerConditionId = 108949;

// A response list is walked no further than this, whatever its links say.
constexpr std::uint32_t kMaxResponses = 0x7FFF;

bool TopicInfoSays(const RE::TESTopicInfo* info, const char* said) {
    // Responses form a singly linked list. The step limit ends the walk even if the links form a
    // ring, in which case an unmatched text gives false.
    const RE::TESResponse* node = info->responses;
    for (std::uint32_t walked = 0; node != nullptr && walked < kMaxResponses; ++walked, node = node->next) {
        if (node->responseText.empty()) {
            continue;
        }
        // The comparison is exact, including case and punctuation, so a response that differs in
        // one character is no match.
        if (std::strcmp(node->responseText.c_str(), said) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

RE::TESTopicInfo* GetLastSaidTopicInfo(RE::Actor* theActor) {
    // The last response is stored in the high-process data, so an actor without that data has no
    // answer here. The tests run from the outer pointer inward because each one guards the next.
    if (theActor == nullptr || theActor->currentProcess == nullptr || theActor->currentProcess->high == nullptr) {
        return nullptr;
    }
    const auto& lastSaid = theActor->currentProcess->high->lastSaidResponse;
    if (lastSaid.empty()) {
        return nullptr;
    }
    const char* said = lastSaid.c_str();
    // The first match ends the search. When several topic infos share the same response text, the
    // one reached first in quest and info order is returned, whichever the actor really used.
    for (auto* quest : GetFormsFromPlugin<RE::TESQuest>("")) {
        for (auto* info : GetQuestTopicInfos(quest)) {
            if (info != nullptr && TopicInfoSays(info, said)) {
                return info;
            }
        }
    }
    return nullptr;
}

RE::BGSKeyword* GetLastSaidTopicInfoAnimArchetypeKeyword(RE::Actor* theActor) {
    if (theActor == nullptr) {
        return nullptr;
    }
    auto* info = GetLastSaidTopicInfo(theActor);
    // Described only for a line that is written: the description asks the game
    // for the name and the extra data, and this runs every frame.
    const auto actorText = [theActor] { return GetReferenceDescription(theActor, false, false, true, true); };
    if (info == nullptr) {
        LOG_ERROR("LastSaidTopicInfo is nullptr for actor {}", actorText());
        return nullptr;
    }
    LOG_INFO("LastSaidTopicInfo is [{}] for actor {}", GetFormDescription(info, false, false, true, true), actorText());
    const RE::TESResponse* last = info->responses;
    // Counting starts at 1 because the first response is already in hand, so at most kMaxResponses
    // nodes are visited. With three responses, last moves twice and stops at the third.
    for (std::uint32_t walked = 1; last != nullptr && last->next != nullptr && walked < kMaxResponses; ++walked) {
        last = last->next;
    }
    if (last == nullptr) {
        return nullptr;
    }
    LOG_INFO("LastResponse is [{}] for actor {}", last->responseText.c_str(), actorText());
    // This is the keyword of the list's last response, which need not be the response whose text
    // matched. It may be null, and SendAnimFaceEventFromKeyword accepts that.
    return last->animArchetype;
}

bool NotifyAnimationGraph(RE::Actor* theActor, std::string sEventName) {
    if (theActor == nullptr || theActor->currentProcess == nullptr) {
        return false;
    }
    auto* process = theActor->currentProcess;
    using QueryFn = void* (*)(RE::AIProcess*, RE::Actor*);
    // An actor for which this query gives null has nothing to receive the event, so the
    // notification is not attempted.
    if (REL::Relocation<QueryFn>{GameAddress<GameContacts::kGraphManagerQueryId>()}(process, theActor) == nullptr) {
        return false;
    }
    if (sEventName.empty()) {
        return false;
    }
    // The game function takes the address of a fixed string, so the event name is held in a local
    // that lives through the call.
    const RE::BSFixedString eventName(sEventName.c_str());
    using NotifyFn = bool (*)(RE::AIProcess*, RE::Actor*, const RE::BSFixedString*);
    return REL::Relocation<NotifyFn>{GameAddress<kNotifyGraphId>()}(process, theActor, &eventName);
}

bool SendAnimFaceEventFromKeyword(RE::Actor* theActor, RE::BGSKeyword* theKeyword) {
    if (theActor == nullptr || theKeyword == nullptr) {
        return false;
    }
    const std::string editorID = GetFormEditorID(theKeyword);
    // The marker may stand anywhere in the editor ID but must match in case. A keyword without an
    // editor ID gives an empty text and fails here too.
    if (editorID.find("AnimFace") == std::string::npos) {
        return false;
    }
    return NotifyAnimationGraph(theActor, editorID);
}

RE::Actor* GetDialogueTarget(RE::Actor* theActor) {
    if (theActor == nullptr) {
        return nullptr;
    }
    auto* target = CallScriptNative<RE::Actor*, kGetDialogueTargetNativeId>(theActor);
    LOG_DEBUG("result --> {} | params: theActor {}", GetFormDescription(target, false, false, false, false),
              GetFormDescription(theActor, false, false, false, false));
    return target;
}

// Both middle parameters are ignored, and the game's condition is called with zeros in their
// place.
std::int32_t IsInDialogueWithPlayerConsole(RE::TESObjectREFR** thisRef, std::uint64_t, std::uint64_t,
                                           std::uint32_t* outResult) {
    if (thisRef == nullptr || *thisRef == nullptr || outResult == nullptr) {
        return -1;
    }
    using ConditionFn = bool (*)(RE::TESObjectREFR**, std::uint64_t, std::uint64_t, std::uint32_t*);
    const bool answered =
        REL::Relocation<ConditionFn>{GameAddress<kIsInDialogueWithPlayerConditionId>()}(thisRef, 0, 0, outResult);
    const std::uint32_t stored = *outResult;
    LOG_DEBUG("result --> [{} | outResult: {}] theRef [{}]", answered ? 1 : 0, stored, GetFormIDHexString(*thisRef));
    // The answer comes from the stored value, not from the condition's own return value, which is
    // just logged. A stored 5 would give 1.
    return stored != 0 ? 1 : 0;
}

bool IsInDialogueWithPlayer(RE::Actor* theActor) {
    if (theActor == nullptr) {
        // A null actor counts as being in dialogue, so a caller that acts on a false answer does
        // nothing for it.
        return true;
    }
    // The condition takes the address of a reference pointer, so the actor is first converted into
    // a local of that type. The zero start value below makes the answer false if the condition
    // stores nothing.
    RE::TESObjectREFR* ref = theActor;
    std::uint32_t outResult = 0;
    return IsInDialogueWithPlayerConsole(&ref, 0, 0, &outResult) == 1;
}
