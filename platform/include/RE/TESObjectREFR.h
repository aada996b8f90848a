#pragma once

// A placed reference: a base object put into a cell at a position, with its
// loaded 3D and its extra data.

#include "RE/BSLock.h"
#include "RE/ExtraData.h"
#include "RE/TESForm.h"

#include <cstdint>

namespace RE {

struct NiPoint3 {
    float x;
    float y;
    float z;
};
static_assert(sizeof(NiPoint3) == 12);

// A node of the loaded 3D.
struct NiAVObject {
    void** vtable;            // 0x00
    std::uint8_t pad08[0x68]; // 0x08
    NiPoint3 worldTranslate;  // 0x70 where the node stands in the world
    float scale;              // 0x7C
    std::uint8_t pad80[0x40]; // 0x80
};
RE_OFFSET(NiAVObject, worldTranslate, 0x70)
RE_OFFSET(NiAVObject, scale, 0x7C)

struct LOADED_REF_DATA {
    void* pad00;        // 0x00
    NiAVObject* data3D; // 0x08 the 3D root, null until it is built
};
RE_OFFSET(LOADED_REF_DATA, data3D, 0x08)

struct TESObjectREFR;

struct TESObjectCELL : TESForm {
    static constexpr std::uint32_t kInterior = 1 << 0;

    std::uint8_t pad38[0x10];     // 0x38
    std::uint32_t cellFlags;      // 0x48 bit 0: an interior cell
    std::uint8_t pad4C[0x2C];     // 0x4C
    std::uint32_t referenceCount; // 0x78
    std::uint32_t pad7C;          // 0x7C
    TESObjectREFR** references;   // 0x80

    bool IsInterior() const { return (cellFlags & kInterior) != 0; }
};
RE_OFFSET(TESObjectCELL, cellFlags, 0x48)
RE_OFFSET(TESObjectCELL, referenceCount, 0x78)
RE_OFFSET(TESObjectCELL, references, 0x80)

struct BGSInventoryList;

struct TESObjectREFR : TESForm {
    std::uint8_t pad38[0x48];        // 0x38
    NiPoint3 angle;                  // 0x80 rotation in radians (x, y, z)
    NiPoint3 position;               // 0x8C
    TESBoundObject* baseObject;      // 0x98 (an NPC for an actor)
    BGSInventoryList* inventoryList; // 0xA0 guarded by the lock after it
    BSSpinLock inventoryLock;        // 0xA8
    TESObjectCELL* parentCell;       // 0xB0
    LOADED_REF_DATA* loadedData;     // 0xB8 guarded by the lock after it
    BSSpinLock loadedDataLock;       // 0xC0
    ExtraDataList* extraDataList;    // 0xC8
    std::uint16_t refScale;          // 0xD0 in percent
    std::uint8_t padD2[0x0E];        // 0xD2

    // The handle word the game's handle lists hold for this reference.
    std::uint32_t handleWord() const { return pad24; }
};
RE_OFFSET(TESObjectREFR, angle, 0x80)
RE_OFFSET(TESObjectREFR, position, 0x8C)
RE_OFFSET(TESObjectREFR, baseObject, 0x98)
RE_OFFSET(TESObjectREFR, inventoryList, 0xA0)
RE_OFFSET(TESObjectREFR, inventoryLock, 0xA8)
RE_OFFSET(TESObjectREFR, parentCell, 0xB0)
RE_OFFSET(TESObjectREFR, loadedData, 0xB8)
RE_OFFSET(TESObjectREFR, loadedDataLock, 0xC0)
RE_OFFSET(TESObjectREFR, extraDataList, 0xC8)
RE_OFFSET(TESObjectREFR, refScale, 0xD0)
static_assert(sizeof(TESObjectREFR) == 0xE0);

} // namespace RE
