// The game's interface: its menus and their open/close events.

#include "Ui.h"

#include "Events.h"
#include "Game.h"
#include "World.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace game::ui {

namespace {

// Keeps one record per menu name, holding its menu object and an open flag, and mirrors the open
// ones into the RE::UI object found through kUISingletonId. Open and Close both go through Change,
// which updates the record and the array under the world mutex and sends the event afterwards.
// IsOpen and OpenMenus read the records, not the array. SetUpInterface has to run before a menu is
// set, opened or closed, because those paths write through Interface().
constexpr std::size_t kMenuCapacity = 64;

struct MenuState {
    RE::IMenu* menu = nullptr;
    bool open = false;
};

struct State {
    // Map nodes stay put, so a menu's name slot can hand out its key's text.
    std::map<std::string, MenuState> menus;
};

State& S() {
    static State state;
    return state;
}

// What the game puts on the event source: the name as its pool entry, as the
// game's own code would build it.
struct MenuEventData {
    const RE::BSStringPoolEntry* menuName;
    bool opening;
};
// Raise copies one over the other byte for byte, so the sizes must agree.
static_assert(sizeof(MenuEventData) == sizeof(RE::MenuOpenCloseEvent));

const RE::BSStringPoolEntry* NameEntry(const std::string& name) {
    static std::map<std::string, const RE::BSStringPoolEntry*> entries;
    auto& entry = entries[name];
    if (entry == nullptr) {
        entry = world::Intern(name);
    }
    return entry;
}

// Finds the name by menu pointer. The text belongs to the map key and stays valid because entries
// are not erased.
const char* MenuNameSlot(const RE::IMenu* menu) {
    for (const auto& [name, state] : S().menus) {
        if (state.menu == menu) {
            return name.c_str();
        }
    }
    return "";
}

bool IsMenuOpenImpl(const RE::UI* ui, const RE::BSFixedString* name) {
    Record(RE::kIsMenuOpenId, {Arg(ui), Arg(name)});
    if (name == nullptr) {
        return false;
    }
    return IsOpen(name->c_str());
}

// Rebuilds the array in name order, not opening order. Callers hold the world mutex. Past 64 open
// menus the rest are left out, though IsOpen still reports them.
void UpdateArray() {
    RE::UI* ui = Interface();
    std::uint32_t count = 0;
    for (const auto& [name, state] : S().menus) {
        if (state.open && count < kMenuCapacity) {
            ui->menus[count++] = state.menu;
        }
    }
    // Clears old pointers: going from three open menus to two sets slot 2 to null.
    for (std::uint32_t i = count; i < kMenuCapacity; ++i) {
        ui->menus[i] = nullptr;
    }
    ui->menuCount = count;
}

void Raise(const std::string& name, bool opening) {
    const MenuEventData data{NameEntry(name), opening};
    alignas(RE::MenuOpenCloseEvent) unsigned char storage[sizeof(RE::MenuOpenCloseEvent)];
    std::memcpy(storage, &data, sizeof(data));
    events::Send(Interface()->GetMenuOpenCloseSource(),
                 *std::launder(reinterpret_cast<const RE::MenuOpenCloseEvent*>(storage)));
}

// Sends the event even if the flag already had this value.
void Change(const std::string& name, bool open) {
    {
        std::lock_guard lock(WorldMutex());
        // Ensures there is a menu object for the array. Menu locks the same mutex again on this
        // thread, so WorldMutex must be recursive.
        Menu(name);
        S().menus[name].open = open;
        UpdateArray();
    }
    Raise(name, open);
}

void SetUpInterface() {
    auto* ui = New<RE::UI>();
    ui->menus = static_cast<RE::IMenu**>(ArenaAllocate(kMenuCapacity * sizeof(RE::IMenu*)));
    *At<RE::UI*>(RE::kUISingletonId) = ui;
}

} // namespace

RE::UI* Interface() {
    return *At<RE::UI*>(RE::kUISingletonId);
}

RE::IMenu* Menu(const std::string& name) {
    std::lock_guard lock(WorldMutex());
    auto& state = S().menus[name];
    if (state.menu == nullptr) {
        state.menu = New<RE::IMenu>();
        state.menu->vtable = VTable(kMenuVTableId);
    }
    return state.menu;
}

// Keeps the open flag and raises no event. If the menu is open, the array shows the new pointer at
// once.
void SetMenu(const std::string& name, RE::IMenu* menu) {
    std::lock_guard lock(WorldMutex());
    S().menus[name].menu = menu;
    UpdateArray();
}

void Open(const std::string& name) {
    Change(name, true);
}

void Close(const std::string& name) {
    Change(name, false);
}

bool IsOpen(const std::string& name) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().menus.find(name);
    return it != S().menus.end() && it->second.open;
}

std::vector<std::string> OpenMenus() {
    std::lock_guard lock(WorldMutex());
    std::vector<std::string> open;
    for (const auto& [name, state] : S().menus) {
        if (state.open) {
            open.push_back(name);
        }
    }
    return open;
}

} // namespace game::ui

GAME_AREA(Interface) {
    using namespace game::ui;
    game::DefineObject(RE::kUISingletonId, sizeof(void*));
    game::DefineFunction(RE::kIsMenuOpenId, &IsMenuOpenImpl);
    game::SetVSlot(kMenuVTableId, 3, &MenuNameSlot);
    game::OnBoot(&SetUpInterface);
}
