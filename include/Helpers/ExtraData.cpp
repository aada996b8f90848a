/*
 * Returns the entry found under the list's lock, or null for a null list.
 */
#include "Helpers/ExtraData.h"

RE::BSExtraData* GetExtraDataOfType(RE::ExtraDataList* theList, std::uint32_t theType) {
    if (theList == nullptr) {
        return nullptr;
    }
    return ReadExtraDataOfType(theList, theType, [](RE::BSExtraData* entry) { return entry; });
}
