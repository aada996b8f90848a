#pragma once

// Item stacks of an inventory as the game keeps them: each item holds an
// array of stacks, each stack a count and counted extra data. Any reference
// (actor or not) adds an object through its virtual slot 154, which really
// adds: the item array moves to new storage and the old storage is given
// back. Instance data answers its keyword list through its slot 1.

#include "RE/Inventory.h"
#include "RE/TESObjectREFR.h"

#include <cstdint>
#include <vector>

namespace game::inventory {

constexpr std::size_t kAddObjectToContainerSlot = 154;
// Records each add: (target, object, extra data, count, source, reason).
constexpr std::uint64_t kAddObjectToContainerId = 90002030;
constexpr std::uint64_t kInstanceDataVTableId = 90002031;

// Extra data for a stack; the caller holds its first count.
RE::ExtraDataList* CreateStackExtraData();
// Counts held (0 once every holder let go, when the game frees it).
int ExtraDataCount(const RE::ExtraDataList* extra);

struct Stack {
    std::uint32_t count = 1;
    RE::ExtraDataList* extra = nullptr; // the stack takes a count of its own
};
// Appends an item with these stacks to the reference's inventory (an empty
// list of stacks gives the item no stack array).
void AddStackedItem(RE::TESObjectREFR* ref, RE::TESBoundObject* object, RE::TBO_InstanceData* instance,
                    const std::vector<Stack>& stacks);

struct Held {
    RE::TESBoundObject* object = nullptr;
    std::uint32_t count = 0;
    RE::ExtraDataList* extra = nullptr;
};
// Every stack of the reference's inventory, item by item.
std::vector<Held> Stacks(const RE::TESObjectREFR* ref);

// The keyword list the instance data answers (none: it answers null).
void SetInstanceKeywords(RE::TBO_InstanceData* data, const std::vector<RE::BGSKeyword*>& keywords);

} // namespace game::inventory
