/*
 * Passes a lookup on to the game only for a nonzero handle and an empty output pointer; otherwise
 * it logs an error and returns.
 */
#include "Classes/LookupREFRByHandle.h"
#include "Classes/GameContacts.h"

#include "Helpers/Logging.h"

namespace RE {

void LookupREFRByHandle(unsigned int& handle, NiPointer<TESObjectREFR>& out) {
    if (handle == 0 || out) {
        LOG_ERROR("function parameter error");
        return;
    }
    using Fn = void (*)(unsigned int*, NiPointer<TESObjectREFR>*);
    REL::Relocation<Fn>{GameAddress<kLookupREFRByHandleId>()}(&handle, &out);
}

} // namespace RE
