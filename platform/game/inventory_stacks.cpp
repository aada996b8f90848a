// Item stacks, counted stack extra data and the add through slot 154.

#include "InventoryStacks.h"

#include "Game.h"
#include "World.h"

#include "RE/Actor.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace game::inventory {

namespace {

// Builds inventory entries with their stacks and keeps the reference counts of the extra data that
// the stacks point to. AddStackedItem and AddObjectToContainer both take the reference's inventory
// lock first and WorldMutex second, then build an entry with NewStacks and hand it to Append. The
// counts live in a side table keyed by pointer, not in the extra data itself, and WorldMutex
// guards all of this state. Released memory is filled with 0xA5, so a stale pointer reads obvious
// rubbish instead of plausible old values.
struct State {
    std::map<const RE::ExtraDataList*, int> extraCounts;
    std::set<const void*> ownedArrays;
    std::map<const RE::TBO_InstanceData*, RE::BGSKeywordForm*> keywords;
};

State& S() {
    static State state;
    return state;
}

void AddRefExtra(RE::ExtraDataList* extra) {
    std::lock_guard lock(WorldMutex());
    ++S().extraCounts[extra];
}

// The last count frees the extra data: the game's heap fills what it takes back.
void ReleaseExtra(RE::ExtraDataList* extra) {
    std::lock_guard lock(WorldMutex());
    // Extra data created with a count of 1 and put into one stack stands at 2, so the second
    // release is the one that fills it. The memory is overwritten but not returned, and the entry
    // stays with a count of 0.
    if (--S().extraCounts[extra] == 0) {
        std::memset(static_cast<void*>(extra), 0xA5, sizeof(RE::ExtraDataList));
    }
}

// The caller must hold WorldMutex, as the counts are raised here directly. Each stack takes a
// count of its own, so the same extra data in two stacks gains two. An empty list gives null, not
// an empty array.
RE::BGSInventoryItemStack* NewStacks(const std::vector<Stack>& stacks) {
    if (stacks.empty()) {
        return nullptr;
    }
    auto* out = static_cast<RE::BGSInventoryItemStack*>(std::calloc(stacks.size(), sizeof(RE::BGSInventoryItemStack)));
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        out[i].count = stacks[i].count;
        out[i].extra = stacks[i].extra;
        if (stacks[i].extra != nullptr) {
            ++S().extraCounts[stacks[i].extra];
        }
    }
    return out;
}

// Appends the item; the array moves to new storage and the old storage goes
// back to the heap, filled as the heap fills what it takes back.
void Append(RE::TESObjectREFR* ref, const RE::BGSInventoryItem& item) {
    if (ref->inventoryList == nullptr) {
        ref->inventoryList = New<RE::BGSInventoryList>();
    }
    auto& items = ref->inventoryList->items;
    auto* grown = static_cast<RE::BGSInventoryItem*>(std::calloc(items.size + 1, sizeof(RE::BGSInventoryItem)));
    if (items.data != nullptr) {
        // A shallow copy: the stacks and instance data now belong to the entries in the new array,
        // so they must not be released along with the old one.
        std::memcpy(static_cast<void*>(grown), items.data, items.size * sizeof(RE::BGSInventoryItem));
    }
    grown[items.size] = item;
    RE::BGSInventoryItem* old = items.data;
    const std::uint32_t oldSize = items.size;
    items.data = grown;
    items.size = oldSize + 1;
    S().ownedArrays.insert(grown);
    if (old != nullptr) {
        std::memset(static_cast<void*>(old), 0xA5, oldSize * sizeof(RE::BGSInventoryItem));
        // Only arrays allocated by this function came from calloc and may go to free; an array set
        // up elsewhere is filled and left alone.
        if (S().ownedArrays.erase(old) != 0) {
            std::free(old);
        }
    }
}

// Adds a new entry with a single stack, even when the object is already held, so two adds give two
// entries. The source is recorded but loses nothing. The stack takes its own count on the extra
// data, and the caller's pointer keeps the one it has.
void AddObjectToContainer(RE::TESObjectREFR* target, RE::TESBoundObject* object, RE::ExtraDataListPointer* extra,
                          std::int32_t count, RE::TESObjectREFR* source, std::uint32_t reason) {
    RE::ExtraDataList* list = extra != nullptr ? extra->get() : nullptr;
    // Recorded before the arguments are checked, so refused calls show up too. A negative count is
    // sign-extended: -1 is recorded as 0xFFFFFFFFFFFFFFFF.
    Record(kAddObjectToContainerId,
           {Arg(target), Arg(object), Arg(list), static_cast<std::uint64_t>(count), Arg(source), reason});
    if (target == nullptr || object == nullptr || count <= 0) {
        return;
    }
    world::TakeLock(&target->inventoryLock);
    {
        std::lock_guard lock(WorldMutex());
        RE::BGSInventoryItem item{};
        item.object = object;
        item.stackCount = 1;
        item.stacks = NewStacks({{static_cast<std::uint32_t>(count), list}});
        Append(target, item);
    }
    world::ReleaseLock(&target->inventoryLock);
}

RE::BGSKeywordForm* InstanceKeywords(const RE::TBO_InstanceData* data) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().keywords.find(data);
    return it == S().keywords.end() ? nullptr : it->second;
}

// The game's keyword of unarmed weapons.
void SetUpKeywords() {
    world::CreateKeyword(0x0005240E, "WeaponTypeUnarmed");
}

} // namespace

// The initial count of 1 belongs to the caller, who has to release it separately from the counts
// that stacks take.
RE::ExtraDataList* CreateStackExtraData() {
    auto* extra = New<RE::ExtraDataList>();
    std::lock_guard lock(WorldMutex());
    S().extraCounts[extra] = 1;
    return extra;
}

// Answers 0 both for extra data that was fully released and for a pointer that was never counted.
int ExtraDataCount(const RE::ExtraDataList* extra) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().extraCounts.find(extra);
    return it == S().extraCounts.end() ? 0 : it->second;
}

void AddStackedItem(RE::TESObjectREFR* ref, RE::TESBoundObject* object, RE::TBO_InstanceData* instance,
                    const std::vector<Stack>& stacks) {
    world::TakeLock(&ref->inventoryLock);
    {
        std::lock_guard lock(WorldMutex());
        RE::BGSInventoryItem item{};
        item.object = object;
        item.instanceData = instance;
        item.stackCount = static_cast<std::uint32_t>(stacks.size());
        item.stacks = NewStacks(stacks);
        Append(ref, item);
    }
    world::ReleaseLock(&ref->inventoryLock);
}

// Flattens the entries into one record per stack, in inventory order. The extra pointers are
// handed out without raising their counts, so they do not keep the data alive.
std::vector<Held> Stacks(const RE::TESObjectREFR* ref) {
    std::vector<Held> held;
    std::lock_guard lock(WorldMutex());
    if (ref->inventoryList == nullptr) {
        return held;
    }
    const auto& items = ref->inventoryList->items;
    for (std::uint32_t i = 0; i < items.size; ++i) {
        for (std::uint32_t s = 0; s < items.data[i].stackCount && items.data[i].stacks != nullptr; ++s) {
            held.push_back({items.data[i].object, items.data[i].stacks[s].count, items.data[i].stacks[s].extra});
        }
    }
    return held;
}

// The form is complete before it is published under the lock, so InstanceKeywords cannot return a
// half-filled one. A second call for the same data replaces the form.
void SetInstanceKeywords(RE::TBO_InstanceData* data, const std::vector<RE::BGSKeyword*>& keywords) {
    auto* form = New<RE::BGSKeywordForm>();
    form->numKeywords = static_cast<std::uint32_t>(keywords.size());
    form->keywords = world::ArenaArray(keywords);
    std::lock_guard lock(WorldMutex());
    S().keywords[data] = form;
}

} // namespace game::inventory

GAME_AREA(InventoryStacks) {
    using namespace game::inventory;
    game::DefineFunction(RE::kExtraDataListAddRefId, &AddRefExtra);
    game::DefineFunction(RE::kExtraDataListReleaseId, &ReleaseExtra);
    // References and actors have separate tables, so the function has to be set in both for the
    // add to work on either kind.
    game::SetVSlot(game::world::kReferenceVTableId, kAddObjectToContainerSlot, &AddObjectToContainer);
    game::SetVSlot(RE::kActorVTableId, kAddObjectToContainerSlot, &AddObjectToContainer);
    game::SetVSlot(kInstanceDataVTableId, RE::TBO_InstanceData::kGetKeywordDataSlot, &InstanceKeywords);
    game::OnBoot(&SetUpKeywords, 5);
}
