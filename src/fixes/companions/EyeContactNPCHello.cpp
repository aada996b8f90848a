// The game greets the player without looking at them: an actor's hello is said
// with no eye contact. The fix lets a hello through only when the player and the
// speaker face each other.

#include "fixes/companions/EyeContactNPCHello.h"
#include "Classes/GameContacts.h"

#include "Classes/ScriptNative.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "WinServices.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/Actor.h"

#include <cmath>

namespace EyeContactNPCHello {

namespace {

constexpr std::int32_t kHelloSubtype = 125;
constexpr std::uint64_t kHeadingAngleNativeId = 172443;
constexpr std::uint32_t kSprintingBit = 0x100;
constexpr std::uint32_t kRunningBit = 0x80;

// A hello the fix judges: to the player, the greeting subtype, from someone the
// player has not just activated.
bool IsJudgedHello(RE::TESObjectREFR* subject, RE::TESObjectREFR* target) {
    return subject != nullptr && target != nullptr && target->formID == GameContacts::kPlayerFormID &&
           bEyeContactNPCHello && subject != LastActivatedActor.actor.load(std::memory_order_relaxed);
}

// How far ref would have to turn to face other, in degrees, either way.
float HeadingAngle(RE::TESObjectREFR* ref, RE::TESObjectREFR* other) {
    return std::fabs(CallScriptNative<float, kHeadingAngleNativeId>(ref, other));
}

} // namespace

std::uint64_t SayHelloFuncStruct::SayHelloFunc(RE::BGSStoryTellerCustom* storyTeller, std::int32_t index,
                                               std::int32_t subtype, RE::TESObjectREFR* subject,
                                               RE::TESObjectREFR* target, std::uint64_t a6, std::uint64_t a7,
                                               std::uint64_t a8, std::uint64_t a9) {
    if (subtype == kHelloSubtype && IsJudgedHello(subject, target) && !UnityInProcess(WinServices::SteadyNow())) {
        LOG_INFO("called | subject {} | target {} | index [{}] | subtype [{}]", GetReferenceDescription(subject),
                 GetReferenceDescription(target), index, subtype);
        if (CannotSayHello(subject, target)) {
            return 0;
        }
    }
    return OriginalFunc(storyTeller, index, subtype, subject, target, a6, a7, a8, a9);
}

bool CannotSayHello(RE::TESObjectREFR* subject, RE::TESObjectREFR* target) {
    if (!IsJudgedHello(subject, target)) {
        return false;
    }
    const float playerAngle = HeadingAngle(target, subject);
    const float npcAngle = HeadingAngle(subject, target);
    const std::uint32_t flags = PlayerChar != nullptr ? PlayerChar->flags0F8 : 0;
    const bool sprinting = (flags & kSprintingBit) != 0;
    const bool running = (flags & kRunningBit) != 0;
    const bool result = playerAngle > fEyeContactNPCHelloMaxHeadingAnglePlayer ||
                        npcAngle > fEyeContactNPCHelloMaxHeadingAngleNPC ||
                        (bEyeContactNPCHelloDisallowWhileSprinting && sprinting) ||
                        (bEyeContactNPCHelloDisallowWhileRunning && running);
    LOG_INFO("called | subject {} | target {} | PlayerHeadingAngle [{:f}] | NPCHeadingAngle [{:f}] | "
             "fEyeContactNPCHelloMaxHeadingAnglePlayer [{:f}] | fEyeContactNPCHelloMaxHeadingAngleNPC [{:f}] | "
             "bIsPlayerSprinting [{}] | bIsPlayerRunning [{}] | Result [{}]",
             GetReferenceDescription(subject), GetReferenceDescription(target), playerAngle, npcAngle,
             fEyeContactNPCHelloMaxHeadingAnglePlayer, fEyeContactNPCHelloMaxHeadingAngleNPC,
             static_cast<int>(sprinting), static_cast<int>(running), static_cast<int>(result));
    return result;
}

} // namespace EyeContactNPCHello
