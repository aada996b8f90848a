// Loading screens, fades and travel in the simulated game. Each game function
// here runs its code sites the way the processor would: through the call at
// the site (which may now reach a hook), or by the bytes it finds there.

#include "Travel.h"

#include "Events.h"
#include "Forms.h"
#include "Game.h"
#include "Handscanner.h"
#include "InstallSites.h"
#include "Ui.h"
#include "World.h"

#include "RE/NiPointer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace game::travel {

namespace {

using sites::kCreateMessageBoxTextMonocleMenu;
using sites::kCreateMessageBoxTextSurfaceMapMenu;
using sites::kFaderMenuFade;
using sites::kFastTravel;
using sites::kFastTravelEncumbranceTest;
using sites::kFillLocalEnvironmentData;
using sites::kFillPlanetTemperatureText;
using sites::kGameFadeOutFadeIn;
using sites::kInvokeInitFade;
using sites::kInvokeUpdateFade;
using sites::kLookupFastTravelTargetRefMonocleMenu;
using sites::kLookupFastTravelTargetRefSurfaceMapMenu;
using sites::kPlanetTemperatureKeyword;
using sites::kSetMessageBoxMenuFlags;
using sites::kShipFastTravel;

constexpr std::uint64_t kGravJumpSourceGetterId = 141814;
constexpr std::uint64_t kLookupByHandleId = 72986;
constexpr std::uint64_t kLoadGameSourceGetterId = 1868757;
constexpr const char* kFaderMenu = "FaderMenu";
constexpr const char* kLoadingMenu = "LoadingMenu";
constexpr const char* kDataMenu = "DataMenu";
constexpr const char* kMessageBoxMenu = "MessageBoxMenu";
// LoadingMenuClips returns its texts in this order, so moving an entry changes what each position
// in that result means.
constexpr const char* kClips[] = {"root1.Menu_mc.Gradient_mc.alpha", "root1.Menu_mc.BlackRect_mc.alpha",
                                  "root1.Menu_mc.Spinner_mc.alpha"};
constexpr const char* kSpinner = "root1.Menu_mc.SpinnerIcon_mc.alpha";
constexpr const char* kMenuAlpha = "root1.Menu_mc.alpha";
constexpr const char* kFadeValuePath = "root1.Menu_mc.FadeValue";
constexpr const char* kDataMenuClock = "root1.LocalEnvironment_mc.Clock_tf.text";

// State shared by the simulated functions and the setters below, read and written under
// WorldMutex. Some members are inputs, such as permission and encumbered; others are traces left
// by a run, such as boxText, combatSeen and fadeBackSteps. The defaults let a fast travel through.
struct State {
    std::vector<Fade> fades;
    RE::TESObjectREFR* seat = nullptr;
    bool seatTest = true;
    float gunState = 0.0f;
    std::map<const RE::IMenu*, std::uint32_t> menuFlags;
    std::map<std::uint32_t, float> temperatures;
    std::map<std::uint32_t, RE::BGSKeyword*> temperatureKeywords;
    std::string planetText;
    std::map<const RE::TESObjectREFR*, RE::TESObjectREFR*> linked;
    float travelCondition = 0.0f;
    bool permission = true;
    bool encumbered = false;
    std::string boxText;
    std::uint64_t confirmationDelayMs = 0;
    bool encumbranceTested = false;
    std::vector<std::uint32_t> gameTravels;
    bool shipTravelled = false;
    std::uint8_t combatSeen = 0;
    int fadeBackSteps = 0;
};

State& S() {
    static State state;
    return state;
}

// A variable that was not set gives an empty text, which a caller cannot tell from a variable
// holding an empty string.
std::string ShownText(const std::string& menu, const char* path) {
    const auto value = menus::GetVariable(menu, path);
    if (!value) {
        return {};
    }
    // Only the low six bits of the kind are compared, so flags in the higher bits do not stop a
    // number from being recognised.
    if ((value->kind & 0x3F) == menus::Kind::kNumber) {
        char text[32];
        // The %g format drops trailing zeros: 1.0 becomes "1" and 0.25 stays "0.25". Whoever
        // compares these texts must expect that form.
        std::snprintf(text, sizeof(text), "%g", value->number);
        return text;
    }
    return value->text;
}

// ---- fades ----

std::uint64_t FadeFunction(bool fadingOut, bool blackFade, float fadeDuration, bool stayFaded, float secsBeforeFade,
                           std::uint64_t a6, bool disableInput, std::uint32_t a8) {
    Record(kGameFadeOutFadeIn, {Arg(fadingOut), Arg(blackFade), Arg(fadeDuration), Arg(stayFaded), Arg(secsBeforeFade),
                                a6, Arg(disableInput), a8});
    std::lock_guard lock(WorldMutex());
    // Requests are kept in the order they arrive. A result chosen with SetResult changes only the
    // return value; the fade is stored all the same.
    S().fades.push_back({{fadingOut, blackFade, fadeDuration, stayFaded, secsBeforeFade, a6, disableInput, a8}});
    return ChosenResult(kGameFadeOutFadeIn).value_or(1);
}

// Both of the game's callers hand the request on to the fade function.
template <std::uint64_t Id, std::uint32_t Offset>
std::uint64_t FadeCaller(bool fadingOut, bool blackFade, float fadeDuration, bool stayFaded, float secsBeforeFade,
                         std::uint64_t a6, bool disableInput, std::uint32_t a8) {
    // Only the first two arguments are recorded under the caller's ID. The full set of eight is in
    // the record of FadeFunction, if the call gets that far.
    Record(Id, {Arg(fadingOut), Arg(blackFade)});
    return CallSite<std::uint64_t>(Id, Offset, fadingOut, blackFade, fadeDuration, stayFaded, secsBeforeFade, a6,
                                   disableInput, a8);
}

// The fader's script: at the start it shows the spinner and the menu; at each
// update the menu's alpha follows the fade value.
std::uint64_t InvokeInitFade(std::uint64_t a1, std::uint64_t a2, std::uint64_t a3, std::uint64_t a4, std::uint64_t a5) {
    Record(kInvokeInitFade, {a1, a2, a3, a4, a5});
    // The spinner is shown again at each start, whatever was written to it before. The alpha of 1
    // holds until the first update with a usable fade value.
    menus::SetVariable(kFaderMenu, kSpinner, menus::Number(1.0));
    menus::SetVariable(kFaderMenu, kMenuAlpha, menus::Number(1.0));
    return ChosenResult(kInvokeInitFade).value_or(1);
}

std::uint64_t InvokeUpdateFade(std::uint64_t a1, std::uint64_t a2, std::uint64_t a3, std::uint64_t a4,
                               std::uint64_t a5) {
    Record(kInvokeUpdateFade, {a1, a2, a3, a4, a5});
    const auto value = menus::GetVariable(kFaderMenu, kFadeValuePath);
    // Anything but a number from 0 to 1 leaves the alpha at its last value. After an update with
    // 0.5, one with 1.5 or with a string still leaves 0.5; NaN fails both comparisons and is
    // ignored too.
    if (value && (value->kind & 0x3F) == menus::Kind::kNumber && value->number >= 0.0 && value->number <= 1.0) {
        menus::SetVariable(kFaderMenu, kMenuAlpha, menus::Number(value->number));
    }
    return ChosenResult(kInvokeUpdateFade).value_or(1);
}

// The fader's own functions: each calls into the menu's script at its site.
std::uint64_t FaderInit(RE::IMenu* menu) {
    Record(kFaderInitId, {Arg(menu)});
    // The constants arrive as a2 to a5 of the script call. FaderUpdate passes 5 to 8 instead, so
    // the two calls can be told apart by their arguments.
    return CallSite<std::uint64_t>(kFaderInitId, 0x150, Arg(menu), std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3},
                                   std::uint64_t{4});
}

std::uint64_t FaderUpdate(RE::IMenu* menu) {
    Record(kFaderUpdateId, {Arg(menu)});
    return CallSite<std::uint64_t>(kFaderUpdateId, 0x5E, Arg(menu), std::uint64_t{5}, std::uint64_t{6},
                                   std::uint64_t{7}, std::uint64_t{8});
}

// ---- seats and the gun ----

RE::TESObjectREFR* PlayerSeatNative(void* vm, std::uint32_t stack, RE::Actor* actor) {
    Record(kPlayerSeatNativeId, {Arg(vm), stack, Arg(actor)});
    std::lock_guard lock(WorldMutex());
    // The seat belongs to the player alone: asking for another actor gives null even while a seat
    // is set.
    return actor == reinterpret_cast<RE::Actor*>(world::Player()) ? S().seat : nullptr;
}

bool PlayerSeatTest(RE::PlayerCharacter* player, bool flag) {
    Record(kPlayerSeatTestId, {Arg(player), flag});
    std::lock_guard lock(WorldMutex());
    // The seat answer counts only for a player that is not null and a flag that is set; otherwise
    // the result is false whatever SetPlayerSeatTest chose.
    return player != nullptr && flag && S().seatTest;
}

void GunState(RE::PlayerCharacter** player, std::uint64_t a2, std::uint64_t a3, float* out) {
    Record(kGunStateId, {Arg(player), a2, a3, Arg(out)});
    // Without a player or a target nothing is written, so the caller's variable keeps its old
    // value.
    if (player == nullptr || *player == nullptr || out == nullptr) {
        return;
    }
    std::lock_guard lock(WorldMutex());
    *out = S().gunState;
}

// ---- the message-box menu ----

std::uint64_t SetMessageBoxMenuFlags(std::uint64_t menu, std::uint32_t flags) {
    Record(kSetMessageBoxMenuFlags, {menu, flags});
    // A call without a menu is recorded above but stores no flags. ShowMessageBoxWithoutMenu
    // depends on this and reads the flags from the call history.
    if (menu != 0) {
        std::lock_guard lock(WorldMutex());
        S().menuFlags[reinterpret_cast<const RE::IMenu*>(menu)] = flags;
    }
    return menu;
}

std::uint64_t SetUpMessageBox(RE::IMenu* menu, std::uint32_t flags) {
    Record(kMessageBoxId, {Arg(menu), flags});
    return CallSite<std::uint64_t>(kMessageBoxId, 0xC2, Arg(menu), flags);
}

// ---- the star map ----

RE::BGSKeyword* PlanetTemperatureKeyword(std::uint32_t planetFormID, std::uint32_t second) {
    Record(kPlanetTemperatureKeyword, {planetFormID, second});
    std::lock_guard lock(WorldMutex());
    // The lookup goes by planet alone; the second argument is recorded and otherwise unused.
    const auto it = S().temperatureKeywords.find(planetFormID);
    return it == S().temperatureKeywords.end() ? nullptr : it->second;
}

bool FillPlanetTemperatureText(std::uint32_t* target, const char* text, std::uint64_t a3) {
    Record(kFillPlanetTemperatureText, {Arg(target), Arg(text), a3});
    std::lock_guard lock(WorldMutex());
    // The text is copied, because the caller's buffer may be gone after the call. A null text
    // empties the stored one and makes the function return false.
    S().planetText = text != nullptr ? text : "";
    return text != nullptr;
}

float PlanetTemperatureNative(void* vm, std::uint32_t stack, RE::TESForm* planet) {
    Record(kPlanetTemperatureId, {Arg(vm), stack, Arg(planet)});
    std::lock_guard lock(WorldMutex());
    const auto it = planet != nullptr ? S().temperatures.find(planet->formID) : S().temperatures.end();
    // A null planet, or one without a stored temperature, gives the smallest positive normal
    // float. That keeps "no temperature" apart from a planet whose temperature is really 0.
    return it == S().temperatures.end() ? 1.17549435e-38f : it->second;
}

// The planet panel names the temperature by its keyword's editor ID.
bool PlanetPanel(std::uint32_t planetFormID) {
    Record(kPlanetPanelId, {planetFormID});
    // The keyword has to be fetched first, since its editor ID is the text handed to the second
    // site. Each of the two calls can be redirected on its own.
    auto* keyword = CallSite<RE::BGSKeyword*>(kPlanetPanelId, 0x198, planetFormID, std::uint32_t{0});
    const char* word = keyword != nullptr ? reinterpret_cast<RE::TESForm*>(keyword)->GetFormEditorID() : nullptr;
    // A missing keyword and a keyword without an editor ID both end as "Unknown". The std::string
    // keeps the characters alive until the second call has returned.
    const std::string text = word != nullptr ? word : "Unknown";
    std::uint32_t target = 0;
    return CallSite<bool>(kPlanetPanelId, 0x1B2, &target, text.c_str(), std::uint64_t{0});
}

// ---- markers and travel ----

RE::TESObjectREFR* LinkedRef(RE::TESObjectREFR* ref, void* keyword) {
    Record(kLinkedRefId, {Arg(ref), Arg(keyword)});
    std::lock_guard lock(WorldMutex());
    // One link is kept per reference, so the keyword has no influence on the answer.
    const auto it = S().linked.find(ref);
    return it == S().linked.end() ? nullptr : it->second;
}

bool TravelCondition(RE::TESObjectREFR** subject, void* a, void* b, float* result) {
    Record(kTravelConditionId, {Arg(subject), Arg(a), Arg(b), Arg(result)});
    // On false the result is left unwritten. On true it holds the value set by SetTravelCondition,
    // which may itself be 0, so the return value does not say whether the condition is met.
    if (subject == nullptr || *subject == nullptr || result == nullptr) {
        return false;
    }
    std::lock_guard lock(WorldMutex());
    *result = S().travelCondition;
    return true;
}

// The reference a handle names, through the game's own lookup; the count it
// takes is given back at once.
RE::TESObjectREFR* ByHandle(std::uint32_t handle) {
    using Lookup = void (*)(const std::uint32_t*, RE::TESObjectREFR**);
    using Release = void (*)(RE::TESObjectREFR*);
    // Stays null when the lookup writes nothing, and then there is no count to release. The
    // pointer returned carries no count of its own, so callers must not release it.
    RE::TESObjectREFR* ref = nullptr;
    reinterpret_cast<Lookup>(Address(kLookupByHandleId))(&handle, &ref);
    if (ref != nullptr) {
        reinterpret_cast<Release>(Address(RE::kReferenceReleaseId))(ref);
    }
    return ref;
}

// The game's fast travel: a loading screen, and the player stands at the
// marker (or its linked reference) when it has gone.
std::uint64_t GameFastTravel(RE::PlayerCharacter* player, std::uint32_t handle, std::uint8_t a3, std::uint8_t a4,
                             std::uint8_t a5) {
    Record(kFastTravel, {Arg(player), handle, a3, a4, a5});
    {
        // The handle is noted before it is looked up, so a handle that names nothing still counts
        // as a game travel. The lock ends with this block and is not held while the loading menu
        // opens.
        std::lock_guard lock(WorldMutex());
        S().gameTravels.push_back(handle);
    }
    RE::TESObjectREFR* marker = ByHandle(handle);
    OpenLoadingMenu();
    if (marker != nullptr && player != nullptr) {
        RE::TESObjectREFR* target = LinkedRef(marker, nullptr);
        // The linked reference wins over the marker. Position and cell are then taken from the
        // same target, so they cannot come from two different places.
        target = target != nullptr ? target : marker;
        player->position = target->position;
        player->parentCell = target->parentCell;
    }
    CloseLoadingMenu();
    return 1;
}

template <std::uint64_t Id, std::uint32_t Offset>
std::uint64_t MenuFastTravel(RE::PlayerCharacter* player, std::uint32_t handle) {
    Record(Id, {Arg(player), handle});
    // The constants 0, 1 and 0 reach GameFastTravel as a3, a4 and a5. The travel function called
    // at the site gets the handle, not the reference.
    return CallSite<std::uint64_t>(Id, Offset, player, handle, std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{0});
}

std::uint64_t LookupTargetHandscanner(std::uint64_t a1, std::uint32_t handle, std::uint64_t a3) {
    Record(kLookupFastTravelTargetRefMonocleMenu, {a1, handle, a3});
    // The reference travels back as a plain number, with 0 for none. HandscannerConfirm turns it
    // into a pointer again.
    return Arg(ByHandle(handle));
}

std::uint64_t LookupTargetSurfaceMap(std::uint64_t a1, std::uint32_t* handle) {
    Record(kLookupFastTravelTargetRefSurfaceMapMenu, {a1, Arg(handle)});
    // This lookup takes the address of the handle, where the handscanner's takes the handle
    // itself. Code placed at either site must follow that site's own signature.
    return handle != nullptr ? Arg(ByHandle(*handle)) : 0;
}

std::uint64_t BoxTextHandscanner(unsigned long* target, const char* text) {
    Record(kCreateMessageBoxTextMonocleMenu, {Arg(target), Arg(text)});
    std::lock_guard lock(WorldMutex());
    // Both menus write their text to the same boxText, so the later call decides what FastTravel
    // reports.
    S().boxText = text != nullptr ? text : "";
    return 1;
}

std::uint64_t BoxTextSurfaceMap(std::uint64_t a1, std::uint64_t a2, const char* text, std::uint64_t a4,
                                std::uint32_t a5) {
    Record(kCreateMessageBoxTextSurfaceMapMenu, {a1, a2, Arg(text), a4, a5});
    std::lock_guard lock(WorldMutex());
    S().boxText = text != nullptr ? text : "";
    return 1;
}

// Moves the simulated clock between the target lookup and the building of the text. No thread
// sleeps, and with a delay of 0 the clock stands still.
void ConfirmationDelay() {
    std::uint64_t delay = 0;
    {
        std::lock_guard lock(WorldMutex());
        delay = S().confirmationDelayMs;
    }
    AdvanceMs(delay);
}

std::string ConfirmationText(RE::TESObjectREFR* marker) {
    // A marker that was not found and a marker without an editor ID both read "Fast travel to this
    // location?".
    const char* name = marker != nullptr ? marker->GetFormEditorID() : nullptr;
    return std::string("Fast travel to ") + (name != nullptr ? name : "this location") + "?";
}

// The confirmation box of each menu: the target is looked up first, then the
// box's text is built.
void HandscannerConfirm(std::uint32_t handle) {
    Record(kHandscannerConfirmId, {handle});
    // The result is whatever the call at this site returns, so a replaced lookup also decides
    // which name the box shows.
    const auto found = CallSite<std::uint64_t>(kHandscannerConfirmId, 0x58, std::uint64_t{0}, handle, std::uint64_t{0});
    ConfirmationDelay();
    const std::string text = ConfirmationText(reinterpret_cast<RE::TESObjectREFR*>(found));
    unsigned long box = 0;
    // The text must outlive this call only, as BoxTextHandscanner copies it. The address of box
    // serves as the target argument and the variable is not read afterwards.
    CallSite<std::uint64_t>(kHandscannerConfirmId, 0x281, &box, text.c_str());
}

void SurfaceMapConfirm(std::uint32_t handle) {
    Record(kSurfaceMapConfirmId, {handle});
    // Passes the address of the local handle, which is valid only until this function returns.
    const auto found = CallSite<std::uint64_t>(kSurfaceMapConfirmId, 0xA9, std::uint64_t{0}, &handle);
    ConfirmationDelay();
    const std::string text = ConfirmationText(reinterpret_cast<RE::TESObjectREFR*>(found));
    CallSite<std::uint64_t>(kSurfaceMapConfirmId, 0x110, std::uint64_t{0}, std::uint64_t{0}, text.c_str(),
                            std::uint64_t{0}, std::uint32_t{0});
}

// The first permission test: "mov al, dil" hands on the game's answer, a
// "mov al, imm8" its constant.
bool PermissionTest01(std::uint8_t gameAnswer) {
    Record(kPermissionTest01Id, {gameAnswer});
    const auto* p = Fetch(kPermissionTest01Id, 0x1A0, 3);
    // These three bytes are the unchanged instruction, so the game's own answer decides.
    if (p[0] == 0x40 && p[1] == 0x8A && p[2] == 0xC7) {
        return gameAnswer != 0;
    }
    // With the bytes B0 01 the answer is yes whatever the game said; B0 00 and any other
    // instruction give no.
    return p[0] == 0xB0 && p[1] != 0;
}

// The second: "movzx eax, r13b" takes the answer in r13b; "mov r13b, imm8"
// puts a constant there first.
bool PermissionTest02(std::uint8_t gameAnswer) {
    Record(kPermissionTest02Id, {gameAnswer});
    const auto* p = Fetch(kPermissionTest02Id, 0x95D, 4);
    // All four bytes must match for the game's answer to be used.
    if (p[0] == 0x41 && p[1] == 0x0F && p[2] == 0xB6 && p[3] == 0xC5) {
        return gameAnswer != 0;
    }
    // The constant form is one byte shorter, so the fourth byte fetched is not looked at. The
    // bytes 41 B5 01 allow the travel and 41 B5 00 refuses it.
    return p[0] == 0x41 && p[1] == 0xB5 && p[2] != 0;
}

bool EncumbranceTest(RE::PlayerCharacter* player) {
    Record(kFastTravelEncumbranceTest, {Arg(player)});
    std::lock_guard lock(WorldMutex());
    // Set before the answer is worked out, so FastTravel can tell a test that said "not
    // encumbered" from one that was never reached.
    S().encumbranceTested = true;
    return player != nullptr && S().encumbered;
}

// The encumbrance check runs the eight bytes from +0x79 one instruction at a
// time: "mov rcx, rdi" (the player), the call of the test, or no-operations;
// anything else it cannot run. The answer: 0 may travel, 1 is encumbered,
// 2 stopped.
int EncumbranceCheck(RE::PlayerCharacter* player) {
    Record(kEncumbranceCheckId, {Arg(player)});
    const std::uintptr_t start = Address(kEncumbranceCheckId, 0x79);
    // Stands for the register and is null until the move has run. If that move is replaced by
    // three no-operations while the call stays, the test gets a null player.
    RE::PlayerCharacter* rcx = nullptr;
    std::size_t at = 0;
    // The window holds exactly one move of 3 bytes and one call of 5. With both in place at goes
    // 0, 3, 8; with eight no-operations it goes up by 1 each time, and the result is 0 without a
    // test.
    while (at < 8) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(start + at);
        if (p[0] == 0x48 && p[1] == 0x8B && p[2] == 0xCF) {
            CountRun(start + at, 3);
            rcx = player;
            at += 3;
        } else if (p[0] == 0xE8 && at + 5 <= 8) {
            // An encumbered player ends the run here. Otherwise the remaining bytes are still
            // executed, so a further call in the window would be made as well.
            if (ExecuteCall<bool>(start + at, rcx)) {
                return 1;
            }
            at += 5;
        } else if (p[0] == 0x90) {
            CountRun(start + at, 1);
            at += 1;
        } else {
            // Also reached by a call that starts after offset 3, because its five bytes would go
            // past the window.
            return 2;
        }
    }
    return 0;
}

// ---- the ship's fast travel ----

void ShipTravelFunction(std::uint8_t* param01, std::uint32_t* param02) {
    Record(kShipFastTravel, {Arg(param01), Arg(param02)});
    auto* player = world::Player();
    std::lock_guard lock(WorldMutex());
    // Copied before the flags are cleared below, as this is the only trace of what the function
    // saw on entry.
    S().combatSeen = player->combatFlags;
    // Only the lowest bit stops the travel: flags of 0x01 refuse it and 0x02 lets it through. The
    // flags are cleared in both cases.
    S().shipTravelled = (player->combatFlags & 0x01) == 0;
    // The travel itself changes the flag; whoever called keeps what it knew.
    player->combatFlags = 0x00;
}

template <std::uint64_t Id, std::uint32_t Offset> void ShipTravelCaller(std::uint8_t* param01, std::uint32_t* param02) {
    Record(Id, {Arg(param01), Arg(param02)});
    // Param01 and param02 are passed on as pointers, so the called function can write to the
    // variables of whoever started the travel.
    CallSite<void>(Id, Offset, param01, param02);
}

// ---- marker names ----

// "test al, al; jnz" or "test al, bl; jz" followed by the jump over the name;
// 0: hidden, 1: shown, 2: bytes it cannot run.
int MarkerName(std::uint8_t al, std::uint8_t bl) {
    Record(kMarkerNameId, {al, bl});
    const auto* p = reinterpret_cast<const std::uint8_t*>(Address(kMarkerNameId, 0xD1));
    // The opcode of the test and the jump distance of 0x0B are fixed; only the two bytes between
    // them may vary. Another value in either place gives 2.
    if (p[0] != 0x84 || p[3] != 0x0B) {
        return 2;
    }
    std::uint8_t tested = 0;
    // Here al is tested against itself, so bl has no influence on the answer.
    if (p[1] == 0xC0) {
        tested = al & al;
    } else if (p[1] == 0xD8) {
        // Both values must share a set bit for the result to be other than zero. With 1 and 1 it
        // is 1; with 1 and 0 it is 0.
        tested = al & bl;
    } else {
        return 2;
    }
    bool jump = false;
    // The jump skips the name, so a taken jump means hidden. For 84 D8 74 0B with al = 1 and bl =
    // 1, tested is 1, the jump is not taken and the name is shown; with bl = 0 it is hidden.
    if (p[2] == 0x75) {
        jump = tested != 0;
    } else if (p[2] == 0x74) {
        jump = tested == 0;
    } else {
        return 2;
    }
    return jump ? 0 : 1;
}

// ---- the data menu ----

void FillLocalEnvironmentData(void* menu) {
    Record(kFillLocalEnvironmentData, {Arg(menu)});
    // A fixed text that OpenDataMenu can look for: it empties the clock before the fill, so
    // "12:00" shows that this function ran.
    menus::SetVariable(kDataMenu, kDataMenuClock, menus::String("12:00", false));
}

void DataMenuFill(void* menu) {
    Record(kDataMenuFillId, {Arg(menu)});
    CallSite<void>(kDataMenuFillId, 0x2D6, menu);
}

void FaderMenuFade(void* menu) {
    Record(kFaderMenuFade, {Arg(menu)});
    std::lock_guard lock(WorldMutex());
    // Counts the calls that really arrive here. A call redirected at one of the sites in
    // DataMenuClose does not add to it unless it is passed on.
    ++S().fadeBackSteps;
}

void DataMenuClose(void* menu) {
    Record(kDataMenuCloseId, {Arg(menu)});
    // The two sites are separate, so each can be changed without the other. When both still lead
    // to FaderMenuFade, one close counts 2 steps.
    CallSite<void>(kDataMenuCloseId, 0xA5, menu);
    CallSite<void>(kDataMenuCloseId, 0xB8, menu);
}

} // namespace

// ---- fades ----

std::uint64_t RequestFade(const FadeRequest& r, std::uint64_t caller) {
    using Fn = std::uint64_t (*)(bool, bool, float, bool, float, std::uint64_t, bool, std::uint32_t);
    // The caller is given by its function ID, so one request can be sent through either fade
    // caller or straight to the fade function. The pointer type must match the signature of
    // FadeFunction.
    return reinterpret_cast<Fn>(Address(caller))(r.fadingOut, r.blackFade, r.duration, r.stayFaded, r.secsBeforeFade,
                                                 r.a6, r.disableInput, r.a8);
}

std::vector<Fade> Fades() {
    std::lock_guard lock(WorldMutex());
    return S().fades;
}

// Puts the alpha and the fade value back to 0 before the menu opens, so nothing is left over from
// an earlier fade. StartFader then raises the alpha through the script.
void OpenFader() {
    menus::SetVariable(kFaderMenu, kSpinner, menus::Number(1.0));
    menus::SetVariable(kFaderMenu, kMenuAlpha, menus::Number(0.0));
    menus::SetVariable(kFaderMenu, kFadeValuePath, menus::Number(0.0));
    ui::Open(kFaderMenu);
}

// Needs OpenFader first: the variables must have their starting values before InvokeInitFade
// writes over them.
void StartFader() {
    using Fn = std::uint64_t (*)(RE::IMenu*);
    reinterpret_cast<Fn>(Address(kFaderInitId))(ui::Menu(kFaderMenu));
}

FaderFrame UpdateFader(const FadeValue& value) {
    // Written before the update runs, because InvokeUpdateFade reads the fade value from this
    // path. The frame is collected after the call, so it shows the effect of this value and not of
    // the one before.
    menus::SetVariable(kFaderMenu, kFadeValuePath, value);
    using Fn = std::uint64_t (*)(RE::IMenu*);
    reinterpret_cast<Fn>(Address(kFaderUpdateId))(ui::Menu(kFaderMenu));
    return {ShownText(kFaderMenu, kSpinner), ShownText(kFaderMenu, kMenuAlpha), world::AppliedImodStrength()};
}

void CloseFader() {
    ui::Close(kFaderMenu);
}

// Gives one frame per value. The state after StartFader is not a frame of its own, so an empty
// list opens, starts and closes the fader and returns nothing.
std::vector<FaderFrame> PlayFader(const std::vector<FadeValue>& values) {
    OpenFader();
    StartFader();
    std::vector<FaderFrame> frames;
    for (const auto& value : values) {
        frames.push_back(UpdateFader(value));
    }
    CloseFader();
    return frames;
}

// ---- the loading menu ----

// The menu's movie lives on between loading screens: its clips start shown
// once and keep whatever was last written to them.
void OpenLoadingMenu() {
    for (const char* clip : kClips) {
        // Tests whether the variable exists, not what it holds. A clip hidden with 0 stays hidden
        // at the next opening.
        if (!menus::GetVariable(kLoadingMenu, clip)) {
            menus::SetVariable(kLoadingMenu, clip, menus::Number(1.0));
        }
    }
    ui::Open(kLoadingMenu);
}

void CloseLoadingMenu() {
    ui::Close(kLoadingMenu);
}

std::vector<std::string> LoadingMenuClips() {
    std::vector<std::string> clips;
    for (const char* clip : kClips) {
        // A clip that no loading screen has set yet appears as an empty text, so the result has
        // one entry for each path in kClips.
        clips.push_back(ShownText(kLoadingMenu, clip));
    }
    return clips;
}

// ---- grav jump, seats and the gun ----

namespace {
// The game knows a sink only by its table: the entry after the two
// destructors processes the event. The sinks' own event types are the
// plugin's, so the game calls through the table rather than a C++ type.
template <class Event> void Dispatch(std::uint64_t getterId, const Event& event) {
    void* source = events::Source(getterId);
    for (auto* sink : events::Sinks(source)) {
        using Process = RE::BSEventNotifyControl (*)(void*, const void*, void*);
        // The first word of a sink is the address of its table. A sink class must therefore keep
        // the event function as the entry right after its destructors.
        void** table = *reinterpret_cast<void***>(sink);
        // A sink that answers kStop ends the round, and those after it do not get the event.
        if (reinterpret_cast<Process>(table[2])(sink, &event, source) == RE::BSEventNotifyControl::kStop) {
            break;
        }
    }
}
} // namespace

void SendGravJump(RE::TESObjectREFR* ship, std::int32_t state, void* location) {
    // The event is a temporary that ends with this statement, so a sink must copy what it needs
    // and not keep the pointer.
    Dispatch(kGravJumpSourceGetterId, GravJumpEvent{ship, state, location});
}

void SendGameLoaded() {
    Dispatch(kLoadGameSourceGetterId, LoadGameEvent{});
}

void SetPlayerSeat(RE::TESObjectREFR* seat) {
    std::lock_guard lock(WorldMutex());
    S().seat = seat;
}

void SetPlayerSeatTest(bool answer) {
    std::lock_guard lock(WorldMutex());
    S().seatTest = answer;
}

void SetGunState(float state) {
    std::lock_guard lock(WorldMutex());
    S().gunState = state;
}

// ---- the message-box menu ----

std::uint32_t ShowMessageBox(std::uint32_t flags) {
    RE::IMenu* menu = ui::Menu(kMessageBoxMenu);
    using Fn = std::uint64_t (*)(RE::IMenu*, std::uint32_t);
    reinterpret_cast<Fn>(Address(kMessageBoxId))(menu, flags);
    std::lock_guard lock(WorldMutex());
    // Reads the flags stored for this menu, not the argument, so a change made on the way through
    // the call site shows up here. A menu with no stored flags gives 0.
    return S().menuFlags[menu];
}

std::uint32_t ShowMessageBoxWithoutMenu(std::uint32_t flags) {
    using Fn = std::uint64_t (*)(RE::IMenu*, std::uint32_t);
    reinterpret_cast<Fn>(Address(kMessageBoxId))(nullptr, flags);
    // There is no menu to look the flags up by, so the second argument of the last recorded call
    // is used. The 0 for an empty history cannot be told from a call made with flags of 0.
    const auto history = History(kSetMessageBoxMenuFlags);
    return history.empty() ? 0 : static_cast<std::uint32_t>(history.back().args[1]);
}

// ---- the star map ----

RE::TESForm* CreatePlanet(std::uint32_t formID, float temperature) {
    auto* planet = world::CreateForm(formID, kPlanetFormType);
    std::lock_guard lock(WorldMutex());
    // Stored by form ID, because PlanetTemperatureNative looks up planet->formID and not the
    // pointer.
    S().temperatures[formID] = temperature;
    return planet;
}

void SetTemperatureKeyword(std::uint32_t planetFormID, RE::BGSKeyword* keyword) {
    std::lock_guard lock(WorldMutex());
    // A null keyword has the same effect on the panel as no entry: it shows "Unknown".
    S().temperatureKeywords[planetFormID] = keyword;
}

std::string ShowPlanetPanel(std::uint32_t planetFormID) {
    using Fn = bool (*)(std::uint32_t);
    // The text is read from the state afterwards; the function's own bool is dropped.
    reinterpret_cast<Fn>(Address(kPlanetPanelId))(planetFormID);
    std::lock_guard lock(WorldMutex());
    return S().planetText;
}

// ---- markers and travel ----

void SetLinkedRef(RE::TESObjectREFR* ref, RE::TESObjectREFR* linked) {
    std::lock_guard lock(WorldMutex());
    // Setting a null link undoes an earlier one, as GameFastTravel then falls back to the marker
    // itself.
    S().linked[ref] = linked;
}

void SetTravelCondition(float value) {
    std::lock_guard lock(WorldMutex());
    S().travelCondition = value;
}

void SetFastTravelPermission(bool allowed) {
    std::lock_guard lock(WorldMutex());
    S().permission = allowed;
}

void SetConfirmationDelayMs(std::uint64_t milliseconds) {
    std::lock_guard lock(WorldMutex());
    S().confirmationDelayMs = milliseconds;
}

void SetOverEncumbered(bool encumbered) {
    std::lock_guard lock(WorldMutex());
    S().encumbered = encumbered;
}

// Runs the steps in the menu's order: confirmation box, the two permission tests, the encumbrance
// check, then the travel. The first four leave their traces in the state, from which the result is
// put together.
TravelResult FastTravel(Menu menu, RE::TESObjectREFR* marker) {
    const std::uint32_t handle = world::HandleOf(marker);
    const bool fromHandscanner = menu == Menu::Handscanner;
    bool permission = false;
    {
        std::lock_guard lock(WorldMutex());
        // Cleared so that the text and the test flag in the result come from this travel and not
        // from the one before.
        S().boxText.clear();
        S().encumbranceTested = false;
        permission = S().permission;
    }
    // The list of game travels only grows, so a new travel is recognised by comparing its size
    // before and after.
    const std::size_t travelsBefore = GameTravels().size();

    using Confirm = void (*)(std::uint32_t);
    reinterpret_cast<Confirm>(Address(fromHandscanner ? kHandscannerConfirmId : kSurfaceMapConfirmId))(handle);

    TravelResult result;
    {
        std::lock_guard lock(WorldMutex());
        result.boxText = S().boxText;
    }
    using Permission = bool (*)(std::uint8_t);
    const bool allowed01 = reinterpret_cast<Permission>(Address(kPermissionTest01Id))(permission ? 1 : 0);
    // Both tests run before either answer is used, and the encumbrance check runs as well. All
    // three are thus recorded even when the first test already refuses.
    const bool allowed02 = reinterpret_cast<Permission>(Address(kPermissionTest02Id))(permission ? 1 : 0);
    using Check = int (*)(RE::PlayerCharacter*);
    const int encumbrance = reinterpret_cast<Check>(Address(kEncumbranceCheckId))(world::Player());
    {
        std::lock_guard lock(WorldMutex());
        result.encumbranceTested = S().encumbranceTested;
    }
    // A check that met bytes it cannot run counts as stopped and, since 2 is not 0, also as
    // refused. An encumbered player is refused but not stopped.
    result.stopped = encumbrance == 2;
    if (!allowed01 || !allowed02 || encumbrance != 0) {
        result.refused = true;
        return result;
    }
    using Travel = std::uint64_t (*)(RE::PlayerCharacter*, std::uint32_t);
    reinterpret_cast<Travel>(Address(fromHandscanner ? kHandscannerTravelId : kSurfaceMapTravelId))(world::Player(),
                                                                                                    handle);
    // False with refused also false means that the menu's travel call ran without reaching
    // GameFastTravel.
    result.gameTravel = GameTravels().size() > travelsBefore;
    // GameFastTravel opens the loading menu each time it runs, so the two answers are the same.
    result.loadingScreen = result.gameTravel;
    return result;
}

std::vector<std::uint32_t> GameTravels() {
    std::lock_guard lock(WorldMutex());
    return S().gameTravels;
}

// ---- the ship's fast travel ----

ShipTravel ShipFastTravel(int caller) {
    {
        std::lock_guard lock(WorldMutex());
        S().shipTravelled = false;
        // Stays 0xFF when ShipTravelFunction is not reached, which sets that case apart from a
        // player seen with flags of 0.
        S().combatSeen = 0xFF;
    }
    std::uint8_t param01 = 0;
    std::uint32_t param02 = 0;
    using Fn = void (*)(std::uint8_t*, std::uint32_t*);
    // Caller 1 goes through the first function; any other number goes through the second.
    reinterpret_cast<Fn>(Address(caller == 1 ? kShipTravel01Id : kShipTravel02Id))(&param01, &param02);
    std::lock_guard lock(WorldMutex());
    return {S().shipTravelled, S().combatSeen};
}

// ---- surface-map marker names ----

std::optional<bool> MarkerNameShown(bool known, bool named) {
    using Fn = int (*)(std::uint8_t, std::uint8_t);
    // Known goes in as al and named as bl. With the bytes defined at boot only known counts: true
    // hides the name and false shows it.
    const int shown = reinterpret_cast<Fn>(Address(kMarkerNameId))(known ? 1 : 0, named ? 1 : 0);
    // An empty answer means the bytes at the site could not be run, which is neither shown nor
    // hidden.
    if (shown == 2) {
        return std::nullopt;
    }
    return shown == 1;
}

// ---- the data menu ----

std::string OpenDataMenu() {
    menus::SetVariable(kDataMenu, kDataMenuClock, menus::String("", false));
    ui::Open(kDataMenu);
    using Fn = void (*)(void*);
    reinterpret_cast<Fn>(Address(kDataMenuFillId))(ui::Menu(kDataMenu));
    // An empty text here means the fill function did not write the clock during this opening.
    return ShownText(kDataMenu, kDataMenuClock);
}

int CloseDataMenu() {
    {
        std::lock_guard lock(WorldMutex());
        // Set to 0 first, so the number returned covers this close alone.
        S().fadeBackSteps = 0;
    }
    ui::Close(kDataMenu);
    using Fn = void (*)(void*);
    reinterpret_cast<Fn>(Address(kDataMenuCloseId))(ui::Menu(kDataMenu));
    std::lock_guard lock(WorldMutex());
    return S().fadeBackSteps;
}

// ---- gameplay options ----

RE::BGSGameplayOption* CreateGameplayOption(std::uint32_t formID, const std::vector<Reward>& rewards) {
    auto* option = world::CreateForm<RE::BGSGameplayOption>(formID, 0);
    option->rewardCount = static_cast<std::uint32_t>(rewards.size());
    // Without rewards no array is allocated or assigned. The count of 0 is then what keeps
    // RewardValues from reading the pointer.
    if (!rewards.empty()) {
        // ArenaAllocate zeroes the block, so a field of an entry that the loop does not set is 0.
        // The entries are not freed again.
        auto* entries = static_cast<RE::GameplayOptionReward*>(
            ArenaAllocate(rewards.size() * sizeof(RE::GameplayOptionReward), 16));
        for (std::size_t i = 0; i < rewards.size(); ++i) {
            world::SetFixedString(entries[i].name, rewards[i].name);
            entries[i].value = rewards[i].value;
        }
        option->rewards = entries;
    }
    return option;
}

void SetGameplayOptions(const std::vector<RE::BGSGameplayOption*>& options) {
    // Copies the pointers as base-class forms, in the order given.
    std::vector<RE::TESForm*> forms(options.begin(), options.end());
    world::SetDataHandlerArray(RE::TESDataHandler::kGameplayOptionsOffset, forms);
}

std::vector<float> RewardValues(const RE::BGSGameplayOption* option) {
    std::vector<float> values;
    // Trusts the count in the option, so the array must hold at least that many entries. The
    // values are read from the form itself and include changes made since it was created.
    for (std::uint32_t i = 0; i < option->rewardCount; ++i) {
        values.push_back(option->rewards[i].value);
    }
    return values;
}

} // namespace game::travel

GAME_AREA(LoadingScreensAndTravel) {
    using namespace game;
    using namespace game::travel;
    DefineFunction(sites::kGameFadeOutFadeIn, &FadeFunction);
    // The ID given to the template must be the one the function is defined under, because the
    // template records its calls and finds its call site by it. This holds for the travel and ship
    // callers below too.
    DefineFunction(kFadeNativeId, &FadeCaller<kFadeNativeId, 0x180>);
    DefineFunction(kTravelFadeId, &FadeCaller<kTravelFadeId, 0x24A>);
    DefineFunction(kFaderInitId, &FaderInit);
    DefineFunction(kFaderUpdateId, &FaderUpdate);
    DefineFunction(sites::kInvokeInitFade, &InvokeInitFade);
    DefineFunction(sites::kInvokeUpdateFade, &InvokeUpdateFade);
    DefineFunction(kPlayerSeatNativeId, &PlayerSeatNative);
    DefineFunction(kPlayerSeatTestId, &PlayerSeatTest);
    DefineFunction(kGunStateId, &GunState);
    DefineFunction(kMessageBoxId, &SetUpMessageBox);
    DefineFunction(sites::kSetMessageBoxMenuFlags, &SetMessageBoxMenuFlags);
    DefineFunction(kPlanetPanelId, &PlanetPanel);
    DefineFunction(sites::kPlanetTemperatureKeyword, &PlanetTemperatureKeyword);
    DefineFunction(sites::kFillPlanetTemperatureText, &FillPlanetTemperatureText);
    DefineFunction(kPlanetTemperatureId, &PlanetTemperatureNative);
    DefineFunction(kLinkedRefId, &LinkedRef);
    DefineFunction(kTravelConditionId, &TravelCondition);
    DefineFunction(sites::kFastTravel, &GameFastTravel);
    DefineFunction(kHandscannerTravelId, &MenuFastTravel<kHandscannerTravelId, 0x1C>);
    DefineFunction(kSurfaceMapTravelId, &MenuFastTravel<kSurfaceMapTravelId, 0xAB>);
    DefineFunction(sites::kLookupFastTravelTargetRefMonocleMenu, &LookupTargetHandscanner);
    DefineFunction(sites::kLookupFastTravelTargetRefSurfaceMapMenu, &LookupTargetSurfaceMap);
    DefineFunction(sites::kCreateMessageBoxTextMonocleMenu, &BoxTextHandscanner);
    DefineFunction(sites::kCreateMessageBoxTextSurfaceMapMenu, &BoxTextSurfaceMap);
    DefineFunction(kHandscannerConfirmId, &HandscannerConfirm);
    DefineFunction(kSurfaceMapConfirmId, &SurfaceMapConfirm);
    DefineFunction(kPermissionTest01Id, &PermissionTest01);
    DefineFunction(kPermissionTest02Id, &PermissionTest02);
    DefineFunction(sites::kFastTravelEncumbranceTest, &EncumbranceTest);
    DefineFunction(kEncumbranceCheckId, &EncumbranceCheck);
    DefineFunction(sites::kShipFastTravel, &ShipTravelFunction);
    DefineFunction(kShipTravel01Id, &ShipTravelCaller<kShipTravel01Id, 0x1B>);
    DefineFunction(kShipTravel02Id, &ShipTravelCaller<kShipTravel02Id, 0x84>);
    DefineFunction(kMarkerNameId, &MarkerName);
    // Puts the unchanged instructions at the place MarkerName reads: test al with itself, then
    // jump over the name when it is not zero. Without them a first call would depend on whatever
    // bytes were there.
    DefineBytes(kMarkerNameId, 0xD1, {0x84, 0xC0, 0x75, 0x0B});
    DefineFunction(kFillLocalEnvironmentData, &FillLocalEnvironmentData);
    DefineFunction(kDataMenuFillId, &DataMenuFill);
    DefineFunction(sites::kFaderMenuFade, &FaderMenuFade);
    DefineFunction(kDataMenuCloseId, &DataMenuClose);
}
