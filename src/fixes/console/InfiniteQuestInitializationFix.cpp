// A quest whose initialisation never ends blocks every script waiting on it. The fix
// watches quests that keep initialising and breaks their stalled script stacks out.

#include "fixes/console/InfiniteQuestInitializationFix.h"

#include "Classes/StoryTellerCustom.h"
#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "Helpers/Quests.h"
#include "Helpers/ScriptCalls.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "RE/BSScript.h"
#include "Classes/GameContacts.h"

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace InfiniteQuestInitializationFix {

namespace {

// Watches the story teller's two arrays of initialising quests and forces out those that stay
// there too long. Each pass of ApplyInfiniteQuestInitFix empties the stack map, forgets quests
// that have left the arrays, deals with those past the timeout and finally stores newcomers with
// the current time. For an overdue quest it triggers a stack dump, during which
// DumpPapyrusStacksNativeFunc notes which stack belongs to which form; that stack is then returned
// from its latent call and the quest is stopped. The map must be cleared before the dump, or stack
// IDs from an earlier pass would be used.
constexpr std::size_t kRegisterFormIDOffset = 0x40;
constexpr std::uint16_t kStoppedStage = 0x0400;

using QuestArray = RE::BGSStoryTellerCustom::QuestArray;

// When each quest was first seen initialising; the watchdog's own, on the main thread.
std::map<std::uint32_t, std::chrono::steady_clock::time_point> storedInitQuests;
// The latent stack of each register form, as the last stack dump wrote it. The
// dump may run on any thread, so the hook and the watchdog share it under the
// mutex; the watchdog never holds it across the dump, which runs the hook on
// the watchdog's own thread.
std::map<std::uint32_t, std::uint32_t> recentLatentStacksMap;
// Guards recentLatentStacksMap only. It is not recursive, so holding it while the dump calls the
// hook on the same thread would lock that thread against itself.
std::mutex recentLatentStacksMutex;

// Sorting mixes the quests of both arrays, so each entry carries the array it has to be removed
// from later.
struct InitQuest {
    RE::TESQuest* quest = nullptr;
    QuestArray* array = nullptr;
};

// The quests of both arrays ordered by address, each with the array it was
// first found in; null arrays and entries are left out.
std::vector<InitQuest> CollectFormsOfTwoArrays(RE::BGSStoryTellerCustom* storyTeller) {
    std::vector<InitQuest> quests;
    for (QuestArray* array : {&storyTeller->initQuests, &storyTeller->initQuests2}) {
        if (array->quests == nullptr) {
            continue;
        }
        for (std::uint32_t i = 0; i < array->count; ++i) {
            RE::TESQuest* quest = array->quests[i];
            if (quest == nullptr) {
                continue;
            }
            // A quest listed in both arrays is kept once, with the array visited first, so
            // initQuests wins over initQuests2.
            const bool seen = std::any_of(quests.begin(), quests.end(),
                                          [quest](const InitQuest& known) { return known.quest == quest; });
            if (!seen) {
                quests.push_back({quest, array});
            }
        }
    }
    std::sort(quests.begin(), quests.end(), [](const InitQuest& a, const InitQuest& b) { return a.quest < b.quest; });
    return quests;
}

const InitQuest* FindInitQuest(const std::vector<InitQuest>& quests, std::uint32_t formID) {
    for (const auto& entry : quests) {
        if (entry.quest->formID == formID) {
            return &entry;
        }
    }
    return nullptr;
}

bool IsFormInEitherArray(const std::vector<InitQuest>& quests, std::uint32_t formID) {
    return FindInitQuest(quests, formID) != nullptr;
}

// Takes the quest out of its array alone: the entries after it move down.
// The other quests of the array are still being initialised.
void RemoveFromArray(QuestArray* array, RE::TESQuest* quest) {
    if (array->quests == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < array->count; ++i) {
        if (array->quests[i] == quest) {
            // With A, B, C, D and B to be removed (i = 1), C and D move to slots 1 and 2 and the
            // count drops to 3; the old D in slot 3 lies past the count. Copying forwards is valid
            // for this overlap because the destination starts before the source.
            std::copy(array->quests + i + 1, array->quests + array->count, array->quests + i);
            --array->count;
            return;
        }
    }
}

std::optional<std::uint32_t> FindRecentLatentStack(std::uint32_t formID) {
    const std::lock_guard lock(recentLatentStacksMutex);
    const auto it = recentLatentStacksMap.find(formID);
    if (it == recentLatentStacksMap.end()) {
        return std::nullopt;
    }
    // The ID is returned by value, so the caller can use it after the mutex is released.
    return it->second;
}

} // namespace

std::uint64_t DumpPapyrusStacksNativeFuncStruct::DumpPapyrusStacksNativeFunc(StackData stackData, std::uint64_t* a2,
                                                                             std::uint64_t a3) {
    // A standard exception from the logging or the map ends in the handler below, so the game's
    // own function still runs and the dump stays complete.
    try {
        std::uint32_t formID = 0;
        if (stackData.registerObject != nullptr) {
            formID = *reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(stackData.registerObject) + kRegisterFormIDOffset);
        }
        LOG_DEBUG("called | stack [{} | registerForm: {}] a2 [{}] a3 [{}]",
                  GetAddressAsHex(reinterpret_cast<std::uintptr_t>(&stackData), false), FormIDToHexString(formID),
                  GetAddressAsHex(reinterpret_cast<std::uintptr_t>(a2), false), a3);
        if (formID != 0 && stackData.stackID != 0) {
            const std::lock_guard lock(recentLatentStacksMutex);
            // try_emplace keeps an existing entry: if a form shows up with stack 7 and then with
            // stack 9, 7 stays until the next pass clears the map.
            recentLatentStacksMap.try_emplace(formID, stackData.stackID);
        }
    } catch (const std::exception& e) {
        LOG_ERROR("exception --> stack [{}] {}", GetAddressAsHex(reinterpret_cast<std::uintptr_t>(&stackData), false),
                  e.what());
    }
    return OriginalFunc(stackData, a2, a3);
}

void ApplyInfiniteQuestInitFix(std::chrono::steady_clock::time_point now) {
    // The early returns here leave storedInitQuests untouched, and the time spent in them still
    // counts. A quest stored before such a pause can therefore be overdue on the first pass after
    // it.
    if (!bSaveLoadedOnce) {
        LOG_DEBUG("cannot apply infinite quest init fix | first save game hasn't been loaded yet");
        return;
    }
    if (!bTestFixInfiniteQuestInitialization) {
        LOG_DEBUG("cannot apply infinite quest init fix | bTestFixInfiniteQuestInitialization [0]");
        return;
    }
    if (bUnityInProcess) {
        LOG_DEBUG("cannot apply infinite quest init fix | UnityInProcess");
        return;
    }
    auto* storyTeller =
        *REL::Relocation<RE::BGSStoryTellerCustom**>{GameAddress<RE::BGSStoryTellerCustom::kSingletonId>()};
    if (storyTeller == nullptr) {
        LOG_ERROR("cannot apply infinite quest init fix | StoryTeller is nullptr");
        return;
    }
    {
        // A dump writing into the map right now: this frame's pass is skipped.
        const std::unique_lock lock(recentLatentStacksMutex, std::try_to_lock);
        if (!lock.owns_lock()) {
            return;
        }
        recentLatentStacksMap.clear();
    }
    auto current = CollectFormsOfTwoArrays(storyTeller);

    for (auto it = storedInitQuests.begin(); it != storedInitQuests.end();) {
        // The map is keyed by form ID and the form looked up afresh, so no quest pointer has to
        // survive from one pass to the next.
        RE::TESForm* form = RE::LookupFormByID(it->first);
        if (form == nullptr) {
            LOG_ERROR("couldn't find any form with FormID [{}] while iterating storedInitQuests 01; removing this init "
                      "quest...",
                      FormIDToHexString(it->first));
            it = storedInitQuests.erase(it);
        } else if (!IsFormInEitherArray(current, it->first)) {
            LOG_INFO("removing init quest {} from storedInitQuests as it's no longer being initialized.",
                     GetFormDescription(form));
            it = storedInitQuests.erase(it);
        } else {
            ++it;
        }
    }

    // The setting is read as signed. With 0 or a negative value, a quest stored in one pass is
    // already due in the next one.
    const std::int64_t timeout = static_cast<std::int32_t>(iTestInfiniteQuestInitializationTimeout);
    bool dumped = false;
    for (auto it = storedInitQuests.begin(); it != storedInitQuests.end();) {
        const std::int64_t elapsed = GetElapsedMilliseconds(it->second, now);
        // With a timeout of 10000, a quest at 9999 milliseconds keeps waiting and one at 10000 is
        // dealt with.
        if (elapsed < timeout) {
            ++it;
            continue;
        }
        RE::TESForm* form = RE::LookupFormByID(it->first);
        if (form == nullptr) {
            LOG_ERROR("couldn't find any form with FormID [{}] while iterating storedInitQuests 02; removing this init "
                      "quest...",
                      FormIDToHexString(it->first));
            it = storedInitQuests.erase(it);
            continue;
        }
        if (const InitQuest* entry = FindInitQuest(current, it->first); entry != nullptr) {
            RE::TESQuest* quest = entry->quest;
            const std::string description = GetFormDescription(quest);
            // The dump runs only once a quest is overdue, and at most once per pass; later overdue
            // quests read the same map.
            if (!dumped) {
                // The dump writes each running stack through the hook, which
                // fills the map again.
                CallGameFunctionBeforeLatentReturn();
                dumped = true;
            }
            const auto stackID = FindRecentLatentStack(it->first);
            if (stackID) {
                LOG_INFO("applying infinite quest init fix for quest {} which is being initialized for [{}] "
                         "milliseconds and was found in recentLatentStacksMap...",
                         description, elapsed);
                if (auto* vm = GetScriptVirtualMachine()) {
                    vm->ReturnFromLatent(*stackID, RE::BSScript::Variable::Of(true));
                } else {
                    LOG_ERROR("cannot return from latent call for quest {} | VM is nullptr", description);
                }
            }
            // The quest is stopped even when no stack or no machine was found. A false result is
            // merely logged, and the steps below still run.
            if (!StopQuest(quest)) {
                LOG_ERROR("StopQuest returned false during infinite quest init fix for quest {} which is being "
                          "initialized for [{}] milliseconds.",
                          description, elapsed);
            }
            // The array is searched again as it is now, so this does nothing if the quest has
            // already left it.
            RemoveFromArray(entry->array, quest);
            quest->stage = kStoppedStage;
            ClearAllAliases(quest);
            if (!stackID) {
                LOG_INFO("applying infinite quest init fix for quest {} which is being initialized for [{}] "
                         "milliseconds but was not found in recentLatentStacksMap...",
                         description, elapsed);
            }
        }
        // Dropping the entry ends this round of waiting, whether or not the stop succeeded.
        it = storedInitQuests.erase(it);
    }

    // The arrays have changed since the first collection, so they are read again. A quest still
    // listed at this point is stored as new and gets a full timeout before the next attempt.
    current = CollectFormsOfTwoArrays(storyTeller);
    for (const auto& entry : current) {
        if (storedInitQuests.count(entry.quest->formID) == 0) {
            LOG_INFO("storing new init quest {}...", GetFormDescription(entry.quest));
            storedInitQuests.emplace(entry.quest->formID, now);
        }
    }
}

} // namespace InfiniteQuestInitializationFix
