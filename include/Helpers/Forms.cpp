/*
 * Answers questions about forms by reading the game's structures directly and by calling its
 * functions through address IDs. The plugin filter walks one data handler array and resolves each
 * entry's source file before comparing names in lower case. The keyword test first obtains the
 * form's keyword component and then scans its entries. The returned pointers refer to the game's
 * own objects, not to copies.
 */
#include "Helpers/Forms.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/PluginFiles.h"

#include "RE/Actor.h"
#include "RE/RTTI.h"
#include "RE/TESFile.h"
#include "Helpers/Text.h"
#include "Classes/GameContacts.h"

#include <cstring>

namespace {
constexpr std::uint64_t kWornHasKeywordId = 106992;
constexpr std::uint64_t kFormByEditorIdId = 86123;
} // namespace

bool IsRuntimeFormID(RE::TESForm* theForm) {
    // The 32-bit sum wraps, which turns two bounds into one comparison: 0xFF000000 becomes 0 and
    // 0xFFFFFFFE becomes 0x00FFFFFE, both accepted. 0xFFFFFFFF becomes 0x00FFFFFF and fails, and
    // an ordinary ID such as 0x00000014 becomes 0x01000014 and fails too.
    return static_cast<std::uint32_t>(theForm->formID + 0x01000000u) <= 0x00FFFFFEu;
}

std::vector<RE::TESForm*> GetFormsFromPluginArray(std::size_t arrayOffset, std::string pluginName) {
    std::vector<RE::TESForm*> result;
    auto* dataHandler = *REL::Relocation<RE::TESDataHandler**>{GameAddress<RE::kDataHandlerId>()};
    if (dataHandler == nullptr) {
        return result;
    }
    const auto* array =
        reinterpret_cast<const RE::BSTFormArray*>(reinterpret_cast<const std::uint8_t*>(dataHandler) + arrayOffset);
    const std::uint32_t count = array->size;
    // A count without its entries is a list the game has not filled yet.
    if (array->data == nullptr) {
        return result;
    }
    const std::string wanted = ToLowerCopy(pluginName);
    for (std::uint32_t i = 0; i < count; ++i) {
        RE::TESForm* form = array->data[i];
        if (form == nullptr) {
            continue;
        }
        // An empty name means no filter, so the source file is not looked up at all.
        if (pluginName.empty()) {
            result.push_back(form);
            continue;
        }
        const std::string source = GetFormSourcePluginName(form);
        // A form without a source file has an empty name and is left out of a filtered list.
        if (!source.empty() && ToLowerCopy(source) == wanted) {
            result.push_back(form);
        }
    }
    return result;
}

std::vector<RE::TESTopicInfo*> GetQuestTopicInfos(RE::TESQuest* theQuest) {
    std::vector<RE::TESTopicInfo*> result;
    if (theQuest == nullptr || theQuest->numTopicInfos == 0 || theQuest->topicInfos == nullptr) {
        return result;
    }
    try {
        for (std::int32_t i = 0; static_cast<std::uint32_t>(i) < theQuest->numTopicInfos; ++i) {
            result.push_back(theQuest->topicInfos[i]);
        }
    } catch (...) {
        // An exception while the list grows gives an empty result, so a caller does not mistake a
        // partial list for the whole one.
        result.clear();
    }
    return result;
}

std::string GetFormSourcePluginName(RE::TESForm* theForm) {
    if (theForm == nullptr) {
        return {};
    }
    const auto* file = GetTESFileByModIndex(&theForm->modIndex, false);
    if (file == nullptr) {
        return {};
    }
    // The length is capped at the field's size, so a name that fills the field without a
    // terminator is not read past its end.
    return std::string(file->fileName, strnlen(file->fileName, sizeof(file->fileName)));
}

bool WornHasKeyword(RE::Actor* theActor, RE::BGSKeyword* theKeyword) {
    if (theActor == nullptr || theKeyword == nullptr) {
        return false;
    }
    using Fn = std::int32_t (*)(RE::Actor*, RE::BGSKeyword*);
    const std::int32_t result = REL::Relocation<Fn>{GameAddress<kWornHasKeywordId>()}(theActor, theKeyword);
    LOG_DEBUG("result --> [{}] | params: theActor {}, theKeyword {}", result, GetFormDescription(theActor),
              GetFormDescription(theKeyword));
    return result != 0;
}

RE::BGSKeywordForm* GetKeywordForm(RE::TESForm* theForm) {
    if (theForm == nullptr) {
        return nullptr;
    }
    // The cast is checked at run time because theForm can be of any form class; one without the
    // keyword component gives null, which HasKeyword treats as "not found".
    return RE::RTDynamicCast<RE::BGSKeywordForm>(theForm, RE::kRTTI_TESForm, RE::kRTTI_BGSKeywordForm);
}

bool HasKeyword(RE::TESForm* theForm, RE::BGSKeyword* theKeyword) {
    if (theForm == nullptr || theKeyword == nullptr) {
        return false;
    }
    const auto* keywords = GetKeywordForm(theForm);
    if (keywords == nullptr) {
        return false;
    }
    bool found = false;
    // A count without its array answers "not found" rather than read through null.
    for (std::uint32_t i = 0; keywords->keywords != nullptr && i < keywords->numKeywords; ++i) {
        const RE::BGSKeyword* entry = keywords->keywords[i];
        if (entry != nullptr && entry->formID == theKeyword->formID) {
            found = true;
            break;
        }
    }
    LOG_DEBUG("result --> [{}] | params: theForm {}, theKeyword {}", found, GetFormDescription(theForm),
              GetFormDescription(theKeyword));
    return found;
}

RE::TESForm* GetFormByEditorID(RE::BSFixedString* editorID) {
    using Fn = RE::TESForm* (*)(RE::BSFixedString*);
    return REL::Relocation<Fn>{GameAddress<kFormByEditorIdId>()}(editorID);
}
