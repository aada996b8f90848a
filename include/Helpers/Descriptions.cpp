#include "Helpers/Descriptions.h"

#include "Helpers/ExtraData.h"
#include "Helpers/Logging.h"
#include "Main/Main.h"

#include "RE/RTTI.h"
#include "RE/TESObjectREFR.h"

#include <cctype>

namespace {
constexpr std::uint64_t kFormTypeTableId = 761416;
constexpr std::uint64_t kFullNameNativeId = 86218;
constexpr std::size_t kFormTypeEntrySize = 16;

// The override's text and its pool length, copied while the list is locked.
struct OverrideText {
    std::string text;
    std::uint32_t length = 0;
};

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
                                   return OverrideText{name.c_str(), name.length()};
                               });
}

// The parts both descriptions share; only the type and name parts differ.
std::string Describe(RE::TESForm* theForm, const std::string* typePart, bool withModIndex, const std::string* namePart,
                     bool withEditorID) {
    std::string text = "[" + GetAddressAsHex(reinterpret_cast<std::uint64_t>(theForm), false) + " | " +
                       FormIDToHexString(theForm->formID);
    if (typePart != nullptr) {
        text += " | " + *typePart;
    }
    if (withModIndex) {
        text += fmt::format(" | {}|0x{:X}", theForm->modIndex, theForm->modIndex);
    }
    if (namePart != nullptr) {
        text += " | " + (namePart->empty() ? std::string("{unnamed}") : *namePart);
    }
    if (withEditorID) {
        const std::string editorID = GetFormEditorID(theForm);
        text += " | " + (editorID.empty() ? std::string("{no_edid}") : editorID);
    }
    return text + "]";
}
} // namespace

std::string GetAddressAsHex(std::uint64_t address, bool relative) {
    if (address == 0) {
        return {};
    }
    if (relative) {
        const auto offset = static_cast<std::int64_t>(address - static_cast<std::uint64_t>(GameModuleHandle));
        if (offset > 0) {
            return fmt::format("Starfield.exe + 0x{:X}", offset);
        }
        LOG_ERROR("calculated offset <= 0 --> [{}]", offset);
    }
    return fmt::format("{:X}", address);
}

std::string GetCommandAddressAsHex(const void* pointer) {
    if (pointer == nullptr) {
        return {};
    }
    return GetAddressAsHex(reinterpret_cast<std::uint64_t>(pointer), true);
}

std::string GetFormTypeName(int formType) {
    const auto entry = REL::ID(kFormTypeTableId).address() + static_cast<std::uintptr_t>(formType) * kFormTypeEntrySize;
    const char* name = *reinterpret_cast<const char* const*>(entry);
    return name != nullptr ? std::string(name) : std::string();
}

std::string GetTESFullNameNative(RE::TESForm* theForm) {
    if (theForm == nullptr) {
        LOG_ERROR("theForm is nullptr");
        return {};
    }
    using Fn = const char* (*)(RE::TESForm*);
    const char* name = REL::Relocation<Fn>{REL::ID(kFullNameNativeId)}(theForm);
    return name != nullptr ? std::string(name) : std::string();
}

std::string GetTESFullName(RE::TESForm* theForm) {
    if (theForm == nullptr) {
        LOG_ERROR("theForm is nullptr");
        return {};
    }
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
    return fmt::format("{:08X}", formID);
}

std::string GetFormIDHexString(RE::TESForm* theForm) {
    if (theForm == nullptr) {
        return {};
    }
    return fmt::format("{:08X}", theForm->formID);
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
    if (override.length != 0 && !override.text.empty()) {
        return std::move(override.text);
    }
    return GetTESFullName(theRef->baseObject);
}

std::string GetFormDescription(RE::TESForm* theForm, bool withType, bool withModIndex, bool withName,
                               bool withEditorID) {
    if (theForm == nullptr) {
        return "!!! ERROR: nullptr form !!!";
    }
    std::string type;
    if (withType) {
        type = GetFormTypeName(theForm->formType);
        if (type.empty()) {
            type = "{unknown_type}";
        }
    }
    const std::string name = withName ? GetTESFullName(theForm) : std::string();
    return Describe(theForm, withType ? &type : nullptr, withModIndex, withName ? &name : nullptr, withEditorID);
}

std::string GetReferenceDescription(RE::TESObjectREFR* theRef, bool withType, bool withModIndex, bool withName,
                                    bool withEditorID) {
    if (theRef == nullptr) {
        return "!!! ERROR: nullptr form !!!";
    }
    const std::string type = withType ? std::to_string(theRef->GetFormType()) : std::string();
    std::string name;
    if (withName) {
        name = GetReferenceName(theRef);
        if (name.empty()) {
            name = GetTESFullNameNative(theRef->baseObject);
        }
    }
    return Describe(theRef, withType ? &type : nullptr, withModIndex, withName ? &name : nullptr, withEditorID);
}

ReferenceNamedItem::ReferenceNamedItem(std::string theName, RE::BGSBaseAlias* theAlias, RE::TESQuest* theQuest)
    : name(std::move(theName)), alias(theAlias), quest(theQuest) {}
