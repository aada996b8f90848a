#pragma once

// An actor's inventory: a list of 40-byte item entries, read under the lock
// beside the actor's pointer to it.

#include "RE/Offsets.h"
#include "REL/Relocation.h"

#include <cstddef>
#include <cstdint>

namespace RE {

struct TESForm;
struct TESBoundObject;
struct BSExtraData;
struct ExtraDataList;

struct BGSKeywordForm;

// The instance data of an item (its modifications); counted by the game.
struct TBO_InstanceData {
    static constexpr std::size_t kGetKeywordDataSlot = 1; // () -> BGSKeywordForm* (null: none)

    void** vtable;          // 0x00
    std::uint32_t refCount; // 0x08
    std::uint32_t pad0C;    // 0x0C

    BGSKeywordForm* GetKeywordData() const {
        using Fn = BGSKeywordForm* (*)(const TBO_InstanceData*);
        return reinterpret_cast<Fn>(vtable[kGetKeywordDataSlot])(this);
    }
};
RE_OFFSET(TBO_InstanceData, refCount, 0x08)

// A stack's extra data is counted: the stack holds one count, and so does
// every counted pointer to it. The kit's count operations have no game
// identifier; the stand-in serves them from its own range.
inline constexpr std::uint64_t kExtraDataListAddRefId = 90002003;
inline constexpr std::uint64_t kExtraDataListReleaseId = 90002004;

// The kit's counted pointer to a stack's extra data.
class ExtraDataListPointer {
  public:
    ExtraDataListPointer() = default;
    explicit ExtraDataListPointer(ExtraDataList* list) : ptr_(list) { AddRef(); }
    ExtraDataListPointer(const ExtraDataListPointer& other) : ptr_(other.ptr_) { AddRef(); }
    ExtraDataListPointer& operator=(const ExtraDataListPointer& other) {
        if (this != &other) {
            Release();
            ptr_ = other.ptr_;
            AddRef();
        }
        return *this;
    }
    ~ExtraDataListPointer() { Release(); }
    ExtraDataList* get() const { return ptr_; }

  private:
    void AddRef() const {
        if (ptr_ != nullptr) {
            using Fn = void (*)(ExtraDataList*);
            static const REL::Relocation<Fn> func{REL::ID(kExtraDataListAddRefId)};
            func(ptr_);
        }
    }
    void Release() {
        if (ptr_ != nullptr) {
            using Fn = void (*)(ExtraDataList*);
            static const REL::Relocation<Fn> func{REL::ID(kExtraDataListReleaseId)};
            func(ptr_);
            ptr_ = nullptr;
        }
    }
    ExtraDataList* ptr_ = nullptr;
};
static_assert(sizeof(ExtraDataListPointer) == 8);

struct BGSInventoryItemStack {
    ExtraDataList* extra; // 0x00 counted
    std::uint32_t count;  // 0x08
    std::uint32_t pad0C;  // 0x0C
};
static_assert(sizeof(BGSInventoryItemStack) == 16);

struct BGSInventoryItem {
    static constexpr std::uint8_t kEquippedMask = 0x07;

    TESBoundObject* object;         // 0x00
    TBO_InstanceData* instanceData; // 0x08 the item's instance data and stacks
    std::uint32_t stackCount;       // 0x10
    std::uint32_t pad14;            // 0x14
    BGSInventoryItemStack* stacks;  // 0x18
    std::uint8_t flags;             // 0x20 bits 0 to 2: equipped
    std::uint8_t pad21[0x7];        // 0x21
};
RE_OFFSET(BGSInventoryItem, object, 0x00)
RE_OFFSET(BGSInventoryItem, instanceData, 0x08)
RE_OFFSET(BGSInventoryItem, stackCount, 0x10)
RE_OFFSET(BGSInventoryItem, stacks, 0x18)
RE_OFFSET(BGSInventoryItem, flags, 0x20)
static_assert(sizeof(BGSInventoryItem) == 40);

// The list's item array as the game keeps it: the count, then the entries.
struct BGSInventoryItemArray {
    std::uint32_t size;     // 0x00 (list + 0x28)
    std::uint32_t pad04;    // 0x04
    BGSInventoryItem* data; // 0x08 (list + 0x30)
};
RE_OFFSET(BGSInventoryItemArray, size, 0x00)
RE_OFFSET(BGSInventoryItemArray, data, 0x08)

struct BGSInventoryList {
    std::uint8_t pad00[0x28];    // 0x00
    BGSInventoryItemArray items; // 0x28
};
RE_OFFSET(BGSInventoryList, items, 0x28)

// Kit operation without a game identifier: gives back one count of instance
// data (the game frees it at the last).
inline constexpr std::uint64_t kInstanceDataReleaseId = 90002002;

inline void ReleaseInstanceData(TBO_InstanceData* data) {
    if (data != nullptr) {
        using Fn = void (*)(TBO_InstanceData*);
        static const REL::Relocation<Fn> func{REL::ID(kInstanceDataReleaseId)};
        func(data);
    }
}

// An item's form with a counted pointer to its instance data, as the game
// lays it out. The pair owns one count of the instance data: it starts empty,
// gives the count back when it is destroyed, reset or assigned over, and is
// moved, never copied (a copy would need a count of its own).
struct BGSObjectInstance {
    TESForm* object = nullptr;                // 0x00
    TBO_InstanceData* instanceData = nullptr; // 0x08

    BGSObjectInstance() = default;
    BGSObjectInstance(const BGSObjectInstance&) = delete;
    BGSObjectInstance& operator=(const BGSObjectInstance&) = delete;
    BGSObjectInstance(BGSObjectInstance&& other) noexcept : object(other.object), instanceData(other.instanceData) {
        other.object = nullptr;
        other.instanceData = nullptr;
    }
    BGSObjectInstance& operator=(BGSObjectInstance&& other) noexcept {
        if (this != &other) {
            reset();
            object = other.object;
            instanceData = other.instanceData;
            other.object = nullptr;
            other.instanceData = nullptr;
        }
        return *this;
    }
    ~BGSObjectInstance() { reset(); }

    void reset() noexcept {
        TBO_InstanceData* held = instanceData;
        object = nullptr;
        instanceData = nullptr;
        ReleaseInstanceData(held);
    }
};
RE_OFFSET(BGSObjectInstance, object, 0x00)
RE_OFFSET(BGSObjectInstance, instanceData, 0x08)
static_assert(sizeof(BGSObjectInstance) == 2 * sizeof(void*));

} // namespace RE
