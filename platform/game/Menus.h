#pragma once

// The ActionScript side of the interface's menus: each menu can have a movie
// whose root holds script variables by dotted path, of every kind a value
// holder carries (numbers, booleans, texts narrow and wide, managed strings,
// objects, arrays), read and written through the root's virtual slots. Also
// the interface's message queue and photo mode's character list.

#include "RE/Scaleform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::menus {

inline constexpr std::uint64_t kMovieRootVTableId = 90003101;
// Stand-in records of the root's variable reads and writes (a write can be
// made to fail through its record).
inline constexpr std::uint64_t kGetVariableRecordId = 90003102;
inline constexpr std::uint64_t kSetVariableRecordId = 90003103;
inline constexpr std::uint64_t kQueueMenuMessageId = 187268;
inline constexpr std::uint64_t kMessageQueueId = 878637;
inline constexpr std::uint64_t kPhotoModeListId = 1616252;

using Kind = RE::Scaleform::GFx::Value::ValueType;

// One script variable as the movie keeps it.
struct Variable {
    std::uint32_t kind = Kind::kUndefined; // with the managed bit for managed strings
    std::uint8_t boolean = 0;              // the movie's byte: 1 is true
    std::int32_t int32 = 0;
    std::uint32_t uint32 = 0;
    double number = 0.0;
    std::string text;      // strings
    std::u16string wide;   // wide strings
    bool nullText = false; // a string or wide string whose text pointer is null
    bool nullNode = false; // a managed string whose node pointer is null
};

Variable Number(double value);
Variable Boolean(bool value);
Variable Int(std::int32_t value);
Variable UInt(std::uint32_t value);
Variable String(const std::string& text, bool managed);
Variable Wide(const std::u16string& text);
Variable OfKind(std::uint32_t kind);

// The movie of the named menu, created with its root when first asked for.
RE::Scaleform::GFx::Movie* MovieOf(const std::string& menuName);
// A menu whose movie has no root (or, with noMovie, no movie at all).
void RemoveRoot(const std::string& menuName, bool noMovie);
void SetVariable(const std::string& menuName, const std::string& path, const Variable& value);
std::optional<Variable> GetVariable(const std::string& menuName, const std::string& path);
// Managed string nodes the movies handed out and nobody gave back.
int OutstandingManagedStrings();

// Photo mode's character list: count and entries of 64 bytes, the object
// first; a null entries pointer with a non-zero count when nullEntries.
void SetPhotoModeList(const std::vector<void*>& objects, std::optional<std::int32_t> count = std::nullopt,
                      bool nullEntries = false);

} // namespace game::menus
