// Dialogue queries: the last said topic info and its keyword, face events to
// the animation graph, dialogue targets and the dialogue-with-player
// condition.

#include "../helpers_support/HelperFixture.h"

#include "ActorState.h"
#include "World.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Dialogue.h"
#include "settings/SettingsVariables.h"

namespace {

namespace actors = game::actors;
namespace world = game::world;

// Fixture that checks the dialogue helpers: finding the topic info behind an actor's last said
// line, picking its face keyword, sending face events to the animation graph, and asking whom the
// actor talks to. The lookup tests first lay out quests with SetQuests, then store a spoken text
// with SetLastSaid; the helper works back from that text to a topic info by searching the quests.
// The other tests set the simulated game's answer directly and compare it with the helper's
// result, the recorded calls and the log.
class Dialogue : public ktest::HelperFixture {
  protected:
    void SetUp() override {
        HelperFixture::SetUp();
        npc_ = world::CreateNPC(0x00B00001);
        actor_ = world::CreateActor(0x00B00002, npc_);
    }
    // Quests in the data handler's order, each with its topic infos.
    void SetQuests(const std::vector<std::vector<RE::TESTopicInfo*>>& quests) {
        std::vector<RE::TESForm*> forms;
        // Quest IDs count up from here, clear of the IDs that the tests give their own forms,
        // which end at 0x00B00040.
        std::uint32_t id = 0x00B00100;
        for (const auto& infos : quests) {
            auto* quest = world::CreateQuest(id, "Quest" + std::to_string(id));
            ++id;
            world::SetTopicInfos(quest, infos);
            forms.push_back(quest);
        }
        // The search follows this array, so the order of the outer list decides which of two equal
        // responses is found first.
        world::SetDataHandlerArray(RE::TESDataHandler::kQuestsOffset, forms);
    }
    static std::string Short(RE::TESForm* form) { return GetFormDescription(form, false, false, false, false); }

    RE::TESNPC* npc_ = nullptr;
    RE::Actor* actor_ = nullptr;
};

TEST_F(Dialogue, LastSaidTopicInfoIsTheFirstInQuestThenTopicOrderWithAnExactResponse) {
    auto* other = actors::CreateTopicInfo(0x00B00010, {{"Hello there."}});
    auto* caseOnly = actors::CreateTopicInfo(0x00B00011, {{"we go now."}});
    // The match sits in the third response, behind an empty one, so the search must read the whole
    // response list and not only its head.
    auto* first = actors::CreateTopicInfo(0x00B00012, {{""}, {"Something else."}, {"We go now."}});
    auto* later = actors::CreateTopicInfo(0x00B00013, {{"We go now."}});
    // The first quest holds a near match that differs only in its capital letter. The second holds
    // two exact matches, and the earlier one, first, must be returned.
    SetQuests({{other, caseOnly}, {first, later}});

    EXPECT_EQ(GetLastSaidTopicInfo(actor_), nullptr) << "nothing said yet";
    actors::SetLastSaid(actor_, "We go now.");
    EXPECT_EQ(GetLastSaidTopicInfo(actor_), first);
    // Only the full stop is missing, which is enough to end the match: the text is compared whole,
    // not as a prefix.
    actors::SetLastSaid(actor_, "We go now");
    EXPECT_EQ(GetLastSaidTopicInfo(actor_), nullptr);

    EXPECT_EQ(GetLastSaidTopicInfo(nullptr), nullptr);
    // These two actors lack different parts of what the lookup reads through, and each must give
    // null instead of being followed further.
    auto* noProcess = world::CreateActor(0x00B00003, npc_, {false, false, false});
    EXPECT_EQ(GetLastSaidTopicInfo(noProcess), nullptr);
    auto* noData = world::CreateActor(0x00B00004, npc_, {true, false, true});
    EXPECT_EQ(GetLastSaidTopicInfo(noData), nullptr);
}

TEST_F(Dialogue, ArchetypeKeywordIsThatOfTheTopicInfosLastResponse) {
    auto* neutral = world::CreateKeyword(0x00B00020, "AnimFaceArchetypeNeutral");
    auto* happy = world::CreateKeyword(0x00B00021, "AnimFaceArchetypeHappy");
    auto* info = actors::CreateTopicInfo(0x00B00022, {{"Nice day.", neutral}, {"Really nice.", happy}});
    auto* single = actors::CreateTopicInfo(0x00B00023, {{"Alone.", neutral}});
    SetQuests({{info, single}});
    // The helper's lines use a longer description than Short gives, with the last two switches on,
    // so the expected text is built the same way.
    const auto actorText = GetReferenceDescription(actor_, false, false, true, true);

    EXPECT_EQ(GetLastSaidTopicInfoAnimArchetypeKeyword(actor_), nullptr);
    EXPECT_TRUE(LogHas("[error] [GetLastSaidTopicInfoAnimArchetypeKeyword] LastSaidTopicInfo is nullptr for actor " +
                       actorText));

    actors::SetLastSaid(actor_, "Nice day.");
    // The spoken line is the first response, whose keyword is neutral. It only identifies the
    // topic info; the keyword then comes from the last response, "Really nice.", hence happy.
    EXPECT_EQ(GetLastSaidTopicInfoAnimArchetypeKeyword(actor_), happy);
    EXPECT_TRUE(LogHas("[info] [GetLastSaidTopicInfoAnimArchetypeKeyword] LastSaidTopicInfo is [" +
                       GetFormDescription(info, false, false, true, true) + "] for actor " + actorText));
    EXPECT_TRUE(LogHas("[info] [GetLastSaidTopicInfoAnimArchetypeKeyword] LastResponse is [Really nice.] for actor " +
                       actorText));

    actors::SetLastSaid(actor_, "Alone.");
    EXPECT_EQ(GetLastSaidTopicInfoAnimArchetypeKeyword(actor_), neutral);
    EXPECT_EQ(GetLastSaidTopicInfoAnimArchetypeKeyword(nullptr), nullptr);
}

// The query runs every frame: with logging off it asks the game nothing for
// the lines it would have written (the full-name native is the descriptions').
TEST_F(Dialogue, ArchetypeKeywordWithLoggingOffDescribesNothing) {
    constexpr std::uint64_t kFullNameNativeId = 86218;
    auto* happy = world::CreateKeyword(0x00B00027, "AnimFaceArchetypeHappy");
    auto* info = actors::CreateTopicInfo(0x00B00028, {{"Fine.", happy}});
    SetQuests({{info}});
    bLogging = false;
    // The count is taken after the setup, so calls made while building the forms do not matter and
    // only the queries below can raise it.
    const int named = game::Calls(kFullNameNativeId);
    EXPECT_EQ(GetLastSaidTopicInfoAnimArchetypeKeyword(actor_), nullptr);
    actors::SetLastSaid(actor_, "Fine.");
    EXPECT_EQ(GetLastSaidTopicInfoAnimArchetypeKeyword(actor_), happy);
    EXPECT_EQ(game::Calls(kFullNameNativeId), named);

    // The same query with logging on must raise the count. Without this half, a wrong native ID
    // would let the check above pass for no reason.
    bLogging = true;
    EXPECT_EQ(GetLastSaidTopicInfoAnimArchetypeKeyword(actor_), happy);
    EXPECT_GT(game::Calls(kFullNameNativeId), named);
}

TEST_F(Dialogue, ACyclicResponseListIsWalkedNoFurtherThanItsLimit) {
    auto* first = world::CreateKeyword(0x00B00024, "AnimFaceFirst");
    auto* second = world::CreateKeyword(0x00B00025, "AnimFaceSecond");
    auto* info = actors::CreateTopicInfo(0x00B00026, {{"One.", first}, {"Two.", second}});
    // The second node now points back to the first, so the list has no null end and only a limit
    // on the nodes visited can stop a walk.
    info->responses->next->next = info->responses;
    SetQuests({{info}});
    // A text that no response holds forces the search to the limit, which must end in null and not
    // in a hang.
    actors::SetLastSaid(actor_, "Never said.");
    EXPECT_EQ(GetLastSaidTopicInfo(actor_), nullptr);
    // 32,767 nodes of a two-node ring end on the first one.
    actors::SetLastSaid(actor_, "Two.");
    // Counting from 0, the last node visited is number 32,766. Even numbers fall on the first
    // node, so its keyword is returned although "Two." was the line said.
    EXPECT_EQ(GetLastSaidTopicInfoAnimArchetypeKeyword(actor_), first);
}

TEST_F(Dialogue, FaceEventIsTheWholeEditorIDWhenItNamesAFaceAnimation) {
    // The editor ID must contain "AnimFace" in exactly this case, at any position: "MyAnimFaceSad"
    // is sent, "animfaceangry" is not.
    const struct {
        const char* editorID;
        bool sent;
    } cases[] = {
        {"AnimFaceArchetypeHappy", true},
        {"MyAnimFaceSad", true},
        {"animfaceangry", false},
        {"FaceArchetype", false},
    };
    std::uint32_t id = 0x00B00030;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        auto* keyword = world::CreateKeyword(id++, c.editorID);
        EXPECT_EQ(SendAnimFaceEventFromKeyword(actor_, keyword), c.sent) << c.editorID;
        if (c.sent) {
            expected.emplace_back(c.editorID);
        }
        // The game string made for the event is given back.
        EXPECT_EQ(world::PoolCount(c.editorID), 0) << c.editorID;
    }
    // Comparing the whole list also shows that the refused IDs sent nothing and that the others
    // arrived in order, unshortened.
    EXPECT_EQ(actors::GraphEvents(actor_), expected);
    EXPECT_FALSE(SendAnimFaceEventFromKeyword(actor_, nullptr));
    EXPECT_FALSE(SendAnimFaceEventFromKeyword(nullptr, world::CreateKeyword(id++, "AnimFaceX")));
}

TEST_F(Dialogue, GraphNotificationNeedsAProcessAGraphAndAName) {
    EXPECT_TRUE(NotifyAnimationGraph(actor_, "SomeEvent"));
    EXPECT_EQ(actors::GraphEvents(actor_), (std::vector<std::string>{"SomeEvent"}));

    EXPECT_FALSE(NotifyAnimationGraph(actor_, ""));
    // The count is still 1 from "SomeEvent": an empty name does not reach the graph.
    EXPECT_EQ(game::Calls(actors::kNotifyGraphId), 1);

    game::SetFail(actors::kNotifyGraphId);
    EXPECT_FALSE(NotifyAnimationGraph(actor_, "Refused")) << "the graph's own answer";
    // The failure is switched off again, so the next false can only come from the missing graph.
    game::SetFail(actors::kNotifyGraphId, false);

    actors::SetHasGraph(actor_, false);
    EXPECT_FALSE(NotifyAnimationGraph(actor_, "NoGraph"));
    // The refused event was the second call; the actor without a graph added none.
    EXPECT_EQ(game::Calls(actors::kNotifyGraphId), 2);

    EXPECT_FALSE(NotifyAnimationGraph(nullptr, "X"));
    EXPECT_FALSE(NotifyAnimationGraph(world::CreateActor(0x00B00005, npc_, {false, false, false}), "X"));
}

TEST_F(Dialogue, DialogueTargetIsTheNativesActor) {
    auto* target = world::CreateActor(0x00B00040, npc_);
    // No target is a normal result here: the native is called and answers null, which the log
    // writes as its nullptr text.
    EXPECT_EQ(GetDialogueTarget(actor_), nullptr);
    EXPECT_TRUE(LogHas("[info] [GetDialogueTarget] result --> !!! ERROR: nullptr form !!! | params: theActor " +
                       Short(actor_)));
    actors::SetDialogueTarget(actor_, target);
    EXPECT_EQ(GetDialogueTarget(actor_), target);
    EXPECT_TRUE(
        LogHas("[info] [GetDialogueTarget] result --> " + Short(target) + " | params: theActor " + Short(actor_)));
    EXPECT_EQ(game::History(actors::kDialogueTargetNativeId)[0].args,
              (std::vector<std::uint64_t>{0, 0, game::Arg(actor_)}));
    EXPECT_EQ(GetDialogueTarget(nullptr), nullptr);
    // One call without a target and one with it; the null actor is turned away before the native.
    EXPECT_EQ(game::Calls(actors::kDialogueTargetNativeId), 2);
}

TEST_F(Dialogue, ConsoleConditionAnswersByTheStoredValue) {
    RE::TESObjectREFR* ref = actor_;
    // The return value is cut down to 0 or 1 while the output keeps the stored number: a stored 2
    // returns 1 and writes 2.
    const struct {
        std::uint32_t stored;
        std::int32_t answer;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}};
    for (const auto& c : cases) {
        actors::SetInDialogueWithPlayerValue(actor_, c.stored);
        std::uint32_t out = 0;
        // 7 and 9 are there only to be recognisable if they were passed on; the recorded call must
        // show 0 in their places.
        EXPECT_EQ(IsInDialogueWithPlayerConsole(&ref, 7, 9, &out), c.answer) << c.stored;
        EXPECT_EQ(out, c.stored);
    }
    EXPECT_TRUE(LogHas("[info] [IsInDialogueWithPlayerConsole] result --> [1 | outResult: 2] theRef [" +
                       GetFormIDHexString(actor_) + "]"));
    // Its own two parameters are not passed on.
    const auto call = game::History(actors::kInDialogueWithPlayerConditionId)[0].args;
    EXPECT_EQ(call[1], 0u);
    EXPECT_EQ(call[2], 0u);

    std::uint32_t out = 0;
    RE::TESObjectREFR* none = nullptr;
    // -1 marks unusable input, apart from the 0 and 1 of a real answer. A null pointer, a pointer
    // to a null reference and a missing output are refused separately, and the count of 3 below is
    // the loop's alone.
    EXPECT_EQ(IsInDialogueWithPlayerConsole(nullptr, 0, 0, &out), -1);
    EXPECT_EQ(IsInDialogueWithPlayerConsole(&none, 0, 0, &out), -1);
    EXPECT_EQ(IsInDialogueWithPlayerConsole(&ref, 0, 0, nullptr), -1);
    EXPECT_EQ(game::Calls(actors::kInDialogueWithPlayerConditionId), 3);
}

TEST_F(Dialogue, InDialogueWithPlayerIsTrueForNoActorAndElseTheCondition) {
    // No actor counts as being in dialogue, the opposite of what the other helpers here answer for
    // null, and it is decided without asking the game.
    EXPECT_TRUE(IsInDialogueWithPlayer(nullptr));
    EXPECT_EQ(game::Calls(actors::kInDialogueWithPlayerConditionId), 0);
    EXPECT_FALSE(IsInDialogueWithPlayer(actor_));
    // Any non-zero value will do; 5 shows that the condition is not compared with 1.
    actors::SetInDialogueWithPlayerValue(actor_, 5);
    EXPECT_TRUE(IsInDialogueWithPlayer(actor_));
}

} // namespace
