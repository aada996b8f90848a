// The game places the feet of most actors without regard to the ground, so they float
// or sink on slopes and stairs. The fix switches foot placement on for every actor
// that stands still within range.

#include "fixes/player/FootIKFix.h"
#include "Classes/GameContacts.h"

#include "Classes/ScriptNative.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "RE/Actor.h"
#include "core/GameVariables.h"
#include "core/InstallKinds.h"
#include "core/RuntimeGuard.h"

namespace FootIKFix {

namespace {
// Counted from zero in pointer-sized entries, so on a 64-bit build the slot lies 210 * 8 = 1680
// bytes into the table. The replacement must keep the signature of the function found there.
constexpr std::size_t kModifyAnimationUpdateDataSlot = 210;
constexpr std::uintptr_t kEnableOffset = 0x6D;
constexpr std::uintptr_t kMainStatusOffset = 0x448;
constexpr std::uint32_t kInFootIKRangeBit = 1u << 25;
constexpr std::uint32_t kCrowdActorBit = 1u << 21;

// Calls the game's function by its cached address. FootIKFix goes through here on each of its
// paths, so the game's own preparation still runs when the fix declines.
std::uint64_t CallFootIKTarget(RE::Actor* theActor, std::uint64_t updateData) {
    using Func = std::uint64_t (*)(RE::Actor*, std::uint64_t);
    return reinterpret_cast<Func>(FootIKFuncAddress)(theActor, updateData);
}

// Both switches must be on. The hook runs per actor and update, so its messages have their own
// switch besides the general one.
bool Logged() {
    return bFootIKFixLogger && bLogging;
}

// Why the actor keeps the game's decision, or null when nothing stands in the way.
const char* RefusalOf(RE::Actor* theActor, std::string& detail) {
    // The tests run in this order and the first that fails names the reason. theActor must not be
    // null, which the caller checks beforehand.
    if (PlayerChar == nullptr || PlayerChar->parentCell == nullptr) {
        return " | PlayerChar->parentCell";
    }
    if ((theActor->flags208 & kInFootIKRangeBit) == 0) {
        return " | FootIKInRange";
    }
    if ((theActor->flags37C & kCrowdActorBit) != 0) {
        return " | IsCrowdActor";
    }
    if (GetLoaded3D(theActor, true) == nullptr) {
        return " | GetFadeNode";
    }
    const auto sitState =
        CallScriptNativeAt<std::uint32_t, GameContacts::kGetSitStateNativeId>(GetSitStateFuncAddress, theActor);
    // Only state 0 passes. The text is built in the caller's string, so the returned pointer stays
    // valid only while that string lives unchanged.
    if (sitState != 0) {
        detail = " | iSitState [" + std::to_string(sitState) + "]";
        return detail.c_str();
    }
    if (theActor->IsDead(true)) {
        return " | IsDead";
    }
    // Zero or below counts as standing still.
    if (GetMovementState(theActor) > 0.0f) {
        return " | GetMovementState";
    }
    return nullptr;
}
} // namespace

std::uint64_t VFunc::VFuncStruct::FootIKFix(RE::Actor* theActor, std::uint64_t updateData) {
    // The null test on MainCustomSingleton must come before the read at its offset. If any of
    // these conditions holds, the enable byte is left as the game sets it.
    if (!bFixFootIK || !bIsGameWorldBeingRendered || MainCustomSingleton == nullptr ||
        *(static_cast<const std::uint8_t*>(MainCustomSingleton) + kMainStatusOffset) != 0) {
        return CallFootIKTarget(theActor, updateData);
    }
    // The byte lives inside the update data, so it is the data that can be missing.
    if (updateData == 0) {
        if (Logged()) {
            LOG_ERROR("bEnable is nullptr at actor {}", GetReferenceDescription(theActor));
        }
        return CallFootIKTarget(theActor, updateData);
    }
    auto* bEnable = reinterpret_cast<std::uint8_t*>(updateData + kEnableOffset);
    // Read before the game's function runs, because that call may change the byte. It serves only
    // the log line.
    const auto bEnableOriginal = *bEnable;
    if (theActor == nullptr) {
        if (Logged()) {
            LOG_ERROR("exiting at actor | theActor is nullptr");
        }
        return CallFootIKTarget(theActor, updateData);
    }
    // Declared outside the if so that it outlives refusal, which may point into it.
    std::string detail;
    if (const char* refusal = RefusalOf(theActor, detail); refusal != nullptr) {
        if (Logged()) {
            LOG_INFO("exiting at actor {}{}", GetReferenceDescription(theActor), refusal);
        }
        return CallFootIKTarget(theActor, updateData);
    }
    // The game's function runs first and the byte is set afterwards. In the reverse order the call
    // could overwrite the 1 with its own decision.
    const auto result = CallFootIKTarget(theActor, updateData);
    if (Logged()) {
        LOG_INFO("enabling FootIK for actor {} | bEnableOriginal: {}", GetReferenceDescription(theActor),
                 bEnableOriginal);
    }
    *bEnable = 1;
    return result;
}

} // namespace FootIKFix

// Puts FootIKFix into the actor table's slot and hands over OriginalFunc to receive the earlier
// entry. The hook itself does not call through that entry.
bool InstallFootIKFixVFunc() {
    return InstallKinds::WriteVTableSlot(GameContacts::kActorVTableId, FootIKFix::kModifyAnimationUpdateDataSlot,
                                         reinterpret_cast<std::uintptr_t>(&FootIKFix::VFunc::VFuncStruct::FootIKFix),
                                         FootIKFix::VFunc::VFuncStruct::OriginalFunc);
}
