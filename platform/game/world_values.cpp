// Values of the running game: INI settings and game settings by name, the
// calendar and the planet's local time, the camera's root node, the inventory
// menu's image-space modifier.

#include "World.h"

#include "Forms.h"

#include <map>
#include <memory>
#include <string>

namespace game::world {

namespace {

constexpr std::uint64_t kApplyImodNativeId = 171562;
constexpr std::uint64_t kRemoveImodId = 105038;

// Empty means no modifier is applied, which keeps that case apart from one applied with strength
// 0.
std::optional<float> g_imodStrength;
RE::Calendar* g_calendar = nullptr;

std::map<std::string, RE::Setting*>& GameSettings() {
    static std::map<std::string, RE::Setting*> settings;
    return settings;
}

// Text that lives as long as the game.
const char* Keep(const std::string& text) {
    // The strings are held by pointer because short text can be stored inside the string object
    // itself. If the vector held the strings directly, its growth could move them and leave
    // earlier c_str() results dangling.
    static std::vector<std::unique_ptr<std::string>> texts;
    std::lock_guard lock(WorldMutex());
    texts.push_back(std::make_unique<std::string>(text));
    return texts.back()->c_str();
}

RE::Setting* GameSettingLookup(const RE::GameSettingCollection* collection, const char* name) {
    Record(RE::kGameSettingLookupId, {Arg(collection), Arg(name)});
    // Checked before the search, since building the std::string key from a null pointer is
    // undefined. The collection is recorded only; settings come from the map filled by
    // AddGameSetting, matched by exact name.
    if (name == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(WorldMutex());
    const auto it = GameSettings().find(name);
    return it == GameSettings().end() ? nullptr : it->second;
}

void ApplyImodNative(void* vm, std::uint32_t stackId, const RE::TESForm* imod, float strength) {
    Record(kApplyImodNativeId, {Arg(vm), stackId, Arg(imod), Arg(strength)});
    g_imodStrength = strength;
}

// Clears the strength whichever form is passed, as ApplyImodNative keeps the last strength and not
// the form it came with.
void RemoveImod(const RE::TESForm* imod) {
    Record(kRemoveImodId, {Arg(imod)});
    g_imodStrength.reset();
}

RE::TESGlobal* Global(std::uint32_t formID, std::optional<float> value) {
    if (!value) {
        return nullptr;
    }
    // An existing form is reused, so a repeated SetCalendar changes the value in place and
    // pointers to the global stay good. The cast requires that the identifier belongs to a
    // TESGlobal.
    auto* global = static_cast<RE::TESGlobal*>(forms::Find(formID));
    if (global == nullptr) {
        global = CreateForm<RE::TESGlobal>(formID, 0x0C);
    }
    global->value = *value;
    return global;
}

// Fills the pointer-sized objects defined in the GAME_AREA block. The setters below follow those
// pointers unchecked, so they may be called only after boot. g_calendar must be set before
// SetCalendar is called at the end.
void SetUpValues() {
    *At<RE::INISettingCollection*>(RE::kINISettingCollectionId) = New<RE::INISettingCollection>();
    *At<RE::GameSettingCollection*>(RE::kGameSettingCollectionId) = New<RE::GameSettingCollection>();
    g_calendar = New<RE::Calendar>();
    *At<RE::Calendar*>(RE::kCalendarId) = g_calendar;
    auto* planet = New<RE::PlanetTimeHolder>();
    // Below any hour of the day, until SetPlanetLocalTime gives a real one.
    planet->localTimeHours = -1.0f;
    *At<RE::PlanetTimeHolder*>(RE::kPlanetTimeHolderId) = planet;
    auto* camera = New<RE::CameraRootHolder>();
    camera->cameraRoot = New<RE::NiAVObject>();
    *At<RE::CameraRootHolder*>(RE::kCameraObjectId) = camera;
    // The game's start: 5 March 2330, a quarter past eight in the morning.
    SetCalendar(330.0f, 3.0f, 5.0f, 8.25f);
}

} // namespace

RE::INISetting* AddINISetting(const std::string& name, const char* value, const char* defaultText) {
    auto* collection = *At<RE::INISettingCollection*>(RE::kINISettingCollectionId);
    auto* setting = New<RE::INISetting>();
    setting->name = name.empty() ? nullptr : Keep(name);
    setting->valueText = value != nullptr ? Keep(value) : nullptr;
    setting->defaultText = defaultText != nullptr ? Keep(defaultText) : nullptr;
    auto* node = &collection->settings;
    // The first node is part of the collection, so the first setting goes into it without an
    // allocation. The second setting gets a new node linked behind it, and later ones go at the
    // tail, which keeps the order in which they were added.
    if (node->setting == nullptr && node->next == nullptr) {
        node->setting = setting;
        return setting;
    }
    while (node->next != nullptr) {
        node = node->next;
    }
    node->next = New<RE::INISettingNode>();
    node->next->setting = setting;
    return setting;
}

RE::Setting* AddGameSetting(const std::string& name) {
    auto* setting = New<RE::Setting>();
    // Keep takes WorldMutex itself, so it has to finish before the lock below is taken.
    setting->name = Keep(name);
    std::lock_guard lock(WorldMutex());
    // Adding a name again makes lookups return the new setting; pointers to the earlier one are
    // not updated.
    GameSettings()[name] = setting;
    return setting;
}

// An empty argument sets that calendar field to null instead of leaving it alone. To change just
// the hour, pass the other three values again.
void SetCalendar(std::optional<float> year, std::optional<float> month, std::optional<float> day,
                 std::optional<float> hour) {
    g_calendar->year = Global(0x00002001, year);
    g_calendar->month = Global(0x00002002, month);
    g_calendar->day = Global(0x00002003, day);
    g_calendar->hour = Global(0x00002004, hour);
}

void SetPlanetLocalTime(float hours) {
    (*At<RE::PlanetTimeHolder*>(RE::kPlanetTimeHolderId))->localTimeHours = hours;
}

void SetCameraRoot(RE::NiAVObject* root) {
    (*At<RE::CameraRootHolder*>(RE::kCameraObjectId))->cameraRoot = root;
}

std::optional<float> AppliedImodStrength() {
    return g_imodStrength;
}

} // namespace game::world

GAME_AREA(WorldValues) {
    using namespace game::world;
    // Eight bytes each, because each object holds one pointer that SetUpValues writes at boot.
    game::DefineObject(RE::kINISettingCollectionId, 8);
    game::DefineObject(RE::kGameSettingCollectionId, 8);
    game::DefineObject(RE::kCalendarId, 8);
    game::DefineObject(RE::kPlanetTimeHolderId, 8);
    game::DefineObject(RE::kCameraObjectId, 8);
    game::DefineFunction(RE::kGameSettingLookupId, &GameSettingLookup);
    game::DefineFunction(kApplyImodNativeId, &ApplyImodNative);
    game::DefineFunction(kRemoveImodId, &RemoveImod);
    game::OnBoot(&SetUpValues, 0);
}
