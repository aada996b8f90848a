// In photo mode companions sheathe their weapons and lose their chosen expression,
// and only companions can pose. The fix keeps both and widens the choice of actors.

#include "fixes/companions/PhotoModeCode.h"

#include "Helpers/ActorState.h"
#include "Helpers/Appearance.h"
#include "Helpers/Descriptions.h"
#include "Helpers/GameSettings.h"
#include "Helpers/Logging.h"
#include "Helpers/Menus.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"
#include "Helpers/Text.h"
#include "core/GameVariables.h"
#include "settings/SettingsVariables.h"

#include "Classes/GameContacts.h"
#include "RE/Actor.h"
#include "RE/TESNPC.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace PhotoModeCode {

namespace {
// Decides which actors photo mode accepts, keeps prepared companions from sheathing, and passes
// the game's expression override on for actors on the allowed list. Opening fills PhotoModeActors
// and changes flag bits on the actors put there; closing needs that same list to reverse the bits,
// so it clears the list last. In between, EvaluatePhotoModeExpressionOverride reads the menu's
// texts to find the selected actor and moves it on or off ExpressionOverrideAllowedActors. The
// lists hold raw actor pointers and own none of them.
constexpr std::uint32_t kPlayerBaseFormID = 0x7;
constexpr std::uint64_t kPreparePhotoModeCompanionId = 151014;
constexpr std::uint32_t kPoseFlag = 0x8000000;           // in the word at 0xF8
constexpr std::uint32_t kPhotoModeUnsetFlag = 0x4000000; // in the word at 0x208

constexpr const char* kMenuName = "PhotoModeMenu";
constexpr const char* kEntryPath = "root1.Menu_mc.PanelContainer_mc.SettingsList_mc.EntryHolder_mc.";
constexpr const char* kDisableInputPath = "root1.Menu_mc.PanelContainer_mc.RefineSettingsList_mc.disableInput";

bool IsActorForm(const RE::Actor* actor) {
    return actor != nullptr && actor->formID != 0 && actor->GetFormType() == RE::kACHR;
}

// The cast checks nothing: the actor must not be null, and its base object is taken to be an NPC
// record.
RE::TESNPC* BaseOf(RE::Actor* actor) {
    return reinterpret_cast<RE::TESNPC*>(actor->baseObject);
}

// An actor whose race cannot be found counts as not human. CanBePhotoModeActor leaves such actors
// to the game's own rule, and ApplyPhotoModeCompanionPatch passes them over.
bool IsHuman(RE::Actor* actor) {
    const RE::TESRace* race = GetRace(BaseOf(actor));
    return race != nullptr && race->formID == GameContacts::kHumanRaceFormID;
}

bool IsListed(const std::vector<RE::Actor*>& list, const RE::Actor* actor) {
    return std::find(list.begin(), list.end(), actor) != list.end();
}

bool IsWithinPhotoModeDistance(RE::Actor* actor) {
    const float distance = GetDistance(PlayerChar, actor, GetDistanceFuncAddress);
    return static_cast<double>(distance) <= dPhotoModeActorNonCompanionMaxDistance;
}

bool PreparePhotoModeCompanion(RE::Actor* actor) {
    using Fn = bool (*)(RE::Actor*);
    static REL::Relocation<Fn> func{GameAddress<kPreparePhotoModeCompanionId>()};
    return func(actor);
}

std::string Menu(const std::string& path) {
    return GetAS3VariableAsString(kMenuName, path, UISingleton);
}
std::string Entry(const char* rest) {
    return Menu(std::string(kEntryPath) + rest);
}

// A label of the table with the language it was read for; logs the localized
// interface when the language is not English. Empty after its error line.
std::string TakeLabel(int number, const char* name, const Log::Caller& caller) {
    std::string language;
    // The language is filled in even when no label is found, so the error line below can name it.
    std::string label = GetLocalizedPhotoModeLabel(number, &language);
    if (label.empty()) {
        KORRELIND_LOG_AS(Log::Kind::Error, caller, "{} is empty | sLanguage [{}]", name, language);
        return label;
    }
    if (language != "en") {
        KORRELIND_LOG_AS(Log::Kind::Info, caller, "Localized interface detected | {} [{}] | sLanguage [{}]", name,
                         label, language);
    }
    return label;
}

void SelectActor(RE::Actor* actor, const std::string& shownName) {
    if (SelectedPhotoModeActor == actor) {
        return;
    }
    SelectedPhotoModeActor = actor;
    LOG_INFO("updating selected Photo Mode Actor by '{}' to: {}", shownName,
             GetReferenceDescription(actor, false, false, false, false));
}
} // namespace

// More than a query: an accepted actor may also have its facial morph weights and name recorded.
// For human actors the first matching branch decides, in the order teammate, non-companion allowed
// by the setting, prepared on opening, game's own answer. The name rules further down can still
// refuse an accepted actor.
bool PhotoModeFuncsStruct::CanBePhotoModeActor(RE::Actor* actor) {
    LOG_DEBUG("called | theActor {}", GetFormDescription(actor));
    if (!IsActorForm(actor) || !IsHuman(actor)) {
        return OriginalFuncCanBePhotoModeActor(actor);
    }

    const bool isPlayer = actor->formID == GameContacts::kPlayerFormID;
    bool accepted = false;
    if (IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress)) {
        accepted = isPlayer || IsWithinPhotoModeDistance(actor);
    } else if (bPhotoModeActorsAllowNonCompanions && !isPlayer) {
        accepted = IsWithinPhotoModeDistance(actor);
    } else if (IsListed(PhotoModeActors, actor)) {
        // Reached only by the player or with the non-companion setting off; a prepared actor no
        // longer counted as a teammate stays acceptable while near.
        accepted = isPlayer || IsWithinPhotoModeDistance(actor);
    } else {
        accepted = OriginalFuncCanBePhotoModeActor(actor);
    }

    const std::string description = GetFormDescription(actor);
    // With the expression fix off nothing needs recording, so the actor is accepted before the
    // name rules apply.
    if (accepted && !bFixPhotoModeFacialExpression) {
        LOG_DEBUG("adding actor {} to Photo Mode Actors (facial expression fix is disabled)", description);
        return true;
    }

    std::string name;
    if (bPhotoModeActorsAllowNonCompanions) {
        name = GetReferenceName(actor);
        if (name.empty()) {
            return false;
        }
        // A recorded name stands for one actor, because the menu gives only a shown name to find
        // the actor by. If one "Guard" is recorded, a second "Guard" is refused, while the first
        // passes again since the stored pointer is its own.
        const auto named = PhotoModeActorNames.find(name);
        if (named != PhotoModeActorNames.end() && named->second != actor) {
            LOG_DEBUG("can't add actor {} with name '{}'", description, name);
            return false;
        }
    }
    if (!accepted) {
        LOG_DEBUG("skipping actor {} with name '{}'", description, name);
        return false;
    }

    // Once a set of weights is stored it stays until photo mode closes. An actor without weights
    // is still accepted, but neither it nor its name is recorded.
    if (PhotoModeActorMorphMaps.find(actor) == PhotoModeActorMorphMaps.end()) {
        std::vector<std::pair<std::string, float>> weights;
        if (GetActorFacialMorphWeights(actor, &weights) && !weights.empty()) {
            const std::string reference = GetReferenceDescription(actor, false, false, false, false);
            LOG_INFO("storing Morph Map of Photo Mode Actor {}", reference);
            PhotoModeActorMorphMaps.emplace(actor, std::move(weights));
            if (bPhotoModeActorsAllowNonCompanions) {
                LOG_INFO("caching Photo Mode Actor {} Name '{}'", reference, name);
                PhotoModeActorNames.emplace(name, actor);
            }
        }
    }
    LOG_DEBUG("adding actor {} with name '{}' to Photo Mode Actors", description, name);
    return true;
}

// Stands in for the game's sheathing: an actor in PhotoModeActors keeps the weapon out, and others
// put theirs away only when it is drawn.
void PhotoModeFuncsStruct::SheatheWeaponCallFunc(RE::Actor* actor) {
    if (actor != nullptr && IsListed(PhotoModeActors, actor)) {
        return;
    }
    if (IsWeaponDrawn(actor)) {
        SheatheWeapon(actor);
    }
}

// For an actor that is not on the allowed list the call is dropped, so the override is not
// applied. Anything that fails the actor test is handed on to the game.
void PhotoModeFuncsStruct::ApplyPhotoModeActorExpressionOverride(RE::Actor* actor) {
    LOG_DEBUG("called | theActor {}", GetFormDescription(actor));
    if (!IsActorForm(actor) || IsListed(ExpressionOverrideAllowedActors, actor)) {
        OriginalFuncApplyPhotoModeActorExpressionOverride(actor);
    }
}

void ApplyPhotoModeCompanionPatch() {
    for (RE::Actor* actor : GetPlayerTeammates(true, ProcessListsSingleton)) {
        if (actor == nullptr || actor->formID == 0 || actor == static_cast<RE::Actor*>(PlayerChar)) {
            continue;
        }
        if (!IsPlayerTeammate(actor, IsPlayerTeammateFuncAddress)) {
            continue;
        }
        const RE::TESNPC* base = BaseOf(actor);
        // The base must be tested for null before its form ID is read. An actor already listed is
        // passed over, so it is prepared once even if the teammate list names it twice.
        if (base == nullptr || base->formID == kPlayerBaseFormID || !IsHuman(actor) ||
            IsListed(PhotoModeActors, actor)) {
            continue;
        }
        // Listed whatever the outcome of the preparation, because closing restores flags only for
        // listed actors and the bit cleared below changes even when preparation fails.
        PhotoModeActors.push_back(actor);
        LOG_INFO("applying Photo Mode patch for companion {}",
                 GetReferenceDescription(actor, false, false, false, false));
        if (PreparePhotoModeCompanion(actor)) {
            actor->flags0F8 |= kPoseFlag;
        }
        // Clears that single bit and leaves the others: 0x4000001 becomes 0x1. Closing sets it
        // again.
        actor->flags208 &= ~kPhotoModeUnsetFlag;
    }
}

// Works from PhotoModeActors, so it must run while that list is still filled. The pose bit is
// cleared even for an actor whose preparation failed and who never got it here.
void ApplyPostPhotoModeCompanionPatch() {
    for (RE::Actor* actor : PhotoModeActors) {
        if (actor == nullptr) {
            continue;
        }
        LOG_INFO("applying post Photo Mode patch for companion {}",
                 GetReferenceDescription(actor, false, false, false, false));
        actor->flags208 |= kPhotoModeUnsetFlag;
        actor->flags0F8 &= ~kPoseFlag;
    }
}

void HandleOnPhotoModeOpen() {
    LOG_DEBUG("called");
    // Old entries must go first: the patch skips listed actors, so a leftover would not be
    // prepared again.
    PhotoModeActors.clear();
    ApplyPhotoModeCompanionPatch();
}

void HandleOnPhotoModeClose() {
    LOG_DEBUG("called");
    ApplyPostPhotoModeCompanionPatch();
    PhotoModeActors.clear();
    PhotoModeActorMorphMaps.clear();
    ExpressionOverrideAllowedActors.clear();
    PhotoModeActorNames.clear();
    // Dropped together with the lists, so the next session does not start with an actor chosen in
    // this one.
    SelectedPhotoModeActor = nullptr;
}

int GetSelectedSettingScenario() {
    const std::string label = Entry("Entry2.Text_mc.textField.text");
    if (label.empty()) {
        LOG_ERROR("sExpression is empty");
        return 0;
    }
    const std::string expression = TakeLabel(1, "sExpressionLocalized", LOG_CALLER);
    // Entry2 is only a position in the menu's list, so its label must match the localized
    // Expression text before its value means anything.
    if (expression.empty() || label != expression) {
        return 0;
    }
    const std::string frame = Entry("Entry2.currentFrame");
    if (frame.empty()) {
        LOG_ERROR("sSelectedExpression is empty");
        return 0;
    }
    if (frame != "2") {
        return 0;
    }
    const std::string shown = Entry("Entry2.Stepper_mc.textField.text");
    if (shown.empty()) {
        return 0;
    }
    const std::string none = TakeLabel(0, "sNoneLocalized", LOG_CALLER);
    if (none.empty()) {
        return 0;
    }
    // With German as the language, "KEINE" in the stepper gives 1 and another text gives 2.
    return shown == none ? 1 : 2;
}

// Goes on only if the first entry's label is the localized Character text. When a text is missing
// or no candidate matches, the earlier selection stays in place.
void TryUpdateSelectedPhotoModeActor() {
    const std::string label = Entry("Entry0.Text_mc.textField.text");
    if (label.empty()) {
        LOG_ERROR("sExpression is empty");
        return;
    }
    const std::string character = TakeLabel(2, "sCharacterLocalized", LOG_CALLER);
    if (character.empty() || label != character) {
        return;
    }
    const std::string shown = Entry("Entry0.Stepper_mc.textField.text");
    if (shown.empty()) {
        LOG_ERROR("sActorName is empty");
        return;
    }
    const std::string player = TakeLabel(3, "sPlayerLocalized", LOG_CALLER);
    if (player.empty()) {
        return;
    }
    // The player is recognised by the localized word for Player, not by a character name, so this
    // comes before the candidates.
    if (shown == player) {
        SelectActor(PlayerChar, shown);
        return;
    }
    const std::vector<RE::Actor*> candidates = GetPhotoModeActorCandidates();
    if (candidates.empty()) {
        LOG_ERROR("PhotoModeActors.size == 0");
        return;
    }
    // The game lists two actors of one name in its own order; the later one is
    // the one the stepper reached.
    for (RE::Actor* candidate : candidates) {
        if (candidate == nullptr) {
            continue;
        }
        const std::string name = GetReferenceName(candidate);
        if (!name.empty() && name == shown) {
            SelectActor(candidate, name);
        }
    }
}

bool AllowPhotoModeFacialExpressionOverride() {
    RE::Actor* actor = SelectedPhotoModeActor;
    if (actor == nullptr || IsListed(ExpressionOverrideAllowedActors, actor)) {
        return false;
    }
    ExpressionOverrideAllowedActors.push_back(actor);
    LOG_INFO("applied PhotoMode facial expression fix | expression override is allowed for {}",
             GetReferenceDescription(actor, false, false, false, false));
    return true;
}

bool DisallowPhotoModeFacialExpressionOverride() {
    RE::Actor* actor = SelectedPhotoModeActor;
    const auto at = std::find(ExpressionOverrideAllowedActors.begin(), ExpressionOverrideAllowedActors.end(), actor);
    if (actor == nullptr || at == ExpressionOverrideAllowedActors.end()) {
        return false;
    }
    ExpressionOverrideAllowedActors.erase(at);
    LOG_INFO("applied PhotoMode facial expression fix | expression override is disallowed for {}",
             GetReferenceDescription(actor, false, false, false, false));
    return true;
}

} // namespace PhotoModeCode

void EvaluatePhotoModeExpressionOverride() {
    using namespace PhotoModeCode;
    // The selection is refreshed first because the expression value read below is applied to the
    // selected actor.
    TryUpdateSelectedPhotoModeActor();
    if (SelectedPhotoModeActor == nullptr) {
        return;
    }
    switch (GetSelectedSettingScenario()) {
    case 2:
        if (!IsListed(ExpressionOverrideAllowedActors, SelectedPhotoModeActor)) {
            AllowPhotoModeFacialExpressionOverride();
        }
        break;
    case 1:
        if (IsListed(ExpressionOverrideAllowedActors, SelectedPhotoModeActor)) {
            const std::string disableInput = Menu(kDisableInputPath);
            // The none value alone does not take the actor off. The actor is disallowed if
            // disableInput reads "True" or comes back empty; with another value such as "False" it
            // stays allowed and the next evaluation checks again.
            if (disableInput == "True" || disableInput.empty()) {
                DisallowPhotoModeFacialExpressionOverride();
            }
        }
        break;
    default:
        break;
    }
}

std::string GetLocalizedPhotoModeLabel(int labelNumber, std::string* outLanguage) {
    struct Labels {
        const char* language;
        // The order must follow the label numbers, since the number is used as the index.
        std::array<const char*, 4> labels;
    };
    // UTF-8 texts as the interface shows them, compared byte for byte.
    static constexpr Labels kTable[] = {
        {"en", {"NONE", "Expression", "Character", "Player"}},
        {"de", {"KEINE", "Ausdruck", "Charakter", "Spieler"}},
        {"es", {"NADA", "Expresi\xC3\xB3n", "Personaje", "Jugador"}},
        {"fr", {"N/A", "Expression", "Personnage", "Joueur"}},
        {"it", {"N/D", "Espressione", "Personaggio", "Giocatore"}},
        {"ja",
         {"\xE3\x81\xAA\xE3\x81\x97", "\xE8\xA1\xA8\xE6\x83\x85",
          "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE3\x82\xAF\xE3\x82\xBF\xE3\x83\xBC",
          "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4\xE3\x83\xBC"}},
        {"pl", {"BRAK", "Mina", "Posta\xC4\x87", "Gracz"}},
        {"ptbr", {"NADA", "Express\xC3\xA3o", "Personagem", "Jogador"}},
        {"zhhans",
         {"\xE6\x97\xA0", "\xE8\xA1\xA8\xE8\xBE\xBE", "\xE8\xA7\x92\xE8\x89\xB2", "\xE7\x8E\xA9\xE5\xAE\xB6"}},
    };
    const std::string setting = GetINISettingString("sLanguage:General");
    if (setting.empty()) {
        if (outLanguage != nullptr) {
            *outLanguage = "{error_sLanguage_empty}";
        }
        return {};
    }
    // The table's codes are in lower case, so the setting is lowered first: "ptBR" finds the
    // "ptbr" row.
    const std::string language = ToLowerCopy(setting);
    if (outLanguage != nullptr) {
        *outLanguage = language;
    }
    // Guards the array index below: -1 or 4 gives an empty label instead of a read outside the
    // row.
    if (labelNumber < 0 || labelNumber > 3) {
        return {};
    }
    for (const auto& row : kTable) {
        if (language == row.language) {
            return row.labels[static_cast<std::size_t>(labelNumber)];
        }
    }
    // There is no fallback to English: a language without a row gives an empty label, and the menu
    // readers then leave the selection and the allowed list alone.
    return {};
}
