/*
 * Finds the plugin file behind a form's file-index word by asking the game, with the function's
 * address resolved once and kept.
 */
#include "Helpers/PluginFiles.h"

#include "Helpers/Logging.h"
#include "core/CodePatching.h"

#include "Classes/GameContacts.h"
#include "RE/TESFile.h"

namespace {
constexpr std::uint64_t kFileOfFormId = 1077899;
}

RE::TESPackedFile* GetTESFileByModIndex(std::uint16_t* modIndex, bool first) {
    if (modIndex == nullptr) {
        return nullptr;
    }
    using Fn = RE::TESPackedFile* (*)(std::uint16_t*, bool);
    // Resolved once: the form-data report asks twice for every form.
    static const REL::Relocation<Fn> fileOfForm{GameAddress<kFileOfFormId>()};
    // The address is resolved on the first call with a non-null pointer, so the game's addresses
    // must be resolvable by then.
    auto* file = fileOfForm(modIndex, first);
    LOG_DEBUG("result --> {} | params: modindex {}", GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(file)),
              *modIndex);
    return file;
}
