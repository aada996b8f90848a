// The script command "DuplicateAllItems" typed into the game's console, with
// the inventories as the game keeps them: items with stacks and counted extra
// data, added into the target through its own add operation.

#include "ConsoleFixture.h"

#include "Forms.h"
#include "InventoryStacks.h"

#include "Helpers/Descriptions.h"

namespace {

using ktest::ConsoleCommands;
using ktest::Lines;
namespace console = game::console;
namespace inventory = game::inventory;
namespace world = game::world;

// Each test types DuplicateAllItems on a selected source reference and compares the target's
// stacks with what the source held. SetUp starts the fix with debug logging and creates both
// references, so the IDs 1C500 and 1C501 in the typed lines stand for source_ and target_. The
// tests fill the source with objects made by Object, and the keyword behind this ID marks the
// weapons to be skipped. Besides the stacks they check the counts on shared extra data, the
// inventory locks and the handler's log.
constexpr std::uint32_t kUnarmed = 0x0005240E;

RE::TESBoundObject* Object(std::uint32_t formID, std::uint8_t type, std::uint32_t flags = 0) {
    auto* form = world::CreateForm(formID, type, 0x60);
    form->formFlags = flags;
    return static_cast<RE::TESBoundObject*>(form);
}

RE::BGSKeyword* Unarmed() {
    return reinterpret_cast<RE::BGSKeyword*>(game::forms::Find(kUnarmed));
}

class DuplicateItems : public ConsoleCommands {
  protected:
    // The base class has to be set up before Start loads the plugin, and the references are
    // created only after the game's data loaded.
    void SetUp() override {
        ConsoleCommands::SetUp();
        Start({{"bFixDuplicateAllItems", "1"}, {"bDebugLogging", "1"}});
        source_ = world::CreateReference(0x0001C500, nullptr);
        target_ = world::CreateActor(0x0001C501, nullptr);
    }
    RE::TESObjectREFR* source_ = nullptr;
    RE::Actor* target_ = nullptr;
};

TEST_F(DuplicateItems, PlayableStacksGoIntoTheTargetOnceAndTheRestIsSkippedOrIgnored) {
    auto* armour = Object(0x0001C510, 0x22);
    auto* weapon = Object(0x0001C511, 48);
    auto* fists = Object(0x0001C512, 48);
    // The null in front of the keyword checks that the search passes over an empty entry instead
    // of stopping or failing there.
    world::SetKeywords(fists, {nullptr, Unarmed()});
    auto* modded = Object(0x0001C513, 48);
    auto* plainInstance = Object(0x0001C514, 48);
    // These form flags make the object count as non-playable, so it is skipped although its type
    // would be copied.
    auto* hidden = Object(0x0001C515, 0x22, 0x0D);
    // Type 33 is not one the command copies. Such an item is ignored, and it does not count among
    // the skipped ones either.
    auto* misc = Object(0x0001C516, 33);
    auto* aid = Object(0x0001C517, 40);
    auto* unarmedInstance = world::CreateInstanceData();
    // The object itself has no keyword here; only its instance data does. The modded weapon must
    // be skipped for that, while the same type with instance data that has no keywords is copied.
    inventory::SetInstanceKeywords(unarmedInstance, {nullptr, Unarmed()});
    auto* noKeywords = world::CreateInstanceData();

    auto* extraA = inventory::CreateStackExtraData();
    auto* extraB = inventory::CreateStackExtraData();
    inventory::AddStackedItem(source_, armour, nullptr, {{2, extraA}, {3, extraB}});
    inventory::AddStackedItem(source_, weapon, nullptr, {{1, nullptr}});
    inventory::AddStackedItem(source_, fists, nullptr, {{1, nullptr}});
    inventory::AddStackedItem(source_, modded, unarmedInstance, {{1, nullptr}});
    inventory::AddStackedItem(source_, plainInstance, noKeywords, {{4, nullptr}});
    inventory::AddStackedItem(source_, hidden, nullptr, {{1, nullptr}});
    inventory::AddStackedItem(source_, misc, nullptr, {{7, nullptr}});
    // An entry without an object and, below it, one without stacks: both are passed over, and the
    // items after them are still copied.
    inventory::AddStackedItem(source_, nullptr, nullptr, {{1, nullptr}});
    inventory::AddStackedItem(source_, aid, nullptr, {});
    inventory::AddStackedItem(source_, aid, nullptr, {{5, nullptr}});

    const auto run = console::Type("DuplicateAllItems 1C501", source_);
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.printed.empty());
    const auto copied = inventory::Stacks(target_);
    // Every stack is added on its own: two of armour and one each of weapon, plainInstance and aid
    // make five.
    ASSERT_EQ(copied.size(), 5u);
    struct Expected {
        RE::TESBoundObject* object;
        std::uint32_t count;
        RE::ExtraDataList* extra;
    };
    const Expected expected[] = {
        {armour, 2, extraA}, {armour, 3, extraB}, {weapon, 1, nullptr}, {plainInstance, 4, nullptr}, {aid, 5, nullptr}};
    for (std::size_t i = 0; i < copied.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copied[i].object, expected[i].object);
        EXPECT_EQ(copied[i].count, expected[i].count);
        // The copy shares the source's extra data by pointer; it is not cloned.
        EXPECT_EQ(copied[i].extra, expected[i].extra);
    }
    // The source's and the target's stacks hold a count each; the command's
    // own counted references are given back.
    EXPECT_EQ(inventory::ExtraDataCount(extraA), 3);
    EXPECT_EQ(inventory::ExtraDataCount(extraB), 3);
    // Every add goes into the target and names the source as the reference the item comes from.
    for (const auto& call : game::History(inventory::kAddObjectToContainerId)) {
        EXPECT_EQ(call.args.at(0), game::Arg(target_));
        EXPECT_EQ(call.args.at(4), game::Arg(source_));
        EXPECT_EQ(call.args.at(5), 24u);
    }
    // The source keeps all it had. The ten stacks include the skipped and ignored ones, while the
    // entry without stacks adds none.
    EXPECT_EQ(inventory::Stacks(source_).size(), 10u);
    // The numbers count stacks, not pieces: 5 stacks hold 15 pieces. The 3 skipped are fists,
    // modded and hidden.
    EXPECT_TRUE(LogHas("[info] [DuplicateItemsCommand] duplicated 5 items from inventory of " +
                       GetReferenceDescription(source_) + " to " + GetReferenceDescription(target_) +
                       " and skipped 3 non-playable or unarmed weapon items"));
    EXPECT_TRUE(LogHas("[info] [DuplicateItemsCommand] duplicating ItemBoundObj " + GetFormDescription(armour) +
                       " with count: 3"));
    // Both inventories must be unlocked once the command returns, or later access to them would be
    // blocked.
    EXPECT_FALSE(world::IsLockHeld(&source_->inventoryLock));
    EXPECT_FALSE(world::IsLockHeld(&target_->inventoryLock));
}

// Adding into the source itself moves the array that was read: each original
// stack is copied once, from what was read before the first add.
TEST_F(DuplicateItems, DuplicatingIntoItselfCopiesEachOriginalStackOnce) {
    auto* armour = Object(0x0001C520, 0x22);
    auto* weapon = Object(0x0001C521, 48);
    auto* extra = inventory::CreateStackExtraData();
    inventory::AddStackedItem(source_, armour, nullptr, {{2, extra}, {1, nullptr}});
    inventory::AddStackedItem(source_, weapon, nullptr, {{1, nullptr}});
    // Kept only to be compared: a different address after the command proves that the array moved
    // during the adds, which is the situation this test needs.
    const auto* before = source_->inventoryList->items.data;

    EXPECT_TRUE(console::Type("DuplicateAllItems 1C500", source_).result);
    EXPECT_NE(source_->inventoryList->items.data, before);
    const auto stacks = inventory::Stacks(source_);
    // Three original stacks and three copies. The copies follow from index 3 in the order of the
    // originals; a loop over the live list would also have met its own copies.
    ASSERT_EQ(stacks.size(), 6u);
    EXPECT_EQ(stacks[3].object, armour);
    EXPECT_EQ(stacks[3].count, 2u);
    EXPECT_EQ(stacks[3].extra, extra);
    EXPECT_EQ(stacks[4].object, armour);
    EXPECT_EQ(stacks[4].count, 1u);
    EXPECT_EQ(stacks[5].object, weapon);
    EXPECT_EQ(inventory::ExtraDataCount(extra), 3);
}

TEST_F(DuplicateItems, RefusalsPrintOneLineAndAddNothing) {
    // A form that exists but is no reference. It is refused with the same message as an ID that no
    // form has.
    auto* quest = world::CreateQuest(0x0001C530, "NotAReference");
    (void)quest;
    auto* empty = world::CreateReference(0x0001C531, nullptr);
    // An inventory list without items, unlike the bare reference below, which has no list at all.
    // The two are refused with different messages.
    empty->inventoryList = game::New<RE::BGSInventoryList>();
    auto* onlyMisc = world::CreateReference(0x0001C532, nullptr);
    inventory::AddStackedItem(onlyMisc, Object(0x0001C533, 33), nullptr, {{1, nullptr}});
    // The source holds an item that can be copied, so refusals with it selected come from the
    // typed parameter and not from its inventory.
    inventory::AddStackedItem(source_, Object(0x0001C534, 0x22), nullptr, {{1, nullptr}});
    auto* bare = world::CreateReference(0x0001C535, nullptr);
    struct Case {
        const char* line;
        RE::TESObjectREFR* selected;
        Lines printed;
        const char* error;
    };
    // With nothing selected the command fails silently, with neither a printed line nor a logged
    // error. Each other case prints one line and logs one error.
    const Case cases[] = {
        {"DuplicateAllItems 1C501", nullptr, {}, nullptr},
        {"DuplicateAllItems",
         source_,
         {"ERROR: not enough parameters provided; expected 'auTargetInventoryRefID'."},
         "parameters.size == 0"},
        {"DuplicateAllItems ABCDEF",
         source_,
         {"ERROR: no form could be found with FormID 'ABCDEF'."},
         "akTargetInventoryForm is nullptr"},
        {"DuplicateAllItems 1C530",
         source_,
         {"ERROR: no form could be found with FormID '1C530'."},
         "akTargetInventoryForm is nullptr"},
        {"DuplicateAllItems 1C501",
         bare,
         {"ERROR: reference with FormID '1C501'  has no inventory."},
         "InventoryList is nullptr"},
        {"DuplicateAllItems 1C501",
         empty,
         {"ERROR: reference with FormID '1C501'  does not have any inventory item."},
         "InventoryItemCount is out of range"},
        {"DuplicateAllItems 1C501",
         onlyMisc,
         {"ERROR: no items could be duplicated due to an error."},
         "uTransferCount == 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The log keeps growing over the cases, so the count is taken anew before each line to
        // show that this one added a single error or none.
        const auto errorsBefore = ErrorsOf("DuplicateItemsCommand").size();
        const auto run = console::Type(c.line, c.selected);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.printed, c.printed);
        const auto errors = ErrorsOf("DuplicateItemsCommand");
        ASSERT_EQ(errors.size(), errorsBefore + (c.error != nullptr ? 1 : 0));
        if (c.error != nullptr) {
            EXPECT_EQ(errors.back(), c.error);
        }
        // All cases share one target, so an item added by a refused command would show up here and
        // in every later case.
        EXPECT_TRUE(inventory::Stacks(target_).empty());
    }
    EXPECT_EQ(world::UnbalancedReleases(), 0);

    // Taken away last, because without the keyword even this otherwise valid line is refused,
    // which would hide the reasons tested above.
    game::forms::Remove(kUnarmed);
    const auto run = console::Type("DuplicateAllItems 1C501", source_);
    EXPECT_EQ(run.printed, Lines{"ERROR: internal error, keyword 'WeaponTypeUnarmed' is nullptr."});
    EXPECT_EQ(ErrorsOf("DuplicateItemsCommand").back(), "WeaponTypeUnarmed is nullptr");
    EXPECT_TRUE(inventory::Stacks(target_).empty());
}

} // namespace
