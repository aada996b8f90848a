// Face data, morph weights, face-animation keywords, skin tones and the
// game's appearance calls.

#include "../helpers_support/HelperFixture.h"

#include "ActorState.h"
#include "World.h"

#include "Helpers/Appearance.h"
#include "Helpers/Descriptions.h"
#include "settings/SettingsVariables.h"

namespace {

namespace actors = game::actors;
namespace world = game::world;

// Fixture that checks the helpers reading and changing an actor's looks: face data, morph weights,
// face-animation keywords, skin tone, animation archetype and graph variables. Tests share one NPC
// and one actor based on it, and several change that NPC to steer what the helper reads through
// the actor. Input the helper must refuse is paired with a check that an output argument kept its
// old content or that the game function was not called. Where a helper does reach the game, the
// recorded arguments or the log line show what was passed.
class Appearance : public ktest::HelperFixture {
  protected:
    void SetUp() override {
        HelperFixture::SetUp();
        npc_ = world::CreateNPC(0x00C00001);
        actor_ = world::CreateActor(0x00C00002, npc_);
    }
    static std::string Short(RE::TESForm* form) { return GetFormDescription(form, false, false, false, false); }

    RE::TESNPC* npc_ = nullptr;
    RE::Actor* actor_ = nullptr;
};

// The chain is built up link by link, and the helper must give null at each stage until the last
// one is there. Looking at one complete actor only would not show which links are checked before
// they are followed.
TEST_F(Appearance, FaceDataNeedsEveryLinkOfTheChain) {
    EXPECT_EQ(GetActorFaceData(nullptr), nullptr);
    EXPECT_EQ(GetActorFaceData(world::CreateActor(0x00C00003, npc_, {false, false, false})), nullptr);
    EXPECT_EQ(GetActorFaceData(world::CreateActor(0x00C00004, npc_, {true, true, false})), nullptr);
    EXPECT_EQ(GetActorFaceData(actor_), nullptr) << "no look-at holder";
    // This adds the holder but no face data in it, so the null moves one link further down the
    // chain.
    actors::EnsureLookAtData(actor_);
    EXPECT_EQ(GetActorFaceData(actor_), nullptr) << "look-at data without face data";
    auto* face = actors::EnsureFaceData(actor_);
    EXPECT_EQ(static_cast<void*>(GetActorFaceData(actor_)), static_cast<void*>(face));
}

TEST_F(Appearance, MorphWeightsAreTheHundredAndOneStoredFloatsWithTheirNames) {
    // The entry already in the vector shows both outcomes: a refused call leaves it alone, while a
    // successful one replaces it, giving 101 entries and not 102.
    std::vector<std::pair<std::string, float>> weights{{"kept", 1.0f}};
    EXPECT_FALSE(GetActorFacialMorphWeights(actor_, &weights));
    ASSERT_EQ(weights.size(), 1u);
    EXPECT_EQ(weights[0].first, "kept");
    EXPECT_FALSE(GetActorFacialMorphWeights(nullptr, &weights));

    auto* face = actors::EnsureFaceData(actor_);
    for (int i = 0; i < 101; ++i) {
        // Every index gets its own value, from -3.0 at 0 to 47.0 at 100, so a shifted or swapped
        // weight is noticed. Steps of one half are exact in a float, which allows the plain
        // equality check below.
        face->weights[i] = static_cast<float>(i) * 0.5f - 3.0f;
    }
    // Face data is present by now, so the missing output vector alone causes the refusal.
    EXPECT_FALSE(GetActorFacialMorphWeights(actor_, nullptr));
    ASSERT_TRUE(GetActorFacialMorphWeights(actor_, &weights));
    ASSERT_EQ(weights.size(), 101u);
    const struct {
        std::size_t index;
        const char* name;
    } names[] = {
        {0, "browLowererL"}, {40, "lidTightenerL"}, {41, "lifTightenerR"}, {87, "tongueCurlDown"}, {100, "LookLeft"}};
    for (const auto& n : names) {
        EXPECT_EQ(weights[n.index].first, n.name);
    }
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // ASSERT stops at the first wrong weight, so one shift does not report a hundred failures.
        ASSERT_EQ(weights[i].second, static_cast<float>(i) * 0.5f - 3.0f) << i;
    }
    // The last weight is the float at 0x1A8 of the face data.
    EXPECT_EQ(*reinterpret_cast<const float*>(reinterpret_cast<const std::uint8_t*>(face) + 0x1A8),
              weights[100].second);
}

// A match needs an animation that is not skipped and a keyword whose editor ID equals its name,
// ignoring case.
TEST_F(Appearance, FaceAnimKeywordMatchesTheFirstUnskippedAnimationWhateverTheCase) {
    auto* happy = world::CreateKeyword(0x00C00010, "AnimFaceArchetypeHappy");
    auto* sad = world::CreateKeyword(0x00C00011, "AnimFaceArchetypeSad");
    auto* nameless = world::CreateKeyword(0x00C00012, "");
    // The search has to get past a null entry and a keyword with an empty editor ID before it
    // reaches the usable ones.
    world::SetDataHandlerArray(RE::TESDataHandler::kKeywordsOffset, {nullptr, nameless, sad, happy});

    std::string editorID = "unchanged";
    EXPECT_EQ(FindFaceAnimKeyword(actor_, &editorID), nullptr);
    // Flag 0x02 makes the search skip this animation, while 0x01 on the next does not. The third
    // would match too but comes later, so the answer is happy and not sad.
    actors::AddFaceAnimation(actor_, "animfacearchetypesad", 0x02);
    actors::AddFaceAnimation(actor_, "ANIMFACEARCHETYPEHAPPY", 0x01);
    actors::AddFaceAnimation(actor_, "AnimFaceArchetypeSad");
    EXPECT_EQ(FindFaceAnimKeyword(actor_, &editorID), happy);
    // The text handed back is the keyword's own editor ID, not the upper-case name stored with the
    // animation.
    EXPECT_EQ(editorID, "AnimFaceArchetypeHappy");
    EXPECT_EQ(FindFaceAnimKeyword(actor_), happy);

    auto* other = world::CreateActor(0x00C00005, npc_);
    actors::AddFaceAnimation(other, "NoSuchKeyword");
    editorID = "unchanged";
    EXPECT_EQ(FindFaceAnimKeyword(other, &editorID), nullptr);
    // Without a match the output string is not touched, so a caller must go by the returned
    // pointer.
    EXPECT_EQ(editorID, "unchanged");

    auto* onlySkipped = world::CreateActor(0x00C00006, npc_);
    actors::AddFaceAnimation(onlySkipped, "AnimFaceArchetypeSad", 0x02);
    EXPECT_EQ(FindFaceAnimKeyword(onlySkipped), nullptr);
    EXPECT_EQ(FindFaceAnimKeyword(nullptr), nullptr);
}

TEST_F(Appearance, SkinToneIndexIsZeroToEightElseNone) {
    // 8 is the last valid index. A larger stored byte reads as 0xFFFFFFFF, the same value that a
    // null actor or one without a base gives.
    const struct {
        std::uint8_t stored;
        std::uint32_t read;
    } cases[] = {{0, 0}, {8, 8}, {9, 0xFFFFFFFF}, {255, 0xFFFFFFFF}};
    for (const auto& c : cases) {
        npc_->skinToneIndex = c.stored;
        EXPECT_EQ(GetSkinToneIndex(actor_), c.read) << int(c.stored);
    }
    EXPECT_EQ(GetSkinToneIndex(nullptr), 0xFFFFFFFFu);
    auto* baseless = world::CreateActor(0x00C00007, nullptr);
    EXPECT_EQ(GetSkinToneIndex(baseless), 0xFFFFFFFFu);
}

TEST_F(Appearance, SetSkinToneReachesTheGameOnlyForAValidIndex) {
    npc_->skinToneIndex = 0;
    // 9 is the first index out of range; it is refused before the game is called, as the count of
    // 0 confirms.
    EXPECT_FALSE(SetSkinTone(actor_, 9));
    EXPECT_FALSE(SetSkinTone(nullptr, 3));
    EXPECT_EQ(game::Calls(actors::kSetSkinToneId), 0);
    EXPECT_TRUE(SetSkinTone(actor_, 8));
    EXPECT_EQ(GetSkinToneIndex(actor_), 8u);
    EXPECT_TRUE(
        LogHas("[info] [SetSkinTone] result --> complete | params: theActor " + Short(actor_) + ", skinToneIndex [8]"));
}

TEST_F(Appearance, AppearanceUpdatesPassTheirFixedArguments) {
    // Both bools are given as true yet reach the game as 0, and the log prints them as 0. Of the
    // values after the actor, only the 40 is passed through.
    EXPECT_TRUE(UpdateAppearance(actor_, true, 40, true));
    EXPECT_EQ(game::History(actors::kUpdateAppearanceId)[0].args,
              (std::vector<std::uint64_t>{game::Arg(actor_), 0, 40, 0}));
    EXPECT_TRUE(LogHas("[info] [UpdateAppearance] result --> complete | params: theActor " + Short(actor_) +
                       ", param02 [0], flags [40], bRace [0]"));
    EXPECT_TRUE(UpdateChargenAppearance(actor_));
    EXPECT_EQ(game::History(actors::kUpdateChargenAppearanceId)[0].args,
              (std::vector<std::uint64_t>{game::Arg(actor_)}));
    EXPECT_TRUE(LogHas("[info] [UpdateChargenAppearance] result --> complete | params: theActor " + Short(actor_)));
    EXPECT_FALSE(UpdateAppearance(nullptr, false, 0, false));
    EXPECT_FALSE(UpdateChargenAppearance(nullptr));
    EXPECT_EQ(game::Calls(actors::kUpdateAppearanceId), 1);
    EXPECT_EQ(game::Calls(actors::kUpdateChargenAppearanceId), 1);
}

TEST_F(Appearance, AnimArchetypeChangeAnswersByTheGamesResult) {
    auto* keyword = world::CreateKeyword(0x00C00020, "AnimFaceArchetypeFriendly");
    EXPECT_FALSE(ChangeAnimArchetype(actor_, nullptr));
    EXPECT_FALSE(ChangeAnimArchetype(nullptr, keyword));
    EXPECT_EQ(game::Calls(actors::kChangeAnimArchetypeId), 0);

    EXPECT_TRUE(ChangeAnimArchetype(actor_, keyword));
    // The simulation stores the keyword for the actor, so this proves which one arrived, beyond
    // the helper's true.
    EXPECT_EQ(actors::AnimArchetype(actor_), std::optional<RE::BGSKeyword*>(keyword));
    EXPECT_TRUE(LogHas("[info] [ChangeAnimArchetype] result --> 1 | params: theRef01 " + Short(actor_) +
                       ", animKeyword " + Short(keyword)));
    game::SetFail(actors::kChangeAnimArchetypeId);
    EXPECT_FALSE(ChangeAnimArchetype(actor_, keyword));
    EXPECT_TRUE(LogHas("[info] [ChangeAnimArchetype] result --> 0 | params: theRef01 " + Short(actor_) +
                       ", animKeyword " + Short(keyword)));
}

TEST_F(Appearance, GraphVariableIsTheOutputTheQueryWrote) {
    // An empty name and a null reference are both refused before the query runs.
    EXPECT_FALSE(GetGraphVariableBool(actor_, ""));
    EXPECT_FALSE(GetGraphVariableBool(nullptr, "bIsTalking"));
    EXPECT_EQ(game::Calls(actors::kGraphVariableBoolId), 0);

    actors::SetGraphVariable(actor_, "bIsTalking", true);
    EXPECT_TRUE(GetGraphVariableBool(actor_, "bIsTalking"));
    // The query is given the address 0x60 bytes into the actor, not the actor itself.
    EXPECT_EQ(game::History(actors::kGraphVariableBoolId)[0].args[0],
              game::Arg(reinterpret_cast<std::uint8_t*>(actor_) + 0x60));
    EXPECT_TRUE(LogHas("[info] [GetGraphVariableBool] result --> [1 | outResult: 1] | params: theRef " + Short(actor_) +
                       ", sVar [bIsTalking]"));
    // The game string made for the variable's name has been released again; a count above 0 would
    // mean a leaked reference.
    EXPECT_EQ(world::PoolCount("bIsTalking"), 0);

    // No value is stored for this name: the query reports failure, the output stays 0 and the
    // helper answers false.
    actors::SetGraphVariable(actor_, "bUnreadable", std::nullopt);
    EXPECT_FALSE(GetGraphVariableBool(actor_, "bUnreadable"));
    EXPECT_TRUE(LogHas("[info] [GetGraphVariableBool] result --> [0 | outResult: 0] | params: theRef " + Short(actor_) +
                       ", sVar [bUnreadable]"));
}

TEST_F(Appearance, FaceNPCIsTheBasesFaceNPC) {
    auto* face = world::CreateNPC(0x00C00030);
    npc_->faceNPC = face;
    EXPECT_EQ(GetFaceNPC(npc_), face);
    // Only one step is taken: an NPC without a face NPC gives null, not itself.
    EXPECT_EQ(GetFaceNPC(face), nullptr);
    EXPECT_EQ(GetFaceNPC(nullptr), nullptr);
}

} // namespace
