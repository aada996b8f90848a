/*
 * Checks the helpers that look forms up and ask about them: by plugin, keyword, editor ID and form
 * ID range. The tests fill the game's own structures through the world helpers, then call the
 * helper and compare order and content. Several also leave a count in place while its array
 * pointer is null, which must read as an empty list. The keyword tests read the log as well, which
 * shows which calls got as far as a result.
 */
#include "../helpers_support/HelperFixture.h"

#include "Helpers/Forms.h"
#include "Helpers/PluginFiles.h"

#include "RE/Actor.h"

namespace {

using ktest::HelperFixture;
namespace world = game::world;

class Forms : public HelperFixture {};

// The range runs from 0xFF000000 up to and including 0xFFFFFFFE. The top value 0xFFFFFFFF falls
// outside it, so a test of the upper byte alone would not do.
TEST_F(Forms, RuntimeFormIds) {
    const std::vector<std::pair<std::uint32_t, bool>> cases = {
        {0xFF000000, true},  {0xFF000001, true},  {0xFFFFFFFE, true},
        {0xFFFFFFFF, false}, {0xFEFFFFFF, false}, {0x00000014, false},
    };
    std::uint32_t i = 0;
    for (const auto& [formID, runtime] : cases) {
        auto* form = world::CreateForm(0x5000 + ++i, RE::kARMO);
        form->formID = formID;
        EXPECT_EQ(IsRuntimeFormID(form), runtime) << std::hex << formID;
    }
}

TEST_F(Forms, SourcePluginIsTheLastOverridingFile) {
    auto* starfield = world::CreateFile("Starfield.esm");
    auto* patch = world::CreateFile("Patch.esp");
    auto* form = world::CreateForm(0x600, RE::kARMO);
    // The form has two files: the lookup by mod index gives the first, while the source name comes
    // from the second.
    world::SetFormFiles(form, starfield, patch);
    EXPECT_EQ(GetFormSourcePluginName(form), "Patch.esp");
    EXPECT_EQ(GetTESFileByModIndex(&form->modIndex, true), starfield);
    EXPECT_EQ(GetFormSourcePluginName(world::CreateForm(0x601, RE::kARMO)), "");
    EXPECT_EQ(GetFormSourcePluginName(nullptr), "");
    EXPECT_EQ(GetTESFileByModIndex(nullptr, false), nullptr);
}

TEST_F(Forms, FormsOfAPluginByKind) {
    auto* starfield = world::CreateFile("Starfield.esm");
    auto* other = world::CreateFile("Other.esm");
    auto* k1 = world::CreateKeyword(0x701, "K1");
    auto* k2 = world::CreateKeyword(0x702, "K2");
    auto* k3 = world::CreateKeyword(0x703, "K3"); // no file found for it
    world::SetFormFiles(k1, starfield, starfield);
    world::SetFormFiles(k2, other, other);
    // The null entry in the middle must be skipped without ending the walk, since k2 and k3 come
    // after it.
    world::SetDataHandlerArray(RE::TESDataHandler::kKeywordsOffset, {k1, nullptr, k2, k3});
    auto* q1 = world::CreateQuest(0x711, "Q1");
    world::SetFormFiles(q1, starfield, starfield);
    world::SetDataHandlerArray(RE::TESDataHandler::kQuestsOffset, {q1});
    auto* option = world::CreateForm<RE::BGSGameplayOption>(0x721, 0x9A);
    world::SetDataHandlerArray(RE::TESDataHandler::kGameplayOptionsOffset, {option});

    EXPECT_EQ(GetFormsFromPlugin<RE::BGSKeyword>(""), (std::vector<RE::BGSKeyword*>{k1, k2, k3}));
    // Upper and lower case don't matter, but the whole file name does: without its extension the
    // next call finds nothing. A form with no file, such as k3, matches no name.
    EXPECT_EQ(GetFormsFromPlugin<RE::BGSKeyword>("starfield.ESM"), (std::vector<RE::BGSKeyword*>{k1}));
    EXPECT_EQ(GetFormsFromPlugin<RE::BGSKeyword>("Starfield"), std::vector<RE::BGSKeyword*>{});
    EXPECT_EQ(GetFormsFromPlugin<RE::TESQuest>("Starfield.esm"), (std::vector<RE::TESQuest*>{q1}));
    EXPECT_EQ(GetFormsFromPlugin<RE::BGSGameplayOption>(""), (std::vector<RE::BGSGameplayOption*>{option}));
    EXPECT_EQ(GetFormsFromPlugin<RE::BGSGameplayOption>("Other.esm"), std::vector<RE::BGSGameplayOption*>{});
}

TEST_F(Forms, FormsOfAPluginFromArraysTheGameHasNotFilled) {
    auto* handler = world::DataHandler();
    // The walk can't go by the count alone, because 3 entries are claimed and the pointer is null.
    handler->quests = {3, 0, nullptr}; // a count without its entries
    handler->keywords = {0, 0, nullptr};
    EXPECT_TRUE(GetFormsFromPlugin<RE::TESQuest>("").empty());
    EXPECT_TRUE(GetFormsFromPlugin<RE::BGSKeyword>("Starfield.esm").empty());
    *game::At<RE::TESDataHandler*>(RE::kDataHandlerId) = nullptr;
    // With the game's pointer to the handler null, the answer is an empty list too. The pointer is
    // put back right after, as other users of the handler rely on it.
    EXPECT_TRUE(GetFormsFromPlugin<RE::TESQuest>("").empty());
    *game::At<RE::TESDataHandler*>(RE::kDataHandlerId) = handler;
}

TEST_F(Forms, QuestTopicInfos) {
    auto* quest = world::CreateQuest(0x800, "Q");
    EXPECT_TRUE(GetQuestTopicInfos(quest).empty());
    auto* info = world::CreateForm<RE::TESTopicInfo>(0x801, 0x50);
    // Null and repeated entries come back as they stand, unlike in GetFormsFromPlugin, which drops
    // nulls. Callers have to check each entry.
    world::SetTopicInfos(quest, {info, nullptr, info});
    EXPECT_EQ(GetQuestTopicInfos(quest), (std::vector<RE::TESTopicInfo*>{info, nullptr, info}));
    quest->topicInfos = nullptr; // count left, array gone
    EXPECT_TRUE(GetQuestTopicInfos(quest).empty());
    EXPECT_TRUE(GetQuestTopicInfos(nullptr).empty());
}

TEST_F(Forms, KeywordsAreComparedByFormId) {
    auto* keyword = world::CreateKeyword(0x900, "ArmorTypeSpacesuitBody");
    // The same form ID in another object, as a keyword the caller copied.
    auto* twin = reinterpret_cast<RE::BGSKeyword*>(game::New<RE::BGSKeyword>());
    // The ID is equal but the address is not, so comparing pointers would miss the match.
    twin->formID = 0x900;
    auto* other = world::CreateKeyword(0x901, "Other");
    auto* form = world::CreateForm(0x902, RE::kARMO);
    // The match is last, behind a null entry and another keyword, so neither may end the search.
    world::SetKeywords(form, {nullptr, other, keyword});
    auto* plain = world::CreateForm(0x903, RE::kARMO);

    SkipLines();
    EXPECT_TRUE(HasKeyword(form, twin));
    EXPECT_FALSE(HasKeyword(form, world::CreateKeyword(0x904, "Missing")));
    EXPECT_FALSE(HasKeyword(plain, keyword)); // no keyword list at all
    EXPECT_FALSE(HasKeyword(nullptr, keyword));
    EXPECT_FALSE(HasKeyword(form, nullptr));
    const auto lines = NewLines();
    // Of the five calls only the first two write a line. A form without a keyword list and null
    // arguments are answered before the result is logged.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[info] [HasKeyword] result --> [true] | params: theForm [" + Hex(form) +
                            " | 00000902], theKeyword [" + Hex(twin) + " | 00000900]");
    EXPECT_EQ(lines[1].rfind("[info] [HasKeyword] result --> [false] | params: theForm [", 0), 0u);

    // A keyword list whose array is gone while its count is not.
    world::SetKeywords(plain, {keyword})->keywords = nullptr;
    EXPECT_FALSE(HasKeyword(plain, keyword));
}

TEST_F(Forms, WornKeywordsThroughTheGame) {
    auto* keyword = world::CreateKeyword(0xA00, "Spacesuit");
    auto* suit = world::CreateForm<RE::TESBoundObject>(0xA01, RE::kARMO);
    world::SetKeywords(suit, {keyword});
    auto* actor = world::CreateActor(0xA02, world::CreateNPC(0xA03));
    // The same suit is added with flags 0x00 and later with 0x01, and only the second counts as
    // worn. Carrying an item with the keyword is not enough.
    world::AddItem(actor, suit, 0x00);
    SkipLines();
    EXPECT_FALSE(WornHasKeyword(actor, keyword));
    world::AddItem(actor, suit, 0x01);
    EXPECT_TRUE(WornHasKeyword(actor, keyword));
    const auto lines = NewLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "[info] [WornHasKeyword] result --> [1] | params: theActor [" + Hex(actor) +
                            " | 00000A02], theKeyword [" + Hex(keyword) + " | 00000A00]");
    // The count is taken before the null calls, so an equal count afterwards shows that they never
    // reached the game's function.
    const int calls = game::Calls(106992);
    EXPECT_FALSE(WornHasKeyword(nullptr, keyword));
    EXPECT_FALSE(WornHasKeyword(actor, nullptr));
    EXPECT_EQ(game::Calls(106992), calls);
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(Forms, FormByEditorId) {
    auto* form = world::CreateForm(0xB00, 0x2D);
    world::SetEditorID(form, std::string("InventoryPaperDoll"));
    RE::BSFixedString wanted("InventoryPaperDoll");
    RE::BSFixedString missing("NoSuchForm");
    EXPECT_EQ(GetFormByEditorID(&wanted), form);
    EXPECT_EQ(GetFormByEditorID(&missing), nullptr);
}

} // namespace
