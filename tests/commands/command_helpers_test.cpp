// The command tables, compiled parameter blocks, the small game-data changes
// of the console commands, and console output, over the simulated game.

#include "GameFixture.h"

#include "Console.h"
#include "World.h"

#include "Helpers/Commands.h"
#include "settings/SettingsVariables.h"

#include <fmt/format.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using ktest::GameFixture;

// A script machine for the handle query: slot 54 gives its handle policy,
// whose slot 7 answers a handle made of the type and the object.
constexpr std::uint64_t kTestMachineVTableId = 90004900;
constexpr std::uint64_t kTestPolicyVTableId = 90004901;
// PolicyHandle records its calls under this id, so a test can count how often the policy was
// really asked.
constexpr std::uint64_t kTestHandleQueryId = 90004902;

// Stands for both the machine and its policy. The table pointer has to be the first member,
// because a virtual call reads it at offset 0 of the object.
struct TestObject {
    void** vtable;
    void* policy;
};

void* MachinePolicy(TestObject* machine) {
    return machine->policy;
}

// Puts the type above bit 48 and leaves the address below it: type 75 with object address 0x1000
// gives 0x004B000000001000. The two parts stay separable as long as the address fits in 48 bits.
std::uint64_t PolicyHandle(TestObject*, std::uint32_t type, const void* object) {
    game::Record(kTestHandleQueryId, {type, game::Arg(object)});
    return (static_cast<std::uint64_t>(type) << 48) | reinterpret_cast<std::uint64_t>(object);
}

GAME_AREA(CommandHelpersTestMachine) {
    game::SetVSlot(kTestMachineVTableId, 54, &MachinePolicy);
    game::SetVSlot(kTestPolicyVTableId, 7, &PolicyHandle);
}

class CommandHelpers : public GameFixture {
  protected:
    void SetUp() override {
        // The base part goes first, since it makes the folder in which LoadPlugin then boots the
        // game.
        GameFixture::SetUp();
        ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    }
};

// Builds a compiled block by hand: the header, a 16-bit count, then a 16-bit length and the bytes
// of each argument, without a terminator. After its header, {"abc", "1"} becomes 02 00 03 00 a b c
// 01 00 1. The header is taken by value and grows into the result, so the case's own copy stays as
// it was.
std::vector<std::uint8_t> Block(std::vector<std::uint8_t> header, const std::vector<std::string>& args,
                                bool wideFields = true) {
    // Stores the low byte first: 300 is 0x012C and becomes 2C 01. Anything above 0xFFFF would lose
    // its upper bits, so arguments must stay shorter than that.
    auto put16 = [&](std::size_t v) {
        header.push_back(static_cast<std::uint8_t>(v & 0xFF));
        header.push_back(wideFields ? static_cast<std::uint8_t>(v >> 8) : 0xEE);
    };
    put16(args.size());
    for (const auto& a : args) {
        put16(a.size());
        header.insert(header.end(), a.begin(), a.end());
    }
    return header;
}

// The parser gets a bare pointer and no size. It can only find the end through the count and the
// lengths, so the block must be complete.
std::vector<std::string> Parse(const std::vector<std::uint8_t>& block) {
    return ParseConsoleCommandArguments(reinterpret_cast<const char*>(block.data()));
}

TEST(ParseConsoleCommandArguments, ReadsTheCountAfterTheHeaderItsMarkerGives) {
    struct Case {
        std::vector<std::uint8_t> header;
        std::vector<std::string> args;
    };
    // A first byte of 0x1C means an 8-byte header, any other first byte here a 4-byte one. The
    // second row repeats 0x1C in the later bytes to show that they don't count. The long arguments
    // need both length bytes: 0x1FF has both set, while 256 is 0x0100 with a zero low byte.
    const Case cases[] = {
        {{0x1C, 1, 2, 3, 4, 5, 6, 7}, {"abc", "1"}},
        {{0x00, 0x1C, 0x1C, 0x1C}, {"abc", "1"}},
        {{0x1D, 0, 0, 0}, {"x"}},
        {{0, 0, 0, 0}, {}},
        {{0, 0, 0, 0}, {"", "b", ""}},
        {{0, 0, 0, 0}, {std::string(300, 'a'), "b"}},
        {{0x1C, 0, 0, 0, 0, 0, 0, 0}, {std::string(0x1FF, 'z'), "", std::string(256, 'q')}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(Block(c.header, c.args)), c.args);
    }
    EXPECT_TRUE(ParseConsoleCommandArguments(nullptr).empty());
}

TEST(ParseConsoleCommandArguments, ReadsWhatTheGamesConsoleCompiles) {
    // These blocks come from the simulated compiler instead of Block, so a wrong idea of the
    // layout in Block can't hide an error in the parser. Quotes inside a word have to come back as
    // ordinary characters.
    const std::vector<std::vector<std::string>> lines = {
        {}, {"1"}, {"14", "abSilent"}, {std::string(400, 'w'), "next"}, {"\"quoted\"", ""}};
    for (const auto& words : lines) {
        EXPECT_EQ(Parse(game::console::Compile(words, nullptr)), words);
    }
}

TEST_F(CommandHelpers, CompiledBlocksNamingTheirReferenceAreReadToo) {
    auto* reference = game::world::CreateReference(0x00ABC001, nullptr);
    const auto withReference = game::console::Compile({"a", "b"}, reference);
    // Checked before parsing: without the marker the next line would only try the short header
    // again.
    EXPECT_EQ(withReference[0], game::console::kReferenceMarker);
    EXPECT_EQ(Parse(withReference), (std::vector<std::string>{"a", "b"}));
}

TEST_F(CommandHelpers, TableGettersAnswerTheGamesFirstEntries) {
    bDebugLogging = true;
    auto* console = GetFirstConsoleCommand();
    auto* script = GetFirstScriptCommand();
    EXPECT_EQ(console, game::console::Entries(game::console::Table::Console));
    EXPECT_EQ(script, game::console::Entries(game::console::Table::Script));
    EXPECT_EQ(GetFirstConsoleCommand(), console);
    // The log gives addresses relative to the image base, so the expected text is computed the
    // same way.
    const auto offset = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p) - game::Image().base; };
    EXPECT_TRUE(LogHas(fmt::format("[info] [GetFirstConsoleCommand] found console command at Starfield.exe + 0x{:X}",
                                   offset(console))));
    EXPECT_TRUE(LogHas(
        fmt::format("[info] [GetFirstScriptCommand] found script command at Starfield.exe + 0x{:X}", offset(script))));
}

TEST_F(CommandHelpers, FormFromFormIDStringChecksTheTypeTheFormAnswers) {
    auto* keyword = game::world::CreateKeyword(0x0001A2B3, "TestKeyword");
    auto* reference = game::world::CreateReference(0x0001A2B4, nullptr);
    struct Case {
        const char* text;
        std::vector<std::uint32_t> types;
        RE::TESForm* expected;
    };
    // An empty type list accepts any form, and with several types one match is enough. A keyword
    // asked for as kACHR or kREFR gives null although the form exists, and so does an ID that no
    // form has.
    const Case cases[] = {
        {"1A2B3", {}, keyword},
        {"0x1A2B3", {RE::kKYWD}, keyword},
        {"1a2b4", {RE::kACHR, RE::kREFR}, reference},
        {"1A2B3", {RE::kACHR, RE::kREFR}, nullptr},
        {"1A2B5", {}, nullptr},
        {"", {}, nullptr},
        {"0", {}, nullptr},
        {"XYZ", {}, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFormFromFormIDString(c.text, c.types), c.expected) << c.text;
    }
    // XYZ has no hex digit to start with, so the conversion yields 0, and 0 finds no form.
    EXPECT_TRUE(LogHas("[error] [GetHexFormIDAsUInt] std::stoul exception thrown for input String: XYZ. Returning 0."));
}

TEST_F(CommandHelpers, FormFlagBit10IsClearedAloneAndNullIsRefused) {
    auto* form = game::world::CreateForm(0x0001A2C0, RE::kKYWD);
    // With all bits set, a change to any other bit would show: 0xFFFFFFFF without 0x400 is
    // 0xFFFFFBFF.
    form->formFlags = 0xFFFFFFFF;
    EXPECT_TRUE(ClearFormFlagBit10(form));
    EXPECT_EQ(form->formFlags, 0xFFFFFBFFu);
    // The bit is already clear here and the answer is still true: the result tells that a form was
    // given, not that something changed.
    EXPECT_TRUE(ClearFormFlagBit10(form));
    EXPECT_EQ(form->formFlags, 0xFFFFFBFFu);
    EXPECT_FALSE(ClearFormFlagBit10(nullptr));
}

TEST_F(CommandHelpers, HeldWriteLockIsReleasedOnceAndOnlyOnce) {
    auto* reference = game::world::CreateReference(0x0001A2D0, nullptr);
    RE::ExtraDataList* list = game::world::EnsureExtraDataList(reference);
    using LockFn = void (*)(RE::BSSpinLock*);
    // The lock is taken through the game function with id 34125, and the assertion after it makes
    // sure there is something to release.
    reinterpret_cast<LockFn>(game::Address(34125))(&list->lock);
    ASSERT_TRUE(game::world::IsLockHeld(&list->lock));

    void* held = &list->lock;
    // Takes the address of the pointer so that it can null it. That null turns a second call into
    // a no-op, which the single call of 34257 confirms.
    DestroyHeldGameObject(&held);
    EXPECT_EQ(held, nullptr);
    EXPECT_FALSE(game::world::IsLockHeld(&list->lock));
    // The exception path of the caller runs the same release again.
    DestroyHeldGameObject(&held);
    DestroyHeldGameObject(nullptr);
    EXPECT_EQ(game::Calls(34257), 1);
    EXPECT_EQ(game::world::UnbalancedReleases(), 0);

    // Another thread can take the lock now.
    std::thread other([&] {
        game::world::TakeLock(&list->lock);
        game::world::ReleaseLock(&list->lock);
    });
    // The thread uses the local list by reference, and destroying a std::thread that was not
    // joined ends the program.
    other.join();
}

TEST_F(CommandHelpers, PromoterPresenceBitAloneIsClearedAndAMissingRecordIsCreatedClear) {
    RE::BaseExtraList withRecord{};
    std::uint8_t record[27];
    // Filled with ones so that each cleared bit shows. Only byte 16 may change, from 0xFF to 0xEF,
    // which is its bit 4.
    std::memset(record, 0xFF, sizeof(record));
    withRecord.presence = record;
    ClearPromoterPresenceBit(&withRecord);
    for (std::size_t i = 0; i < sizeof(record); ++i) {
        EXPECT_EQ(record[i], i == 16 ? 0xEF : 0xFF) << i;
    }
    EXPECT_EQ(game::Calls(33962), 0);

    // Without a presence record one is allocated through 33962. Its 27 bytes must all be zero,
    // which leaves the wanted bit clear too.
    RE::BaseExtraList without{};
    ClearPromoterPresenceBit(&without);
    ASSERT_NE(without.presence, nullptr);
    EXPECT_TRUE(game::InArena(without.presence));
    for (std::size_t i = 0; i < 27; ++i) {
        EXPECT_EQ(without.presence[i], 0) << i;
    }
    // Entry 0 is the allocation just made, since the count was still 0 before it.
    const auto allocation = game::History(33962).at(0).args;
    EXPECT_EQ(allocation[1], 27u);
    EXPECT_EQ(allocation[2], 0u);
    EXPECT_EQ(allocation[3], 0u);

    // When the allocation fails, the list keeps its null record and nothing is written.
    game::SetFail(33962);
    RE::BaseExtraList refused{};
    ClearPromoterPresenceBit(&refused);
    EXPECT_EQ(refused.presence, nullptr);
    ClearPromoterPresenceBit(nullptr);
}

TEST_F(CommandHelpers, PapyrusHandleComesFromTheMachinesHandlePolicy) {
    auto* gameVM = static_cast<std::uint8_t*>(game::world::GameVM());
    ASSERT_NE(gameVM, nullptr);
    int object = 0;
    // A reference to the machine pointer inside the game's VM, so that the assignment below
    // changes the VM itself.
    auto*& machineSlot = *reinterpret_cast<TestObject**>(gameVM + 0xD8);
    EXPECT_EQ(GetPapyrusHandle(&object, 75), 0u);

    auto* policy = game::New<TestObject>();
    policy->vtable = game::VTable(kTestPolicyVTableId);
    auto* machine = game::New<TestObject>();
    machine->vtable = game::VTable(kTestMachineVTableId);
    machineSlot = machine;
    // The machine is in place but has no policy yet, which also gives 0.
    EXPECT_EQ(GetPapyrusHandle(&object, 75), 0u);

    machine->policy = policy;
    EXPECT_EQ(GetPapyrusHandle(&object, 75), (75ULL << 48) | reinterpret_cast<std::uint64_t>(&object));
    // One call in total shows that the two earlier queries gave up before reaching a policy.
    EXPECT_EQ(game::Calls(kTestHandleQueryId), 1);

    *game::At<void*>(878371) = nullptr;
    // Machine and policy are still there, yet the cleared pointer at 878371 is enough to give 0.
    EXPECT_EQ(GetPapyrusHandle(&object, 75), 0u);
}

TEST_F(CommandHelpers, NamedItemsAreTheAliasesWithQuestAndAliasUnderTheListsLock) {
    auto* quest = game::world::CreateQuest(0x0001A300, "TestQuest");
    auto* named = game::world::AddAlias(quest, 0, "Companion", nullptr);
    auto* unnamed = game::world::AddAlias(quest, 0, "", nullptr);
    auto* reference = game::world::CreateReference(0x0001A301, nullptr);
    EXPECT_TRUE(GetReferenceNamedItems(nullptr).empty());
    EXPECT_TRUE(GetReferenceNamedItems(reference).empty());
    game::world::EnsureExtraDataList(reference);
    EXPECT_TRUE(GetReferenceNamedItems(reference).empty());

    auto* entry = static_cast<RE::ExtraAliasInstanceArray*>(
        game::world::AddExtraData(reference, RE::ExtraDataType::kAliasInstanceArray));
    // A count of 4 without an array: the count alone must not lead to a read.
    entry->count = 4;
    entry->aliases = nullptr;
    EXPECT_TRUE(GetReferenceNamedItems(reference).empty());

    entry->aliases = static_cast<RE::ExtraAliasInstance*>(game::ArenaAllocate(4 * sizeof(RE::ExtraAliasInstance)));
    // Entries 1 and 2 lack the quest or the alias and are skipped. Entries 0 and 3 remain in their
    // order, and the empty alias name of the last is shown as "{unnamed}".
    entry->aliases[0] = {quest, named, nullptr};
    entry->aliases[1] = {nullptr, named, nullptr};
    entry->aliases[2] = {quest, nullptr, nullptr};
    entry->aliases[3] = {quest, unnamed, nullptr};
    const auto items = GetReferenceNamedItems(reference);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "Companion");
    EXPECT_EQ(items[0].alias, named);
    EXPECT_EQ(items[0].quest, quest);
    EXPECT_EQ(items[1].name, "{unnamed}");
    EXPECT_EQ(items[1].alias, unnamed);

    // The lookup ran with the lock held, and the lock was given back.
    for (const auto& call : game::History(83208)) {
        EXPECT_EQ(call.args[2], 1u);
    }
    EXPECT_FALSE(game::world::IsLockHeld(&reference->extraDataList->lock));
    // Equal totals also cover the earlier lookups that returned nothing.
    EXPECT_EQ(game::Calls(178605), game::Calls(178609));
}

TEST_F(CommandHelpers, ConsoleLinesArePrintedAsTheyStand) {
    // Lines printed while the plugin loaded would upset the exact comparison below.
    game::console::ClearLines();
    // The text must not pass through a formatter, which would eat the percent signs. An empty text
    // still counts as a line.
    PrintToConsole("100%s done %d %%");
    PrintToConsole("");
    EXPECT_EQ(game::console::Lines(), (std::vector<std::string>{"100%s done %d %%", ""}));

    // Kept before the global pointer is nulled, to be handed over explicitly at the end.
    auto* console = *game::At<RE::ConsoleLog*>(879277);
    *game::At<RE::ConsoleLog*>(879277) = nullptr;
    PrintToConsole("to nobody");
    EXPECT_EQ(game::console::Lines().size(), 2u);
    PrintToConsole("to the given console", console);
    EXPECT_EQ(game::console::Lines().back(), "to the given console");
}

} // namespace
