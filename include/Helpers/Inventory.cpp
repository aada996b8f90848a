/*
 * Small stateless helpers around the game's inventory data. Two of them read entries directly, and
 * two call game functions whose addresses are looked up by ID. The menu actor test compares an
 * object's virtual table with a fixed set of known ones and calls nothing on the object.
 */
#include "Helpers/Inventory.h"

#include "Helpers/Logging.h"
#include "core/CodePatching.h"
#include "core/GameVariables.h"

#include "RE/Actor.h"
#include "Classes/GameContacts.h"

#include <array>

namespace {
constexpr std::uint64_t kMakeInstanceId = 101725;
constexpr std::uint64_t kConditionId = 100877;

// The virtual tables of the interface's menu actors, in the order compared.
constexpr std::array<std::uint64_t, 26> kMenuActorVTableIds = {
    414580, 414576, 414584, 414578, 414588, 414582, 414592, 414586, 414596, 414590, 414600, 414594, 414604,
    414598, 414608, 414602, 414612, 414606, 414616, 414610, 414620, 414614, 414624, 414618, 414626, 414622,
};
} // namespace

RE::BGSInventoryItem* GetInventoryItemAt(RE::BGSInventoryItemArray* theItems, std::uint32_t theIndex) {
    return theItems->data + theIndex;
}

bool IsInventoryItemEquipped(RE::BGSInventoryItem* theItem) {
    return (theItem->flags & RE::BGSInventoryItem::kEquippedMask) != 0;
}

RE::BGSObjectInstance* MakeItemObjectInstance(RE::BGSObjectInstance* thePair, RE::TESForm* theForm,
                                              RE::TBO_InstanceData* theStackData) {
    // The pair may be reused item after item: the count it holds goes back
    // before the game fills it anew.
    thePair->reset();
    using Fn = void (*)(RE::BGSObjectInstance*, RE::TESForm*, RE::TBO_InstanceData*);
    try {
        REL::Relocation<Fn>{GameAddress<kMakeInstanceId>()}(thePair, theForm, theStackData);
    } catch (...) {
        // If the lookup or the call throws, the pair may be partly filled, so it is emptied before
        // the exception goes on to the caller.
        thePair->reset();
        throw;
    }
    return thePair;
}

bool IsMenuActor(std::uint64_t* unverifiedFormAddress) {
    if (unverifiedFormAddress == nullptr) {
        return false;
    }
    // An object with virtual functions starts with the pointer to its virtual table, so this first
    // word is enough to tell its class.
    const std::uint64_t vtable = *unverifiedFormAddress;
    bool found = false;
    for (const auto address : GameAddresses<kMenuActorVTableIds>()) {
        if (vtable == address) {
            found = true;
            break;
        }
    }
    LOG_DEBUG("result --> [{}] | params: unverifiedFormAddress {}", found,
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(unverifiedFormAddress)));
    return found;
}

bool EvaluateActorShouldShowSpacesuit(RE::Actor* theSubject, RE::Actor* theTarget) {
    // The condition form is a global that can still be null. False therefore means either that the
    // condition failed or that it could not be asked.
    if (ActorShouldShowSpacesuit == nullptr || theSubject == nullptr || theTarget == nullptr) {
        return false;
    }
    using Fn = bool (*)(RE::TESForm*, RE::Actor*, RE::Actor*);
    return REL::Relocation<Fn>{GameAddress<kConditionId>()}(ActorShouldShowSpacesuit, theSubject, theTarget);
}
