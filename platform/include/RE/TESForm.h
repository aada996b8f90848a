#pragma once

// The game's form, as far as the plugin reads it. Game classes are plain
// structures at the game's offsets; virtual slots called by number go through
// the raw table pointer at offset 0, filled by the game.

#include "RE/Offsets.h"

#include <cstddef>
#include <cstdint>

namespace RE {

struct TESForm {
    // Slots of the form's virtual table that the plugin calls.
    static constexpr std::size_t kGetFormTypeSlot = 34; // () -> form type byte
    static constexpr std::size_t kGetEditorIDSlot = 77; // () -> const char* (null: none)

    void** vtable;            // 0x00
    std::uint8_t pad08[0x18]; // 0x08
    std::uint32_t formFlags;  // 0x20
    std::uint32_t pad24;      // 0x24 a reference's handle word
    std::uint32_t formID;     // 0x28
    std::uint16_t pad2C;      // 0x2C
    std::uint8_t formType;    // 0x2E
    std::uint8_t pad2F;       // 0x2F
    std::uint16_t modIndex;   // 0x30 file-index word
    std::uint8_t pad32[0x06]; // 0x32

    // The form's type as its virtual query answers it.
    std::uint8_t GetFormType() const {
        using Fn = std::uint8_t (*)(const TESForm*);
        return reinterpret_cast<Fn>(vtable[kGetFormTypeSlot])(this);
    }
    const char* GetFormEditorID() const {
        using Fn = const char* (*)(const TESForm*);
        return reinterpret_cast<Fn>(vtable[kGetEditorIDSlot])(this);
    }
};
static_assert(offsetof(TESForm, formFlags) == 0x20);
static_assert(offsetof(TESForm, formID) == 0x28);
static_assert(offsetof(TESForm, formType) == 0x2E);
static_assert(offsetof(TESForm, modIndex) == 0x30);
static_assert(sizeof(TESForm) == 0x38);

// Form types the plugin names.
enum FormType : std::uint8_t {
    kKYWD = 4,
    kARMO = 0x22,
    kNPC_ = 50,
    kREFR = 74,
    kACHR = 75,
    kQUST = 91,
};

// A form that can be placed in the world (the base object of a reference).
struct TESBoundObject : TESForm {};
static_assert(sizeof(TESBoundObject) == 0x38);

// The full-name component of a form, reached by the game's run-time cast.
struct TESFullName {
    static constexpr std::size_t kGetFullNameSlot = 12; // () -> const char* (null: none)

    void** vtable; // 0x00

    const char* GetFullName() const {
        using Fn = const char* (*)(const TESFullName*);
        return reinterpret_cast<Fn>(vtable[kGetFullNameSlot])(this);
    }
};
RE_OFFSET(TESFullName, vtable, 0x00)

struct BGSKeyword;

// The keyword-list component of a form, reached by the game's run-time cast.
struct BGSKeywordForm {
    void** vtable;             // 0x00
    std::uint8_t pad08[0x18];  // 0x08
    std::uint32_t numKeywords; // 0x20
    std::uint32_t pad24;       // 0x24
    BGSKeyword** keywords;     // 0x28

    // Calls visit with each keyword, null entries left out, while it
    // answers true.
    template <class Visit> void ForEachKeyword(Visit visit) const {
        for (std::uint32_t i = 0; keywords != nullptr && i < numKeywords; ++i) {
            if (keywords[i] != nullptr && !visit(keywords[i])) {
                return;
            }
        }
    }
};
RE_OFFSET(BGSKeywordForm, numKeywords, 0x20)
RE_OFFSET(BGSKeywordForm, keywords, 0x28)

// The game's run-time type descriptors of the classes the plugin casts
// between (for the kit's cast, identifier 211916).
inline constexpr std::uint64_t kRTTI_TESForm = 786265;
inline constexpr std::uint64_t kRTTI_BGSKeywordForm = 786246;
inline constexpr std::uint64_t kRTTI_TESFullName = 786269;

} // namespace RE
