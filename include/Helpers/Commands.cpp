/*
 * Finds the game's command tables, turns form ID text into forms, and works on flags, extra data,
 * script handles and the console. Game functions are reached through cached addresses, or through
 * slots of an object's virtual table when only the object is known. Extra data is read under the
 * list's own lock, and what the caller needs is copied before the lock is released. Missing
 * objects generally end a function early with null, zero, false or an empty list.
 */
#include "Helpers/Commands.h"

#include "Classes/CommandTables.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/Text.h"
#include "Classes/GameContacts.h"
#include "RE/BSLock.h"
#include "RE/ExtraData.h"
#include "RE/TESForm.h"
#include "RE/TESObjectREFR.h"
#include "RE/TESQuest.h"

#include <cstring>

namespace {
using ScriptFunction = RE::Script::SCRIPT_FUNCTION;

constexpr std::uint64_t kWriteLockReleaseId = 34257;
constexpr std::uint64_t kMemoryManagerId = 33961;
constexpr std::uint64_t kAllocateId = 33962;
constexpr std::size_t kScriptMachineOffset = 0xD8;
// This and the next constant count table entries, not bytes: with 8-byte pointers, slot 54 lies
// 432 bytes into the table. The script machine offset above is in bytes.
constexpr std::size_t kHandlePolicySlot = 54;
constexpr std::size_t kHandleOfObjectSlot = 7;
constexpr std::uint64_t kConsoleLogId = 879277;
constexpr std::uint64_t kConsolePrintId = 166358;

// One bit per extra-data type: 27 bytes hold 216 bits, for types 0 to 215.
constexpr std::size_t kPresenceRecordSize = 27;
constexpr std::uint32_t kPromotedRefType = static_cast<std::uint32_t>(RE::ExtraDataType::kPromotedRef);
constexpr std::uint32_t kAliasInstanceArrayType = static_cast<std::uint32_t>(RE::ExtraDataType::kAliasInstanceArray);

template <std::uint64_t Id> ScriptFunction* ResolveTable() {
    return reinterpret_cast<ScriptFunction*>(GameAddress<Id>());
}

// The game's lock of an extra-data list for one scope.
class ListLock {
  public:
    // The constructor takes the lock and the destructor gives it back, so early returns release it
    // too. Copying is deleted because a copy would release the same lock a second time.
    explicit ListLock(RE::BSSpinLock* lock) : lock_(lock) { Call<RE::kGameLockTakeId>(); }
    ~ListLock() { Call<RE::kGameLockReleaseId>(); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

  private:
    template <std::uint64_t Id> void Call() const {
        using LockFn = void (*)(RE::BSSpinLock*);
        REL::Relocation<LockFn>{GameAddress<Id>()}(lock_);
    }
    RE::BSSpinLock* lock_;
};

// A virtual operation of a game object, by its slot in the object's table.
template <class Fn> Fn VirtualSlot(const void* object, std::size_t slot) {
    // The object's first pointer-sized word is the address of its virtual table. The object must
    // therefore be non-null, and Fn must match the slot's real signature, with the object as first
    // parameter; nothing here can check that.
    auto* const* table = *static_cast<void* const* const*>(object);
    return reinterpret_cast<Fn>(table[slot]);
}
} // namespace

ScriptFunction* GetFirstConsoleCommand() {
    // Resolved on the first call and kept; later calls repeat just the null test and the log line.
    static ScriptFunction* const first = ResolveTable<CommandTables::kFirstConsoleCommandId>();
    if (first == nullptr) {
        LOG_ERROR("found command is nullptr");
        return nullptr;
    }
    LOG_DEBUG("found console command at {}", GetCommandAddressAsHex(first));
    return first;
}

ScriptFunction* GetFirstScriptCommand() {
    static ScriptFunction* const first = ResolveTable<CommandTables::kFirstScriptCommandId>();
    if (first == nullptr) {
        LOG_ERROR("found command is nullptr");
        return nullptr;
    }
    LOG_DEBUG("found script command at {}", GetCommandAddressAsHex(first));
    return first;
}

RE::TESForm* GetFormFromFormIDString(std::string formIDText, std::vector<std::uint32_t> formTypes) {
    if (formIDText.empty()) {
        return nullptr;
    }
    const std::uint32_t formID = GetHexFormIDAsUInt(formIDText);
    // Zero is treated as no form ID, so the lookup is skipped.
    if (formID == 0) {
        return nullptr;
    }
    RE::TESForm* form = RE::LookupFormByID(formID);
    if (form == nullptr) {
        return nullptr;
    }
    // An empty type list accepts a form of whatever type; otherwise one listed type must match,
    // and a form of another type gives null just as an unknown ID does.
    if (formTypes.empty()) {
        return form;
    }
    const std::uint8_t type = form->GetFormType();
    for (const auto wanted : formTypes) {
        if (wanted == type) {
            return form;
        }
    }
    return nullptr;
}

bool ClearFormFlagBit10(RE::TESForm* form) {
    if (form == nullptr) {
        return false;
    }
    // Clears bit 10 and keeps the others: 0x401 becomes 0x001. Clearing a bit that is already
    // clear still returns true.
    form->formFlags &= ~0x400U;
    return true;
}

void DestroyHeldGameObject(void** holder) {
    if (holder == nullptr || *holder == nullptr) {
        return;
    }
    // The holder is emptied before the release call, so it no longer points at the object while
    // that runs, and a second call with the same holder does nothing.
    void* held = *holder;
    *holder = nullptr;
    using ReleaseFn = void (*)(void*);
    REL::Relocation<ReleaseFn>{GameAddress<kWriteLockReleaseId>()}(held);
}

void ClearPromoterPresenceBit(RE::BaseExtraList* entries) {
    if (entries == nullptr) {
        return;
    }
    if (entries->presence == nullptr) {
        using ManagerFn = void* (*)();
        using AllocateFn = void* (*)(void*, std::size_t, std::uint32_t, bool);
        void* manager = REL::Relocation<ManagerFn>{GameAddress<kMemoryManagerId>()}();
        auto* record = static_cast<std::uint8_t*>(
            REL::Relocation<AllocateFn>{GameAddress<kAllocateId>()}(manager, kPresenceRecordSize, 0, false));
        if (record == nullptr) {
            return;
        }
        // Fresh memory may hold old bytes, and a stray 1 bit would claim an extra-data type the
        // list lacks. The record is cleared before the list points to it.
        std::memset(record, 0, kPresenceRecordSize);
        entries->presence = record;
    }
    // The type divided by 8 picks the byte and the remainder picks the bit. A type of 19, for
    // example, would mean byte 2, bit 3, and a mask of 0xF7 that leaves the seven neighbouring
    // bits alone.
    entries->presence[kPromotedRefType / 8] &= static_cast<std::uint8_t>(~(1U << (kPromotedRefType % 8)));
}

std::uint64_t GetPapyrusHandle(const void* object, std::uint32_t typeID) {
    // The identifier names the place that holds the pointer, so the address is cached but the
    // pointer is read afresh on each call and may be null.
    auto* gameVM = *REL::Relocation<std::uint8_t**>{GameAddress<GameContacts::kGameVMId>()};
    if (gameVM == nullptr) {
        return 0;
    }
    void* machine = *reinterpret_cast<void**>(gameVM + kScriptMachineOffset);
    if (machine == nullptr) {
        return 0;
    }
    using PolicyFn = void* (*)(void*);
    // The policy comes from the machine and the handle from the policy; each object is passed to
    // its own virtual function as the first argument. A missing link gives handle 0.
    void* policy = VirtualSlot<PolicyFn>(machine, kHandlePolicySlot)(machine);
    if (policy == nullptr) {
        return 0;
    }
    using HandleFn = std::uint64_t (*)(void*, std::uint32_t, const void*);
    return VirtualSlot<HandleFn>(policy, kHandleOfObjectSlot)(policy, typeID, object);
}

std::vector<ReferenceNamedItem> GetReferenceNamedItems(RE::TESObjectREFR* reference) {
    std::vector<ReferenceNamedItem> items;
    if (reference == nullptr || reference->extraDataList == nullptr) {
        return items;
    }
    RE::ExtraDataList* list = reference->extraDataList;
    using LookupFn = RE::BSExtraData* (*)(RE::BaseExtraList*, std::uint32_t);
    // The entry belongs to the list: its aliases are copied before the lock
    // is given back, since another thread may change the list right after.
    const ListLock lock(&list->lock);
    const auto* entry = static_cast<const RE::ExtraAliasInstanceArray*>(
        REL::Relocation<LookupFn>{GameAddress<RE::kExtraDataLookupId>()}(&list->extra, kAliasInstanceArrayType));
    if (entry == nullptr || entry->aliases == nullptr) {
        return items;
    }
    for (std::uint32_t i = 0; i < entry->count; ++i) {
        const RE::ExtraAliasInstance& instance = entry->aliases[i];
        // Entries lacking a quest or an alias are skipped, so the result can be shorter than the
        // entry's count.
        if (instance.quest == nullptr || instance.alias == nullptr) {
            continue;
        }
        std::string name = instance.alias->aliasName.c_str();
        // The name is a copy, but the alias and quest pointers still refer to the game's objects
        // after the lock is released.
        items.emplace_back(name.empty() ? "{unnamed}" : std::move(name), instance.alias, instance.quest);
    }
    return items;
}

void PrintToConsole(std::string text, RE::ConsoleLog* console) {
    // A null console means the game's own, looked up on each call; if that is null too, the text
    // is dropped silently.
    if (console == nullptr) {
        console = *REL::Relocation<RE::ConsoleLog**>{GameAddress<kConsoleLogId>()};
    }
    if (console == nullptr) {
        return;
    }
    using PrintFn = void (*)(RE::ConsoleLog*, const char*, ...);
    // Never the text as the format: a per-cent sign in it is printed as it stands.
    REL::Relocation<PrintFn>{GameAddress<kConsolePrintId>()}(console, "%s", text.c_str());
}
