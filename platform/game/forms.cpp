// The game's forms: created in the arena, found by form ID through the game's
// own lookup (identifier 86125), with their virtual tables, names, editor IDs,
// keyword lists, plugin files and the game's run-time cast between them.

#include "Forms.h"

#include "Game.h"
#include "World.h"

#include "RE/RTTI.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace game::forms {

namespace {
// The table is built on first use, so registration code that runs during static initialisation can
// reach it in whatever order the files start.
std::map<std::uint32_t, RE::TESForm*>& Table() {
    static std::map<std::uint32_t, RE::TESForm*> table;
    return table;
}

// The call is recorded before the failure test, so a lookup that is made to fail still shows up
// among the calls. Find takes the lock itself; nothing is held here.
RE::TESForm* LookupByFormId(std::uint32_t formID) {
    Record(kLookupByFormIdId, {formID});
    if (ShouldFail(kLookupByFormIdId)) {
        return nullptr;
    }
    return Find(formID);
}
} // namespace

RE::TESForm* Create(std::uint32_t formID, std::uint8_t formType, std::size_t size) {
    std::lock_guard lock(WorldMutex());
    // A smaller size is raised to that of RE::TESForm, because the header fields written below
    // must fit. A derived class passes its own larger size.
    auto* form = static_cast<RE::TESForm*>(ArenaAllocate(size < sizeof(RE::TESForm) ? sizeof(RE::TESForm) : size));
    form->vtable = VTable(world::kFormVTableId);
    form->formID = formID;
    form->formType = formType;
    // A second form with the same ID takes over the entry. The earlier object stays in the arena
    // but can no longer be found by ID.
    Table()[formID] = form;
    return form;
}

RE::TESForm* Find(std::uint32_t formID) {
    std::lock_guard lock(WorldMutex());
    const auto it = Table().find(formID);
    return it == Table().end() ? nullptr : it->second;
}

// Only the table entry goes. The form's memory and its entry in Extras stay, so pointers already
// held still answer for editor ID and names.
void Remove(std::uint32_t formID) {
    std::lock_guard lock(WorldMutex());
    Table().erase(formID);
}

} // namespace game::forms

namespace game::world {

namespace {

constexpr std::uint64_t kFormTypeTableId = 761416;
constexpr std::uint64_t kFullNameNativeId = 86218;
constexpr std::uint64_t kFormByEditorIdId = 86123;
constexpr std::uint64_t kFileOfFormId = 1077899;
// One entry for each value a std::uint8_t form type can take, so indexing the table by type needs
// no range check.
constexpr std::size_t kFormTypeCount = 256;

// A full-name component as the game lays one out: its table, then its text.
struct SimFullName {
    void** vtable;
    const char* name;
};

// What the world knows about a form beyond its own bytes, keyed by the form's address. An absent
// optional or null pointer means the game's function answers null for that property.
struct FormExtras {
    std::optional<std::string> editorID;
    std::unique_ptr<std::string> fullName; // the component's text
    // Lives in the arena and points into the string owned by fullName, so the two have to change
    // together.
    SimFullName* fullNameComponent = nullptr;
    bool fullNameNull = false;
    // Answer of the native name function, kept apart from fullName so that the two ways of asking
    // for a name can give different results.
    std::optional<std::string> nativeName;
    RE::BGSKeywordForm* keywordForm = nullptr;
    RE::TESPackedFile* source = nullptr;
    RE::TESPackedFile* lastOverride = nullptr;
};

// Asked for every description of a form: hashed (entries never move).
std::unordered_map<const void*, FormExtras>& Extras() {
    static std::unordered_map<const void*, FormExtras> extras;
    return extras;
}

// A report asks several of these for one form in a row: the last form found
// is kept (entries are never erased, so the address stays good).
FormExtras* ExtrasOf(const void* form) {
    thread_local const void* lastForm = nullptr;
    thread_local FormExtras* lastExtras = nullptr;
    if (form != nullptr && form == lastForm) {
        return lastExtras;
    }
    auto& e = Extras();
    // Uses find rather than operator[], so asking about an unknown form creates no entry. A miss
    // is not cached either: a form that gets its first property later is found on the next call.
    const auto it = e.find(form);
    if (it == e.end()) {
        return nullptr;
    }
    lastForm = form;
    lastExtras = &it->second;
    return lastExtras;
}

std::uint8_t FormTypeSlot(const RE::TESForm* form) {
    return form->formType;
}

// The pointer leads into the stored string, so it holds until SetEditorID next changes this form.
// A form without an ID gives null, while an ID set to empty text gives an empty string.
const char* EditorIdSlot(const RE::TESForm* form) {
    std::lock_guard lock(WorldMutex());
    const auto* extras = ExtrasOf(form);
    return extras != nullptr && extras->editorID ? extras->editorID->c_str() : nullptr;
}

const char* FullNameSlot(const SimFullName* component) {
    return component->name;
}

// Reads nativeName only. A name given through SetFullName does not appear here; it is reached by
// casting to the component and calling its slot.
const char* FullNameNative(const RE::TESForm* form) {
    Record(kFullNameNativeId, {Arg(form)});
    std::lock_guard lock(WorldMutex());
    const auto* extras = ExtrasOf(form);
    return extras != nullptr && extras->nativeName ? extras->nativeName->c_str() : nullptr;
}

RE::TESForm* FormByEditorId(const RE::BSFixedString* editorID) {
    Record(kFormByEditorIdId, {Arg(editorID)});
    // A null argument becomes empty text and leaves through the same exit as an empty ID, so forms
    // whose stored ID is empty are never matched.
    const std::string wanted = editorID != nullptr ? editorID->c_str() : "";
    if (wanted.empty()) {
        return nullptr;
    }
    std::lock_guard lock(WorldMutex());
    // Of forms sharing the ID, the one at the lowest address, whatever the table's order.
    const void* found = nullptr;
    for (const auto& [form, extras] : Extras()) {
        // The comparison is exact, including case. std::less gives a total order even for pointers
        // into unrelated objects, which the plain operator does not promise.
        if (extras.editorID && *extras.editorID == wanted && (found == nullptr || std::less<>{}(form, found))) {
            found = form;
        }
    }
    return const_cast<RE::TESForm*>(static_cast<const RE::TESForm*>(found));
}

// The caller passes the address of the form's modIndex field, not of the form. With first set the
// answer is the source file, otherwise the last override.
RE::TESPackedFile* FileOfForm(const std::uint16_t* fileIndexWord, bool first) {
    Record(kFileOfFormId, {Arg(fileIndexWord), first ? 1u : 0u});
    if (fileIndexWord == nullptr) {
        return nullptr;
    }
    // Steps back from the field to the start of the form, which is the key used in Extras. The
    // null test has to come first, since subtracting from null would give a meaningless address.
    const auto* form = reinterpret_cast<const std::uint8_t*>(fileIndexWord) - offsetof(RE::TESForm, modIndex);
    std::lock_guard lock(WorldMutex());
    const auto* extras = ExtrasOf(form);
    if (extras == nullptr) {
        return nullptr;
    }
    return first ? extras->source : extras->lastOverride;
}

// The game's run-time cast: an object of any form class has the components
// the world gave it, and is itself a form.
void* DynamicCast(const void* object, std::int32_t, std::uintptr_t from, std::uintptr_t to, std::int32_t) {
    Record(RE::kRTDynamicCastId, {Arg(object), from, to});
    // Called only once the image is laid out, where the descriptors stay.
    static const std::uintptr_t formType = Address(RE::kRTTI_TESForm);
    static const std::uintptr_t fullNameType = Address(RE::kRTTI_TESFullName);
    static const std::uintptr_t keywordFormType = Address(RE::kRTTI_BGSKeywordForm);
    // Only casts that start from RE::TESForm are answered; naming another source type gives null
    // even if the object has the wanted component.
    if (object == nullptr || from != formType) {
        return nullptr;
    }
    // Answered before the lookup, so a form without an Extras entry still casts to itself.
    if (to == formType) {
        return const_cast<void*>(object);
    }
    std::lock_guard lock(WorldMutex());
    const auto* extras = ExtrasOf(object);
    if (extras == nullptr) {
        return nullptr;
    }
    if (to == fullNameType) {
        return extras->fullNameComponent;
    }
    if (to == keywordFormType) {
        return extras->keywordForm;
    }
    return nullptr;
}

// The first string of each pair holds the form type as its single character: "\x2B" is type 0x2B,
// named WEAP. Types not listed get no name here.
const char* const kTypeNames[][2] = {
    {"\x04", "KYWD"}, {"\x22", "ARMO"}, {"\x2B", "WEAP"}, {"\x32", "NPC_"}, {"\x4A", "REFR"},
    {"\x4B", "ACHR"}, {"\x5B", "QUST"}, {"\x10", "FACT"}, {"\x0C", "GLOB"}, {"\x3D", "RACE"},
};

void SetUpFormTypes() {
    for (const auto& entry : kTypeNames) {
        SetFormTypeName(static_cast<std::uint8_t>(entry[0][0]), entry[1]);
    }
}

} // namespace

void SetFormTypeName(std::uint8_t formType, const char* name) {
    // Entries are 16 bytes apart with the name pointer first, hence the doubled index into an
    // array of 8-byte pointers: type 0x04 writes element 8, at byte 64.
    auto* table = At<const char*>(kFormTypeTableId);
    // The table lies in .rdata: the game writes it while it starts.
    table[static_cast<std::size_t>(formType) * 2] = name;
}

RE::TESForm* CreateForm(std::uint32_t formID, std::uint8_t formType, std::size_t size) {
    return forms::Create(formID, formType, size);
}

// Passing no value removes the ID, after which the form is skipped by the search in
// FormByEditorId.
void SetEditorID(RE::TESForm* form, std::optional<std::string> editorID) {
    std::lock_guard lock(WorldMutex());
    Extras()[form].editorID = std::move(editorID);
}

// Passing no value leaves the component in place with a null name, which differs from
// RemoveFullName, where the cast to the component itself gives null.
void SetFullName(RE::TESForm* form, std::optional<std::string> name) {
    std::lock_guard lock(WorldMutex());
    auto& extras = Extras()[form];
    // The component is made once and then reused, so a pointer obtained by an earlier cast sees
    // the new name.
    if (extras.fullNameComponent == nullptr) {
        extras.fullNameComponent = New<SimFullName>();
        extras.fullNameComponent->vtable = VTable(kFullNameVTableId);
    }
    extras.fullName = name ? std::make_unique<std::string>(*name) : nullptr;
    extras.fullNameComponent->name = extras.fullName ? extras.fullName->c_str() : nullptr;
}

void RemoveFullName(RE::TESForm* form) {
    std::lock_guard lock(WorldMutex());
    auto& extras = Extras()[form];
    // Dropping the pointer makes the cast fail for this form. A later SetFullName then builds a
    // fresh component rather than reviving this one.
    extras.fullNameComponent = nullptr;
    extras.fullName.reset();
}

void SetNativeFullName(RE::TESForm* form, std::optional<std::string> name) {
    std::lock_guard lock(WorldMutex());
    Extras()[form].nativeName = std::move(name);
}

RE::BGSKeyword* CreateKeyword(std::uint32_t formID, const std::string& editorID) {
    auto* keyword = CreateForm<RE::BGSKeyword>(formID, RE::kKYWD);
    SetEditorID(keyword, editorID);
    return keyword;
}

// Each call builds a new component and replaces the old one, so code still holding the earlier
// component keeps seeing the earlier list. An empty list gives a component with a count of zero,
// not a failed cast.
RE::BGSKeywordForm* SetKeywords(RE::TESForm* form, const std::vector<RE::BGSKeyword*>& keywords) {
    std::lock_guard lock(WorldMutex());
    auto* component = New<RE::BGSKeywordForm>();
    component->numKeywords = static_cast<std::uint32_t>(keywords.size());
    component->keywords = ArenaArray(keywords);
    Extras()[form].keywordForm = component;
    return component;
}

RE::TESPackedFile* CreateFile(const std::string& fileName) {
    auto* file = New<RE::TESPackedFile>();
    // Copies at most one character less than the array holds, so longer names are cut and the last
    // byte is never written. std::string::copy adds no terminator of its own.
    fileName.copy(file->fileName, sizeof(file->fileName) - 1);
    return file;
}

void SetFormFiles(RE::TESForm* form, RE::TESPackedFile* source, RE::TESPackedFile* lastOverride) {
    std::lock_guard lock(WorldMutex());
    auto& extras = Extras()[form];
    extras.source = source;
    extras.lastOverride = lastOverride;
}

RE::TESDataHandler* DataHandler() {
    return *At<RE::TESDataHandler*>(RE::kDataHandlerId);
}

// The offset counts bytes from the start of the data handler and must be that of an
// RE::BSTFormArray. The boot step has to have created the handler first. Earlier contents are
// replaced, not extended.
void SetDataHandlerArray(std::size_t offset, const std::vector<RE::TESForm*>& forms) {
    auto* array = reinterpret_cast<RE::BSTFormArray*>(reinterpret_cast<std::uint8_t*>(DataHandler()) + offset);
    array->size = static_cast<std::uint32_t>(forms.size());
    array->data = ArenaArray(forms);
}

} // namespace game::world

GAME_AREA(Forms) {
    using namespace game::world;
    game::DefineFunction(game::forms::kLookupByFormIdId, &game::forms::LookupByFormId);
    game::DefineFunction(kFullNameNativeId, &FullNameNative);
    game::DefineFunction(kFormByEditorIdId, &FormByEditorId);
    game::DefineFunction(kFileOfFormId, &FileOfForm);
    game::DefineFunction(RE::kRTDynamicCastId, &DynamicCast);
    game::DefineObject(kFormTypeTableId, kFormTypeCount * 16, game::Section::RData);
    game::DefineObject(RE::kRTTI_TESForm, 16, game::Section::RData);
    game::DefineObject(RE::kRTTI_TESFullName, 16, game::Section::RData);
    game::DefineObject(RE::kRTTI_BGSKeywordForm, 16, game::Section::RData);
    // References and actors have virtual tables of their own, so the same two slots are filled in
    // all three tables; otherwise a call through a reference or actor would not reach these
    // functions.
    game::SetVSlot(kFormVTableId, RE::TESForm::kGetFormTypeSlot, &FormTypeSlot);
    game::SetVSlot(kFormVTableId, RE::TESForm::kGetEditorIDSlot, &EditorIdSlot);
    game::SetVSlot(kReferenceVTableId, RE::TESForm::kGetFormTypeSlot, &FormTypeSlot);
    game::SetVSlot(kReferenceVTableId, RE::TESForm::kGetEditorIDSlot, &EditorIdSlot);
    game::SetVSlot(RE::kActorVTableId, RE::TESForm::kGetFormTypeSlot, &FormTypeSlot);
    game::SetVSlot(RE::kActorVTableId, RE::TESForm::kGetEditorIDSlot, &EditorIdSlot);
    game::SetVSlot(kFullNameVTableId, RE::TESFullName::kGetFullNameSlot, &FullNameSlot);
    // The data handler exists from the start; its arrays fill as data loads.
    game::DefineObject(RE::kDataHandlerId, 8);
    game::OnBoot(
        [] {
            *game::At<RE::TESDataHandler*>(RE::kDataHandlerId) = game::New<RE::TESDataHandler>();
            // The names are written at boot because the table's address must be resolvable by
            // then.
            SetUpFormTypes();
        },
        0);
}
