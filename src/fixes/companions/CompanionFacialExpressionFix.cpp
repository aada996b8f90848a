// Companions lose their facial expression, and put their spacesuits on and off at the
// wrong moments, when the game decides whether their spacesuit shows. The fix takes
// that decision over for companions.

#include "fixes/companions/CompanionFacialExpressionFix.h"

#include "Helpers/Appearance.h"
#include "Helpers/Descriptions.h"
#include "Helpers/EyeTracking.h"
#include "Helpers/Forms.h"
#include "Helpers/GameLock.h"
#include "Helpers/Inventory.h"
#include "Helpers/Logging.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "Helpers/Text.h"
#include "core/GameVariables.h"
#include "core/InstallKinds.h"
#include "core/RuntimeGuard.h"
#include "settings/SettingsVariables.h"

#include "Classes/GameContacts.h"
#include "WinServices.h"
#include "RE/Actor.h"
#include "RE/BGSKeyword.h"
#include "RE/TESNPC.h"
#include "RE/TESObjectARMO.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace CompanionFacialExpressionFix {

namespace {
constexpr std::size_t kGetDesiredSpacesuitVisibilitySlot = 308;
constexpr std::uint64_t kEquipObjectId = 151991;
constexpr std::uint64_t kActorValueId = 108598;
constexpr std::uint32_t kPlayerBaseFormID = 0x7;
constexpr std::uint8_t kArmorFormType = 0x22;
// Byte offset of the status byte inside the game's main object. IsGameWorldStill reads it through
// a raw byte pointer, so it counts bytes, not fields.
constexpr std::size_t kMainStatusOffset = 0x448;
// One second. The same helmet or backpack check for one companion is skipped for this long after
// an equip.
constexpr auto kAutoEquipInterval = std::chrono::nanoseconds(1'000'000'000);
// Smallest gap between two applied expression fixes on one companion, in milliseconds. It is
// separate from iCompanionFacialExpressionFixDelay, which counts from the moment the fix was
// queued.
constexpr std::int64_t kFixIntervalMs = 1000;

using Clock = std::chrono::steady_clock;

// The hook's parts write their lines in the hook's name.
#define LOG_HOOK_INFO(...)                                                                                             \
    KORRELIND_LOG_AS(                                                                                                  \
        ::Log::Kind::Info,                                                                                             \
        (::Log::Caller{"GetDesiredSpacesuitVisibility", spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}}),     \
        __VA_ARGS__)

// Goes straight to the game's function by its address. Calling through the actor's virtual table
// would land in the hook again and recurse.
std::uint64_t CallGetDesiredSpacesuitVisibility(RE::Actor* actor) {
    using Func = std::uint64_t (*)(RE::Actor*);
    return reinterpret_cast<Func>(GetDesiredSpacesuitVisibilityFuncAddress)(actor);
}

void EquipObject(RE::Actor* actor, RE::BGSObjectInstance* objectInstance) {
    using Fn = bool (*)(void*, RE::Actor*, RE::BGSObjectInstance*, void*, bool, bool, bool, bool, bool);
    static REL::Relocation<Fn> func{GameAddress<kEquipObjectId>()};
    func(EquipManagerSingleton, actor, objectInstance, nullptr, true, false, false, false, false);
}

// The game function wants the address of a reference pointer, hence the local copy. Its bool
// result is dropped, so a call that writes nothing yields 0.
float GetActorValue(RE::Actor* actor, RE::TESForm* actorValue) {
    using Fn = bool (*)(RE::TESObjectREFR**, RE::TESForm*, void*, float*);
    static REL::Relocation<Fn> func{GameAddress<kActorValueId>()};
    RE::TESObjectREFR* subject = actor;
    float value = 0.0F;
    func(&subject, actorValue, nullptr, &value);
    return value;
}

// Uses the cached list when there is one and otherwise looks the form up by ID. The result may be
// null; IsInFormList and IsEmptyFormList both accept that.
RE::BGSListForm* GetDontLoopEmotions() {
    if (DontLoopEmotions != nullptr) {
        return static_cast<RE::BGSListForm*>(DontLoopEmotions);
    }
    return static_cast<RE::BGSListForm*>(RE::LookupFormByID(GameContacts::kDontLoopEmotionsFormID));
}

// Whether the list holds a form of that ID; a null entry, or a count without
// its array, holds nothing.
bool IsInFormList(const RE::BGSListForm* list, const RE::TESForm* form) {
    if (list == nullptr || list->forms == nullptr) {
        return false;
    }
    for (std::uint32_t i = 0; i < list->formCount; ++i) {
        const RE::TESForm* entry = list->forms[i];
        // Compares IDs rather than pointers, so form must not be null here.
        if (entry != nullptr && entry->formID == form->formID) {
            return true;
        }
    }
    return false;
}

bool IsEmptyFormList(const RE::BGSListForm* list) {
    return list == nullptr || list->formCount == 0 || list->forms == nullptr;
}

std::string ActorText(RE::Actor* actor) {
    return "[" + GetFormIDHexString(actor) + " | " + GetReferenceName(actor) + "]";
}

const char* PartName(bool bHelmet) {
    return bHelmet ? "Helmet" : "Backpack";
}

// The game's main object holds its world still while its status byte is set.
bool IsGameWorldStill() {
    if (MainCustomSingleton == nullptr) {
        // Without the main object the world counts as still, which makes IsHumanCompanion answer
        // false and the hook do nothing but pass on the game's answer.
        return true;
    }
    return *(static_cast<const std::uint8_t*>(MainCustomSingleton) + kMainStatusOffset) != 0;
}

// Gate for all of the hook's own work. The order matters: the null test comes before any read of
// the actor, and the process and base pointers are tested before anything is read through them.
// The player is excluded twice, by reference ID and by base ID.
bool IsHumanCompanion(RE::Actor* actor) {
    if (actor == nullptr || actor->formID == GameContacts::kPlayerFormID || !bIsGameWorldBeingRendered ||
        !IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress)) {
        return false;
    }
    if (actor->currentProcess == nullptr || actor->currentProcess->high == nullptr) {
        return false;
    }
    auto* base = reinterpret_cast<RE::TESNPC*>(actor->baseObject);
    if (base == nullptr || base->formID == kPlayerBaseFormID) {
        return false;
    }
    const RE::TESRace* race = GetRace(base);
    return race != nullptr && race->formID == GameContacts::kHumanRaceFormID && !IsGameWorldStill();
}

// The game's condition decides first. If it is absent or fails, the boost pack value decides: 0
// means shown, 1 or more means hidden. A missing BoostPackAV also counts as shown.
bool IsSuitShown(RE::Actor* actor) {
    if (ActorShouldShowSpacesuit != nullptr && EvaluateActorShouldShowSpacesuit(actor, actor)) {
        return true;
    }
    if (BoostPackAV == nullptr) {
        return true;
    }
    return GetActorValue(actor, BoostPackAV) < 1.0F;
}

bool IsArmor(RE::TESForm* form) {
    return form != nullptr && form->GetFormType() == kArmorFormType;
}

// Casts without checking, so callers pass only forms that IsArmor accepted. Entries may be null;
// GetSpacesuitManufacturerIndex answers -1 for those. An armor without a parts array gives an
// empty list.
std::vector<RE::TESForm*> PartsOf(RE::TESForm* armor) {
    std::vector<RE::TESForm*> parts;
    const auto* object = static_cast<const RE::TESObjectARMO*>(armor);
    if (object->parts == nullptr) {
        return parts;
    }
    for (std::uint32_t i = 0; i < object->partCount; ++i) {
        parts.push_back(object->parts[i].part);
    }
    return parts;
}

// The game builds the object instance into the choice's own record; a
// failure leaves the record empty.
void MakeChoice(ItemToEquip& choice, RE::TESForm* form, RE::TBO_InstanceData* instanceData) {
    // The form is set before the build is tried, so after a failure form is filled while the
    // object instance is not. That is why IsComplete tests both and TryToAutoEquip skips such a
    // choice.
    choice.form = form;
    choice.instanceData = instanceData;
    try {
        MakeItemObjectInstance(&choice.objectInstance, form, instanceData);
    } catch (...) {
        LOG_ERROR("the object instance of Armor {} could not be made", GetFormDescription(form));
    }
}

void LogAutoEquip(const char* part, const ItemToEquip& item, RE::Actor* actor, bool added) {
    LOG_HOOK_INFO("equipping {} {} on actor {}{}", part, GetFormDescription(item.form), ActorText(actor),
                  added ? ", also added to ActorsRecentlyAutoEquipped" : ", also updated last auto equip time");
}

// Puts on a helmet and a backpack of the companion's own when it wears a
// spacesuit body without them; true when a helmet was equipped.
bool TryToAutoEquip(RE::Actor* actor, Clock::time_point now) {
    // Per-companion throttle. After an equip at 0 ms, a call at 400 ms stops here, and one at 1000
    // ms goes on because the comparison is strict.
    if (const auto recent = ActorsRecentlyAutoEquipped.find(actor);
        recent != ActorsRecentlyAutoEquipped.end() && now - recent->second < kAutoEquipInterval) {
        return false;
    }
    if (!WornHasKeyword(actor, ArmorTypeSpacesuitBody)) {
        return false;
    }
    // The worn tests take the inventory's lock themselves.
    const bool helmetWorn = WornHasKeyword(actor, ArmorTypeSpacesuitHelmet);
    const bool backpackWorn = WornHasKeyword(actor, ArmorTypeSpacesuitBackpack);
    ItemToEquip helmet;
    ItemToEquip backpack;
    {
        // Both walks under one hold of the lock: no game thread changes the
        // items while they are read. Released before the equips, which take it.
        ScopedGameLock inventoryLock(&actor->inventoryList);
        auto* inventory = inventoryLock.get<RE::BGSInventoryList>();
        if (inventory == nullptr) {
            return false;
        }
        // The choices are stored in locals declared outside the lock's scope, so their object
        // instances outlive the lock and are still alive when EquipObject takes their address.
        helmet = GetItemToEquip(actor, inventory, true, helmetWorn);
        backpack = GetItemToEquip(actor, inventory, false, backpackWorn);
    }

    bool helmetEquipped = false;
    // Iterates over pointers, not copies: the comparisons with &helmet depend on it, and so does
    // handing the equip the address of the original record.
    for (auto* item : {&helmet, &backpack}) {
        if (!item->IsComplete()) {
            continue;
        }
        // The time is stamped before the equip. The equip may bring the game back into the hook on
        // this thread, where the recursive mutex lets it in; the fresh stamp then ends the nested
        // attempt. When both parts are equipped, the second stamp only updates the first one.
        const bool added = ActorsRecentlyAutoEquipped.insert_or_assign(actor, now).second;
        LogAutoEquip(item == &helmet ? "helmet" : "backpack", *item, actor, added);
        EquipObject(actor, &item->objectInstance);
        // Only a helmet counts toward the result, so putting on a backpack alone does not queue an
        // expression fix.
        helmetEquipped = helmetEquipped || item == &helmet;
    }
    return helmetEquipped;
}

// Small state machine per companion, run under RegisteredActorsMutex. A change is only queued in
// the call that notices it; a later call applies it once it is due. The caller supplies now, so
// all stamps of one hook call agree.
void UpdateFacialExpression(RE::Actor* actor, bool suitShown, bool helmetEquipped, Clock::time_point now) {
    const auto found = RegisteredActors.find(actor);
    if (found == RegisteredActors.end()) {
        // The first sighting only records the current state. lastFixTime starts at now, so no fix
        // can run in the first second: a suit hidden at 300 ms is queued then, but is not due
        // before 1000 ms.
        RegisteredActors.emplace(actor, RegisteredActor{suitShown, now, false, now});
        LOG_HOOK_INFO("registered  actor {}", ActorText(actor));
        return;
    }
    RegisteredActor& record = found->second;
    const bool prevShown = record.bSuitShown;
    const bool pending = record.bFixPending;
    if (helmetEquipped) {
        // A fix already pending keeps its queue time, so repeated helmet equips do not push it
        // back.
        if (!pending) {
            LOG_HOOK_INFO("helmet was auto equipped on actor {}, queuing fix", ActorText(actor));
            record.bFixPending = true;
            record.fixQueuedTime = now;
        }
        return;
    }
    // Measured from the last applied fix, not from queuing. The queue delay is checked separately
    // in ApplyCompanionFacialExpressionFix, so both waits must be over.
    const bool fixDue = pending && GetElapsedMilliseconds(record.lastFixTime, now) >= kFixIntervalMs;
    if (!suitShown) {
        record.bSuitShown = false;
        // Only the step from shown to hidden queues a fix. It restarts the queue time even if one
        // was pending, so the delay runs from the latest hiding.
        if (prevShown) {
            LOG_HOOK_INFO("suit is about to be hidden on actor {}, queuing fix", ActorText(actor));
            record.fixQueuedTime = now;
            record.bFixPending = true;
            return;
        }
        if (fixDue) {
            ApplyCompanionFacialExpressionFix(&record, actor, "suit hidden", now);
        }
        return;
    }
    record.bSuitShown = true;
    if (!prevShown) {
        LOG_HOOK_INFO("suit is about to be shown on actor {}", ActorText(actor));
    }
    // The pending fix may stem from a helmet equip or from an earlier hiding that had not been
    // worked off before the suit showed again.
    if (fixDue) {
        ApplyCompanionFacialExpressionFix(&record, actor, "auto equip", now);
    }
}

// Gives the request up without touching lastFixTime, so the spacing between applied fixes is
// unaffected. A new hiding or helmet equip is needed to queue another.
void DropFix(RegisteredActor* record, Clock::time_point now) {
    record->bFixPending = false;
    record->fixQueuedTime = now;
}
} // namespace

// The game's answer is fetched first and returned unchanged on every path. The equips and
// expression changes are side effects made while the game asks.
std::uint64_t VFunc::VFuncStruct::GetDesiredSpacesuitVisibility(RE::Actor* actor) {
    const std::uint64_t answer = CallGetDesiredSpacesuitVisibility(actor);
    if (!IsHumanCompanion(actor)) {
        return answer;
    }
    // Busy: a loading screen or game load is emptying the maps, or another
    // game thread is in here; this call leaves the fix alone.
    std::unique_lock lock(RegisteredActorsMutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        return answer;
    }
    const auto now = WinServices::SteadyNow();
    const bool suitShown = IsSuitShown(actor);
    bool helmetEquipped = false;
    // Must run before UpdateFacialExpression, which needs to know whether a helmet was just put
    // on.
    if (suitShown && bFixCompanionSpacesuitAutoEquip) {
        helmetEquipped = TryToAutoEquip(actor, now);
    }
    if (bFixCompanionFacialExpression) {
        UpdateFacialExpression(actor, suitShown, helmetEquipped, now);
    }
    return answer;
}

// The slot belongs to a table shared by the actors of that class, so the hook is also called for
// actors that are no companions; IsHumanCompanion filters them out.
bool InstallGetDesiredSpacesuitVisibilityVFunc() {
    return InstallKinds::WriteVTableSlot(
        GameContacts::kActorVTableId, kGetDesiredSpacesuitVisibilitySlot,
        reinterpret_cast<std::uintptr_t>(&VFunc::VFuncStruct::GetDesiredSpacesuitVisibility),
        VFunc::VFuncStruct::OriginalFunc);
}

// Works in two steps: it collects the unworn parts of the wanted kind and takes the first as a
// provisional choice, then looks for one that matches the worn body's set. If nothing fits, the
// returned choice is incomplete and the caller skips it.
ItemToEquip GetItemToEquip(RE::Actor* actor, RE::BGSInventoryList* inventory, bool bHelmet, bool bAlreadyWorn) {
    ItemToEquip choice;
    if (actor == nullptr || inventory == nullptr || bAlreadyWorn || inventory->items.data == nullptr) {
        return choice;
    }
    RE::BGSKeyword* partKeyword = bHelmet ? ArmorTypeSpacesuitHelmet : ArmorTypeSpacesuitBackpack;
    auto* items = &inventory->items;

    std::vector<RE::TESForm*> candidates;
    for (std::uint32_t i = 0; i < items->size; ++i) {
        RE::BGSInventoryItem* item = GetInventoryItemAt(items, i);
        RE::TESForm* form = item->object;
        // A form held in several inventory entries is listed as a candidate only once.
        if (form == nullptr || std::find(candidates.begin(), candidates.end(), form) != candidates.end()) {
            continue;
        }
        // A form that also carries the body keyword is left out, so a body piece is never picked
        // as a helmet or backpack.
        if (!IsArmor(form) || IsInventoryItemEquipped(item) || !HasKeyword(form, partKeyword) ||
            HasKeyword(form, ArmorTypeSpacesuitBody)) {
            continue;
        }
        // While there is no first choice, an item without instance data is passed over and not
        // listed. Once one exists, later items are listed without that test, so it is repeated
        // before a set match is built.
        if (choice.form == nullptr) {
            if (item->instanceData == nullptr) {
                LOG_ERROR("theInstanceData is nullptr for Armor {}", GetFormDescription(form));
                continue;
            }
            MakeChoice(choice, form, item->instanceData);
            LOG_INFO("caching first found {} {} for actor {}", PartName(bHelmet), GetFormDescription(form),
                     ActorText(actor));
        }
        candidates.push_back(form);
    }
    if (candidates.empty()) {
        return choice;
    }

    RE::TESForm* body = nullptr;
    for (std::uint32_t i = 0; i < items->size && body == nullptr; ++i) {
        RE::BGSInventoryItem* item = GetInventoryItemAt(items, i);
        RE::TESForm* form = item->object;
        if (IsArmor(form) && IsInventoryItemEquipped(item) && HasKeyword(form, ArmorTypeSpacesuitBody) &&
            !HasKeyword(form, ArmorTypeSpacesuitBackpack) && !HasKeyword(form, ArmorTypeSpacesuitHelmet)) {
            body = form;
        }
    }
    // Without a worn body there is no set to compare with, and the first choice stands.
    if (body == nullptr) {
        return choice;
    }

    // Matches by set index. A body part whose editor ID contains "mantis" gives 8, and a candidate
    // with any part that also gives 8 replaces the first choice. Body parts without a known set
    // word are skipped.
    for (RE::TESForm* bodyPart : PartsOf(body)) {
        const int index = GetSpacesuitManufacturerIndex(bodyPart);
        if (index <= 0) {
            continue;
        }
        for (RE::TESForm* candidate : candidates) {
            if (candidate == choice.form) {
                continue;
            }
            for (RE::TESForm* part : PartsOf(candidate)) {
                if (GetSpacesuitManufacturerIndex(part) != index) {
                    continue;
                }
                RE::BGSInventoryItem* item = nullptr;
                // Candidates hold only forms, so the entry is searched again for its instance
                // data. The caller's inventory lock keeps the items unchanged since the first
                // walk, so the search finds one.
                for (std::uint32_t i = 0; i < items->size && item == nullptr; ++i) {
                    if (GetInventoryItemAt(items, i)->object == candidate) {
                        item = GetInventoryItemAt(items, i);
                    }
                }
                if (item->instanceData == nullptr) {
                    LOG_ERROR("InstanceData is nullptr for Armor {}", GetFormDescription(candidate));
                    continue;
                }
                MakeChoice(choice, candidate, item->instanceData);
                LOG_INFO("found more fitting {} {} for spacesuit {} for actor {} by ManufacturerIndex [{}]",
                         PartName(bHelmet), GetFormDescription(candidate), GetFormDescription(body), ActorText(actor),
                         index);
                return choice;
            }
        }
    }
    return choice;
}

// Ends in one of three ways: the fix is applied, dropped, or left pending for a later hook call.
// It is dropped when the world is not rendered, Unity is in process, or the companion has no
// loaded 3D; it stays pending while the delay runs or the player cannot see the companion.
void ApplyCompanionFacialExpressionFix(RegisteredActor* record, RE::Actor* actor, std::string reason,
                                       Clock::time_point now) {
    const std::string start = "cannot apply fix for actor " + ActorText(actor) + " " + reason;
    if (!bIsGameWorldBeingRendered) {
        LOG_INFO("{} if the Game World is not rendered, removing from queue", start);
        DropFix(record, now);
        return;
    }
    if (UnityInProcess(now)) {
        LOG_INFO("{} while Unity is in process, removing from queue", start);
        DropFix(record, now);
        return;
    }
    if (PlayerChar != nullptr && actor != nullptr && HasDetectionLOS(PlayerChar, actor)) {
        std::string editorID;
        RE::BGSKeyword* keyword = GetAnimFaceArchetypeKeyword(actor, editorID);
        if (keyword == nullptr) {
            LOG_ERROR("{} because no expression could be found", start);
            return;
        }
        // Returning here leaves bFixPending set. With a delay of 500, a fix queued 300 ms ago
        // waits for a later call.
        if (GetElapsedMilliseconds(record->fixQueuedTime, now) < iCompanionFacialExpressionFixDelay) {
            return;
        }
        record->bFixPending = false;
        record->fixQueuedTime = now;
        LOG_INFO("applying fix for actor {} {} | Restored expression [{}]", ActorText(actor), reason, editorID);
        // Another archetype is set first, so setting the wanted one is a change even if the
        // companion already carried it. The order must stay, since the last call decides the face
        // that remains.
        ChangeAnimArchetype(actor, AnimFaceArchetypePlayer);
        ChangeAnimArchetype(actor, keyword);
        // Starts the one-second gap that UpdateFacialExpression checks before the next fix.
        record->lastFixTime = now;
        return;
    }
    if (GetLoaded3D(actor, false) == nullptr) {
        LOG_INFO("{} because they are not 3D loaded, removing from queue", start);
        DropFix(record, now);
        return;
    }
    LOG_INFO("{} while not having LOS", start);
}

// Looks at the companion's current face keyword first and consults the base's keywords only if
// there is none. A current expression is kept only when it is not neutral and is on the list;
// otherwise neutral is restored. Null means nothing was found, and the caller then leaves the fix
// pending.
RE::BGSKeyword* GetAnimFaceArchetypeKeyword(RE::Actor* actor, std::string& editorID) {
    if (actor == nullptr) {
        return nullptr;
    }
    const RE::BGSListForm* dontLoop = GetDontLoopEmotions();
    if (RE::BGSKeyword* current = FindFaceAnimKeyword(actor, &editorID)) {
        if (current->formID != GameContacts::kNeutralFaceFormID && IsInFormList(dontLoop, current)) {
            return current;
        }
        return AnimFaceArchetypeNeutral;
    }
    auto* keywords = GetKeywordForm(actor->baseObject);
    if (keywords == nullptr || keywords->keywords == nullptr) {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < keywords->numKeywords; ++i) {
        RE::BGSKeyword* keyword = keywords->keywords[i];
        if (keyword == nullptr || keyword->formID == 0) {
            continue;
        }
        if (keyword->formID == GameContacts::kNeutralFaceFormID || IsEmptyFormList(dontLoop) ||
            !IsInFormList(dontLoop, keyword)) {
            return AnimFaceArchetypeNeutral;
        }
        const std::string keywordEditorID = GetFormEditorID(keyword);
        if (keywordEditorID.find("AnimFaceArchetype") != std::string::npos) {
            editorID = keywordEditorID;
            return keyword;
        }
    }
    return nullptr;
}

} // namespace CompanionFacialExpressionFix

// Searches the lower-cased editor ID for each set word and returns the word's position plus one,
// so an ID containing "Mercenary" gives 9. If several words occur, the earliest in the array wins,
// so the order matters. A null form, an empty ID or no match gives -1.
int GetSpacesuitManufacturerIndex(RE::TESForm* form) {
    // The set words as the game's editor IDs spell them ("crimsom" included).
    static constexpr std::array<std::string_view, 20> kSetWords = {
        "constellation", "assault",   "bountyhunter", "crimsom", "diver",     "ecliptic", "groundcrew",
        "mantis",        "mercenary", "mercury",      "miner",   "navigator", "ranger",   "spacetucker",
        "starborn",      "ucmarine",  "ucpilot",      "varuun",  "explorer",  "mark1"};
    if (form == nullptr) {
        return -1;
    }
    const std::string editorID = ToLowerCopy(GetFormEditorID(form));
    if (editorID.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < kSetWords.size(); ++i) {
        if (editorID.find(kSetWords[i]) != std::string::npos) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}
