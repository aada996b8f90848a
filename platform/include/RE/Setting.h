#pragma once

// Game settings (found by name in the game-setting collection) and INI
// settings (a list in the INI-setting collection), as the plugin reads them.

#include "RE/Offsets.h"

#include <cstdint>

namespace RE {

struct Setting {
    union Value {
        bool b;
        float f;
        std::int32_t i;
        std::uint32_t u;
        char* s;
    };

    enum class Type : std::uint32_t {
        kUnknown = 0,
        kBool = 1,
        kFloat = 2,
        kSignedInteger = 3,
        kColor = 4,
        kString = 5,
        kUnsignedInteger = 6,
    };

    void** vtable;    // 0x00
    Value value;      // 0x08
    const char* name; // 0x10 its first letter gives the type

    Type GetType() const {
        if (name == nullptr) {
            return Type::kUnknown;
        }
        switch (name[0]) {
        case 'b':
            return Type::kBool;
        case 'f':
            return Type::kFloat;
        case 'i':
            return Type::kSignedInteger;
        case 'r':
            return Type::kColor;
        case 's':
        case 'S':
            return Type::kString;
        case 'u':
            return Type::kUnsignedInteger;
        default:
            return Type::kUnknown;
        }
    }
};
RE_OFFSET(Setting, value, 0x08)
RE_OFFSET(Setting, name, 0x10)
static_assert(sizeof(Setting) == 0x18);

struct INISetting {
    void** vtable;           // 0x00
    const char* valueText;   // 0x08
    const char* defaultText; // 0x10 read only when the value text is null
    const char* name;        // 0x18 "name:section"; null counts as empty
};
RE_OFFSET(INISetting, valueText, 0x08)
RE_OFFSET(INISetting, defaultText, 0x10)
RE_OFFSET(INISetting, name, 0x18)

struct INISettingNode {
    INISetting* setting;  // 0x00
    INISettingNode* next; // 0x08
};
static_assert(sizeof(INISettingNode) == 16);

struct INISettingCollection {
    std::uint8_t pad000[0x118]; // 0x000
    INISettingNode settings;    // 0x118 first node, inline
};
RE_OFFSET(INISettingCollection, settings, 0x118)

struct GameSettingCollection {
    void** vtable; // 0x00
};

inline constexpr std::uint64_t kINISettingCollectionId = 885862;  // pointer to the collection
inline constexpr std::uint64_t kGameSettingCollectionId = 879099; // pointer to the collection
inline constexpr std::uint64_t kGameSettingLookupId = 88638;      // (collection*, name) -> Setting*

} // namespace RE
