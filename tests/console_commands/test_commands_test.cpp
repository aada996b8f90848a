// The six console commands typed into the game's console: what each prints,
// what it answers and what it changed in the game.

#include "ConsoleFixture.h"

#include "ActorState.h"
#include "StoryTeller.h"

#include "Helpers/Descriptions.h"

#include <fmt/format.h>

#include <cstring>

namespace {

using ktest::ConsoleCommands;
using ktest::Lines;
namespace console = game::console;
namespace scripts = game::scripts;
namespace world = game::world;

// The lock ids let a test count how often each lock function was called and on which lock.
// kGameVMId is different: it names a place that holds a pointer, which tests overwrite with null
// and then restore.
constexpr std::uint64_t kReadLockTake = 178605;
constexpr std::uint64_t kReadLockRelease = 178609;
constexpr std::uint64_t kWriteLockTake = 34125;
constexpr std::uint64_t kWriteLockRelease = 34257;
constexpr std::uint64_t kGameVMId = 878371;

class Commands : public ConsoleCommands {};

TEST_F(Commands, SetTempRefFlagsTheSelectedReference) {
    StartAll();
    auto* ref = world::CreateReference(0x0001C000, nullptr);
    // The flag is optional so that a reference without any recorded flag differs from one set to
    // false.
    struct Case {
        const char* line;
        RE::TESObjectREFR* selected;
        bool result;
        std::optional<bool> flag;
        Lines printed;
    };
    // The cases share one reference and build on each other: "0" leaves the flag false, and the
    // two refusals after it must find it still false. Of the words tried, "1" and "TRUE" set the
    // flag, while "yes" counts as false and is not refused.
    const Case cases[] = {
        {"SetTempRef 1", ref, true, true, {"SetTemporaryReference >> reference 0001C000 has been set to temporary."}},
        {"SetTempRef yes",
         ref,
         true,
         false,
         {"SetTemporaryReference >> reference 0001C000 has been set to non-temporary."}},
        {"SetTempRef TRUE",
         ref,
         true,
         true,
         {"SetTemporaryReference >> reference 0001C000 has been set to temporary."}},
        {"SetTempRef 0",
         ref,
         true,
         false,
         {"SetTemporaryReference >> reference 0001C000 has been set to non-temporary."}},
        {"SetTempRef", ref, false, false, {"ERROR: not enough parameters provided; expected 'abSet'."}},
        {"SetTempRef 1", nullptr, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto run = console::Type(c.line, c.selected);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.printed, c.printed);
        EXPECT_EQ(game::actors::TemporaryFlag(ref), c.flag);
    }
    // One line for the whole table: the missing parameter is logged, while a missing selection
    // passes without print or log.
    EXPECT_EQ(ErrorsOf("SetTemporaryReferenceCommand"), Lines{"parameters.size == 0"});

    // The only command that works in the main menu too.
    game::ui::Open("MainMenu");
    // The flag was false after the table, so true here can come from this command alone.
    EXPECT_TRUE(console::Type("SetTempRef 1", ref).result);
    EXPECT_EQ(game::actors::TemporaryFlag(ref), true);
}

// The reference's extra-data chain, head first, as types.
std::vector<int> ChainTypes(const RE::TESObjectREFR* ref) {
    // Entries are added at the front, so the result is the reverse of the order of adding: adding
    // text, promoter and aliases gives aliases, promoter, text.
    std::vector<int> types;
    for (auto* e = ref->extraDataList->extra.head; e != nullptr; e = e->next) {
        types.push_back(e->type);
    }
    return types;
}

bool PromoterBitSet(const RE::TESObjectREFR* ref) {
    // Mask 0x10 is bit 4 of byte 16, which is bit 16 * 8 + 4 = 132 when counted from the lowest
    // bit. Both the list and its presence array must exist, so callers check for null first.
    return (ref->extraDataList->extra.presence[16] & 0x10) != 0;
}

TEST_F(Commands, RemovePPsUnlinksThePromoterUnderTheWriteLock) {
    StartAll();
    constexpr auto kPromoted = RE::ExtraDataType::kPromotedRef;
    constexpr auto kText = RE::ExtraDataType::kTextDisplayData;
    constexpr auto kAliases = RE::ExtraDataType::kAliasInstanceArray;
    struct Case {
        const char* name;
        std::vector<RE::ExtraDataType> added; // each goes in front of the chain
        bool presenceMissing;
        std::vector<int> left;
    };
    // The promoter is unlinked as head, from between two neighbours and as sole entry, since each
    // needs different pointers mended. For "middle" the chain is 128, promoter, 150 and must end
    // as 128, 150 in that order.
    const Case cases[] = {
        {"head", {kText, kPromoted}, false, {150}},
        {"middle", {kText, kPromoted, kAliases}, false, {128, 150}},
        {"alone", {kPromoted}, false, {}},
        {"head without a presence array", {kText, kPromoted}, true, {150}},
    };
    std::uint32_t formID = 0x0001C100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ref = world::CreateReference(++formID, nullptr);
        // Two bits are set so that the result shows which one goes: 0x0401 must become 0x0001,
        // losing 0x400 and keeping the lowest bit.
        ref->formFlags = 0x0401;
        RE::BSExtraData* promoter = nullptr;
        for (const auto type : c.added) {
            auto* added = world::AddExtraData(ref, type);
            // Remembers the promoter's address for the lock checks below. After the command it
            // serves for comparison and is not dereferenced, as the element has been removed by
            // then.
            promoter = type == kPromoted ? added : promoter;
        }
        auto* list = ref->extraDataList;
        if (c.presenceMissing) {
            // Done after the entries were added, so the chain is filled while the presence array
            // is gone; the command has to cope and leave an array behind.
            list->extra.presence = nullptr;
        }
        // Building the reference may have used the locks too, so the counts restart here and cover
        // the command alone.
        for (const auto id : {kReadLockTake, kReadLockRelease, kWriteLockTake, kWriteLockRelease}) {
            game::ResetCalls(id);
        }

        const auto run = console::Type("RemovePPs", ref);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.printed,
                  Lines{fmt::format(
                      "RemoveAllPersistentPromoters >> reference {:08X} no longer has persistent promoters.", formID)});
        EXPECT_EQ(ChainTypes(ref), c.left);
        // ASSERT and not EXPECT, because the next checks read through this pointer.
        ASSERT_NE(list->extra.presence, nullptr);
        EXPECT_FALSE(PromoterBitSet(ref));
        if (c.presenceMissing) {
            // The new array is 27 bytes of zero, even though the text entry is still linked in the
            // chain.
            EXPECT_EQ(std::vector<std::uint8_t>(list->extra.presence, list->extra.presence + 27),
                      std::vector<std::uint8_t>(27, 0));
        }
        EXPECT_EQ(ref->formFlags, 0x0001u);
        // Each lock taken once per release, only ever on the list's lock,
        // and free again: the element is no lock's argument.
        EXPECT_EQ(game::Calls(kWriteLockTake), 1);
        EXPECT_EQ(game::Calls(kWriteLockRelease), 1);
        // How many read locks are taken is left open; what matters is that takes and releases
        // match.
        EXPECT_EQ(game::Calls(kReadLockTake), game::Calls(kReadLockRelease));
        for (const auto id : {kReadLockTake, kReadLockRelease, kWriteLockTake, kWriteLockRelease}) {
            for (const auto& call : game::History(id)) {
                EXPECT_EQ(call.args.at(0), game::Arg(&list->lock));
                EXPECT_NE(call.args.at(0), game::Arg(promoter));
            }
        }
        EXPECT_FALSE(world::IsLockHeld(&list->lock));
    }
    EXPECT_EQ(world::UnbalancedReleases(), 0);
}

TEST_F(Commands, RemovePPsRefusalsChangeNothing) {
    StartAll();
    auto* bare = world::CreateReference(0x0001C201, nullptr);
    auto* noPromoter = world::CreateReference(0x0001C202, nullptr);
    world::AddExtraData(noPromoter, RE::ExtraDataType::kTextDisplayData);
    // Two promoters make the command's own check after the removal fail, which is the one refusal
    // here that comes after the chain has been changed.
    auto* twice = world::CreateReference(0x0001C203, nullptr);
    world::AddExtraData(twice, RE::ExtraDataType::kPromotedRef);
    world::AddExtraData(twice, RE::ExtraDataType::kPromotedRef);
    for (auto* ref : {bare, noPromoter, twice}) {
        // All three start with the bit that a successful run clears, so a refusal that cleared it
        // too early would show.
        ref->formFlags = 0x400;
    }
    struct Case {
        RE::TESObjectREFR* ref;
        Lines printed;
        Lines errors;
    };
    // A null selection is refused without print or log; the others give one printed line and one
    // logged line each.
    const Case cases[] = {
        {nullptr, {}, {}},
        {bare, {"ERROR: reference 0001C201 does not have an extra data list."}, {"extraList is nullptr"}},
        {noPromoter,
         {"ERROR: reference 0001C202 does not have an persistent promoter data."},
         {"PromoterExtraDataType is nullptr"}},
        // Of two promoter entries one goes: the other is still there.
        {twice,
         {"ERROR: reference 0001C203 still have persistent promoter data due to an error."},
         {"SupposedlyRemovedPromoterExtraDataType is not nullptr"}},
    };
    std::size_t errorsBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref != nullptr ? c.ref->formID : 0);
        const auto run = console::Type("RemovePPs", c.ref);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.printed, c.printed);
        const auto errors = ErrorsOf("RemoveAllPersistentPromotersCommand");
        // ErrorsOf returns the log of the whole test, so the lines before errorsBefore are cut
        // off. If the log held 1 line before the case and 2 after it, the line at index 1 is
        // compared.
        EXPECT_EQ(Lines(errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore), errors.end()), c.errors);
        errorsBefore = errors.size();
        if (c.ref != nullptr) {
            // Holds for the reference with two promoters as well: although one entry went, the
            // flag stays at 0x400 as long as another is found.
            EXPECT_EQ(c.ref->formFlags, 0x400u);
        }
    }
    EXPECT_EQ(world::FindExtraData(noPromoter, RE::ExtraDataType::kTextDisplayData)->type, 150);
    EXPECT_EQ(world::UnbalancedReleases(), 0);
    // The failure after the removal must also leave the list's lock free.
    EXPECT_FALSE(world::IsLockHeld(&twice->extraDataList->lock));
}

// Every command but SetTempRef refuses in the main menu, with one line each.
TEST_F(Commands, TheMainMenuRefusesEveryCommandButSetTempRef) {
    StartAll();
    auto* ref = world::CreateReference(0x0001C300, nullptr);
    auto* quest = world::CreateQuest(0x0001C301, "TestQuest");
    // Gives the alias command a reference that is really held, and the next line gives RemovePPs a
    // promoter, so that the menu is what stops them and not a missing target.
    game::quests::HoldInAlias(ref, quest, world::AddAlias(quest, 1, "Alias", ref));
    world::AddExtraData(ref, RE::ExtraDataType::kPromotedRef);
    game::ui::Open("MainMenu");
    struct Case {
        const char* line;
        const char* name;
        const char* function;
    };
    // Every row has its own log function, so one exact line per function is expected. Stack 5 was
    // not started, yet the answer speaks of the menu, so that check comes before the search for a
    // stack.
    const Case cases[] = {
        {"RemovePPs", "RemoveAllPersistentPromoters", "RemoveAllPersistentPromotersCommand"},
        {"RemoveBoundObjs 1C301", "RemoveAllBoundScriptObjects", "RemoveAllBoundScriptObjectsCommand"},
        {"ResetBoundObjs 1C301", "ResetAllBoundScriptObjects", "ResetAllBoundScriptObjectsCommand"},
        {"ReturnFromLatent 5 true", "ReturnFromLatentPapyrusFunc", "ReturnFromLatentPapyrusFuncCommand"},
        {"RemoveAliasBoundObjs 1C301 Alias", "RemoveAllBoundAliasScriptObjects",
         "RemoveAllBoundAliasScriptObjectsCommand"},
        {"DuplicateAllItems 1C300", "DuplicateAllItems", "DuplicateItemsCommand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto run = console::Type(c.line, ref);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.printed, Lines{std::string("ERROR: ") + c.name + " only works if a save game is loaded."});
        EXPECT_EQ(ErrorsOf(c.function), Lines{"IsMenuOpen 'MainMenu' == true"});
    }
    // The promoter is still linked, so the refusal came before any change.
    EXPECT_NE(world::FindExtraData(ref, RE::ExtraDataType::kPromotedRef), nullptr);
}

// One quest with two bound scripts whose values tell the outcomes apart: {9, 0} means untouched,
// {3, 0} reset, and an empty list removed.
class BoundObjects : public ConsoleCommands {
  protected:
    void SetUp() override {
        ConsoleCommands::SetUp();
        StartAll();
        quest_ = world::CreateQuest(0x0001E0F1, "MyQuest");
        handle_ = scripts::ObjectHandle(RE::kQUST, quest_);
        scripts::Bind(handle_, "MyQuestScript", 3);
        scripts::Bind(handle_, "OtherScript", 0);
        // Moves the first script away from its starting value 3; otherwise a reset would leave no
        // trace.
        scripts::SetBoundValue(handle_, "MyQuestScript", 9);
    }
    std::vector<std::int32_t> Values() const {
        std::vector<std::int32_t> values;
        // Values come in the order of binding, MyQuestScript before OtherScript, and the expected
        // lists rely on it.
        for (const auto& object : scripts::BoundTo(handle_)) {
            values.push_back(object.value);
        }
        return values;
    }
    RE::TESQuest* quest_ = nullptr;
    std::uint64_t handle_ = 0;
};

TEST_F(BoundObjects, ResetPutsEveryObjectOfTheFormBack) {
    const auto run = console::Type("ResetBoundObjs 1E0F1");
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.printed,
              Lines{"ResetAllBoundScriptObjects >> all Papyrus bound object should have been reset on form 0001E0F1."});
    EXPECT_EQ(Values(), (std::vector<std::int32_t>{3, 0}));
    EXPECT_EQ(game::History(scripts::kResetAllBoundObjectsId).at(0).args.at(0), handle_);
    EXPECT_EQ(LinesOf("ResetAllBoundScriptObjectsCommand"),
              Lines{"[info] resetting bound objects on parsed parameter Form " + GetFormDescription(quest_)});

    // Set to 9 again so that the silent run has something to put back: "true" drops the printed
    // line but not the reset.
    scripts::SetBoundValue(handle_, "MyQuestScript", 9);
    EXPECT_TRUE(console::Type("ResetBoundObjs 1E0F1 true").printed.empty());
    EXPECT_EQ(Values(), (std::vector<std::int32_t>{3, 0}));
}

TEST_F(BoundObjects, RemoveUnbindsTheFormsObjectsAndIsSilentOnTrue) {
    auto* other = world::CreateQuest(0x0001E0F2, "OtherQuest");
    const auto otherHandle = scripts::ObjectHandle(RE::kQUST, other);
    // A second quest with its own script shows that the first command touches the named form
    // alone; it then becomes the target of the silent run.
    scripts::Bind(otherHandle, "OtherQuestScript", 1);
    const auto run = console::Type("RemoveBoundObjs 1E0F1 false");
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.printed, Lines{"RemoveAllBoundScriptObjects >> form 0001E0F1 no longer has bound Papyrus objects."});
    EXPECT_TRUE(scripts::BoundTo(handle_).empty());
    EXPECT_EQ(scripts::BoundTo(otherHandle).size(), 1u);

    const auto silent = console::Type("RemoveBoundObjs 1E0F2 TRUE");
    EXPECT_TRUE(silent.result);
    EXPECT_TRUE(silent.printed.empty());
    EXPECT_TRUE(scripts::BoundTo(otherHandle).empty());
    // The log holds the lines of both runs, so exactly one match means that "false" did not switch
    // printing off.
    EXPECT_THAT(LinesOf("RemoveAllBoundScriptObjectsCommand"),
                ::testing::Contains("[info] abSilent == true, will suppress ConsoleLog").Times(1));
}

TEST_F(BoundObjects, RefusalsInTheirOrderLeaveTheObjectsBound) {
    // Kept so that the cases that clear the game VM pointer can put the same value back.
    auto* gameVM = *game::At<void*>(kGameVMId);
    struct Case {
        const char* name;
        const char* line;
        // Called with true before the command and with false after it, so each lambda passes !on
        // to a "present" switch. A case that did not undo its change would spoil the ones after
        // it.
        std::function<void(bool)> condition; // true: set up, false: undone
        Lines printed;
        const char* error;
    };
    const auto none = [](bool) {};
    // Apart from the first two rows and the reset without words, the line is valid and one part of
    // the scripting system is missing. A missing bind policy is reported in the same words as a
    // missing bind interface.
    const Case cases[] = {
        {"no words",
         "RemoveBoundObjs",
         none,
         {"ERROR: not enough parameters provided; expected 'auFormID'"},
         "parameters.size == 0"},
        {"no such form",
         "RemoveBoundObjs ABCDEF",
         none,
         {"ERROR: no form could be found with FormID 'ABCDEF'."},
         "akForm is nullptr"},
        {"no handle",
         "RemoveBoundObjs 1E0F1",
         [](bool on) { scripts::SetHandlePolicyPresent(!on); },
         {"ERROR: form with FormID '0001E0F1' has no Papyrus handle."},
         "handle == 0"},
        {"no bind interface",
         "RemoveBoundObjs 1E0F1",
         [](bool on) { scripts::SetBindInterfacePresent(!on); },
         {"ERROR: VM ObjectBindInterface is nullptr."},
         "bindInterface is nullptr"},
        {"no bind policy",
         "RemoveBoundObjs 1E0F1",
         [](bool on) { scripts::SetBindPolicyPresent(!on); },
         {"ERROR: VM ObjectBindInterface is nullptr."},
         "bindInterface is nullptr"},
        {"no machine",
         "RemoveBoundObjs 1E0F1",
         [](bool on) { scripts::SetMachinePresent(!on); },
         {"ERROR: VM is nullptr."},
         "VM is nullptr"},
        {"no game VM",
         "RemoveBoundObjs 1E0F1",
         [gameVM](bool on) { *game::At<void*>(kGameVMId) = on ? nullptr : gameVM; },
         {"ERROR: GameVM is nullptr."},
         "GameVM is nullptr"},
        // The machine is not in the way of a reset: its bind interface is not needed.
        {"reset, no words",
         "ResetBoundObjs",
         [](bool on) { scripts::SetBindPolicyPresent(!on); },
         {"ERROR: not enough parameters provided; expected 'auFormID'"},
         "parameters.size == 0"},
        {"reset, no game VM",
         "ResetBoundObjs 1E0F1",
         [gameVM](bool on) { *game::At<void*>(kGameVMId) = on ? nullptr : gameVM; },
         {"ERROR: GameVM is nullptr."},
         "GameVM is nullptr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two commands log under different function names, so the start of the typed line
        // decides which log is read.
        const std::string function = std::strncmp(c.line, "Reset", 5) == 0 ? "ResetAllBoundScriptObjectsCommand"
                                                                           : "RemoveAllBoundScriptObjectsCommand";
        const auto errorsBefore = ErrorsOf(function).size();
        c.condition(true);
        const auto run = console::Type(c.line);
        // Undone before the checks, so that a failing ASSERT below cannot leave the part missing
        // and Values() reads a complete system.
        c.condition(false);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.printed, c.printed);
        const auto errors = ErrorsOf(function);
        // Exactly one new line is required before back() is used, which on an empty list would be
        // undefined.
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        EXPECT_EQ(errors.back(), c.error);
        // The 9 proves two things at once: the script is still bound, and it was not reset to 3.
        EXPECT_EQ(Values(), (std::vector<std::int32_t>{9, 0}));
    }
    // Counted over all cases, so no refusal got as far as the game's remove or reset function.
    EXPECT_EQ(game::Calls(scripts::kRemoveAllBoundObjectsId), 0);
    EXPECT_EQ(game::Calls(scripts::kResetAllBoundObjectsId), 0);
}

class Latent : public ConsoleCommands {};

TEST_F(Latent, TheWaitingScriptReceivesTheValue) {
    StartAll();
    // Three separate stacks, because an answered call no longer waits and could not be used by the
    // next case.
    scripts::StartLatentCall(123, 0);
    scripts::StartLatentCall(124, 0);
    scripts::StartLatentCall(125, 0);
    struct Case {
        const char* line;
        std::uint32_t stack;
        bool value;
    };
    // Two words, one quoted text of both, and any case of the boolean.
    const Case cases[] = {
        {"ReturnFromLatent 123 true", 123, true},
        {"ReturnFromLatent \"124 FALSE\"", 124, false},
        {"ReturnFromLatent 125 maybe", 125, false},
    };
    // The boolean follows the same reading as elsewhere: "true" in any case counts, and "maybe" is
    // taken as false without a refusal. The value is printed as a number, so stack 124 gives
    // "[0]".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto run = console::Type(c.line);
        EXPECT_TRUE(run.result);
        const std::string text =
            fmt::format("returning value [{}] from running latent Papyrus script function with StackID [{}]",
                        c.value ? 1 : 0, c.stack);
        EXPECT_EQ(run.printed, Lines{"ReturnFromLatentPapyrusFunc >> " + text});
        const auto result = scripts::LatentResult(c.stack);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->type, RE::BSScript::Variable::kBool);
        EXPECT_EQ(result->value.b, c.value);
        // back() is the call made by this case, since the history grows by one with each.
        EXPECT_EQ(game::History(scripts::kReturnFromLatentId).back().args.at(0), c.stack);
    }
    // All three stacks were answered, so none is left waiting.
    EXPECT_TRUE(scripts::RunningLatentStacks().empty());
}

TEST_F(Latent, RefusalsLeaveTheStackWaiting) {
    StartAll();
    scripts::StartLatentCall(123, 0);
    struct Case {
        const char* line;
        Lines printed;
        const char* error;
    };
    // 0x7B is 7 * 16 + 11 = 123, the stack that is waiting, so reading it as hexadecimal would
    // succeed. The id is read as decimal and gives 0, which is refused like a typed 0. The logged
    // size and text cover the words after the command name.
    const Case cases[] = {
        {"ReturnFromLatent 123",
         {"ERROR: not enough parameters provided; expected 'auStackID' and 'abReturnValue'"},
         "parameters.size < 2 | size = 1 | text: 123"},
        {"ReturnFromLatent",
         {"ERROR: not enough parameters provided; expected 'auStackID' and 'abReturnValue'"},
         "parameters.size < 2 | size = 0 | text: "},
        {"ReturnFromLatent 0x7B true", {"ERROR: parameter 'auStackID' is 0"}, "auStackID == 0"},
        {"ReturnFromLatent 0 true", {"ERROR: parameter 'auStackID' is 0"}, "auStackID == 0"},
        {"ReturnFromLatent 999 true",
         {"ReturnFromLatentPapyrusFunc >> no running stack with StackID [999] was found; cannot return"},
         "no running stack with StackID [999] was found; cannot return"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto run = console::Type(c.line);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.printed, c.printed);
        EXPECT_EQ(ErrorsOf("ReturnFromLatentPapyrusFuncCommand").back(), c.error);
    }
    // A list that counts stacks but has no array finds none.
    scripts::SetLatentStackArrayNull(3);
    // Must come after the table, because from here on stack 123 can no longer be found and the
    // earlier rows would fail for another reason.
    EXPECT_EQ(console::Type("ReturnFromLatent 123 true").printed,
              Lines{"ReturnFromLatentPapyrusFunc >> no running stack with StackID [123] was found; cannot return"});
    // No row reached the game's return function, so the script behind stack 123 has received
    // nothing.
    EXPECT_EQ(game::Calls(scripts::kReturnFromLatentId), 0);
    EXPECT_FALSE(scripts::LatentResult(123).has_value());
}

// One reference held by one alias of one quest, with a script bound to the alias and not to the
// quest. The handle is therefore built from the alias pointer, and the tests use the same type
// number 219 to reach other aliases.
class AliasObjects : public ConsoleCommands {
  protected:
    void SetUp() override {
        ConsoleCommands::SetUp();
        StartAll();
        ref_ = world::CreateReference(0x0001C400, nullptr);
        quest_ = world::CreateQuest(0x0001E0F1, "MyQuest");
        alias_ = world::AddAlias(quest_, 1, "MyAlias", ref_);
        game::quests::HoldInAlias(ref_, quest_, alias_);
        handle_ = scripts::ObjectHandle(219, alias_);
        scripts::Bind(handle_, "AliasScript", 0);
        // The quest is described here with explicit switches, while the refusals below expect the
        // default description, so the two texts cannot be swapped.
        successLine_ = "RemoveAllBoundAliasScriptObjects >> Alias [MyAlias] on Quest " +
                       GetFormDescription(quest_, false, false, true, false) +
                       " on longer has any bound script objects";
    }
    RE::TESObjectREFR* ref_ = nullptr;
    RE::TESQuest* quest_ = nullptr;
    RE::BGSBaseAlias* alias_ = nullptr;
    std::uint64_t handle_ = 0;
    std::string successLine_;
};

TEST_F(AliasObjects, TheMatchingAliasOfTheSelectedReferenceLosesItsObjects) {
    // Another quest's alias of the same name, and another alias of this quest.
    auto* otherQuest = world::CreateQuest(0x0001E0F2, "OtherQuest");
    // These two decoys differ from the target in one respect each, quest or alias name, so a
    // command that compared just one of them would strip a wrong alias.
    auto* sameName = world::AddAlias(otherQuest, 1, "MyAlias", ref_);
    game::quests::HoldInAlias(ref_, otherQuest, sameName);
    auto* otherAlias = world::AddAlias(quest_, 1, "OtherAlias", ref_);
    game::quests::HoldInAlias(ref_, quest_, otherAlias);
    for (auto* alias : {sameName, otherAlias}) {
        scripts::Bind(scripts::ObjectHandle(219, alias), "AliasScript", 0);
    }

    // "myalias" finds "MyAlias", so the name is compared without regard to case.
    const auto run = console::Type("RemoveAliasBoundObjs 1E0F1 myalias", ref_);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.printed, Lines{successLine_});
    EXPECT_TRUE(scripts::BoundTo(handle_).empty());
    EXPECT_EQ(scripts::BoundTo(scripts::ObjectHandle(219, sameName)).size(), 1u);
    EXPECT_EQ(scripts::BoundTo(scripts::ObjectHandle(219, otherAlias)).size(), 1u);

    // Words of one quoted text, and silence.
    scripts::Bind(handle_, "AliasScript", 0);
    // The quoted text is split into the same three words; the third, "1", asks for silence. The
    // script was bound again first, so the empty result comes from this run.
    const auto silent = console::Type("RemoveAliasBoundObjs \"1E0F1 MyAlias 1\"", ref_);
    EXPECT_TRUE(silent.result);
    EXPECT_TRUE(silent.printed.empty());
    EXPECT_TRUE(scripts::BoundTo(handle_).empty());
}

TEST_F(AliasObjects, AnAliasHeldTwiceIsHandledTwice) {
    // SetUp already put the alias on the reference, so it is now listed twice. Entries are not
    // merged: both are handled and both print, although the first has already removed the script.
    game::quests::HoldInAlias(ref_, quest_, alias_);
    const auto run = console::Type("RemoveAliasBoundObjs 1E0F1 MyAlias", ref_);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.printed, (Lines{successLine_, successLine_}));
    EXPECT_EQ(game::Calls(scripts::kRemoveAllBoundObjectsId), 2);
}

TEST_F(AliasObjects, AZeroHandleNeverClaimsARemoval) {
    // With no handle policy the alias has no handle. Such an alias is not counted as handled, so
    // the message about it is followed by the one for no match, and the command fails.
    scripts::SetHandlePolicyPresent(false);
    const auto run = console::Type("RemoveAliasBoundObjs 1E0F1 MyAlias", ref_);
    EXPECT_FALSE(run.result);
    const std::string quest = GetFormDescription(quest_);
    EXPECT_EQ(run.printed, (Lines{"ERROR: Alias [MyAlias] on Quest " + quest + " has no Papyrus handle.",
                                  "ERROR: no Alias could was found with AliasName 'MyAlias' on Quest " + quest}));
    // Uses the handle saved in SetUp, which was made while the policy was still present.
    EXPECT_EQ(scripts::BoundTo(handle_).size(), 1u);
}

TEST_F(AliasObjects, Refusals) {
    // A reference that no alias holds, for the refusal that comes before the quest is looked up.
    auto* loose = world::CreateReference(0x0001C401, nullptr);
    const std::string quest = GetFormDescription(quest_);
    struct Case {
        const char* line;
        RE::TESObjectREFR* selected;
        Lines printed;
        const char* error; // null: nothing logged
    };
    // 1C400 is the selected reference's own id, so a form is found but has the wrong type, while
    // 1E0FF finds none. "Other" fails last, after the quest has been accepted.
    const Case cases[] = {
        {"RemoveAliasBoundObjs 1E0F1 MyAlias", nullptr, {}, nullptr},
        {"RemoveAliasBoundObjs 1E0F1 MyAlias",
         loose,
         {"ERROR: reference '0001C401' is not held by any Quest Alias."},
         "aliases.size == 0"},
        {"RemoveAliasBoundObjs 1E0F1",
         ref_,
         {"ERROR: not enough parameters provided; expected 'auQuestID', 'asAliasName' and optionally 'abSilent'"},
         "parameters.size < 2 | size = 1 | text: 1E0F1"},
        {"RemoveAliasBoundObjs 1E0FF MyAlias",
         ref_,
         {"ERROR: no Quest form could be found with auQuestID '0001E0FF'"},
         "QuestForm is nullptr"},
        {"RemoveAliasBoundObjs 1C400 MyAlias",
         ref_,
         {"ERROR: form with FormID '0001C400' is not a Quest form"},
         "QuestForm->FormType is not Quest"},
        {"RemoveAliasBoundObjs 1E0F1 Other",
         ref_,
         {"ERROR: no Alias could was found with AliasName 'Other' on Quest " + quest},
         "iHandledCount == 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto errorsBefore = ErrorsOf("RemoveAllBoundAliasScriptObjectsCommand").size();
        const auto run = console::Type(c.line, c.selected);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.printed, c.printed);
        const auto errors = ErrorsOf("RemoveAllBoundAliasScriptObjectsCommand");
        // A null error means that the log must not grow at all; otherwise one new line is required
        // before back() is read.
        if (c.error == nullptr) {
            EXPECT_EQ(errors.size(), errorsBefore);
        } else {
            ASSERT_EQ(errors.size(), errorsBefore + 1);
            EXPECT_EQ(errors.back(), c.error);
        }
    }
    // After all refusals the script bound in SetUp is still there.
    EXPECT_EQ(scripts::BoundTo(handle_).size(), 1u);
}

} // namespace
