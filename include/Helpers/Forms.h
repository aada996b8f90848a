#pragma once

// Questions about the game's forms: made at run time or not, which plugin they
// come from, all forms of a kind from one plugin, a quest's topic infos, and
// keywords on a form or on what an actor wears.

#include "RE/BGSGameplayOption.h"
#include "RE/BGSKeyword.h"
#include "RE/BSFixedString.h"
#include "RE/TESDataHandler.h"
#include "RE/TESQuest.h"

#include <cstddef>
#include <string>
#include <vector>

namespace RE {
struct Actor;
}

// Form ID in 0xFF000000..0xFFFFFFFE. The form must not be null.
bool IsRuntimeFormID(RE::TESForm* theForm);

// The non-null forms of the data handler's array at the offset whose source
// plugin is the named file (letter case aside); every one for an empty name.
std::vector<RE::TESForm*> GetFormsFromPluginArray(std::size_t arrayOffset, std::string pluginName);

template <class T> struct DataHandlerArrayOf;
template <> struct DataHandlerArrayOf<RE::BGSKeyword> {
    static constexpr std::size_t offset = RE::TESDataHandler::kKeywordsOffset;
};
template <> struct DataHandlerArrayOf<RE::TESQuest> {
    static constexpr std::size_t offset = RE::TESDataHandler::kQuestsOffset;
};
template <> struct DataHandlerArrayOf<RE::BGSGameplayOption> {
    static constexpr std::size_t offset = RE::TESDataHandler::kGameplayOptionsOffset;
};

// The forms of one kind (keywords, quests, gameplay options) from a plugin.
template <class T> std::vector<T*> GetFormsFromPlugin(std::string pluginName) {
    std::vector<T*> result;
    for (auto* form : GetFormsFromPluginArray(DataHandlerArrayOf<T>::offset, std::move(pluginName))) {
        result.push_back(static_cast<T*>(form));
    }
    return result;
}

// The quest's topic infos in array order (null entries kept).
std::vector<RE::TESTopicInfo*> GetQuestTopicInfos(RE::TESQuest* theQuest);
// The file name of the last plugin that overrides the form; empty for none.
std::string GetFormSourcePluginName(RE::TESForm* theForm);
bool WornHasKeyword(RE::Actor* theActor, RE::BGSKeyword* theKeyword);
// The form's keyword list (its keyword component), or null for none.
RE::BGSKeywordForm* GetKeywordForm(RE::TESForm* theForm);
// Keywords are compared by form ID.
bool HasKeyword(RE::TESForm* theForm, RE::BGSKeyword* theKeyword);
// The form with the editor ID, or null.
RE::TESForm* GetFormByEditorID(RE::BSFixedString* editorID);
