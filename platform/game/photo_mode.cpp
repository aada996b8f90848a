// The game's photo mode: its character list, steppers, script variables, pose
// update with the expression override, its weapon code and the eye update.

#include "PhotoMode.h"

#include "ActorState.h"
#include "Frames.h"
#include "Game.h"
#include "InstallSites.h"
#include "Menus.h"
#include "Ui.h"
#include "World.h"
#include "WorldEvents.h"

#include "RE/RTTI.h"

#include <deque>
#include <map>
#include <mutex>

namespace game::photo {

namespace {

// A prefix ending in a dot; SetEntry appends the rest of the path, such as "Entry2.currentFrame".
constexpr const char* kEntry = "root1.Menu_mc.PanelContainer_mc.SettingsList_mc.EntryHolder_mc.";
constexpr const char* kDisableInput = "root1.Menu_mc.PanelContainer_mc.RefineSettingsList_mc.disableInput";

// The labels the game shows: none value, Expression, Character, Player.
struct Labels {
    const char* none;
    const char* expression;
    const char* character;
    const char* player;
};

// Looks the language up without regard to case, so "DE" finds "de". An unknown or empty language
// gives the English labels. The tables are static, so the returned reference stays valid.
const Labels& LabelsFor(const std::string& language) {
    static const Labels english{"NONE", "Expression", "Character", "Player"};
    static const std::map<std::string, Labels> labels = {
        {"de", {"KEINE", "Ausdruck", "Charakter", "Spieler"}},
        {"ja",
         {"\xE3\x81\xAA\xE3\x81\x97", "\xE8\xA1\xA8\xE6\x83\x85",
          "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE3\x82\xAF\xE3\x82\xBF\xE3\x83\xBC",
          "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4\xE3\x83\xBC"}},
        {"pl", {"BRAK", "Mina", "Posta\xC4\x87", "Gracz"}},
        // Korean, a language the game has and the plugin's table does not.
        {"ko",
         {"\xEC\x97\x86\xEC\x9D\x8C", "\xED\x91\x9C\xEC\xA0\x95", "\xEC\xBA\x90\xEB\xA6\xAD\xED\x84\xB0",
          "\xED\x94\x8C\xEB\xA0\x88\xEC\x9D\xB4\xEC\x96\xB4"}},
    };
    std::string lower;
    for (char c : language) {
        // Lowers ASCII letters only, whatever the locale.
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const auto it = labels.find(lower);
    return it == labels.end() ? english : it->second;
}

struct State {
    std::optional<std::string> language;
    RE::INISetting* languageSetting = nullptr;
    // Keeps each language text alive and in place, because the INI setting holds a bare pointer to
    // it.
    std::deque<std::string> texts;
    // Unset means that only the player is near; an empty list means that nobody is.
    std::optional<std::vector<RE::TESObjectREFR*>> nearby;
    std::vector<RE::TESObjectREFR*> characters;
    // An index into characters, valid only while that list is not empty.
    std::size_t selected = 0;
    std::string expression;
    bool open = false;
    std::map<const RE::Actor*, std::string> faces;
    std::map<const RE::Actor*, int> eyeMoves;
    int gameSheathes = 0;
};

State& S() {
    static State state;
    return state;
}

const Labels& Shown() {
    return LabelsFor(S().language.value_or(""));
}

void SetEntry(const std::string& rest, const menus::Variable& value) {
    menus::SetVariable(kMenuName, kEntry + rest, value);
}

// The player is named by the shown language's label instead of by its base form. The result may be
// an empty string.
std::string NameOf(RE::TESObjectREFR* ref) {
    if (ref == world::Player()) {
        return Shown().player;
    }
    // The base's full-name component, else the game's full-name function.
    using Cast = void* (*)(const void*, std::int32_t, std::uintptr_t, std::uintptr_t, std::int32_t);
    const auto* component = static_cast<const RE::TESFullName*>(reinterpret_cast<Cast>(const_cast<void*>(Implementation(
        RE::kRTDynamicCastId)))(ref->baseObject, 0, Address(RE::kRTTI_TESForm), Address(RE::kRTTI_TESFullName), 0));
    if (component != nullptr) {
        // A component with a null or empty name does not settle it; the function below is asked
        // next.
        if (const char* name = component->GetFullName(); name != nullptr && *name != '\0') {
            return name;
        }
    }
    using Fn = const char* (*)(RE::TESForm*);
    const char* name = reinterpret_cast<Fn>(Address(86218))(ref->baseObject);
    return name != nullptr ? name : "";
}

// ---- the game's own code behind the hooked calls ----

bool GameCanBePhotoModeActor(RE::TESObjectREFR* ref) {
    Record(sites::kCanBePhotoModeActor, {Arg(ref)});
    // A chosen result wins over every check below, even the one for null.
    if (const auto chosen = ChosenResult(sites::kCanBePhotoModeActor)) {
        return *chosen != 0;
    }
    if (ref == nullptr) {
        return false;
    }
    if (ref == world::Player()) {
        return true;
    }
    using Fn = bool (*)(void*, std::uint32_t, RE::TESObjectREFR*);
    // The form type is tested first, so the game's function is asked only about references of type
    // kACHR.
    return ref->formType == RE::kACHR && reinterpret_cast<Fn>(Address(170280))(nullptr, 0, ref);
}

// What stood at the weapon site: every listed actor puts its weapon away.
void GameSheatheForPhotoMode(RE::Actor* actor) {
    Record(sites::kSheatheWeapon, {Arg(actor)});
    // Only an actor whose weapon state is not 0 is changed and counted, so GameSheathes tells how
    // many weapons this code put away, not how often it ran.
    if (actor != nullptr && actors::WeaponState(actor) != 0) {
        actors::SetWeaponState(actor, 0);
        std::lock_guard lock(WorldMutex());
        ++S().gameSheathes;
    }
}

void GameApplyExpressionOverride(RE::Actor* actor) {
    Record(sites::kApplyPhotoModeActorExpressionOverride, {Arg(actor)});
    if (actor == nullptr) {
        return;
    }
    std::lock_guard lock(WorldMutex());
    // Copies the expression chosen at this moment. A later choice reaches the actor only when its
    // pose is updated again.
    S().faces[actor] = S().expression;
}

void GameEvaluateEyeTracking(std::uint64_t actor) {
    Record(sites::kEvaluateEyeTracking, {actor});
    std::lock_guard lock(WorldMutex());
    // The first update of an actor creates its counter at 0 before adding one.
    ++S().eyeMoves[reinterpret_cast<const RE::Actor*>(actor)];
}

bool PrepareCompanion(RE::Actor* actor) {
    Record(kPrepareCompanionId, {Arg(actor)});
    // Succeeds unless another result was chosen for it.
    return ChosenResult(kPrepareCompanionId).value_or(1) != 0;
}

// ---- the game's functions holding the sites ----

bool BuildCharacterList(RE::TESObjectREFR* ref) {
    Record(kBuildCharacterListId, {Arg(ref)});
    // The answer is that of whatever the call at this site leads to, so redirecting the call
    // changes whom Open admits.
    return CallSite<bool>(kBuildCharacterListId, 0xB7, ref);
}

bool SelectCharacter(RE::TESObjectREFR* ref) {
    Record(kSelectCharacterId, {Arg(ref)});
    return CallSite<bool>(kSelectCharacterId, 0x13, ref);
}

void PoseUpdate(RE::Actor* actor) {
    Record(kPoseUpdateId, {Arg(actor)});
    // The four sites run in this order, and the fourth only when the third returns true. ApplyPose
    // comes through here for each listed character.
    CallSite<void>(kPoseUpdateId, 0x1B, actor);
    CallSite<void>(kPoseUpdateId, 0x3D, actor);
    if (CallSite<bool>(kPoseUpdateId, 0xB2, actor)) {
        CallSite<void>(kPoseUpdateId, 0xBE, actor);
    }
}

void EyeUpdate(std::uint64_t actor) {
    Record(kEyeUpdateId, {actor});
    CallSite<void>(kEyeUpdateId, 0x2A, actor);
}

// Returns a copy, so callers can walk it without holding the lock while the functions they call
// change the list.
std::vector<RE::TESObjectREFR*> Nearby() {
    std::lock_guard lock(WorldMutex());
    if (S().nearby) {
        return *S().nearby;
    }
    return {world::Player()};
}

void RunEyesEachFrame() {
    using Fn = void (*)(std::uint64_t);
    for (auto* ref : Nearby()) {
        // Null and other kinds of reference are skipped, since the eye update takes its argument
        // for an actor.
        if (ref != nullptr && ref->formType == RE::kACHR) {
            reinterpret_cast<Fn>(Address(kEyeUpdateId))(Arg(ref));
        }
    }
}

void ShowCharacter() {
    auto& s = S();
    SetEntry("Entry0.Text_mc.textField.text", menus::String(Shown().character, false));
    // The index may be used only when there are characters; an empty list shows a blank name.
    const std::string name = s.characters.empty() ? "" : NameOf(s.characters[s.selected]);
    SetEntry("Entry0.Stepper_mc.textField.text", menus::String(name, false));
}

void ShowExpression() {
    auto& s = S();
    SetEntry("Entry2.Text_mc.textField.text", menus::String(Shown().expression, false));
    SetEntry("Entry2.currentFrame", menus::Int(2));
    SetEntry("Entry2.Stepper_mc.textField.text",
             menus::String(s.expression.empty() ? Shown().none : s.expression, false));
}

void ApplyPose() {
    using Fn = void (*)(RE::Actor*);
    // Characters returns a copy, so the list may change while the poses update.
    for (auto* ref : Characters()) {
        reinterpret_cast<Fn>(Address(kPoseUpdateId))(static_cast<RE::Actor*>(ref));
    }
}

} // namespace

// Without a language the labels fall back to English, and an existing setting is emptied rather
// than removed. If there was no setting yet, none is made.
void SetLanguage(std::optional<std::string> language) {
    auto& s = S();
    s.language = language;
    if (!language) {
        if (s.languageSetting != nullptr) {
            s.languageSetting->valueText = "";
        }
        return;
    }
    // Stored before its pointer is taken: the parameter ends with this call, while the setting
    // goes on pointing at the text.
    s.texts.push_back(*language);
    if (s.languageSetting == nullptr) {
        s.languageSetting = world::AddINISetting("sLanguage:General", s.texts.back().c_str());
    } else {
        s.languageSetting->valueText = s.texts.back().c_str();
    }
}

void SetNearby(std::optional<std::vector<RE::TESObjectREFR*>> nearby) {
    std::lock_guard lock(WorldMutex());
    S().nearby = std::move(nearby);
}

// Filters the nearby references through the game's listing function, publishes the admitted ones
// to the menu and resets the selection and expression. Only then are weapons put away and the
// entries shown, because ShowCharacter and ShowExpression read the state set here.
void Open() {
    ui::Open(kMenuName);
    using Build = bool (*)(RE::TESObjectREFR*);
    std::vector<RE::TESObjectREFR*> admitted;
    for (auto* ref : Nearby()) {
        if (reinterpret_cast<Build>(Address(kBuildCharacterListId))(ref)) {
            admitted.push_back(ref);
        }
    }
    std::vector<void*> objects(admitted.begin(), admitted.end());
    menus::SetPhotoModeList(objects);
    {
        // Held only for the reset, so the lock is released before the call sites below run.
        std::lock_guard lock(WorldMutex());
        S().characters = admitted;
        S().selected = 0;
        S().expression.clear();
        S().open = true;
    }
    // The game's weapon code puts the listed actors' weapons away.
    for (auto* ref : admitted) {
        // Other references can be listed too, but only those of type kACHR are cast to actors.
        if (ref->formType == RE::kACHR) {
            SixByteCallSite<void>(kWeaponCodeId, kSheatheSite, static_cast<RE::Actor*>(ref));
        }
    }
    ShowCharacter();
    ShowExpression();
    SetDisableInput(true);
}

// Empties the menu's list and clears the flag. The characters, selection and expression stay
// readable until the next Open replaces them.
void Close() {
    {
        std::lock_guard lock(WorldMutex());
        S().open = false;
    }
    menus::SetPhotoModeList({});
    ui::Close(kMenuName);
}

bool IsOpen() {
    std::lock_guard lock(WorldMutex());
    return S().open;
}

std::vector<RE::TESObjectREFR*> Characters() {
    std::lock_guard lock(WorldMutex());
    return S().characters;
}

// Moves the selection by any number of steps, either way, and wraps at both ends. With no
// characters nothing is selected, but the entry is still refreshed and the stepper event sent.
void StepCharacter(int steps) {
    auto& s = S();
    if (!s.characters.empty()) {
        const auto count = static_cast<int>(s.characters.size());
        // Signed arithmetic, since a negative remainder has to be lifted by count. With three
        // characters, one step back from 0 gives -1, then 2; four steps on from 2 give 6, then 0.
        s.selected = static_cast<std::size_t>(((static_cast<int>(s.selected) + steps) % count + count) % count);
        using Select = bool (*)(RE::TESObjectREFR*);
        reinterpret_cast<Select>(Address(kSelectCharacterId))(s.characters[s.selected]);
    }
    ShowCharacter();
    world::PhotoModeStepperChange();
}

RE::TESObjectREFR* SelectedCharacter() {
    auto& s = S();
    return s.characters.empty() ? nullptr : s.characters[s.selected];
}

// The expression must be stored first: ShowExpression reads it at once, and the pose update can
// reach GameApplyExpressionOverride, which copies it to each actor. The stepper event goes out
// before the poses update.
void ChooseExpression(const std::string& expression) {
    {
        std::lock_guard lock(WorldMutex());
        S().expression = expression;
    }
    ShowExpression();
    world::PhotoModeStepperChange();
    ApplyPose();
}

void RefineSetting() {
    // The flag is already false when the refine event is sent.
    SetDisableInput(false);
    world::PhotoModeRefineSetting();
}

void SetDisableInput(std::optional<bool> disabled) {
    if (disabled) {
        menus::SetVariable(kMenuName, kDisableInput, menus::Boolean(*disabled));
    } else {
        // Without a value the variable becomes undefined but still exists, so the menu's root
        // still finds its path for reading and setting.
        menus::SetVariable(kMenuName, kDisableInput, menus::OfKind(menus::Kind::kUndefined));
    }
}

// An empty string means either that no override reached the actor or that the expression was empty
// then.
std::string Face(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().faces.find(actor);
    return it == S().faces.end() ? "" : it->second;
}

int EyeMoves(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().eyeMoves.find(actor);
    return it == S().eyeMoves.end() ? 0 : it->second;
}

int GameSheathes() {
    std::lock_guard lock(WorldMutex());
    return S().gameSheathes;
}

} // namespace game::photo

GAME_AREA(PhotoMode) {
    using namespace game::photo;
    game::DefineFunction(game::sites::kCanBePhotoModeActor, &GameCanBePhotoModeActor);
    game::DefineFunction(game::sites::kSheatheWeapon, &GameSheatheForPhotoMode);
    game::DefineFunction(game::sites::kApplyPhotoModeActorExpressionOverride, &GameApplyExpressionOverride);
    game::DefineFunction(game::sites::kEvaluateEyeTracking, &GameEvaluateEyeTracking);
    game::DefineFunction(kPrepareCompanionId, &PrepareCompanion);
    game::DefineFunction(kBuildCharacterListId, &BuildCharacterList);
    game::DefineFunction(kSelectCharacterId, &SelectCharacter);
    game::DefineFunction(kPoseUpdateId, &PoseUpdate);
    game::DefineFunction(kEyeUpdateId, &EyeUpdate);
    // Runs whether or not photo mode is open; only the nearby list decides whose eyes are updated.
    game::frames::OnFrame(&RunEyesEachFrame);
}
