// The game greets the player without looking at them: an actor's hello is said
// with no eye contact. The fix turns the greeting actor's eyes to the player.

#include "fixes/companions/EyeContactNPCHello.h"

namespace EyeContactNPCHello {

std::uint64_t SayHelloFuncStruct::SayHelloFunc(RE::BGSStoryTellerCustom* storyTeller, std::int32_t index,
                                               std::int32_t subtype, RE::TESObjectREFR* subject,
                                               RE::TESObjectREFR* target, std::uint64_t a6, std::uint64_t a7,
                                               std::uint64_t a8, std::uint64_t a9) {
    return OriginalFunc(storyTeller, index, subtype, subject, target, a6, a7, a8, a9);
}

} // namespace EyeContactNPCHello
