// Menus of the simulated interface and the script variables of their movies,
// read and changed through the movie roots' virtual slots.

#include "../helpers_support/HelperFixture.h"

#include "Menus.h"
#include "Ui.h"
#include "World.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Menus.h"
#include "core/CodePatching.h"
#include "settings/SettingsVariables.h"

#include <cmath>

namespace {

namespace menus = game::menus;
namespace ui = game::ui;

// The fixture opens this menu before each test, so a lookup by this name succeeds until the test
// closes the menu or hides the interface.
constexpr const char* kMenu = "FaderMenu";
constexpr const char* kPath = "root1.Menu_mc.Value";

// Menus of a test's own kind: the name slot answers a name the menu holds.
constexpr std::uint64_t kTestMenuVTableId = 99003001;
// Adds a name behind the base menu's fields, which lets a test place several menus of the same
// name in one list.
struct TestMenu : RE::IMenu {
    const char* name;
};
// Reached through the virtual slot with the menu as first argument, so its signature must match
// what a caller of that slot expects.
const char* TestMenuName(const TestMenu* menu) {
    return menu->name;
}
// Puts the function in slot 3, the one asked for a menu's name. Menus that carry this table answer
// with whatever name they hold.
GAME_AREA(MenuTestTables) {
    game::SetVSlot(kTestMenuVTableId, 3, &TestMenuName);
}
// The table pointer is set by hand, since the name is looked up through the simulated table and
// not through a C++ virtual call.
RE::IMenu* NamedMenu(const char* name) {
    auto* menu = game::New<TestMenu>();
    menu->vtable = game::VTable(kTestMenuVTableId);
    menu->name = name;
    return menu;
}

// The base set-up runs first, then the menu is opened. It has no movie yet; a test gives it one by
// asking for the movie or by setting a variable.
class Menus : public ktest::HelperFixture {
  protected:
    void SetUp() override {
        HelperFixture::SetUp();
        ui::Open(kMenu);
    }
};

TEST_F(Menus, MenuIsFoundByItsExactNameAmongTheOpenMenus) {
    auto* menu = ui::Menu(kMenu);
    EXPECT_EQ(GetMenu(kMenu), menu);
    EXPECT_TRUE(
        LogHas("[info] [GetMenu] result --> [" + Hex(menu) + "] | params: sMenuName [FaderMenu], UIPassThru []"));
    // Passing the interface explicitly finds the same menu. Only the log differs: the brackets are
    // empty when the argument was left out and show the address when it was given.
    EXPECT_EQ(GetMenu(kMenu, ui::Interface()), menu);
    EXPECT_TRUE(LogHas("[info] [GetMenu] result --> [" + Hex(menu) + "] | params: sMenuName [FaderMenu], UIPassThru [" +
                       Hex(ui::Interface()) + "]"));

    // Names are compared with their case, so the lower-case spelling finds nothing while the menu
    // is open.
    EXPECT_EQ(GetMenu("fadermenu"), nullptr);
    EXPECT_TRUE(LogHas("[warning] [GetMenu] theMenu with sMenuName [fadermenu] is nullptr."));
    ui::Close(kMenu);
    EXPECT_EQ(GetMenu(kMenu), nullptr);

    // An empty name returns before any logging, so not even the warning about a missing menu
    // appears.
    SkipLines();
    EXPECT_EQ(GetMenu(""), nullptr);
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(Menus, TheLastOfTwoMenusOfOneNameIsTaken) {
    auto* first = NamedMenu(kMenu);
    auto* second = NamedMenu(kMenu);
    auto* other = game::New<RE::UI>();
    // Two entries match: index 1 and index 3, with a null entry between them that the walk has to
    // step over. The last entry differs only in case and must not count as a match.
    RE::IMenu* entries[] = {NamedMenu("HUDMenu"), first, nullptr, second, NamedMenu("fadermenu")};
    other->menus = entries;
    other->menuCount = 5;
    EXPECT_EQ(GetMenu(kMenu, other), second);
    // A count of 3 covers indexes 0 to 2, which leaves first as the only match although second is
    // still in the array.
    other->menuCount = 3;
    EXPECT_EQ(GetMenu(kMenu, other), first) << "the walk stops at the count";
}

TEST_F(Menus, NoInterfaceMeansNoMenu) {
    // The reference is bound to the game's own pointer, so the assignment below hides the
    // interface from the helpers themselves and not just from this test.
    auto*& singleton = *game::At<RE::UI*>(RE::kUISingletonId);
    auto* saved = singleton;
    singleton = nullptr;
    EXPECT_EQ(GetMenu(kMenu), nullptr);
    EXPECT_EQ(GetAS3VariableAsString(kMenu, kPath), "");
    EXPECT_FALSE(SetAS3Variable(kMenu, kPath, "1"));
    EXPECT_TRUE(GetPhotoModeActorCandidates().empty());
    // The pointer is put back before the test ends. The checks above are EXPECT and not ASSERT, so
    // a failing one cannot return early and skip this line.
    singleton = saved;
    EXPECT_TRUE(LogHas("[warning] [GetMenu] theMenu with sMenuName [FaderMenu] is nullptr."));
}

TEST_F(Menus, MenuRootIsTheMoviesRoot) {
    auto* menu = ui::Menu(kMenu);
    EXPECT_EQ(GetMenuRoot(nullptr), nullptr);
    EXPECT_EQ(GetMenuRoot(menu), nullptr) << "no movie yet";
    EXPECT_TRUE(LogHas("[error] [GetMenuRoot] theMenu.root couldn't be found for IMenu at address: " + Hex(menu)));
    // Asking for the movie gives the menu one, which is why the same call that returned null above
    // now finds a root.
    auto* movie = menus::MovieOf(kMenu);
    EXPECT_EQ(GetMenuRoot(menu), movie->asMovieRoot);
    EXPECT_TRUE(LogHas("[info] [GetMenuRoot] result --> [" + Hex(movie->asMovieRoot) + "] | params: theMenu [" +
                       Hex(menu) + "]"));
    // The root is looked up afresh at each call: once it is removed, the same menu gives null
    // again.
    menus::RemoveRoot(kMenu, false);
    EXPECT_EQ(GetMenuRoot(menu), nullptr);
}

TEST_F(Menus, VariablesReadAsTextByTheirKind) {
    // Numbers are written with six decimals. 4000000000 exceeds the signed 32-bit maximum of
    // 2147483647 and would come out negative if it were read as signed. Both ways of storing a
    // string, managed and plain, must give the same text, and in the wide string the character
    // U+4E2D is expected to come back as one letter n.
    const struct {
        menus::Variable value;
        const char* text;
    } cases[] = {
        {menus::Number(0.5), "0.500000"},
        {menus::Number(-1234.5678), "-1234.567800"},
        {menus::Boolean(true), "True"},
        {menus::Boolean(false), "False"},
        {menus::Int(-3), "-3"},
        {menus::UInt(4000000000u), "4000000000"},
        {menus::String("managed text", true), "managed text"},
        {menus::String("plain text", false), "plain text"},
        {menus::Wide(u"Wide \u4E2D text"), "Wide n text"},
    };
    for (const auto& c : cases) {
        menus::SetVariable(kMenu, kPath, c.value);
        EXPECT_EQ(GetAS3VariableAsString(kMenu, kPath), c.text);
    }
    // Only the byte 1 is true.
    auto odd = menus::Boolean(true);
    // The factory yields only a proper true, so the stored byte is overwritten with 2 to get a
    // value that is neither 0 nor 1.
    odd.boolean = 2;
    menus::SetVariable(kMenu, kPath, odd);
    EXPECT_EQ(GetAS3VariableAsString(kMenu, kPath), "False");
    EXPECT_EQ(menus::OutstandingManagedStrings(), 0) << "read holders give managed data back";
}

TEST_F(Menus, VariablesWithoutTextReadEmptyWithTheirLines) {
    // The line is the error expected ahead of the closing "returning empty string"; null means
    // that the closing line stands alone. Objects, arrays, null, undefined and a truly empty
    // string therefore look alike in the log. A managed string is reached in two steps, so a null
    // node reports "ch" and a null text behind a good node reports "ch2". Plain and wide strings
    // have one step and one message.
    const struct {
        menus::Variable value;
        const char* line;
    } cases[] = {
        {menus::OfKind(menus::Kind::kObject), nullptr},
        {menus::OfKind(menus::Kind::kArray), nullptr},
        {menus::OfKind(menus::Kind::kDisplayObject), nullptr},
        {menus::OfKind(menus::Kind::kNull), nullptr},
        {menus::OfKind(menus::Kind::kUndefined), nullptr},
        {menus::String("", true), nullptr},
        {[] {
             auto v = menus::String("x", true);
             v.nullNode = true;
             return v;
         }(),
         "ch is nullptr"},
        {[] {
             auto v = menus::String("x", true);
             v.nullText = true;
             return v;
         }(),
         "ch2 is nullptr"},
        {[] {
             auto v = menus::String("x", false);
             v.nullText = true;
             return v;
         }(),
         "ch is nullptr"},
        {[] {
             auto v = menus::Wide(u"x");
             v.nullText = true;
             return v;
         }(),
         "ch is nullptr"},
    };
    for (const auto& c : cases) {
        menus::SetVariable(kMenu, kPath, c.value);
        // Clears the lines left from the set-up and the previous case, because the comparison
        // below is exact and in order.
        SkipLines();
        EXPECT_EQ(GetAS3VariableAsString(kMenu, kPath), "");
        std::vector<std::string> expected;
        if (c.line != nullptr) {
            expected.push_back(std::string("[error] [GetAS3VariableAsString] ") + c.line);
        }
        expected.emplace_back("[error] [GetAS3VariableAsString] returning empty string");
        // The shared prefix "[info] [GetMenu" matches the lines of both GetMenu and GetMenuRoot,
        // so one filter removes the two.
        auto lines = NewLines();
        // The menu and root lookups write their own detail lines first.
        std::erase_if(lines, [](const std::string& l) { return l.rfind("[info] [GetMenu", 0) == 0; });
        EXPECT_EQ(lines, expected) << "kind " << c.value.kind;
    }
    // The failing managed cases are counted too: giving up on a null node or null text must not
    // keep the string's data.
    EXPECT_EQ(menus::OutstandingManagedStrings(), 0);
}

TEST_F(Menus, MissingMenuRootOrVariableReadEmpty) {
    // This case has to come first, because the menu has no movie until the SetVariable below gives
    // it one.
    EXPECT_EQ(GetAS3VariableAsString(kMenu, kPath), "");
    EXPECT_TRUE(LogHas("[error] [GetAS3VariableAsString] menuRoot is nullptr for IMenu at address: " +
                       GetAddressAsHex(reinterpret_cast<std::uint64_t>(ui::Menu(kMenu)), false)));
    menus::SetVariable(kMenu, kPath, menus::Int(1));
    EXPECT_EQ(GetAS3VariableAsString(kMenu, "root1.Menu_mc.Missing"), "");
    EXPECT_TRUE(LogHas("[error] [GetAS3VariableAsString] bVarFound is false"));
    // HUDMenu is not open in this test, so the lookup fails at the menu and never gets as far as
    // the path.
    EXPECT_EQ(GetAS3VariableAsString("HUDMenu", kPath), "");
    EXPECT_TRUE(LogHas("[warning] [GetAS3VariableAsString] theMenu is nullptr for MenuName: HUDMenu"));
    SkipLines();
    // Either argument being empty ends the call before the menu lookup, which would otherwise have
    // logged a line of its own.
    EXPECT_EQ(GetAS3VariableAsString("", kPath), "");
    EXPECT_EQ(GetAS3VariableAsString(kMenu, ""), "");
    EXPECT_TRUE(NewLines().empty());
}

// One attempt to write a number: the value held before, the text given, whether it should be
// accepted, and the errors expected in order without their common prefix.
struct NumberCase {
    menus::Variable current;
    const char* newText;
    bool set;
    std::vector<const char*> lines;
};

TEST_F(Menus, NumbersAreSetFromCleanedTextOfTheirType) {
    // Spaces and tabs are removed first, so " 1 2\t" becomes 12. A check by type then refuses some
    // texts that the standard parsers would take: 1.5 for an Int, -1 for a UInt, which std::stoul
    // would wrap round, and 1e5 for a Number. Texts that pass this check can still fail in the
    // parser, which adds a line for the exception: 3000000000 is above the Int maximum of
    // 2147483647, 4294967296 is one above the UInt maximum, and an empty text or a lone dot has no
    // digits.
    const NumberCase cases[] = {
        {menus::Int(7), " 1 2\t", true, {}},
        {menus::Int(7), "-42", true, {}},
        {menus::Int(7), "5-3", true, {}},
        {menus::Int(7), "1.5", false, {"parameter was invalid for this type"}},
        {menus::Int(7),
         "3000000000",
         false,
         {"std::stoi exception thrown for NewValue: 3000000000", "parameter was invalid for this type"}},
        {menus::Int(7),
         "",
         false,
         {"std::stoi exception thrown for NewValue: ", "parameter was invalid for this type"}},
        {menus::UInt(7), "4294967295", true, {}},
        {menus::UInt(7),
         "4294967296",
         false,
         {"std::stoul exception thrown for NewValue: 4294967296", "parameter was invalid for this type"}},
        {menus::UInt(7), "-1", false, {"parameter was invalid for this type"}},
        {menus::Number(1.0), "-.5", true, {}},
        {menus::Number(1.0), " 2.25 ", true, {}},
        {menus::Number(1.0), "1e5", false, {"parameter was invalid for this type"}},
        {menus::Number(1.0), "1E5", false, {"parameter was invalid for this type"}},
        {menus::Number(1.0),
         ".",
         false,
         {"std::stod exception thrown for NewValue: .", "parameter was invalid for this type"}},
    };
    for (const auto& c : cases) {
        menus::SetVariable(kMenu, kPath, c.current);
        SkipLines();
        EXPECT_EQ(SetAS3Variable(kMenu, kPath, c.newText), c.set) << "'" << c.newText << "'";
        auto lines = NewLines();
        std::erase_if(lines, [](const std::string& l) { return l.rfind("[info] [GetMenu", 0) == 0; });
        std::vector<std::string> expected;
        for (const auto* l : c.lines) {
            expected.push_back(std::string("[error] [SetAS3Variable] ") + l);
        }
        EXPECT_EQ(lines, expected) << "'" << c.newText << "'";
        const auto stored = menus::GetVariable(kMenu, kPath);
        ASSERT_TRUE(stored.has_value());
        // A refused text must leave the stored value as it was. All three number fields are
        // compared, so one check serves each kind; accepted values are looked at in the next test.
        if (!c.set) {
            EXPECT_EQ(stored->int32, c.current.int32);
            EXPECT_EQ(stored->uint32, c.current.uint32);
            EXPECT_EQ(stored->number, c.current.number);
        }
    }
}

TEST_F(Menus, ChangedNumbersAreSeenInTheMovie) {
    menus::SetVariable(kMenu, kPath, menus::Int(7));
    ASSERT_TRUE(SetAS3Variable(kMenu, kPath, " 1 2 "));
    // The write keeps the variable's kind: the text 12 is stored as an Int because an Int was
    // there before, not because of how the text looks.
    EXPECT_EQ(menus::GetVariable(kMenu, kPath)->kind, menus::Kind::kInt);
    EXPECT_EQ(menus::GetVariable(kMenu, kPath)->int32, 12);
    // The minus inside the text passes the character check, and parsing stops in front of it, so
    // only the 5 is stored.
    ASSERT_TRUE(SetAS3Variable(kMenu, kPath, "5-3"));
    EXPECT_EQ(menus::GetVariable(kMenu, kPath)->int32, 5);

    menus::SetVariable(kMenu, kPath, menus::UInt(0));
    // The largest UInt fits; going through a signed 32-bit value on the way would have lost it.
    ASSERT_TRUE(SetAS3Variable(kMenu, kPath, "4294967295"));
    EXPECT_EQ(menus::GetVariable(kMenu, kPath)->uint32, 4294967295u);

    menus::SetVariable(kMenu, kPath, menus::Number(1.0));
    // A sign followed directly by the point is accepted, and the missing zero is filled in when
    // the value is read back as text.
    ASSERT_TRUE(SetAS3Variable(kMenu, kPath, "-.5"));
    EXPECT_EQ(menus::GetVariable(kMenu, kPath)->number, -0.5);
    EXPECT_EQ(GetAS3VariableAsString(kMenu, kPath), "-0.500000");
    // The root is asked with the kind 5, the path, nothing, the value, 1 and 1.
    const auto call = game::History(menus::kSetVariableRecordId).back().args;
    // Only the fixed arguments are compared. The path at index 2 and the value at index 4 are
    // covered by the read-back above.
    EXPECT_EQ(call[1], 5u);
    EXPECT_EQ(call[3], 0u);
    EXPECT_EQ(call[5], 1u);
    EXPECT_EQ(call[6], 1u);
}

TEST_F(Menus, StringsAreSetAsGivenUnlessTheyAreEmptyNow) {
    menus::SetVariable(kMenu, kPath, menus::String("old", true));
    // Unlike numbers, strings are not cleaned: the two leading spaces and the trailing one must
    // survive.
    ASSERT_TRUE(SetAS3Variable(kMenu, kPath, "  New Text "));
    EXPECT_EQ(GetAS3VariableAsString(kMenu, kPath), "  New Text ");

    menus::SetVariable(kMenu, kPath, menus::String("old", false));
    // An empty text may replace a non-empty one, but the next step shows that this cannot be
    // undone through the helper.
    ASSERT_TRUE(SetAS3Variable(kMenu, kPath, ""));
    EXPECT_EQ(menus::GetVariable(kMenu, kPath)->text, "");

    SkipLines();
    // The helper reads the current text first and stops when it is empty, so the new text is never
    // written.
    EXPECT_FALSE(SetAS3Variable(kMenu, kPath, "again"));
    EXPECT_TRUE(LogHas("[error] [SetAS3Variable] sOutput.size == 0"));
    EXPECT_EQ(menus::GetVariable(kMenu, kPath)->text, "");
    EXPECT_EQ(menus::OutstandingManagedStrings(), 0) << "the new string's holder gives it back";
}

TEST_F(Menus, KindsThatCannotBeChanged) {
    // These cases fail at different points. Object and Null get a warning that names the type,
    // Null under the name Unknown, and then count as empty output. A wide string with text ends
    // with the same line as a write the game refused, though no write was tried. A null text gives
    // "02" for a plain string and "03" for a wide one, each followed by a different closing error.
    const struct {
        menus::Variable current;
        std::vector<std::string> lines;
    } cases[] = {
        {menus::Boolean(true), {"[error] [SetAS3Variable] changing bool type is currently not implemented"}},
        {menus::Wide(u"text"), {"[error] [SetAS3Variable] value couldn't be changed"}},
        {menus::OfKind(menus::Kind::kObject),
         {"[warning] [SetAS3Variable] type [Object] is not implemented for value change",
          "[error] [SetAS3Variable] sOutput.size == 0"}},
        {menus::OfKind(menus::Kind::kNull),
         {"[warning] [SetAS3Variable] type [Unknown] is not implemented for value change",
          "[error] [SetAS3Variable] sOutput.size == 0"}},
        {[] {
             auto v = menus::Wide(u"x");
             v.nullText = true;
             return v;
         }(),
         {"[error] [SetAS3Variable] ch is nullptr 03", "[error] [SetAS3Variable] iVarType is out of range"}},
        {[] {
             auto v = menus::String("x", false);
             v.nullText = true;
             return v;
         }(),
         {"[error] [SetAS3Variable] ch is nullptr 02", "[error] [SetAS3Variable] sOutput.size == 0"}},
    };
    for (const auto& c : cases) {
        menus::SetVariable(kMenu, kPath, c.current);
        SkipLines();
        EXPECT_FALSE(SetAS3Variable(kMenu, kPath, "1"));
        auto lines = NewLines();
        std::erase_if(lines, [](const std::string& l) { return l.rfind("[info] [GetMenu", 0) == 0; });
        EXPECT_EQ(lines, c.lines) << "kind " << c.current.kind;
        EXPECT_EQ(menus::GetVariable(kMenu, kPath)->kind, c.current.kind);
    }
    // The set-up's own SetVariable does not pass through this record, so zero proves that none of
    // the cases reached the game's write.
    EXPECT_EQ(game::Calls(menus::kSetVariableRecordId), 0);
}

TEST_F(Menus, ARefusedWriteAndMissingPiecesLeaveTheVariable) {
    menus::SetVariable(kMenu, kPath, menus::Int(7));
    // The text 8 is valid for an Int, so the failure comes from the game's write itself, and the
    // helper has to pass it on as false.
    game::SetFail(menus::kSetVariableRecordId);
    EXPECT_FALSE(SetAS3Variable(kMenu, kPath, "8"));
    EXPECT_TRUE(LogHas("[error] [SetAS3Variable] value couldn't be changed"));
    game::SetFail(menus::kSetVariableRecordId, false);
    EXPECT_EQ(menus::GetVariable(kMenu, kPath)->int32, 7);

    // The variable is missing while the menu and root are present, so this case must run before
    // the root is removed below.
    EXPECT_FALSE(SetAS3Variable(kMenu, "root1.Missing", "8"));
    EXPECT_TRUE(LogHas("[error] [SetAS3Variable] bVarFound is false"));
    EXPECT_FALSE(SetAS3Variable("HUDMenu", kPath, "8"));
    EXPECT_TRUE(LogHas("[warning] [SetAS3Variable] theMenu is nullptr for MenuName: HUDMenu"));
    menus::RemoveRoot(kMenu, true);
    EXPECT_FALSE(SetAS3Variable(kMenu, kPath, "8"));
    EXPECT_TRUE(LogHas("[error] [SetAS3Variable] menuRoot is nullptr for IMenu at address: " +
                       GetAddressAsHex(reinterpret_cast<std::uint64_t>(ui::Menu(kMenu)), false)));
    SkipLines();
    EXPECT_FALSE(SetAS3Variable("", kPath, "8"));
    EXPECT_FALSE(SetAS3Variable(kMenu, "", "8"));
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(Menus, MenuMessageGoesToTheGameUnchanged) {
    ui::Open("DataMenu");
    // At gives the place where the game keeps its queue pointer, and the extra dereference reads
    // the queue itself.
    auto* queue = *game::At<void*>(menus::kMessageQueueId);
    const RE::BSFixedString name("DataMenu");
    QueueMenuMessage(queue, &name, 2);
    // Asserted, not expected, because the next line reads the first entry of the history.
    ASSERT_EQ(game::Calls(menus::kQueueMenuMessageId), 1);
    // The string goes by address: the game must see the caller's own object, not a copy made on
    // the way.
    EXPECT_EQ(game::History(menus::kQueueMenuMessageId)[0].args,
              (std::vector<std::uint64_t>{game::Arg(queue), game::Arg(&name), 2}));
    // The simulated game acts on message 2 by closing the menu, which shows that the message was
    // processed and not just recorded.
    EXPECT_FALSE(ui::IsOpen("DataMenu"));
}

// Builds on the menu fixture, so FaderMenu is open here too, while PhotoModeMenu stays closed
// until a test opens it.
class PhotoMode : public Menus {
  protected:
    // Candidates are told apart by their table alone, so a plain form with the right table pointer
    // is enough. The result may be compared as an actor pointer but must not be used as an actor.
    void* ObjectWithTable(std::uint64_t tableId) {
        auto* object = game::New<RE::TESForm>();
        object->vtable = game::VTable(tableId);
        return object;
    }
};

TEST_F(PhotoMode, CandidatesAreTheListedObjectsOfKnownTablesWhileTheMenuIsOpen) {
    auto* actor = game::world::CreateActor(0x00E00001, game::world::CreateNPC(0x00E00002));
    auto* fromFirst = ObjectWithTable(423284);
    auto* fromSecond = ObjectWithTable(422630);
    auto* unknown = ObjectWithTable(90004001);
    // Mixes usable entries with a null and an object of an unknown table, in an order that differs
    // from the order of creation.
    menus::SetPhotoModeList({fromSecond, nullptr, unknown, actor, fromFirst});

    // Counts the uses of the pooled name. The helper needs that name as a game string, and the
    // count must be unchanged after the call, even when the closed menu makes it return early.
    const int held = game::world::PoolCount("PhotoModeMenu");
    EXPECT_TRUE(GetPhotoModeActorCandidates().empty()) << "menu closed";
    EXPECT_EQ(game::world::PoolCount("PhotoModeMenu"), held);
    ui::Open("PhotoModeMenu");
    // Taken again after opening, since the open menu may itself hold the name and shift the count.
    const int heldOpen = game::world::PoolCount("PhotoModeMenu");
    const auto candidates = GetPhotoModeActorCandidates();
    // The list order is kept, with the null and the unknown object dropped: second, actor, first.
    EXPECT_EQ(candidates, (std::vector<RE::Actor*>{static_cast<RE::Actor*>(fromSecond), actor,
                                                   static_cast<RE::Actor*>(fromFirst)}));
    EXPECT_EQ(game::world::PoolCount("PhotoModeMenu"), heldOpen) << "the name's game string is given back";
}

TEST_F(PhotoMode, AnEmptyOrBrokenListGivesNoCandidates) {
    ui::Open("PhotoModeMenu");
    auto* object = ObjectWithTable(423258);
    // The count can be set apart from the objects. 0 and -5 must both mean an empty list although
    // an object is there; read as unsigned, -5 would be 4294967291 entries. The last case keeps a
    // count of 1 but has null entries, so the count alone must not lead to a read.
    const struct {
        std::vector<void*> objects;
        std::optional<std::int32_t> count;
        bool nullEntries;
    } cases[] = {
        {{}, std::nullopt, false},
        {{object}, 0, false},
        {{object}, -5, false},
        {{object}, 1, true},
    };
    for (const auto& c : cases) {
        menus::SetPhotoModeList(c.objects, c.count, c.nullEntries);
        EXPECT_TRUE(GetPhotoModeActorCandidates().empty());
    }
}

} // namespace
