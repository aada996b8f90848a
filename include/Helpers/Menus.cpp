/*
 * Finds interface menus by name and reads or changes ActionScript variables of their movies as
 * text. Both variable functions take the same path: GetMenu, GetMenuRoot, GetVariable, then
 * ClassifyValue, which yields the text and a type number. SetAS3Variable goes on to build a value
 * of that same type and hands it to SetVariable. A step that finds nothing ends the path with an
 * empty string, false or null. The photo mode function stands apart: it walks a list in the game's
 * memory and keeps the objects whose virtual table it knows.
 */
#include "Helpers/Menus.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Logging.h"
#include "core/CodePatching.h"

#include "RE/Actor.h"
#include "RE/BSFixedString.h"
#include "RE/Scaleform.h"
#include "RE/UI.h"
#include "Classes/GameContacts.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <locale>
#include <stdexcept>

namespace {

using RE::Scaleform::GFx::Value;

constexpr std::uint64_t kQueueMenuMessageId = 187268;
constexpr std::uint64_t kPhotoModeListId = 1616252;

// The virtual tables of the objects photo mode can select, searched in this
// order.
constexpr std::array<std::uint64_t, 42> kPhotoModeTablesFirst = {
    423258, 423260, 423262, 423248, 423204, 423206, 423208, 423256, 423212, 423214, 423216, 423202, 423220, 423222,
    423224, 423210, 423236, 423238, 423242, 423244, 423246, 423234, 423250, 423252, 423254, 423240, 423228, 423230,
    423232, 423218, 423278, 423280, 423282, 423226, 423286, 423288, 423290, 423276, 423292, 423294, 423296, 423284};
// The size is written out by hand. An ID added without raising it does not compile, while one
// removed without lowering it leaves a trailing ID of 0.
constexpr std::array<std::uint64_t, 26> kPhotoModeTablesSecond = {422634, 422636,
                                                                  422638, 422640,
                                                                  422642, 422644,
                                                                  422646, 422648,
                                                                  422650, 422652,
                                                                  422654, 422656,
                                                                  422658, 422660,
                                                                  422680, 422682,
                                                                  422662, 422664,
                                                                  422666, 422668,
                                                                  422670, 422630,
                                                                  422632, 422684,
                                                                  422686, GameContacts::kActorVTableId};

// The game's photo-mode character list.
struct PhotoModeEntry {
    // The only part of an entry that is used; the other 56 bytes (0x38) are there to give the
    // entry its full length.
    void* object;
    std::uint8_t pad08[0x38];
};
// Indexing the entries steps by this size, 8 + 56 = 64 bytes. With any other size, every entry
// after the first would be read from the wrong place.
static_assert(sizeof(PhotoModeEntry) == 64);
struct PhotoModeList {
    std::int32_t count;
    std::int32_t pad04;
    PhotoModeEntry* entries;
};
// The structure is laid over the game's own memory: four bytes of count and four of padding must
// put the pointer at offset 8.
static_assert(offsetof(PhotoModeList, entries) == 8);

// The singleton's pointer is read anew on each call and may itself be null, so callers test the
// result.
RE::UI* UIOrSingleton(RE::UI* UIPassThru) {
    return UIPassThru != nullptr ? UIPassThru : *REL::Relocation<RE::UI**>{GameAddress<RE::kUISingletonId>()};
}

// Converts one 16-bit unit at a time with the global locale. A unit that has no narrow form
// becomes the letter n, and a character stored as a surrogate pair is treated as two units. The
// text must not be null and must end in a zero unit.
std::string NarrowWide(const char16_t* text) {
    const auto& facet = std::use_facet<std::ctype<wchar_t>>(std::locale());
    std::string out;
    for (; *text != u'\0'; ++text) {
        out.push_back(facet.narrow(static_cast<wchar_t>(*text), 'n'));
    }
    return out;
}

// The variable's text as its type gives it; with notes for a change of it.
struct ClassifiedValue {
    const char* kindName = "Unknown";
    std::string text;
    // Stays 0 for undefined values, objects, arrays and display objects, and for strings with a
    // null pointer. SetAS3Variable refuses to change a variable whose number is 0.
    int varType = 0; // 1 managed string, 2 string, 3 wide string, 4 Boolean, 5 Int32, 6 UInt32, 7 Number
    const char* nullTextLine = nullptr; // the error a null text pointer gives, logged by the caller
};

// Reading and changing report a null text differently; the texts are the ones
// each has always logged.
struct NullTextLines {
    // A managed string is reached through two pointers: this line is for a missing node, the next
    // for a node whose text pointer is null.
    const char* managedNode;
    const char* managedText;
    const char* plain;
    const char* wide;
};
constexpr NullTextLines kReadLines{"ch is nullptr", "ch2 is nullptr", "ch is nullptr", "ch is nullptr"};
constexpr NullTextLines kChangeLines{"ch is nullptr", "ch2 is nullptr", "ch is nullptr 02", "ch is nullptr 03"};

// Works out the text without logging anything itself: a null pointer is reported through
// nullTextLine, so that the log line carries the name of the public function that called. The text
// is a copy and does not depend on the value afterwards.
ClassifiedValue ClassifyValue(const Value& value, const NullTextLines& lines, bool forChange) {
    ClassifiedValue out;
    switch (value.GetType()) {
    case Value::kUndefined:
        out.kindName = "Undefined";
        break;
    case Value::kBoolean:
        out.kindName = "Boolean";
        out.text = value.value.boolean == 1 ? "True" : "False";
        out.varType = 4;
        break;
    case Value::kInt:
        out.kindName = "Int32";
        out.text = std::to_string(value.value.int32);
        out.varType = 5;
        break;
    case Value::kUInt:
        out.kindName = "UInt32";
        out.text = std::to_string(value.value.uint32);
        out.varType = 6;
        break;
    case Value::kNumber:
        out.kindName = "Number";
        // This format writes six decimals: 1.5 becomes "1.500000", and 0.0000001 becomes
        // "0.000000".
        out.text = fmt::format("{:f}", value.value.number);
        out.varType = 7;
        break;
    case Value::kString:
        // The same type code covers two layouts. The managed flag has to be tested first, because
        // it decides whether the union holds a pointer to a node or a pointer straight to the
        // characters.
        if (value.IsManaged()) {
            out.kindName = "String (managed)";
            if (value.value.managedString == nullptr) {
                out.nullTextLine = lines.managedNode;
            } else if (value.value.managedString->text == nullptr) {
                out.nullTextLine = lines.managedText;
            } else {
                out.text = value.value.managedString->text;
                out.varType = 1;
            }
        } else {
            out.kindName = "String (nonmanaged)";
            if (value.value.string == nullptr) {
                out.nullTextLine = lines.plain;
            } else {
                out.text = value.value.string;
                out.varType = 2;
            }
        }
        break;
    case Value::kStringW:
        out.kindName = "Wide String";
        if (value.value.wideString == nullptr) {
            out.nullTextLine = lines.wide;
            // Only a change gets this placeholder. When reading, the text is handed back as the
            // variable's value, so it has to stay empty here.
            if (forChange) {
                out.text = "error: value couldn't be returned";
            }
        } else {
            out.text = NarrowWide(value.value.wideString);
            out.varType = 3;
        }
        break;
    case Value::kObject:
        out.kindName = "Object";
        break;
    case Value::kArray:
        out.kindName = "Array";
        break;
    case Value::kDisplayObject:
        out.kindName = "DisplayObject";
        break;
    default:
        break;
    }
    return out;
}

// The named menu and its movie's root; each access of a variable logs a
// missing one under its own name.
struct MenuRoot {
    RE::IMenu* menu = nullptr;
    RE::Scaleform::GFx::ASMovieRootBase* root = nullptr;
};
// The root is looked up only when the menu was found, so a null root beside a non-null menu means
// that the movie or its root is missing. GetMenu and GetMenuRoot have by then logged their own
// lines about the failure.
MenuRoot FindMenuRoot(const std::string& sMenuName, RE::UI* UIPassThru) {
    MenuRoot found;
    found.menu = GetMenu(sMenuName, UIPassThru);
    if (found.menu != nullptr) {
        found.root = GetMenuRoot(found.menu);
    }
    return found;
}
std::string MenuAddress(const RE::IMenu* menu) {
    return GetAddressAsHex(reinterpret_cast<std::uint64_t>(menu), false);
}

// Empty text passes, since it contains nothing that is not allowed. ParseNumberValue then relies
// on the standard conversion to throw for it.
bool OnlyCharacters(const std::string& text, const char* allowed) {
    return text.find_first_not_of(allowed) == std::string::npos;
}

// The new text as a number of the variable's type, in the holder.
struct NumberParse {
    bool valid = false;
    // The standard conversion that threw, when one did (logged by the caller).
    const char* threwIn = nullptr;
};
// Takes 5 as Int32, 6 as UInt32 and every other number as Number, so the caller must have dealt
// with strings and Booleans before. The characters are checked first because the standard
// conversions stop at the first one they cannot use: "12abc" would otherwise be read as 12.
NumberParse ParseNumberValue(int varType, const std::string& cleaned, Value& out) {
    NumberParse result;
    // The point is allowed for Number alone, so "1.5" is refused for an Int32 instead of being cut
    // to 1. No set has a plus sign or an exponent letter, so "+5" and "1e5" are refused for all
    // three types.
    const char* allowed = varType == 5 ? "-0123456789" : varType == 6 ? "0123456789" : "-.0123456789";
    if (!OnlyCharacters(cleaned, allowed)) {
        return result;
    }
    try {
        if (varType == 5) {
            // Set before the conversion runs, so that the handler below can return the result as
            // it stands with the right name in it.
            result.threwIn = "stoi";
            out.value.int32 = std::stoi(cleaned);
            // The type is written after the conversion has succeeded; a conversion that throws
            // leaves the holder as it was.
            out.type = Value::kInt;
        } else if (varType == 6) {
            // Converted in 64 bits everywhere, so that a value past the
            // unsigned 32-bit range fails alike where long is 32 or 64 bits.
            result.threwIn = "stoul";
            const unsigned long long parsed = std::stoull(cleaned);
            if (parsed > 0xFFFFFFFFULL) {
                // threwIn is still set here, so a value such as 4294967296, one past the limit, is
                // logged by the caller just like a conversion that threw.
                return result;
            }
            out.value.uint32 = static_cast<std::uint32_t>(parsed);
            out.type = Value::kUInt;
        } else {
            result.threwIn = "stod";
            out.value.number = std::stod(cleaned);
            out.type = Value::kNumber;
        }
    } catch (const std::exception&) {
        return result;
    }
    // Getting here means that nothing threw, so the name set in advance is taken back.
    result.threwIn = nullptr;
    result.valid = true;
    return result;
}

} // namespace

bool IsMenuOpen(const char* sMenuName, RE::UI* UIPassThru) {
    auto* ui = UIOrSingleton(UIPassThru);
    if (ui == nullptr || sMenuName == nullptr || *sMenuName == '\0') {
        return false;
    }
    const RE::BSFixedString menuName(sMenuName);
    return ui->IsMenuOpen(menuName);
}

RE::IMenu* GetMenu(std::string sMenuName, RE::UI* UIPassThru) {
    if (sMenuName.empty()) {
        return nullptr;
    }
    RE::IMenu* theMenu = nullptr;
    if (auto* ui = UIOrSingleton(UIPassThru); ui != nullptr && ui->menus != nullptr) {
        for (std::uint32_t i = 0; i < ui->menuCount; ++i) {
            auto* menu = ui->menus[i];
            if (menu == nullptr) {
                continue;
            }
            const char* name = menu->MenuName();
            // A later menu of the same name replaces an earlier one.
            if (name != nullptr && std::strcmp(name, sMenuName.c_str()) == 0) {
                theMenu = menu;
            }
        }
    }
    // A missing interface, a missing menu array and a name without a match all end here with the
    // same warning.
    if (theMenu == nullptr) {
        LOG_WARN("theMenu with sMenuName [{}] is nullptr.", sMenuName);
        return nullptr;
    }
    LOG_DEBUG("result --> [{}] | params: sMenuName [{}], UIPassThru [{}]",
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(theMenu)), sMenuName,
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(UIPassThru)));
    return theMenu;
}

RE::Scaleform::GFx::ASMovieRootBase* GetMenuRoot(RE::IMenu* theMenu) {
    if (theMenu == nullptr) {
        return nullptr;
    }
    // The movie may be missing as well as its root; both cases give a null root and the one error
    // below.
    const auto* movie = static_cast<const RE::Scaleform::GFx::Movie*>(theMenu->movie);
    auto* root = movie != nullptr ? movie->asMovieRoot : nullptr;
    if (root == nullptr) {
        LOG_ERROR("theMenu.root couldn't be found for IMenu at address: {}",
                  GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(theMenu)));
        return nullptr;
    }
    LOG_DEBUG("result --> [{}] | params: theMenu [{}]", GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(root)),
              GetAddressAsHexOrEmpty(reinterpret_cast<std::uint64_t>(theMenu)));
    return root;
}

std::string GetAS3VariableAsString(std::string sMenuName, std::string sVariablePath, RE::UI* UIPassThru) {
    if (sMenuName.empty() || sVariablePath.empty()) {
        return {};
    }
    const auto found = FindMenuRoot(sMenuName, UIPassThru);
    if (found.menu == nullptr) {
        LOG_WARN("theMenu is nullptr for MenuName: {}", sMenuName);
        return {};
    }
    if (found.root == nullptr) {
        LOG_ERROR("menuRoot is nullptr for IMenu at address: {}", MenuAddress(found.menu));
        return {};
    }
    auto* menuRoot = found.root;
    Value value;
    if (!menuRoot->GetVariable(&value, sVariablePath.c_str())) {
        LOG_ERROR("bVarFound is false");
        return {};
    }
    const auto classified = ClassifyValue(value, kReadLines, false);
    if (classified.nullTextLine != nullptr) {
        LOG_ERROR("{}", classified.nullTextLine);
    }
    // An empty string variable, an undefined value, an object, an array and a null text pointer
    // all come back as the same empty result, so the caller cannot tell them apart.
    if (classified.text.empty()) {
        LOG_ERROR("returning empty string");
        return {};
    }
    return classified.text;
}

bool SetAS3Variable(std::string sMenuName, std::string sVariablePath, std::string sNewValue, RE::UI* UIPassThru) {
    if (sMenuName.empty() || sVariablePath.empty()) {
        return false;
    }
    const auto found = FindMenuRoot(sMenuName, UIPassThru);
    if (found.menu == nullptr) {
        LOG_WARN("theMenu is nullptr for MenuName: {}", sMenuName);
        return false;
    }
    if (found.root == nullptr) {
        LOG_ERROR("menuRoot is nullptr for IMenu at address: {}", MenuAddress(found.menu));
        return false;
    }
    auto* menuRoot = found.root;
    // The present value is read first because its type decides how the new text is converted; the
    // variable keeps its type.
    Value current;
    if (!menuRoot->GetVariable(&current, sVariablePath.c_str())) {
        LOG_ERROR("bVarFound is false");
        return false;
    }
    const auto classified = ClassifyValue(current, kChangeLines, true);
    if (classified.nullTextLine != nullptr) {
        LOG_ERROR("{}", classified.nullTextLine);
    }
    // This decides only whether the warning is written; the tests after it do the refusing. A
    // string with a null pointer has number 0 but still counts as a known type, as its own error
    // has just been logged.
    const bool implemented =
        classified.varType != 0 || current.GetType() == Value::kString || current.GetType() == Value::kStringW;
    if (!implemented) {
        LOG_WARN("type [{}] is not implemented for value change", classified.kindName);
    }
    if (classified.text.empty()) {
        LOG_ERROR("sOutput.size == 0");
        return false;
    }
    // Only a wide string with a null pointer gets this far with number 0: its placeholder text
    // passes the test for empty text above.
    if (classified.varType == 0) {
        LOG_ERROR("iVarType is out of range");
        return false;
    }

    Value newValue;
    if (classified.varType == 1 || classified.varType == 2) {
        // Strings take the new text exactly as given, with its spaces and capitals. The cleaning
        // below is for the other types.
        menuRoot->CreateString(&newValue, sNewValue.c_str());
    } else {
        std::string cleaned;
        for (const char c : sNewValue) {
            // The character functions of the C library are undefined for negative values, which a
            // plain char above 127 can be, hence the cast. Whitespace is dropped inside the text
            // too, so " 1 000 " becomes "1000".
            const auto u = static_cast<unsigned char>(c);
            if (std::isspace(u) == 0) {
                cleaned.push_back(static_cast<char>(std::tolower(u)));
            }
        }
        if (classified.varType == 4) {
            LOG_ERROR("changing bool type is currently not implemented");
            return false;
        }
        if (classified.varType == 3) {
            LOG_ERROR("value couldn't be changed");
            return false;
        }
        // Strings and Booleans have returned or branched off by now, which leaves 5, 6 and 7, the
        // numbers ParseNumberValue expects.
        const auto parsed = ParseNumberValue(classified.varType, cleaned, newValue);
        // A failed conversion logs this line and the next one; text with a character that is not
        // allowed logs only the next.
        if (parsed.threwIn != nullptr) {
            LOG_ERROR("std::{} exception thrown for NewValue: {}", parsed.threwIn, cleaned);
        }
        if (!parsed.valid) {
            LOG_ERROR("parameter was invalid for this type");
            return false;
        }
    }
    if (menuRoot->SetVariable(sVariablePath.c_str(), newValue)) {
        return true;
    }
    LOG_ERROR("value couldn't be changed");
    return false;
}

// The name goes to the game by pointer, so the caller's string must live at least until this call
// returns.
void QueueMenuMessage(void* UIMessageQueue, const RE::BSFixedString* sMenuName, std::uint32_t messageKind) {
    using Fn = void (*)(void*, const RE::BSFixedString*, std::uint32_t);
    REL::Relocation<Fn>{GameAddress<kQueueMenuMessageId>()}(UIMessageQueue, sMenuName, messageKind);
}

// Results keep the order of the game's list, and an object listed twice is returned twice. The
// pointers are plain ones for which no reference is taken here, so they do not keep the objects
// alive.
std::vector<RE::Actor*> GetPhotoModeActorCandidates() {
    std::vector<RE::Actor*> candidates;
    try {
        auto* ui = *REL::Relocation<RE::UI**>{GameAddress<RE::kUISingletonId>()};
        bool open = false;
        if (ui != nullptr) {
            const RE::BSFixedString menuName("PhotoModeMenu");
            open = ui->IsMenuOpen(menuName);
        }
        if (!open) {
            return {};
        }
        // Here the address is that of the list itself, whereas the interface's address above holds
        // a pointer that has to be followed first.
        const auto* list = REL::Relocation<const PhotoModeList*>{GameAddress<kPhotoModeListId>()}.get();
        const std::int32_t count = list->count;
        const PhotoModeEntry* entries = list->entries;
        // The count is signed, so a negative one is treated like an empty list.
        if (count <= 0 || entries == nullptr) {
            return {};
        }
        for (std::int32_t i = 0; i < count; ++i) {
            auto* object = entries[i].object;
            if (object == nullptr) {
                continue;
            }
            // The entry's type is not known yet, so only its first word, the virtual table
            // pointer, is read. The cast to an actor waits until that table has been found in one
            // of the two lists.
            const auto table = *static_cast<const std::uintptr_t*>(object);
            auto matches = [table](const auto& addresses) {
                for (const auto address : addresses) {
                    if (table == address) {
                        return true;
                    }
                }
                return false;
            };
            if (matches(GameAddresses<kPhotoModeTablesFirst>()) || matches(GameAddresses<kPhotoModeTablesSecond>())) {
                candidates.push_back(static_cast<RE::Actor*>(object));
            }
        }
    } catch (...) {
        // An exception anywhere above gives up the whole list, including candidates already found,
        // and does not reach the caller.
        return {};
    }
    return candidates;
}
