/*
 * Builds the texts that the log uses for addresses, forms and references. Both description
 * functions prepare their type and name parts and hand them to one shared writer, which appends
 * the bracketed text. Names come from a chain of sources: a reference's display-name override,
 * then the full-name component of its base form, then the game's own name function. The override
 * is copied while the extra-data list is locked, so later steps work on a private string. Missing
 * input gives an empty or marker text, not an exception.
 */
#include "Helpers/Descriptions.h"
#include "Classes/GameContacts.h"

#include "Helpers/ExtraData.h"
#include "Helpers/Logging.h"
#include "Main/Main.h"

#include "RE/RTTI.h"
#include "RE/TESObjectREFR.h"

#include <cctype>
#include <string_view>

namespace {
constexpr std::uint64_t kFormTypeTableId = 761416;
constexpr std::uint64_t kFullNameNativeId = 86218;
constexpr std::size_t kFormTypeEntrySize = 16;

// The override's text and its pool length, copied while the list is locked.
struct OverrideText {
    std::string text;
    std::uint32_t length = 0;
};

// Returns an empty text with length 0 both when the reference has no extra-data list and when the
// list has no text-display entry, so callers need no separate test for either case.
OverrideText ReadOverride(RE::TESObjectREFR* theRef) {
    if (theRef->extraDataList == nullptr) {
        return {};
    }
    return ReadExtraDataOfType(theRef->extraDataList, static_cast<std::uint32_t>(RE::ExtraDataType::kTextDisplayData),
                               [](RE::BSExtraData* entry) {
                                   if (entry == nullptr) {
                                       return OverrideText{};
                                   }
                                   const auto& name = static_cast<RE::ExtraTextDisplayData*>(entry)->displayName;
                                   // Text and length are copied into the result here because the
                                   // lock is given back as soon as this callback returns, and the
                                   // entry may change after that.
                                   return OverrideText{name.c_str(), name.length()};
                               });
}

// Upper-case hexadecimal digits of the value, zero-padded to at least width.
void AppendUpperHex(std::string& text, std::uint64_t value, std::size_t width) {
    // Sixteen digits hold any 64-bit value at four bits each. There is no terminating zero, so the
    // digits are appended by count.
    char digits[16];
    char* first = digits + sizeof(digits);
    // Digits are written from the end of the buffer backwards, lowest first. The body runs once
    // even for 0, which therefore gives "0". For 0x3C it stores 'C', then '3', and count becomes
    // 2.
    do {
        *--first = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    const auto count = static_cast<std::size_t>(digits + sizeof(digits) - first);
    // The width is a minimum and never cuts digits off: 0x3C with width 8 gets six zeros and
    // becomes "0000003C", while a value with more digits than the width is written whole.
    if (width > count) {
        text.append(width - count, '0');
    }
    text.append(first, count);
}

std::string UpperHex(std::uint64_t value, std::size_t width) {
    std::string text;
    AppendUpperHex(text, value, width);
    return text;
}

// The form-type name's text in the game's table, or null.
const char* FormTypeNameText(int formType) {
    static const std::uintptr_t table = GameAddress<kFormTypeTableId>();
    // Each entry takes 16 bytes and its name pointer is read from the start, so type 3 is read 48
    // bytes into the table. The returned pointer is the game's own string, not a copy.
    const auto entry = table + static_cast<std::uintptr_t>(formType) * kFormTypeEntrySize;
    return *reinterpret_cast<const char* const*>(entry);
}

// The parts both descriptions share; only the type and name parts differ.
// Appended in place: a report describes every form the game holds.
void Describe(std::string& text, RE::TESForm* theForm, const std::string_view* typePart, bool withModIndex,
              const std::string_view* namePart, bool withEditorID) {
    // For address 0x1F0, form ID 0x3C, mod index 254 and an empty name, the result is "[1F0 |
    // 0000003C | 254|0xFE | {unnamed}]". A null part pointer leaves the part out, while an empty
    // name still shows its marker. The form must not be null, since its fields are read without a
    // test.
    text += '[';
    if (const auto address = reinterpret_cast<std::uint64_t>(theForm); address != 0) {
        AppendUpperHex(text, address, 0);
    }
    text += " | ";
    // Form ID 0 leaves its place blank but keeps the separator before it, so the address and form
    // ID stay in the same positions.
    if (theForm->formID != 0) {
        AppendUpperHex(text, theForm->formID, 8);
    }
    if (typePart != nullptr) {
        text += " | ";
        text += *typePart;
    }
    if (withModIndex) {
        text += " | ";
        text += std::to_string(theForm->modIndex);
        text += "|0x";
        AppendUpperHex(text, theForm->modIndex, 0);
    }
    if (namePart != nullptr) {
        text += " | ";
        text += namePart->empty() ? std::string_view("{unnamed}") : *namePart;
    }
    if (withEditorID) {
        const char* editorID = theForm->GetFormEditorID();
        text += " | ";
        text += editorID != nullptr && *editorID != '\0' ? std::string_view(editorID) : std::string_view("{no_edid}");
    }
    text += ']';
}
} // namespace

std::string GetAddressAsHex(std::uint64_t address, bool relative) {
    if (address == 0) {
        return {};
    }
    if (relative) {
        // The difference is taken as signed so that an address below the module shows up as
        // negative. With the module at 0x140000000, address 0x140001A2B gives "Starfield.exe +
        // 0x1A2B". An offset of zero or less is logged, and the plain absolute address is returned
        // instead.
        const auto offset = static_cast<std::int64_t>(address - static_cast<std::uint64_t>(GameModuleHandle));
        if (offset > 0) {
            return fmt::format("Starfield.exe + 0x{:X}", offset);
        }
        LOG_ERROR("calculated offset <= 0 --> [{}]", offset);
    }
    return UpperHex(address, 0);
}

std::string GetCommandAddressAsHex(const void* pointer) {
    if (pointer == nullptr) {
        return {};
    }
    return GetAddressAsHex(reinterpret_cast<std::uint64_t>(pointer), true);
}

std::string GetFormTypeName(int formType) {
    const char* name = FormTypeNameText(formType);
    return name != nullptr ? std::string(name) : std::string();
}

std::string GetTESFullNameNative(RE::TESForm* theForm) {
    if (theForm == nullptr) {
        LOG_ERROR("theForm is nullptr");
        return {};
    }
    using Fn = const char* (*)(RE::TESForm*);
    static const REL::Relocation<Fn> fullName{GameAddress<kFullNameNativeId>()};
    const char* name = fullName(theForm);
    return name != nullptr ? std::string(name) : std::string();
}

std::string GetTESFullName(RE::TESForm* theForm) {
    if (theForm == nullptr) {
        LOG_ERROR("theForm is nullptr");
        return {};
    }
    // The cast gives null for a form without a full-name component. That case and an empty
    // component name both go on to the game's own function.
    if (const auto* component = RE::RTDynamicCast<RE::TESFullName>(theForm, RE::kRTTI_TESForm, RE::kRTTI_TESFullName)) {
        const char* name = component->GetFullName();
        if (name != nullptr && *name != '\0') {
            return name;
        }
    }
    return GetTESFullNameNative(theForm);
}

std::string GetFormEditorID(RE::TESForm* theForm) {
    if (theForm == nullptr) {
        return {};
    }
    const char* editorID = theForm->GetFormEditorID();
    return editorID != nullptr ? std::string(editorID) : std::string();
}

std::string FormIDToHexString(std::uint32_t formID) {
    if (formID == 0) {
        return {};
    }
    return UpperHex(formID, 8);
}

std::string GetFormIDHexString(RE::TESForm* theForm) {
    if (theForm == nullptr) {
        return {};
    }
    return UpperHex(theForm->formID, 8);
}

std::string GetOverrideName(RE::TESObjectREFR* theRef) {
    if (theRef == nullptr) {
        LOG_ERROR("theRef is nullptr");
        return {};
    }
    return ReadOverride(theRef).text;
}

std::string GetReferenceName(RE::TESObjectREFR* theRef) {
    if (theRef == nullptr) {
        LOG_ERROR("theRef is nullptr");
        return {};
    }
    auto override = ReadOverride(theRef);
    // The override counts when both the pool length and the copied text are non-empty; otherwise
    // the base form supplies the name.
    if (override.length != 0 && !override.text.empty()) {
        // The move is explicit because a member of a local object is not moved implicitly on
        // return.
        return std::move(override.text);
    }
    return GetTESFullName(theRef->baseObject);
}

void AppendFormDescription(std::string& text, RE::TESForm* theForm, bool withType, bool withModIndex, bool withName,
                           bool withEditorID) {
    if (theForm == nullptr) {
        text += "!!! ERROR: nullptr form !!!";
        return;
    }
    std::string_view type;
    if (withType) {
        const char* name = FormTypeNameText(theForm->formType);
        // The view does not own its characters: it refers to the game's table or to a literal,
        // both of which outlive the call to Describe.
        type = name != nullptr && *name != '\0' ? std::string_view(name) : std::string_view("{unknown_type}");
    }
    // The string must live until Describe returns because nameView points into it. The name lookup
    // is skipped when no name was asked for.
    const std::string name = withName ? GetTESFullName(theForm) : std::string();
    const std::string_view nameView = name;
    Describe(text, theForm, withType ? &type : nullptr, withModIndex, withName ? &nameView : nullptr, withEditorID);
}

std::string GetFormDescription(RE::TESForm* theForm, bool withType, bool withModIndex, bool withName,
                               bool withEditorID) {
    std::string text;
    AppendFormDescription(text, theForm, withType, withModIndex, withName, withEditorID);
    return text;
}

std::string GetReferenceDescription(RE::TESObjectREFR* theRef, bool withType, bool withModIndex, bool withName,
                                    bool withEditorID) {
    if (theRef == nullptr) {
        return "!!! ERROR: nullptr form !!!";
    }
    // The type appears here as a decimal number, whereas AppendFormDescription writes the type's
    // name from the game's table.
    const std::string type = withType ? std::to_string(theRef->GetFormType()) : std::string();
    std::string name;
    if (withName) {
        name = GetReferenceName(theRef);
        if (name.empty()) {
            name = GetTESFullNameNative(theRef->baseObject);
        }
    }
    const std::string_view typeView = type;
    const std::string_view nameView = name;
    std::string text;
    Describe(text, theRef, withType ? &typeView : nullptr, withModIndex, withName ? &nameView : nullptr, withEditorID);
    return text;
}

ReferenceNamedItem::ReferenceNamedItem(std::string theName, RE::BGSBaseAlias* theAlias, RE::TESQuest* theQuest)
    : name(std::move(theName)), alias(theAlias), quest(theQuest) {}
