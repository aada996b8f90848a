// References in the world: their handles and counts, loaded 3D, extra data,
// positions, and the game functions and natives that act on them.

#include "World.h"

#include "RE/NiPointer.h"

#include <cmath>
#include <map>
#include <set>

namespace game::world {

namespace {

// Identifiers under which the GAME_AREA block at the end registers the simulated functions and
// objects. Record and ShouldFail take the same numbers, so a call is logged and made to fail under
// the identifier it was defined with.
constexpr std::uint64_t kLookupByHandleId = 72986;
constexpr std::uint64_t kSetDisplayNameId = 83539;
constexpr std::uint64_t kDistanceId = 106562;
constexpr std::uint64_t kScaleId = 106658;
constexpr std::uint64_t kMoveToId = 149852;
constexpr std::uint64_t kMoveQueueId = 891179;
constexpr std::uint64_t kGameFlagId = 881136;
constexpr std::uint64_t kHomeShipId = 171075;
constexpr std::uint64_t kRemoveKeywordNativeId = 172538;
// One bit per extra-data type: 28 bytes hold 224 bits, so 223 is the highest type NewExtra can
// mark without writing past the array.
constexpr std::size_t kPresenceBytes = 28; // types up to 223

// Bookkeeping kept beside the reference rather than in it. The count goes up in LookupByHandle and
// down in ReleaseReference, so it returns to 0 once each lookup is matched by a release.
struct RefState {
    int count = 0;
    std::set<const RE::BGSKeyword*> keywords;
};

// Starts well above 0 because HandleOf uses 0 to mean "no reference".
std::uint32_t g_nextHandle = 0x100000;
RE::TESObjectREFR* g_homeShip = nullptr;
std::function<void()> g_persistenceProbe;

// Hold WorldMutex while using this map or States(). Both are built on first use, so static
// initialisation in other files may reach them.
std::map<std::uint32_t, RE::TESObjectREFR*>& Handles() {
    static std::map<std::uint32_t, RE::TESObjectREFR*> handles;
    return handles;
}

std::map<const RE::TESObjectREFR*, RefState>& States() {
    static std::map<const RE::TESObjectREFR*, RefState> states;
    return states;
}

// The counted pointer's one word, as the game fills it.
RE::TESObjectREFR*& Slot(RE::NiPointer<RE::TESObjectREFR>* out) {
    return *reinterpret_cast<RE::TESObjectREFR**>(out);
}

// A successful lookup adds one to the count, which the holder of the counted pointer gives back
// through ReleaseReference. On a null argument, a forced failure or an unknown handle, out is left
// as it was and no count changes. The call is recorded before these checks, so failed lookups show
// up too.
void LookupByHandle(const std::uint32_t* handle, RE::NiPointer<RE::TESObjectREFR>* out) {
    Record(kLookupByHandleId, {handle != nullptr ? *handle : 0u, Arg(out)});
    if (handle == nullptr || out == nullptr || ShouldFail(kLookupByHandleId)) {
        return;
    }
    std::lock_guard lock(WorldMutex());
    const auto it = Handles().find(*handle);
    if (it == Handles().end()) {
        return;
    }
    Slot(out) = it->second;
    ++States()[it->second].count;
}

// Nothing is freed at zero; only the number changes. A release with no lookup before it takes the
// count to -1, which makes the imbalance visible in RefCount.
void ReleaseReference(RE::TESObjectREFR* ref) {
    Record(RE::kReferenceReleaseId, {Arg(ref)});
    std::lock_guard lock(WorldMutex());
    --States()[ref].count;
}

// Walks the chain without looking at the presence bits, taking no lock and recording nothing.
// NewExtra adds at the head, so of two entries with the same type the newer one is found.
RE::BSExtraData* FindIn(const RE::BaseExtraList* entries, std::uint32_t type) {
    for (auto* e = entries->head; e != nullptr; e = e->next) {
        if (e->type == type) {
            return e;
        }
    }
    return nullptr;
}

RE::BSExtraData* LookupExtra(const RE::BaseExtraList* entries, std::uint32_t type) {
    // Callers pass the inner entry list, but the lock sits in the ExtraDataList around it, so the
    // address is stepped back by the member's offset. The argument must therefore be the extra
    // member of a real ExtraDataList.
    const auto* list = reinterpret_cast<const RE::ExtraDataList*>(reinterpret_cast<const std::uint8_t*>(entries) -
                                                                  offsetof(RE::ExtraDataList, extra));
    // The game expects its callers to hold the list's lock: the third word of
    // the record says whether this one did.
    Record(RE::kExtraDataLookupId, {Arg(entries), type, IsLockHeld(&list->lock) ? 1u : 0u});
    if (ShouldFail(RE::kExtraDataLookupId)) {
        return nullptr;
    }
    return FindIn(entries, type);
}

// Size covers the whole derived entry, since callers cast the result to the larger type. Neither a
// lock is taken nor a duplicate looked for here; both are left to the caller.
RE::BSExtraData* NewExtra(RE::ExtraDataList* list, RE::ExtraDataType type, std::size_t size) {
    auto* extra = static_cast<RE::BSExtraData*>(ArenaAllocate(size));
    const auto bit = static_cast<std::uint32_t>(type);
    extra->type = static_cast<std::uint8_t>(bit);
    extra->next = list->extra.head;
    list->extra.head = extra;
    // The chain and the presence bits have to agree, so the bit is set along with the link. Type
    // 150, for example, sets bit 6 of byte 18 (150 = 18 * 8 + 6), mask 0x40.
    list->extra.presence[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    return extra;
}

// Finds or creates, so renaming a reference twice changes one entry instead of stacking a second.
// A created entry has the full size of ExtraTextDisplayData, which the cast relies on.
RE::ExtraTextDisplayData* DisplayNameEntry(RE::ExtraDataList* list) {
    auto* found = FindIn(&list->extra, static_cast<std::uint32_t>(RE::ExtraDataType::kTextDisplayData));
    if (found == nullptr) {
        found = NewExtra(list, RE::ExtraDataType::kTextDisplayData, sizeof(RE::ExtraTextDisplayData));
    }
    return static_cast<RE::ExtraTextDisplayData*>(found);
}

void SetDisplayName(RE::ExtraDataList* list, const char* text) {
    Record(kSetDisplayNameId, {Arg(list), Arg(text)});
    if (list == nullptr || text == nullptr) {
        return;
    }
    // The lock spans both the search for the entry and the change of its text, as the search may
    // also link a new entry into the chain.
    TakeLock(&list->lock);
    SetFixedString(DisplayNameEntry(list)->displayName, text);
    ReleaseLock(&list->lock);
}

// Straight-line distance: offsets of 3, 4 and 0 give 5. The flag is recorded but has no part in
// the result, and both references must be non-null.
float Distance(const RE::TESObjectREFR* a, const RE::TESObjectREFR* b, std::uint64_t flag) {
    Record(kDistanceId, {Arg(a), Arg(b), flag});
    const float dx = a->position.x - b->position.x;
    const float dy = a->position.y - b->position.y;
    const float dz = a->position.z - b->position.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The scale of the reference's 3D when it has one, else its stored scale.
float Scale(const RE::TESObjectREFR* ref) {
    Record(kScaleId, {Arg(ref)});
    if (ref->loadedData != nullptr && ref->loadedData->data3D != nullptr) {
        return ref->loadedData->data3D->scale;
    }
    // The stored scale is in hundredths: 150 gives 1.5, and the 100 set by CreateReferenceObject
    // gives 1.0.
    return static_cast<float>(ref->refScale) / 100.0f;
}

// The game queues the move; the simulation carries it out at once.
void MoveTo(void* queue, std::uint32_t code, RE::TESObjectREFR* moved, RE::TESObjectREFR* target, double x, double y,
            double z) {
    Record(kMoveToId, {Arg(queue), code, Arg(moved), Arg(target), Arg(x), Arg(y), Arg(z)});
    if (moved == nullptr || target == nullptr) {
        return;
    }
    // The offsets are added to the target's position, not to the old position of the moved
    // reference: a target at x = 10 with an offset of 2.5 puts it at 12.5. Passing the same
    // reference twice shifts it from where it stands. The cell is copied as well, so position and
    // cell stay consistent when the target is in another cell.
    moved->position.x = target->position.x + static_cast<float>(x);
    moved->position.y = target->position.y + static_cast<float>(y);
    moved->position.z = target->position.z + static_cast<float>(z);
    moved->parentCell = target->parentCell;
}

// Writes null through out as long as SetHomeShip has set no ship, so callers must check what they
// get.
void HomeShip(RE::TESObjectREFR** out) {
    Record(kHomeShipId, {Arg(out)});
    if (out != nullptr) {
        *out = g_homeShip;
    }
}

// The reference arrives as a pointer to a variable, hence the two null checks. Removing a keyword
// the reference does not carry changes nothing.
void RemoveKeywordNative(void* vm, std::uint32_t stackId, RE::TESObjectREFR** refVar, RE::BGSKeyword* keyword) {
    Record(kRemoveKeywordNativeId, {Arg(vm), stackId, Arg(refVar), Arg(keyword)});
    if (refVar == nullptr || *refVar == nullptr) {
        return;
    }
    std::lock_guard lock(WorldMutex());
    States()[*refVar].keywords.erase(keyword);
}

// The game refuses to promote a placed reference from a script unless the
// five bytes at +0x8F, which call this check, are taken out.
bool PersistenceCheck(RE::TESObjectREFR* ref) {
    Record(kPersistenceCheckId, {Arg(ref)});
    return true;
}

void PersistenceNative(void* vm, std::uint32_t stackId, RE::TESObjectREFR* ref) {
    Record(kPersistenceNativeId, {Arg(vm), stackId, Arg(ref)});
    // The probe runs before the null and failure checks, so it sees the state from before any
    // promotion and also runs for calls that then fail. WorldMutex is not held here, which lets
    // the probe use the functions that take it.
    if (g_persistenceProbe) {
        g_persistenceProbe();
    }
    // A failing native leaves the reference as it was (the game refused it).
    if (ref == nullptr || ShouldFail(kPersistenceNativeId)) {
        return;
    }
    // The check is reached through the call site in the image, not by calling PersistenceCheck
    // directly, so the bytes at that site have a say in the answer. PersistenceCheck itself
    // refuses every time.
    const bool refused = CallSite<bool, RE::TESObjectREFR*>(kPersistenceNativeId, kPersistenceSiteOffset, ref);
    // Looking first keeps a second promotion from adding a second kPromotedRef entry, because
    // AddExtraData does not check for one.
    if (!refused && FindExtraData(ref, RE::ExtraDataType::kPromotedRef) == nullptr) {
        AddExtraData(ref, RE::ExtraDataType::kPromotedRef);
    }
}

} // namespace

RE::TESObjectREFR* CreateReference(std::uint32_t formID, RE::TESBoundObject* base, RE::NiPoint3 position) {
    return CreateReferenceObject(formID, base, sizeof(RE::TESObjectREFR), RE::kREFR, kReferenceVTableId, position);
}

// Also serves larger kinds of reference, which pass their own form type, virtual table and size.
// The size must be at least that of TESObjectREFR, as its fields are filled in here.
RE::TESObjectREFR* CreateReferenceObject(std::uint32_t formID, RE::TESBoundObject* base, std::size_t size,
                                         std::uint8_t formType, std::uint64_t vtableId, RE::NiPoint3 position) {
    auto* ref = static_cast<RE::TESObjectREFR*>(CreateForm(formID, formType, size));
    ref->vtable = VTable(vtableId);
    ref->baseObject = base;
    ref->position = position;
    ref->refScale = 100;
    std::lock_guard lock(WorldMutex());
    const std::uint32_t handle = g_nextHandle++;
    // The handle is kept in the reference itself, where HandleOf and DropHandle read it back; the
    // map gives the opposite direction.
    ref->pad24 = handle;
    Handles()[handle] = ref;
    // The bare index inserts an entry with count 0 and no keywords.
    States()[ref];
    return ref;
}

std::uint32_t HandleOf(const RE::TESObjectREFR* ref) {
    return ref != nullptr ? ref->pad24 : 0;
}

// Later lookups of the handle fail, but the reference, its count and its keywords remain, and
// HandleOf still returns the old number.
void DropHandle(RE::TESObjectREFR* ref) {
    std::lock_guard lock(WorldMutex());
    Handles().erase(ref->pad24);
}

// Unlike LookupByHandle, this neither records a call nor raises the count, so looking at a
// reference this way does not disturb either.
RE::TESObjectREFR* ReferenceOf(std::uint32_t handle) {
    std::lock_guard lock(WorldMutex());
    const auto it = Handles().find(handle);
    return it == Handles().end() ? nullptr : it->second;
}

// Returns 0 both for an unknown reference and for one whose lookups were all released.
int RefCount(const RE::TESObjectREFR* ref) {
    std::lock_guard lock(WorldMutex());
    const auto it = States().find(ref);
    return it == States().end() ? 0 : it->second.count;
}

// Each call installs fresh loaded data in place of the previous one, so a node returned earlier no
// longer affects Scale.
RE::NiAVObject* SetLoaded(RE::TESObjectREFR* ref, bool with3D) {
    auto* data = New<RE::LOADED_REF_DATA>();
    if (with3D) {
        data->data3D = New<RE::NiAVObject>();
        data->data3D->scale = 1.0f;
    }
    ref->loadedData = data;
    return data->data3D;
}

// The presence array is allocated together with the list, since NewExtra writes to it without a
// check.
RE::ExtraDataList* EnsureExtraDataList(RE::TESObjectREFR* ref) {
    if (ref->extraDataList == nullptr) {
        auto* list = New<RE::ExtraDataList>();
        list->extra.presence = static_cast<std::uint8_t*>(ArenaAllocate(kPresenceBytes));
        ref->extraDataList = list;
    }
    return ref->extraDataList;
}

RE::BSExtraData* FindExtraData(const RE::TESObjectREFR* ref, RE::ExtraDataType type) {
    if (ref->extraDataList == nullptr) {
        return nullptr;
    }
    return FindIn(&ref->extraDataList->extra, static_cast<std::uint32_t>(type));
}

// Without a text the entry exists but its name has a null pool entry, a different case from having
// no entry at all.
RE::ExtraTextDisplayData* AddDisplayNameOverride(RE::TESObjectREFR* ref, std::optional<std::string> text) {
    auto* entry = DisplayNameEntry(EnsureExtraDataList(ref));
    if (text) {
        SetFixedString(entry->displayName, *text);
    } else {
        *reinterpret_cast<RE::BSStringPoolEntry**>(&entry->displayName) = nullptr;
    }
    return entry;
}

// Adds an entry on every call, even if the type is already there; use FindExtraData first where
// one is enough.
RE::BSExtraData* AddExtraData(RE::TESObjectREFR* ref, RE::ExtraDataType type) {
    return NewExtra(EnsureExtraDataList(ref), type, sizeof(RE::BSExtraData) + 0x10);
}

void AddReferenceKeyword(RE::TESObjectREFR* ref, RE::BGSKeyword* keyword) {
    std::lock_guard lock(WorldMutex());
    States()[ref].keywords.insert(keyword);
}

bool ReferenceHasKeyword(const RE::TESObjectREFR* ref, const RE::BGSKeyword* keyword) {
    std::lock_guard lock(WorldMutex());
    const auto it = States().find(ref);
    return it != States().end() && it->second.keywords.count(keyword) != 0;
}

void SetHomeShip(RE::TESObjectREFR* ship) {
    g_homeShip = ship;
}

void SetPersistenceProbe(std::function<void()> probe) {
    g_persistenceProbe = std::move(probe);
}

// Reads the five bytes at the same place that PersistenceNative calls through, so the result
// reflects the image as it is now.
std::vector<std::uint8_t> PersistenceSiteBytes() {
    // E8 and the displacement to the check: computed by the image at boot.
    return ReadImage(Address(kPersistenceNativeId, kPersistenceSiteOffset), 5);
}

std::int32_t& GameFlag881136() {
    return *At<std::int32_t>(kGameFlagId);
}

} // namespace game::world

GAME_AREA(WorldReferences) {
    using namespace game::world;
    game::DefineFunction(kLookupByHandleId, &LookupByHandle);
    game::DefineFunction(RE::kReferenceReleaseId, &ReleaseReference);
    game::DefineFunction(RE::kExtraDataLookupId, &LookupExtra);
    game::DefineFunction(kSetDisplayNameId, &SetDisplayName);
    game::DefineFunction(kDistanceId, &Distance);
    game::DefineFunction(kScaleId, &Scale);
    game::DefineFunction(kMoveToId, &MoveTo);
    game::DefineFunction(kHomeShipId, &HomeShip);
    game::DefineFunction(kRemoveKeywordNativeId, &RemoveKeywordNative);
    game::DefineFunction(kPersistenceCheckId, &PersistenceCheck);
    game::DefineFunction(kPersistenceNativeId, &PersistenceNative);
    // Joins the native to its check at the offset that PersistenceNative and PersistenceSiteBytes
    // both use; all three must keep the same pair of identifier and offset.
    game::DefineCallSite(kPersistenceNativeId, kPersistenceSiteOffset, kPersistenceCheckId);
    game::DefineObject(kMoveQueueId, 64);
    game::DefineObject(kGameFlagId, 4);
}
