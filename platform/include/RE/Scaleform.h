#pragma once

// The interface's Scaleform side as the plugin reaches it: a menu's movie,
// the movie's ActionScript root, and the value holder that carries one script
// variable in and out of the movie.

#include "RE/Offsets.h"
#include "REL/Relocation.h"

#include <cstddef>
#include <cstdint>

namespace RE::Scaleform::GFx {

// The kit's release of the managed data a value holds (a string node the
// movie counts), which the game has no address-library identifier for.
inline constexpr std::uint64_t kValueReleaseManagedId = 90003100;

struct Value {
    enum ValueType : std::uint32_t {
        kUndefined = 0,
        kNull = 1,
        kBoolean = 2,
        kInt = 3,
        kUInt = 4,
        kNumber = 5,
        kString = 6,
        kStringW = 7,
        kObject = 8,
        kArray = 9,
        kDisplayObject = 10,

        kTypeMask = 0x8F,
        kManagedBit = 0x40,
    };

    // The node a managed string points to; its first field is the text.
    struct StringNode {
        const char* text;       // 0x00
        std::uint32_t refCount; // 0x08
        std::uint32_t pad0C;
    };

    union Payload {
        std::uint8_t boolean; // the game's byte: 1 is true, any other value false
        std::int32_t int32;
        std::uint32_t uint32;
        double number;
        const char* string;
        StringNode* managedString;
        const char16_t* wideString;
        void* data;
        std::uint64_t raw;
    };

    void* objectInterface = nullptr; // 0x00 the movie that manages the data
    void* pad08 = nullptr;           // 0x08
    void* pad10 = nullptr;           // 0x10
    std::uint32_t type = kUndefined; // 0x18
    std::uint32_t pad1C = 0;         // 0x1C
    Payload value{};                 // 0x20

    Value() = default;
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    ~Value() { ReleaseManaged(); }

    std::uint32_t GetType() const { return type & kTypeMask; }
    bool IsManaged() const { return (type & kManagedBit) != 0; }

    // Gives managed data back to the movie that handed it out, and leaves the
    // holder undefined.
    void ReleaseManaged() {
        if (IsManaged() && objectInterface != nullptr) {
            using Fn = void (*)(void*, std::uint32_t, std::uint64_t);
            static const REL::Relocation<Fn> func{REL::ID(kValueReleaseManagedId)};
            func(objectInterface, type, value.raw);
        }
        objectInterface = nullptr;
        type = kUndefined;
        value.raw = 0;
    }
};
RE_OFFSET(Value, type, 0x18)
RE_OFFSET(Value, value, 0x20)
static_assert(sizeof(Value) == 0x28);

// A movie's ActionScript root; its virtual slots are called by number.
struct ASMovieRootBase {
    static constexpr std::size_t kCreateStringSlot = 44; // (Value* out, const char* text)
    static constexpr std::size_t kGetVariableSlot = 50;  // (Value* out, const char* path) -> found
    static constexpr std::size_t kSetVariableSlot = 51;  // (5, path, none, const Value*, 1, 1) -> set

    using CreateStringFn = void (*)(ASMovieRootBase*, Value*, const char*);
    using GetVariableFn = bool (*)(ASMovieRootBase*, Value*, const char*);
    using SetVariableFn = bool (*)(ASMovieRootBase*, std::uint32_t, const char*, const void*, const Value*,
                                   std::uint32_t, std::uint32_t);

    void** vtable; // 0x00

    void CreateString(Value* out, const char* text) {
        reinterpret_cast<CreateStringFn>(vtable[kCreateStringSlot])(this, out, text);
    }
    bool GetVariable(Value* out, const char* path) {
        return reinterpret_cast<GetVariableFn>(vtable[kGetVariableSlot])(this, out, path);
    }
    bool SetVariable(const char* path, const Value& value) {
        return reinterpret_cast<SetVariableFn>(vtable[kSetVariableSlot])(this, 5, path, nullptr, &value, 1, 1);
    }
};

// A menu's movie.
struct Movie {
    std::uint8_t pad00[0x18];     // 0x00
    ASMovieRootBase* asMovieRoot; // 0x18
};
RE_OFFSET(Movie, asMovieRoot, 0x18)

} // namespace RE::Scaleform::GFx
