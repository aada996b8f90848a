#pragma once

// The game's interned strings. A fixed string is one pointer to an entry of
// the game's string pool; an entry may stand for another (a shallow entry),
// and the kit's accessor follows those indirections to the text.

#include "RE/Offsets.h"
#include "REL/Relocation.h"

#include <cstdint>
#include <string_view>

namespace RE {

struct BSStringPoolEntry {
    static constexpr std::uint32_t kShallow = 1;

    BSStringPoolEntry* right; // 0x00 the entry this one stands for, when shallow
    std::uint32_t length;     // 0x08 0 for the empty text
    std::uint32_t flags;      // 0x0C
    // the NUL-terminated text follows at 0x10

    const BSStringPoolEntry* leaf() const {
        const BSStringPoolEntry* e = this;
        // The game never chains more than a few; the bound keeps a damaged
        // pool from hanging the reader.
        for (int i = 0; i < 16 && e != nullptr && (e->flags & kShallow) != 0; ++i) {
            e = e->right;
        }
        return e != nullptr && (e->flags & kShallow) == 0 ? e : nullptr;
    }
    const char* text() const { return reinterpret_cast<const char*>(this) + 0x10; }
};
RE_OFFSET(BSStringPoolEntry, right, 0x00)
RE_OFFSET(BSStringPoolEntry, length, 0x08)
RE_OFFSET(BSStringPoolEntry, flags, 0x0C)
static_assert(sizeof(BSStringPoolEntry) == 0x10);

namespace detail {

// The game's fixed-string constructor (text, 0); the release has no
// address-library identifier, so the stand-in serves it from its own range.
inline constexpr std::uint64_t kFixedStringInternId = 198219;
inline constexpr std::uint64_t kFixedStringReleaseId = 90002001;

class BSFixedString {
  public:
    BSFixedString() = default;
    BSFixedString(const char* text) : entry_(Intern(text)) {}
    BSFixedString(const BSFixedString& other) : entry_(Intern(other.c_str())) {}
    BSFixedString& operator=(const BSFixedString& other) {
        if (this != &other) {
            Release();
            entry_ = Intern(other.c_str());
        }
        return *this;
    }
    ~BSFixedString() { Release(); }

    // The text, or the empty text when the string holds none.
    const char* c_str() const {
        const auto* leaf = entry_ != nullptr ? entry_->leaf() : nullptr;
        return leaf != nullptr ? leaf->text() : "";
    }
    const char* data() const { return c_str(); }
    std::uint32_t length() const {
        const auto* leaf = entry_ != nullptr ? entry_->leaf() : nullptr;
        return leaf != nullptr ? leaf->length : 0;
    }
    bool empty() const { return length() == 0; }
    std::string_view view() const { return {c_str(), length()}; }
    const BSStringPoolEntry* entry() const { return entry_; }

  private:
    static BSStringPoolEntry* Intern(const char* text) {
        if (text == nullptr || *text == '\0') {
            return nullptr;
        }
        using Fn = BSStringPoolEntry* (*)(const char*, std::uint32_t);
        static const REL::Relocation<Fn> func{REL::ID(kFixedStringInternId)};
        return func(text, 0);
    }
    void Release() {
        if (entry_ != nullptr) {
            using Fn = void (*)(BSStringPoolEntry*);
            static const REL::Relocation<Fn> func{REL::ID(kFixedStringReleaseId)};
            func(entry_);
            entry_ = nullptr;
        }
    }

    BSStringPoolEntry* entry_ = nullptr;
};
static_assert(sizeof(BSFixedString) == 8);

} // namespace detail

using BSFixedString = detail::BSFixedString;

} // namespace RE
