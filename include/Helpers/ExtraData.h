#pragma once

// One entry of a reference's extra data, looked up under the list's game lock.

#include "Helpers/GameLock.h"

#include "RE/ExtraData.h"
#include "Classes/GameContacts.h"

#include <cstdint>

// The list's entry of the type, or null. The entry itself is read after the
// lock is released; callers that copy from it use ReadExtraDataOfType.
RE::BSExtraData* GetExtraDataOfType(RE::ExtraDataList* theList, std::uint32_t theType);

// Runs read on the entry of the type (null when there is none) while the
// list's lock is held, so that what it copies cannot change meanwhile; the
// lock is released once, also when read throws.
template <class Read> auto ReadExtraDataOfType(RE::ExtraDataList* theList, std::uint32_t theType, Read read) {
    struct Hold {
        RE::BSSpinLock* lock;
        ~Hold() { ReleaseGameLock(lock); }
    };
    TakeGameLock(&theList->lock);
    Hold hold{&theList->lock};
    using Lookup = RE::BSExtraData* (*)(RE::BaseExtraList*, std::uint32_t);
    RE::BSExtraData* entry = REL::Relocation<Lookup>{GameAddress<RE::kExtraDataLookupId>()}(&theList->extra, theType);
    return read(entry);
}
