// The console has no commands to repair a save's persistence and script-engine state.
// These six commands take over console entries the game does not need.

#include "fixes/console/TestCommands.h"

#include "Helpers/Commands.h"
#include "Helpers/ActorState.h"
#include "Helpers/Descriptions.h"
#include "Helpers/ExtraData.h"
#include "Helpers/Logging.h"
#include "Helpers/Menus.h"
#include "Helpers/ScriptCalls.h"
#include "Helpers/Text.h"

#include "RE/BSScript.h"
#include "RE/ExtraData.h"
#include "RE/TESObjectREFR.h"
#include "RE/TESQuest.h"
#include "Classes/GameContacts.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

namespace TestCommands {

namespace {

// Implements six console commands that change a reference's persistence data or act on the script
// engine. Each handler checks its input and the game's state first, and a refusal logs the reason,
// prints one console line and returns false. The two commands on a form's bound objects share
// OpenBoundObjectsTarget, which yields the engine access, the form and its script handle; the
// latent return and alias commands call OpenScriptEngine themselves. The two persistence commands
// work on the selected reference and do not need the script engine.
constexpr std::uint64_t kWriteLockTakeId = 34125;
constexpr std::uint32_t kPromotedRefType = static_cast<std::uint32_t>(RE::ExtraDataType::kPromotedRef);
// Passed along when asking for an alias's script handle; forms pass their own form type instead.
constexpr std::uint32_t kAliasHandleType = 219;
constexpr std::uint8_t kQuestFormType = RE::kQUST;

// One refusal's console line; the handler has logged its reason.
bool Refused(const std::string& line) {
    PrintToConsole(line);
    return false;
}

std::string NotLoadedLine(const char* command) {
    return fmt::format("ERROR: {} only works if a save game is loaded.", command);
}

// The optional abSilent word at the index; false unless it reads as true.
bool ReadSilent(const std::vector<std::string>& words, std::size_t index) {
    bool silent = false;
    // The size is checked first, so a missing word reads as false. A word that cannot be parsed
    // also gives false, which means the command reports as usual.
    if (words.size() > index && StringToBool(words[index], &silent) && silent) {
        return true;
    }
    return false;
}

RE::BSScript::IObjectBindInterface* GetBindInterface(RE::BSScript::IVirtualMachine* vm) {
    auto* policy = vm->GetObjectBindPolicy();
    // The result is null if the machine has no bind policy; OpenScriptEngine turns that into a
    // refusal.
    return policy != nullptr ? policy->bindInterface : nullptr;
}

bool IsRunningLatentStack(RE::BSScript::IVirtualMachine* vm, std::uint32_t stackID) {
    // The list belongs to the machine and is only read here. A null ID array counts as no running
    // stack.
    const auto* running = vm->GetRunningLatentStacks();
    if (running->ids == nullptr) {
        return false;
    }
    for (std::uint32_t i = 0; i < running->count; ++i) {
        if (running->ids[i] == stackID) {
            return true;
        }
    }
    return false;
}

// Takes the list's element of the promoter type out of its chain, under the
// list's write lock. The element is looked up again under that lock: the one
// seen under the read lock may have gone meanwhile. It stays the game's: the
// chain no longer reaches it, nothing frees it.
bool UnlinkPromoterElement(RE::ExtraDataList* list) {
    using TakeFn = void (*)(RE::BSSpinLock*);
    using LookupFn = RE::BSExtraData* (*)(RE::BaseExtraList*, std::uint32_t);
    REL::Relocation<TakeFn>{GameAddress<kWriteLockTakeId>()}(&list->lock);
    // The release helper takes the address of a pointer to the lock, so this local must outlive
    // the guard. It is declared before the guard and therefore destroyed after it.
    void* heldLock = &list->lock;
    struct Release {
        void** held;
        // Releasing in a destructor covers the two early returns as well as the normal end, so no
        // path leaves the list locked.
        ~Release() { DestroyHeldGameObject(held); }
    } release{&heldLock};

    RE::BSExtraData* element =
        REL::Relocation<LookupFn>{GameAddress<RE::kExtraDataLookupId>()}(&list->extra, kPromotedRefType);
    if (element == nullptr) {
        return false;
    }
    // The walk holds the address of the pointer that leads to the element, not the previous
    // element. In a chain X, P, Y it stops at X's next field, and writing P's successor there
    // gives X, Y. If P comes first, the same write changes the list's head, so the head needs no
    // case of its own.
    RE::BSExtraData** link = &list->extra.head;
    while (*link != nullptr && *link != element) {
        link = &(*link)->next;
    }
    // The chain ended without reaching the element, so there is nothing to relink and the presence
    // bit stays as it is.
    if (*link == nullptr) {
        return false;
    }
    *link = element->next;
    // Done while the lock is still held, so that chain and presence bit change together for other
    // users of the lock.
    ClearPromoterPresenceBit(&list->extra);
    return true;
}

} // namespace

bool SetTemporaryReferenceCommand(const RE::SCRIPT_PARAMETER*, const char* compiledParams, RE::TESObjectREFR* thisObj,
                                  RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    if (thisObj == nullptr) {
        return false;
    }
    const auto arguments = ParseConsoleCommandArguments(compiledParams);
    if (arguments.empty()) {
        LOG_ERROR("parameters.size == 0");
        return Refused("ERROR: not enough parameters provided; expected 'abSet'.");
    }
    bool set = false;
    // A word that does not read as a boolean counts as false, so the reference is then set to
    // non-temporary rather than the command refused.
    if (!StringToBool(arguments[0], &set)) {
        set = false;
    }
    SetTemporaryReference(thisObj, set);
    PrintToConsole(fmt::format("SetTemporaryReference >> reference {} has been set to {}.", GetFormIDHexString(thisObj),
                               set ? "temporary" : "non-temporary"));
    return true;
}

bool RemoveAllPersistentPromotersCommand(const RE::SCRIPT_PARAMETER*, const char*, RE::TESObjectREFR* thisObj,
                                         RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    if (thisObj == nullptr) {
        return false;
    }
    if (IsMenuOpen("MainMenu")) {
        LOG_ERROR("IsMenuOpen 'MainMenu' == true");
        return Refused(NotLoadedLine("RemoveAllPersistentPromoters"));
    }
    const std::string formID = GetFormIDHexString(thisObj);
    RE::ExtraDataList* list = thisObj->extraDataList;
    if (list == nullptr) {
        LOG_ERROR("extraList is nullptr");
        return Refused(fmt::format("ERROR: reference {} does not have an extra data list.", formID));
    }
    // This first look only serves to give a reference without promoter data its own message; the
    // removal does its own lookup.
    if (GetExtraDataOfType(list, kPromotedRefType) == nullptr) {
        LOG_ERROR("PromoterExtraDataType is nullptr");
        return Refused(fmt::format("ERROR: reference {} does not have an persistent promoter data.", formID));
    }
    // The result is ignored because the lookup that follows decides. If the element vanished
    // between the first look and the removal, that still counts as success.
    UnlinkPromoterElement(list);
    if (GetExtraDataOfType(list, kPromotedRefType) != nullptr) {
        LOG_ERROR("SupposedlyRemovedPromoterExtraDataType is not nullptr");
        return Refused(fmt::format("ERROR: reference {} still have persistent promoter data due to an error.", formID));
    }
    // The form's flag is cleared only after the second lookup has confirmed that the promoter data
    // is gone; a failed removal leaves it alone.
    ClearFormFlagBit10(thisObj);
    PrintToConsole(
        fmt::format("RemoveAllPersistentPromoters >> reference {} no longer has persistent promoters.", formID));
    return true;
}

namespace {

// The shared start of the four script-object commands: the main menu, the
// game's VM and its machine, and for the unbinding commands the bind
// interface. Null when refused; the refusal is printed and logged under the
// command's name.
struct ScriptEngineAccess {
    // Both pointers are borrowed from the game and are not freed here. They may be used only after
    // OpenScriptEngine returned no refusal, and bindInterface stays null for callers that asked
    // for Needs::Machine.
    RE::BSScript::IVirtualMachine* vm = nullptr;
    RE::BSScript::IObjectBindInterface* bindInterface = nullptr;
};

enum class Needs { Machine, BindInterface };

// The reason of a refusal, for the handler to log under its own name.
struct Refusal {
    // Holds string literals only, so a bare pointer is enough. The console line is an owned string
    // because it may be formatted with a command name or form ID.
    const char* logLine = nullptr;
    std::string consoleLine;
};

// Returns an empty optional on success. The checks run in order of dependency, since each pointer
// is read from the one before it, and the first failure ends the chain. On a refusal, access may
// already be partly filled.
std::optional<Refusal> OpenScriptEngine(const char* command, Needs needs, ScriptEngineAccess& access) {
    if (IsMenuOpen("MainMenu")) {
        return Refusal{"IsMenuOpen 'MainMenu' == true", NotLoadedLine(command)};
    }
    auto* gameVM = RE::BSScript::GameVM::GetSingleton();
    if (gameVM == nullptr) {
        return Refusal{"GameVM is nullptr", "ERROR: GameVM is nullptr."};
    }
    access.vm = gameVM->impl;
    if (access.vm == nullptr) {
        return Refusal{"VM is nullptr", "ERROR: VM is nullptr."};
    }
    if (needs == Needs::BindInterface) {
        access.bindInterface = GetBindInterface(access.vm);
        if (access.bindInterface == nullptr) {
            return Refusal{"bindInterface is nullptr", "ERROR: VM ObjectBindInterface is nullptr."};
        }
    }
    return std::nullopt;
}

// The form named by the first word, and the optional abSilent word after it.
struct FormTarget {
    RE::TESForm* form = nullptr;
    bool silent = false;
};

std::optional<Refusal> ReadFormTarget(const char* compiledParams, FormTarget& target) {
    const auto words = GetConsoleCommandArgumentWords(compiledParams);
    if (words.empty()) {
        return Refusal{"parameters.size == 0", "ERROR: not enough parameters provided; expected 'auFormID'"};
    }
    // No form type is asked for, as the commands that use this accept whatever form the ID names.
    target.form = GetFormFromFormIDString(words[0], {});
    if (target.form == nullptr) {
        return Refusal{"akForm is nullptr", fmt::format("ERROR: no form could be found with FormID '{}'.", words[0])};
    }
    target.silent = ReadSilent(words, 1);
    return std::nullopt;
}

// The shared steps of the two bound-object commands up to the form's
// script handle; a refusal is logged and printed as the command's own.
struct BoundObjectsTarget : FormTarget {
    // Kept for the messages, so that refusals and the success line show the ID of the form
    // actually found rather than the word typed.
    std::string formID;
    std::uint64_t handle = 0;
};

// Returns true only when access, form and handle are all usable, so the callers need no checks of
// their own. The caller argument carries the command's place in the code, which makes the log
// lines appear under the command instead of this helper.
bool OpenBoundObjectsTarget(const char* command, Needs needs, const char* compiledParams, const char* action,
                            const Log::Caller& caller, ScriptEngineAccess& access, BoundObjectsTarget& target) {
    auto refusal = OpenScriptEngine(command, needs, access);
    if (!refusal) {
        // Only the form and silent members of the base part are filled here. Arguments are read
        // after the engine checks, so in the main menu the user is told about the menu even if the
        // form ID is missing too.
        refusal = ReadFormTarget(compiledParams, target);
    }
    if (refusal) {
        LOG_ERROR_AS(caller, "{}", refusal->logLine);
        return Refused(refusal->consoleLine);
    }
    // Silence covers the success line alone; refusals, such as the one for a missing handle below,
    // are printed regardless.
    if (target.silent) {
        LOG_INFO_AS(caller, "abSilent == true, will suppress ConsoleLog");
    }
    LOG_INFO_AS(caller, "{} {}", action, GetFormDescription(target.form));
    target.formID = GetFormIDHexString(target.form);
    target.handle = GetPapyrusHandle(target.form, target.form->GetFormType());
    // Zero stands for no handle and must not reach the engine calls that follow in the two
    // commands.
    if (target.handle == 0) {
        LOG_ERROR_AS(caller, "handle == 0");
        return Refused(fmt::format("ERROR: form with FormID '{}' has no Papyrus handle.", target.formID));
    }
    return true;
}

} // namespace

bool RemoveAllBoundScriptObjectsCommand(const RE::SCRIPT_PARAMETER*, const char* compiledParams, RE::TESObjectREFR*,
                                        RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    ScriptEngineAccess access;
    BoundObjectsTarget target;
    // The bind interface is requested because the removal goes through it, not through the
    // machine.
    if (!OpenBoundObjectsTarget("RemoveAllBoundScriptObjects", Needs::BindInterface, compiledParams,
                                "removing bound objects from parsed parameter Form", LOG_CALLER, access, target)) {
        return false;
    }
    const std::string& formID = target.formID;
    access.bindInterface->RemoveAllBoundObjects(target.handle);
    if (!target.silent) {
        PrintToConsole(
            fmt::format("RemoveAllBoundScriptObjects >> form {} no longer has bound Papyrus objects.", formID));
    }
    return true;
}

bool ResetAllBoundScriptObjectsCommand(const RE::SCRIPT_PARAMETER*, const char* compiledParams, RE::TESObjectREFR*,
                                       RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    ScriptEngineAccess access;
    BoundObjectsTarget target;
    // The reset is a call on the machine itself, so a missing bind interface is no reason to
    // refuse.
    if (!OpenBoundObjectsTarget("ResetAllBoundScriptObjects", Needs::Machine, compiledParams,
                                "resetting bound objects on parsed parameter Form", LOG_CALLER, access, target)) {
        return false;
    }
    const std::string& formID = target.formID;
    access.vm->ResetAllBoundObjects(target.handle);
    if (!target.silent) {
        PrintToConsole(fmt::format(
            "ResetAllBoundScriptObjects >> all Papyrus bound object should have been reset on form {}.", formID));
    }
    return true;
}

bool ReturnFromLatentPapyrusFuncCommand(const RE::SCRIPT_PARAMETER*, const char* compiledParams, RE::TESObjectREFR*,
                                        RE::TESObjectREFR*, RE::Script*, RE::ScriptLocals*, float*, std::uint32_t*) {
    ScriptEngineAccess access;
    if (const auto refusal = OpenScriptEngine("ReturnFromLatentPapyrusFunc", Needs::Machine, access)) {
        LOG_ERROR("{}", refusal->logLine);
        return Refused(refusal->consoleLine);
    }
    const auto words = GetConsoleCommandArgumentWords(compiledParams);
    if (words.size() < 2) {
        LOG_ERROR("parameters.size < 2 | size = {} | text: {}", words.size(), JoinStrings(words));
        return Refused("ERROR: not enough parameters provided; expected 'auStackID' and 'abReturnValue'");
    }
    bool value = false;
    // An unreadable return value is passed on as false. Only a missing second word is refused, by
    // the size check above.
    if (!StringToBool(words[1], &value)) {
        value = false;
    }
    std::int32_t parsed = 0;
    // A word that is no number and a plain 0 end in the same refusal, so 0 can never be used as a
    // stack ID.
    if (!StringToInt(words[0], &parsed) || parsed == 0) {
        LOG_ERROR("auStackID == 0");
        return Refused("ERROR: parameter 'auStackID' is 0");
    }
    // The cast wraps a negative number: -1 becomes 4294967295. Such an ID still has to appear in
    // the running list below to be accepted.
    const auto stackID = static_cast<std::uint32_t>(parsed);
    // The ID is typed by hand, so it is matched against the stacks that are running now before the
    // machine is told to return from one.
    if (!IsRunningLatentStack(access.vm, stackID)) {
        const std::string text = fmt::format("no running stack with StackID [{}] was found; cannot return", stackID);
        LOG_ERROR("{}", text);
        return Refused("ReturnFromLatentPapyrusFunc >> " + text);
    }
    const std::string text = fmt::format(
        "returning value [{}] from running latent Papyrus script function with StackID [{}]", value ? 1 : 0, stackID);
    LOG_INFO("{}", text);
    // Printed before the call, so the line announces the attempt and does not report its outcome.
    PrintToConsole("ReturnFromLatentPapyrusFunc >> " + text);
    access.vm->ReturnFromLatent(stackID, RE::BSScript::Variable::Of(value));
    return true;
}

bool RemoveAllBoundAliasScriptObjectsCommand(const RE::SCRIPT_PARAMETER*, const char* compiledParams,
                                             RE::TESObjectREFR* thisObj, RE::TESObjectREFR*, RE::Script*,
                                             RE::ScriptLocals*, float*, std::uint32_t*) {
    if (thisObj == nullptr) {
        return false;
    }
    // The search is limited to aliases that hold this reference. An alias that exists on the quest
    // but holds something else will not be found.
    const auto aliases = GetReferenceNamedItems(thisObj);
    if (aliases.empty()) {
        LOG_ERROR("aliases.size == 0");
        return Refused(
            fmt::format("ERROR: reference '{}' is not held by any Quest Alias.", GetFormIDHexString(thisObj)));
    }
    ScriptEngineAccess access;
    if (const auto refusal = OpenScriptEngine("RemoveAllBoundAliasScriptObjects", Needs::BindInterface, access)) {
        LOG_ERROR("{}", refusal->logLine);
        return Refused(refusal->consoleLine);
    }
    const auto words = GetConsoleCommandArgumentWords(compiledParams);
    if (words.size() < 2) {
        LOG_ERROR("parameters.size < 2 | size = {} | text: {}", words.size(), JoinStrings(words));
        return Refused("ERROR: not enough parameters provided; expected 'auQuestID', 'asAliasName' and optionally "
                       "'abSilent'");
    }
    // Needed only for the message when the lookup fails and there is no form to take the ID from.
    const std::uint32_t questID = GetHexFormIDAsUInt(words[0]);
    RE::TESForm* questForm = GetFormFromFormIDString(words[0], {});
    if (questForm == nullptr) {
        LOG_ERROR("QuestForm is nullptr");
        return Refused(
            fmt::format("ERROR: no Quest form could be found with auQuestID '{}'", FormIDToHexString(questID)));
    }
    // The lookup above did not ask for a type, so this check gives a form of another kind its own
    // message. It also has to precede the cast to TESQuest, which checks nothing at run time.
    if (questForm->GetFormType() != kQuestFormType) {
        LOG_ERROR("QuestForm->FormType is not Quest");
        return Refused(fmt::format("ERROR: form with FormID '{}' is not a Quest form", GetFormIDHexString(questForm)));
    }
    auto* quest = static_cast<RE::TESQuest*>(questForm);
    const std::string& aliasName = words[1];
    if (aliasName.empty()) {
        LOG_ERROR("sAliasName.empty");
        return Refused("ERROR: parameter 'asAliasName' is empty");
    }
    const bool silent = ReadSilent(words, 2);
    if (silent) {
        LOG_INFO("abSilent == true, will suppress ConsoleLog");
    }
    const std::string questText = GetFormDescription(quest);
    const std::string questName = GetFormDescription(quest, false, false, true, false);
    int handled = 0;
    for (const auto& item : aliases) {
        // Entries lacking an alias, quest or name are passed over before their fields are used.
        // Quests are compared by form ID and names without regard to case, so "Hero" matches
        // "hero". Several aliases may match, and each of them is handled.
        if (item.alias == nullptr || item.quest == nullptr || item.name.empty() ||
            item.quest->formID != quest->formID || ToLowerCopy(item.name) != ToLowerCopy(aliasName)) {
            continue;
        }
        LOG_INFO("removing bound objects from Alias [{} | {}] on Quest {}", GetCommandAddressAsHex(item.alias),
                 item.name, questText);
        const std::uint64_t handle = GetPapyrusHandle(item.alias, kAliasHandleType);
        if (handle == 0) {
            LOG_ERROR("handle == 0");
            PrintToConsole(fmt::format("ERROR: Alias [{}] on Quest {} has no Papyrus handle.", item.name, questText));
            continue;
        }
        // Counts only aliases with a handle. If the sole match has a zero handle, the count stays
        // 0 and the command returns false after the loop.
        ++handled;
        access.bindInterface->RemoveAllBoundObjects(handle);
        // Printed once the alias's objects are gone: a zero handle above
        // never claims a removal.
        if (!silent) {
            PrintToConsole(fmt::format(
                "RemoveAllBoundAliasScriptObjects >> Alias [{}] on Quest {} on longer has any bound script objects",
                item.name, questName));
        }
    }
    if (handled == 0) {
        LOG_ERROR("iHandledCount == 0");
        return Refused(
            fmt::format("ERROR: no Alias could was found with AliasName '{}' on Quest {}", aliasName, questText));
    }
    return true;
}

} // namespace TestCommands
