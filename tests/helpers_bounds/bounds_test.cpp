/*
 * Runs helpers that walk the game's lists over arrays from GuardedArray, checking that they stop
 * at the stored count. Array pointer and count are written straight into the owning object, and
 * the two must agree for a check to mean anything. Process handles and quest aliases are also
 * tried with a count of 0, where no entry may be read.
 */
#include "../helpers_support/HelperFixture.h"

#include "Classes/ProcessListsCustom.h"
#include "Helpers/Forms.h"
#include "Helpers/Movement.h"
#include "Helpers/References.h"

namespace {

using ktest::HelperFixture;
namespace world = game::world;

// Each game list here ends where a page ends; a walk that read one entry past
// its count would stop the test.
class ListBounds : public HelperFixture {};

TEST_F(ListBounds, HighActorHandles) {
    auto* mate = world::CreateActor(0x100, world::CreateNPC(0x101));
    world::SetTeammate(mate, true);
    auto* lists = static_cast<RE::ProcessListsCustom*>(world::ProcessLists());
    // Handle 0 comes first, so the walk must step over an entry without an actor and still reach
    // the teammate in the last one.
    const std::vector<std::uint32_t> handles = {0, world::HandleOf(mate)};
    lists->highActorProcessHandles.data = GuardedArray(handles);
    lists->highActorProcessHandles.size = 2;
    EXPECT_EQ(GetPlayerTeammates(false), std::vector<RE::Actor*>{mate});
    lists->highActorProcessHandles.data = GuardedArray(std::vector<std::uint32_t>{});
    lists->highActorProcessHandles.size = 0;
    EXPECT_TRUE(GetPlayerTeammates(false).empty());
}

TEST_F(ListBounds, QuestAliasesAndTopicInfos) {
    auto* quest = world::CreateQuest(0x110, "Q");
    auto* alias = world::AddAlias(world::CreateQuest(0x111, "Other"), 1, "NotASeat", nullptr);
    // Neither entry is a match, one being null and the other named NotASeat, so the search has to
    // go through to the end of the array.
    quest->aliases = GuardedArray(std::vector<RE::BGSBaseAlias*>{nullptr, alias});
    quest->numAliases = 2;
    EXPECT_EQ(GetPlayerHomeshipPilotSeatRef(quest), nullptr);
    quest->aliases = GuardedArray(std::vector<RE::BGSBaseAlias*>{});
    quest->numAliases = 0;
    EXPECT_EQ(GetPlayerHomeshipPilotSeatRef(quest), nullptr);

    auto* info = world::CreateForm<RE::TESTopicInfo>(0x112, 0x50);
    // The same info stands in both entries: the expected size of 2 shows that duplicates are kept.
    quest->topicInfos = GuardedArray(std::vector<RE::TESTopicInfo*>{info, info});
    quest->numTopicInfos = 2;
    EXPECT_EQ(GetQuestTopicInfos(quest).size(), 2u);
}

TEST_F(ListBounds, KeywordsAndDataHandlerForms) {
    auto* keyword = world::CreateKeyword(0x120, "K");
    auto* form = world::CreateForm(0x121, RE::kARMO);
    auto* component = world::SetKeywords(form, {});
    component->keywords = GuardedArray(std::vector<RE::BGSKeyword*>{nullptr, world::CreateKeyword(0x122, "L")});
    component->numKeywords = 2;
    EXPECT_FALSE(HasKeyword(form, keyword));

    auto& array = world::DataHandler()->keywords;
    array.data = GuardedArray(std::vector<RE::TESForm*>{keyword, nullptr});
    array.size = 2;
    EXPECT_EQ(GetFormsFromPlugin<RE::BGSKeyword>(""), std::vector<RE::BGSKeyword*>{keyword});
    EXPECT_TRUE(GetFormsFromPlugin<RE::BGSKeyword>("Starfield.esm").empty());
}

} // namespace
