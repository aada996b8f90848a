#pragma once

// The game's interface: the menus that are open, the test whether one is, and
// the source of its menu open/close events.

#include "RE/BSFixedString.h"
#include "RE/BSTEvent.h"
#include "REL/Relocation.h"

#include <cstddef>
#include <cstdint>

namespace RE {

struct MenuOpenCloseEvent {
    BSFixedString menuName; // 0x00
    bool opening;           // 0x08
};

// A menu of the interface; virtual slot 3 answers its name.
struct IMenu {
    void** vtable;            // 0x00
    std::uint8_t pad08[0x80]; // 0x08
    void* movie;              // 0x88 the Scaleform movie, null when none
    std::uint8_t pad90[0x70]; // 0x90

    const char* MenuName() const {
        using Fn = const char* (*)(const IMenu*);
        return reinterpret_cast<Fn>(vtable[3])(this);
    }
};
static_assert(offsetof(IMenu, movie) == 0x88);

inline constexpr std::uint64_t kUISingletonId = 878339;
inline constexpr std::uint64_t kIsMenuOpenId = 1870208;

struct UI {
    void** vtable;                                          // 0x00
    std::uint8_t pad08[0x08];                               // 0x08
    BSTEventSource<MenuOpenCloseEvent> menuOpenCloseSource; // 0x10
    std::uint8_t pad48[0x3F0 - 0x48];                       // 0x48
    std::uint32_t menuCount;                                // 0x3F0
    std::uint32_t pad3F4;                                   // 0x3F4
    IMenu** menus;                                          // 0x3F8 entries may be null
    std::uint8_t pad400[0x40];                              // 0x400

    // The game's own test, given the menu's name as a fixed string.
    bool IsMenuOpen(const BSFixedString& name) const {
        using Fn = bool (*)(const UI*, const BSFixedString*);
        static const REL::Relocation<Fn> func{REL::ID(kIsMenuOpenId)};
        return func(this, &name);
    }
    BSTEventSource<MenuOpenCloseEvent>* GetMenuOpenCloseSource() { return &menuOpenCloseSource; }
};
static_assert(offsetof(UI, menuOpenCloseSource) == 0x10);
static_assert(offsetof(UI, menuCount) == 0x3F0);
static_assert(offsetof(UI, menus) == 0x3F8);

} // namespace RE
