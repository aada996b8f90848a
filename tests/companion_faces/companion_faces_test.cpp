// Companions' spacesuits and faces: the game's suit-visibility pass asks each
// loaded actor through slot 308 of the actor table; for companions the fix
// puts on a helmet and backpack of their own and restores their expression
// after the suit is hidden or a helmet went on, while the game's answer stays.

#include "../core_runtime/RuntimeFixture.h"

#include "ActorState.h"
#include "EyeTracking.h"
#include "Forms.h"
#include "SpacesuitVisibility.h"
#include "Ui.h"
#include "World.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Forms.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "fixes/companions/CompanionFacialExpressionFix.h"
#include "settings/SettingsVariables.h"

#include "RE/TESDataHandler.h"
#include "RE/TESNPC.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace world = game::world;
namespace suit = game::spacesuit;
namespace faces = CompanionFacialExpressionFix;

// Runs the suit-visibility pass over the player and one companion and checks what the companion
// fix does beside it: which armor it equips, which face it restores, what it logs, and that the
// answers returned are the game's own. A test calls Start first, gives the companion armor or a
// face animation, then alternates AdvanceMs with RunVisibilityPass, since the fix works inside a
// pass and its waits follow that clock. RegisteredActors carries the state between passes: one
// pass registers a companion, a later one queues its fix, and another applies or drops it.
constexpr std::uint32_t kHumanRace = 0x347D;
// Tests fail this call to see an equip skipped, and hook it to look at the inventory in the middle
// of a walk.
constexpr std::uint64_t kMakeInstanceId = 101725;
// One restored expression makes two calls to this function, so tests expect a count of 2, or 0
// while a fix is waiting or was dropped.
constexpr std::uint64_t kChangeArchetypeId = 150497;

// The downcast is unchecked, so the ID has to be a keyword's. An unknown ID gives null.
RE::BGSKeyword* Keyword(std::uint32_t formID) {
    return static_cast<RE::BGSKeyword*>(game::forms::Find(formID));
}
RE::BGSKeyword* Helmet() {
    return Keyword(0x23C7C1);
}
RE::BGSKeyword* Body() {
    return Keyword(0x23C7C0);
}
RE::BGSKeyword* Backpack() {
    return Keyword(0x23C7BF);
}

// A test must call Start before it uses the other helpers, because companion_ and human_ stay null
// until then.
class CompanionFaces : public ktest::Runtime {
  protected:
    void Start(std::map<std::string, std::string> settings = {}) {
        Load(settings);
        DataLoaded();
        // While this is false the fix passes the companion by, as the WorldNotRendered case shows.
        bIsGameWorldBeingRendered = true;
        bSaveLoadedOnce = true;
        // The race must exist before NewCompanion hands it to the NPC. It is created only when the
        // loaded data lacks it.
        human_ = game::forms::Find(kHumanRace);
        if (human_ == nullptr) {
            human_ = world::CreateForm(kHumanRace, 12);
        }
        companion_ = NewCompanion(0x9001, "Sarah");
        // The order here is the order of the answers a pass returns, so ElementsAre(1, 0) means 1
        // for the player and 0 for the companion.
        suit::SetLoadedActors({world::Player(), companion_});
        // With the line of sight open, a queued expression fix waits for its delays alone. Tests
        // that need it blocked close it themselves.
        game::eyes::SetDetectionLOS(world::Player(), companion_, true);
    }

    // The NPC and a non-human race get IDs derived from the actor's: 0x9100 without the human race
    // gives NPC 0x19100 and race 0x29100. The actor becomes a teammate, without which the fix
    // leaves it alone.
    RE::Actor* NewCompanion(std::uint32_t formID, const std::string& name, bool humanRace = true) {
        auto* npc = world::CreateNPC(formID + 0x10000);
        world::SetRace(npc, static_cast<RE::TESRace*>(humanRace ? human_ : world::CreateForm(formID + 0x20000, 12)));
        world::SetFullName(npc, name);
        auto* actor = world::CreateActor(formID, npc);
        world::SetTeammate(actor, true);
        world::SetLoaded(actor, true);
        return actor;
    }

    // A worn body of the set, and the helmets and backpacks given.
    void Dress(RE::Actor* actor, const std::string& set) {
        // Armor IDs count up from 0xA000 in order of creation. When Dress runs first, the body is
        // 0xA000 and inventory item 0, and the first Give makes 0xA001 and item 1. Several tests
        // look items up by these numbers, so swapping the calls changes what they find.
        body_ = suit::CreateArmor(nextArmor_++, "Spacesuit_" + set + "_Body", {Body()}, {set + "_body_part"});
        // Flag 0x01 marks the item as worn. Without a worn body the fix equips nothing.
        world::AddItem(actor, body_, 0x01, world::CreateInstanceData());
    }
    // Flags of 0 leave the item carried but not worn, and so open to the fix. With instance false
    // its instance data is null, which makes the fix log an error and pass it over.
    RE::TESObjectARMO* Give(RE::Actor* actor, RE::BGSKeyword* kind, const std::string& editorID,
                            const std::vector<std::string>& parts, bool instance = true, std::uint8_t flags = 0) {
        auto* armor = suit::CreateArmor(nextArmor_++, editorID, {kind}, parts);
        world::AddItem(actor, armor, flags, instance ? world::CreateInstanceData() : nullptr);
        return armor;
    }

    // Keeps the order of the equips, so tests can check that the helmet goes on before the
    // backpack.
    static std::vector<RE::TESForm*> Equipped() {
        std::vector<RE::TESForm*> forms;
        for (const auto& e : suit::Equips()) {
            forms.push_back(e.object);
        }
        return forms;
    }

    // The suit to hide: the condition says no and the boost pack is charged.
    void HideSuit(RE::Actor* actor) {
        // Both halves are needed: with the condition false but the boost pack at 0.5, the suit
        // still counts as shown and a helmet goes on.
        world::SetConditionAnswer(actor, false);
        suit::SetActorValue(actor, BoostPackAV, 1.0F);
    }
    // Turning the condition back is enough, even with the boost pack left at 1.0 by HideSuit.
    void ShowSuit(RE::Actor* actor) { world::SetConditionAnswer(actor, true); }
    // The companion is registered by one pass, and a second after it the next
    // pass finds the suit hidden.
    void RegisterThenHideSuit() {
        // This pass has to see the suit shown, because a fix is queued on the change from shown to
        // hidden. The 1000 ms that follow use up the wait counted from the registration, so after
        // this helper only the 500 ms from the queuing are left to run.
        suit::RunVisibilityPass();
        game::AdvanceMs(1000);
        HideSuit(companion_);
        suit::RunVisibilityPass();
    }

    // A running face animation whose keyword is in DontLoopEmotions.
    RE::BGSKeyword* Smile(RE::Actor* actor) {
        // The keyword and the animation share one name, which is what ties the running face to the
        // keyword the tests expect back.
        auto* happy = world::CreateKeyword(0x7001, "AnimFaceArchetypeHappy");
        world::SetDataHandlerArray(RE::TESDataHandler::kKeywordsOffset, {happy});
        // The null entry in front has to be stepped over to reach the keyword.
        suit::SetDontLoopEmotions({nullptr, happy});
        game::actors::EnsureFaceData(actor);
        game::actors::AddFaceAnimation(actor, "AnimFaceArchetypeHappy");
        return happy;
    }

    RE::TESForm* human_ = nullptr;
    RE::Actor* companion_ = nullptr;
    RE::TESObjectARMO* body_ = nullptr;
    std::uint32_t nextArmor_ = 0xA000;
};

// ---- pass-through ----

struct PassCase {
    const char* name;
    // Receives the companion in asked and may put another actor there, which the test then dresses
    // and asks about. As a plain function pointer it takes no capturing lambda, so a case reaches
    // the fixture through f.
    void (*setUp)(CompanionFaces& f, RE::Actor*& asked);
};

class FacesPassThrough : public CompanionFaces, public ::testing::WithParamInterface<PassCase> {
  public:
    RE::Actor*& Companion() { return companion_; }
    // NewCompanion is protected in the base class, and the NotHuman lambda outside the class needs
    // it.
    RE::Actor* Make(std::uint32_t id, bool humanRace) { return NewCompanion(id, "Other", humanRace); }
};

TEST_P(FacesPassThrough, TheGamesAnswerStandsAndNothingElseHappens) {
    Start();
    RE::Actor* asked = companion_;
    // Runs after Start, which would raise the render flag again, and before the dressing, so that
    // an actor swapped in gets the suit.
    GetParam().setUp(*this, asked);
    // A worn body and a matching unworn helmet are enough for an equip, so an empty list at the
    // end means the case itself held the fix back.
    Dress(asked, "Constellation");
    Give(asked, Helmet(), "Helmet_Constellation", {"constellation_part"});
    // One loaded actor gives one answer per pass, and 0, 1 and 7 each have to come back as they
    // were set.
    suit::SetLoadedActors({asked});
    for (const std::uint64_t desired : {0ULL, 1ULL, 7ULL}) {
        suit::SetDesiredVisibility(asked, desired);
        EXPECT_THAT(suit::RunVisibilityPass(), ElementsAre(desired));
    }
    EXPECT_THAT(suit::Equips(), IsEmpty());
    EXPECT_TRUE(faces::RegisteredActors.empty());
}

// Each case takes away something the fix needs. The last one turns both settings off, because with
// only the auto-equip off a companion is still registered for the expression fix.
INSTANTIATE_TEST_SUITE_P(
    Cases, FacesPassThrough,
    ::testing::Values(
        PassCase{"Player", [](CompanionFaces&, RE::Actor*& a) { a = world::Player(); }},
        PassCase{"NotATeammate", [](CompanionFaces&, RE::Actor*& a) { world::SetTeammate(a, false); }},
        PassCase{"NotHuman",
                 [](CompanionFaces& f, RE::Actor*& a) { a = static_cast<FacesPassThrough&>(f).Make(0x9100, false); }},
        PassCase{"WorldNotRendered", [](CompanionFaces&, RE::Actor*&) { bIsGameWorldBeingRendered = false; }},
        PassCase{"WorldStill", [](CompanionFaces&, RE::Actor*&) { game::eyes::SetMainStatus(1); }},
        PassCase{"NoHighProcess", [](CompanionFaces&, RE::Actor*& a) { a->currentProcess->high = nullptr; }},
        PassCase{"BothFixesOff",
                 [](CompanionFaces&, RE::Actor*&) {
                     bFixCompanionFacialExpression = false;
                     bFixCompanionSpacesuitAutoEquip = false;
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the items chosen ----

TEST_F(CompanionFaces, AHelmetOfTheWornSetIsPreferredEvenWhenItComesLater) {
    Start();
    Dress(companion_, "Constellation");
    // First in the inventory but of another set, so a search that stopped at the first unworn
    // helmet would pick it.
    auto* first = Give(companion_, Helmet(), "Helmet_Ecliptic", {"ecliptic_part"});
    // An empty part name belongs to no set, and must not rule the helmet out.
    auto* fitting = Give(companion_, Helmet(), "Helmet_Constellation", {"", "constellation_part"});
    auto* pack = Give(companion_, Backpack(), "Pack_UCMarine", {"ucmarine_part"});
    EXPECT_THAT(suit::RunVisibilityPass(), ElementsAre(1, 1));
    EXPECT_THAT(Equipped(), ElementsAre(fitting, pack));
    // The game really put them on, and asked the companion again after each.
    EXPECT_TRUE(WornHasKeyword(companion_, Helmet()));
    EXPECT_TRUE(WornHasKeyword(companion_, Backpack()));
    // One call for each of the two loaded actors, and one more for the companion after each of the
    // two equips.
    EXPECT_EQ(game::Calls(suit::kVisibilityId), 2 + 2);
    const auto equip = game::History(suit::kEquipId).at(0);
    EXPECT_EQ(equip.args[0], game::Arg(static_cast<void*>(EquipManagerSingleton)));
    EXPECT_EQ(equip.args[1], game::Arg(companion_));
    EXPECT_EQ(equip.args[3], 0U);
    EXPECT_THAT(std::vector<std::uint64_t>(equip.args.begin() + 4, equip.args.end()), ElementsAre(1, 0, 0, 0, 0));
    (void)first;
}

// No helmet here is of the body's set, so the choice falls back to inventory order. Helmet_NoData,
// 0xA001, comes first but costs only an error line, and Helmet_Mantis is taken ahead of
// Helmet_Ranger.
TEST_F(CompanionFaces, WithoutAMatchTheFirstUnwornHelmetWithInstanceDataGoesOn) {
    Start();
    Dress(companion_, "Starborn");
    Give(companion_, Helmet(), "Helmet_NoData", {"ecliptic_part"}, false);
    auto* first = Give(companion_, Helmet(), "Helmet_Mantis", {"mantis_part"});
    Give(companion_, Helmet(), "Helmet_Ranger", {"ranger_part"});
    suit::RunVisibilityPass();
    // Only the helmet: there is no backpack to be had.
    EXPECT_THAT(Equipped(), ElementsAre(first));
    EXPECT_TRUE(LogHas("[error] [GetItemToEquip] theInstanceData is nullptr for Armor " +
                       GetFormDescription(game::forms::Find(0xA001))));
}

// Helmet and backpack are decided apart: the worn helmet ends the search for a helmet, even with a
// spare of the same set at hand, but not the search for a backpack.
TEST_F(CompanionFaces, ACompanionWithAHelmetOnGetsOnlyTheBackpack) {
    Start();
    Dress(companion_, "Constellation");
    Give(companion_, Helmet(), "Helmet_Constellation_On", {"constellation_part"}, true, 0x01);
    Give(companion_, Helmet(), "Helmet_Constellation_Spare", {"constellation_part"});
    auto* pack = Give(companion_, Backpack(), "Pack_Constellation", {"constellation_part"});
    suit::RunVisibilityPass();
    EXPECT_THAT(Equipped(), ElementsAre(pack));
}

// Three refusals are followed by one success. The clock isn't moved in between, so a pass that
// equips nothing must not start the one-second wait, or the last pass would equip nothing either.
TEST_F(CompanionFaces, NoBodyNoSuitShownOrTheOptionOffEquipsNothing) {
    Start();
    Give(companion_, Helmet(), "Helmet_Constellation", {"constellation_part"});
    suit::RunVisibilityPass(); // no body worn
    Dress(companion_, "Constellation");
    HideSuit(companion_);
    suit::RunVisibilityPass();
    EXPECT_THAT(suit::Equips(), IsEmpty());
    ShowSuit(companion_);
    bFixCompanionSpacesuitAutoEquip = false;
    suit::RunVisibilityPass();
    EXPECT_THAT(suit::Equips(), IsEmpty());
    bFixCompanionSpacesuitAutoEquip = true;
    suit::RunVisibilityPass();
    EXPECT_EQ(suit::Equips().size(), 1U);
}

// The condition alone doesn't hide the suit: 0.5 is below one, so the suit counts as shown and the
// helmet goes on.
TEST_F(CompanionFaces, ABoostPackBelowOneOrAMissingValueFormShowsTheSuit) {
    Start();
    Dress(companion_, "Constellation");
    Give(companion_, Helmet(), "Helmet_Constellation", {"constellation_part"});
    world::SetConditionAnswer(companion_, false);
    suit::SetActorValue(companion_, BoostPackAV, 0.5F);
    suit::RunVisibilityPass();
    EXPECT_EQ(suit::Equips().size(), 1U);
}

// The first table word found in the editor ID gives the index. MercenaryMercury_Part gives 9
// although Mercury is in it too and mercury_part gives 10, so moving a word in the table can
// change the result. An ID without a known word, an empty ID and a null form give -1.
TEST_F(CompanionFaces, SetWordsAreFoundInTableOrder) {
    Start();
    const std::vector<std::pair<std::string, int>> cases = {{"Spacesuit_Constellation_Helmet", 1},
                                                            {"MercenaryMercury_Part", 9},
                                                            {"mercury_part", 10},
                                                            {"Crimson_Fleet_Part", -1},
                                                            {"Crimsom_Part", 4},
                                                            {"SpaceTrucker_Part", -1},
                                                            {"SpaceTucker_Part", 14},
                                                            {"Mark1_Part", 20},
                                                            {"", -1}};
    std::uint32_t id = 0xB000;
    for (const auto& [editorID, index] : cases) {
        auto* form = world::CreateForm(id++, 0x66);
        world::SetEditorID(form, editorID);
        EXPECT_EQ(GetSpacesuitManufacturerIndex(form), index) << editorID;
    }
    EXPECT_EQ(GetSpacesuitManufacturerIndex(nullptr), -1);
}

// The wait includes its end: after an equip at 0 ms, a pass at 999 ms does nothing and one at 1000
// ms equips again. The log says "added" for the first equip and "updated" for the second, which
// finds the actor's entry already there.
TEST_F(CompanionFaces, OneAutoEquipPerSecondAtMost) {
    Start();
    Dress(companion_, "Constellation");
    Give(companion_, Helmet(), "Helmet_Constellation", {"constellation_part"});
    suit::RunVisibilityPass();
    ASSERT_EQ(suit::Equips().size(), 1U);
    EXPECT_TRUE(LogHas("[info] [GetDesiredSpacesuitVisibility] equipping helmet " +
                       GetFormDescription(suit::Equips()[0].object) +
                       " on actor [00009001 | Sarah], also added to "
                       "ActorsRecentlyAutoEquipped"));
    world::SetItemFlags(companion_, 1, 0x00); // the companion takes it off again
    game::AdvanceMs(999);
    suit::RunVisibilityPass();
    EXPECT_EQ(suit::Equips().size(), 1U);
    game::AdvanceMs(1);
    suit::RunVisibilityPass();
    EXPECT_EQ(suit::Equips().size(), 2U);
    EXPECT_TRUE(LogHas("[info] [GetDesiredSpacesuitVisibility] equipping helmet " +
                       GetFormDescription(suit::Equips()[0].object) +
                       " on actor [00009001 | Sarah], also updated last auto equip time"));
}

// ---- the mends ----

TEST_F(CompanionFaces, AFailingConstructorHandsTheEquipNothing) {
    Start();
    Dress(companion_, "Constellation");
    Give(companion_, Helmet(), "Helmet_Constellation", {"constellation_part"});
    Give(companion_, Backpack(), "Pack_Constellation", {"constellation_part"});
    // While the constructor fails there is no instance data to hand over, so neither item is
    // equipped, rather than being put on without it.
    game::SetFail(kMakeInstanceId);
    suit::RunVisibilityPass();
    EXPECT_EQ(game::Calls(suit::kEquipId), 0);
    game::SetFail(kMakeInstanceId, false);
    // Hits one call only. The helmet is handled before the backpack, so it takes the throw and the
    // backpack's own call goes through.
    world::ThrowFromNextInstanceMake();
    // Moves past the one-second limit, so a wait begun by the failed attempt can't be what holds
    // the helmet back.
    game::AdvanceMs(1000);
    suit::RunVisibilityPass();
    // The helmet's constructor threw: only the backpack goes on.
    EXPECT_THAT(Equipped(), ElementsAre(game::forms::Find(0xA002)));
}

// The equip must receive the very pointer the inventory holds, not a copy. The count of 1
// afterwards shows that no extra reference is left behind.
TEST_F(CompanionFaces, TheEquipGetsTheLiveRecordTheConstructorFilled) {
    Start();
    Dress(companion_, "Constellation");
    auto* helmet = Give(companion_, Helmet(), "Helmet_Constellation", {"constellation_part"});
    suit::RunVisibilityPass();
    ASSERT_EQ(suit::Equips().size(), 1U);
    EXPECT_EQ(suit::Equips()[0].object, helmet);
    EXPECT_EQ(suit::Equips()[0].instanceData, world::InventoryOf(companion_)->items.data[1].instanceData);
    // The record gave its count back once the equip was done.
    EXPECT_EQ(world::InstanceRefCount(world::InventoryOf(companion_)->items.data[1].instanceData), 1);
}

// The inventory holds body, helmet, backpack and spare. The first constructor call starts a thread
// that wants to remove item 3, the spare. If the lock were let go between the helmet walk and the
// backpack walk, the second call could see three items instead of four.
TEST_F(CompanionFaces, AnotherThreadChangesTheInventoryOnlyAfterBothWalks) {
    Start();
    Dress(companion_, "Constellation");
    Give(companion_, Helmet(), "Helmet_Constellation", {"constellation_part"});
    Give(companion_, Backpack(), "Pack_Constellation", {"constellation_part"});
    Give(companion_, Helmet(), "Helmet_Spare", {"ecliptic_part"});
    std::vector<std::uint32_t> sizesSeen;
    std::thread other;
    game::WhileCalled(kMakeInstanceId, [&] {
        sizesSeen.push_back(world::InventoryOf(companion_)->items.size);
        if (!other.joinable()) {
            other = std::thread([&] { world::RemoveItem(companion_, 3); });
            // Gives the other thread time to reach the inventory. Without the pause it might not
            // have started yet, and the second size would prove nothing.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    suit::RunVisibilityPass();
    // The hook refers to locals of this test, so it is cleared before they end.
    game::WhileCalled(kMakeInstanceId, {});
    other.join();
    EXPECT_THAT(sizesSeen, ElementsAre(4U, 4U));
    EXPECT_EQ(world::InventoryOf(companion_)->items.size, 3U);
    EXPECT_EQ(suit::Equips().size(), 2U);
    EXPECT_EQ(world::UnbalancedReleases(), 0);
}

// The pass may only try the mutex. If it waited, the test would hang, because the other thread
// lets go only after release is set, and this thread sets it after the pass. When the try fails,
// the companion is neither registered nor dressed and its answer is the game's 0.
TEST_F(CompanionFaces, ABusyMutexLeavesTheFixAloneAndTheClearsWaitForIt) {
    Start();
    Dress(companion_, "Constellation");
    Give(companion_, Helmet(), "Helmet_Constellation", {"constellation_part"});
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread other([&] {
        std::lock_guard lock(faces::RegisteredActorsMutex);
        held = true;
        while (!release) {
            std::this_thread::yield();
        }
    });
    while (!held) {
        std::this_thread::yield();
    }
    suit::SetDesiredVisibility(companion_, 0);
    EXPECT_THAT(suit::RunVisibilityPass(), ElementsAre(1, 0));
    EXPECT_THAT(suit::Equips(), IsEmpty());
    EXPECT_TRUE(faces::RegisteredActors.empty());
    release = true;
    other.join();

    // Passes on one thread, loading screens emptying the maps on another.
    suit::SetDesiredVisibility(companion_, 1);
    std::atomic<bool> stop{false};
    // The clears come from this thread while the passes use the same maps, so an access without
    // the mutex on either side would be a data race. 200 rounds make an overlap likely.
    std::thread loading([&] {
        for (int i = 0; i < 200; ++i) {
            game::ui::Open("LoadingMenu");
            game::ui::Close("LoadingMenu");
        }
        stop = true;
    });
    int passes = 0;
    while (!stop) {
        EXPECT_THAT(suit::RunVisibilityPass(), ElementsAre(1, 1));
        ++passes;
    }
    loading.join();
    EXPECT_GT(passes, 0);
}

// ---- the expression ----

TEST_F(CompanionFaces, HidingTheSuitRestoresTheExpressionOnceSeenAfterTheDelays) {
    Start({{"bFixCompanionSpacesuitAutoEquip", "0"}});
    auto* happy = Smile(companion_);
    suit::RunVisibilityPass();
    EXPECT_TRUE(LogHas("[info] [GetDesiredSpacesuitVisibility] registered  actor [00009001 | Sarah]"));
    game::AdvanceMs(1000);
    HideSuit(companion_);
    suit::RunVisibilityPass();
    EXPECT_EQ(CountOf("[info] [GetDesiredSpacesuitVisibility] suit is about to be hidden on actor [00009001 | Sarah], "
                      "queuing fix"),
              1);
    // The fix was queued just now and is due 500 ms later: at 499 ms nothing is called, and one
    // more millisecond applies it. The second counted from the registration is over by then.
    game::AdvanceMs(499);
    suit::RunVisibilityPass();
    EXPECT_EQ(game::Calls(kChangeArchetypeId), 0);
    game::AdvanceMs(1);
    suit::RunVisibilityPass();
    // The restore changes the archetype twice, first to AnimFaceArchetypePlayer and then to the
    // wanted one. The order matters, as the last call decides the face that stays.
    ASSERT_EQ(game::Calls(kChangeArchetypeId), 2);
    EXPECT_EQ(game::History(kChangeArchetypeId)[0].args[1], game::Arg(AnimFaceArchetypePlayer));
    EXPECT_EQ(game::History(kChangeArchetypeId)[1].args[1], game::Arg(happy));
    EXPECT_EQ(game::actors::AnimArchetype(companion_), happy);
    EXPECT_TRUE(LogHas("[info] [ApplyCompanionFacialExpressionFix] applying fix for actor [00009001 | Sarah] suit "
                       "hidden | Restored expression [AnimFaceArchetypeHappy]"));
    // Still one after three passes with the suit hidden: a fix is queued on the change, not on the
    // state.
    EXPECT_EQ(CountOf("[info] [GetDesiredSpacesuitVisibility] suit is about to be hidden on actor [00009001 | Sarah], "
                      "queuing fix"),
              1);
    // Done: later passes leave the face alone.
    game::AdvanceMs(2000);
    suit::RunVisibilityPass();
    EXPECT_EQ(game::Calls(kChangeArchetypeId), 2);
}

// Two waits run side by side, 500 ms from the queuing and 1000 ms from the registration or the
// last fix. At 900 ms neither is over. At 1100 ms both are, and only the closed line of sight
// holds the fix back. It stays queued, so the next pass applies it without the clock moving.
TEST_F(CompanionFaces, TheFixWaitsASecondAfterTheLastOneAndForTheLineOfSight) {
    Start({{"bFixCompanionSpacesuitAutoEquip", "0"}});
    Smile(companion_);
    suit::RunVisibilityPass(); // registered now
    HideSuit(companion_);
    game::AdvanceMs(600);
    suit::RunVisibilityPass(); // queued 600 ms after the registration
    game::AdvanceMs(300);
    suit::RunVisibilityPass(); // 900 ms since the registration
    EXPECT_EQ(game::Calls(kChangeArchetypeId), 0);
    game::eyes::SetDetectionLOS(world::Player(), companion_, false);
    game::AdvanceMs(200);
    suit::RunVisibilityPass();
    EXPECT_TRUE(LogHas("[info] [ApplyCompanionFacialExpressionFix] cannot apply fix for actor [00009001 | Sarah] suit "
                       "hidden while not having LOS"));
    game::eyes::SetDetectionLOS(world::Player(), companion_, true);
    suit::RunVisibilityPass();
    EXPECT_EQ(game::Calls(kChangeArchetypeId), 2);
}

// The helmet goes on 1000 ms after the registration and queues a fix of its own. After another 600
// ms both waits are over, and the log gives the cause as auto equip, since the suit was never
// hidden.
TEST_F(CompanionFaces, AnAutoEquippedHelmetQueuesTheFixAndShowingAppliesItAsAutoEquip) {
    Start();
    Smile(companion_);
    suit::RunVisibilityPass(); // registered, nothing to wear yet
    Dress(companion_, "Constellation");
    Give(companion_, Helmet(), "Helmet_Constellation", {"constellation_part"});
    game::AdvanceMs(1000);
    suit::RunVisibilityPass();
    EXPECT_TRUE(LogHas("[info] [GetDesiredSpacesuitVisibility] helmet was auto equipped on actor [00009001 | Sarah], "
                       "queuing fix"));
    game::AdvanceMs(600);
    suit::RunVisibilityPass();
    EXPECT_TRUE(LogHas("[info] [ApplyCompanionFacialExpressionFix] applying fix for actor [00009001 | Sarah] auto "
                       "equip | Restored expression [AnimFaceArchetypeHappy]"));
}

// Missing 3D is tested before the line of sight: both fail here, yet the log names the 3D. The
// outcome differs too, as a blocked view keeps the fix queued and missing 3D drops it.
TEST_F(CompanionFaces, APendingFixIsDroppedWithoutTheCompanionsThreeD) {
    Start({{"bFixCompanionSpacesuitAutoEquip", "0"}});
    Smile(companion_);
    RegisterThenHideSuit();
    game::eyes::SetDetectionLOS(world::Player(), companion_, false);
    companion_->loadedData = nullptr;
    game::AdvanceMs(1000);
    suit::RunVisibilityPass();
    EXPECT_TRUE(LogHas("[info] [ApplyCompanionFacialExpressionFix] cannot apply fix for actor [00009001 | Sarah] suit "
                       "hidden because they are not 3D loaded, removing from queue"));
    // The entry itself stays in the map, or at() would throw. Only its pending mark is cleared.
    EXPECT_FALSE(faces::RegisteredActors.at(companion_).bFixPending);
}

// After the menu closes and every wait is over, still nothing is applied: the suit has stayed
// hidden, and queuing needs a new change from shown to hidden.
TEST_F(CompanionFaces, APendingFixIsDroppedWhileAVideoPlays) {
    Start({{"bFixCompanionSpacesuitAutoEquip", "0"}});
    Smile(companion_);
    RegisterThenHideSuit();
    game::ui::Open("PlayBinkMenu");
    game::AdvanceMs(1000);
    suit::RunVisibilityPass();
    EXPECT_TRUE(LogHas("[info] [ApplyCompanionFacialExpressionFix] cannot apply fix for actor [00009001 | Sarah] suit "
                       "hidden while Unity is in process, removing from queue"));
    EXPECT_FALSE(faces::RegisteredActors.at(companion_).bFixPending);
    game::ui::Close("PlayBinkMenu");
    game::AdvanceMs(1000);
    suit::RunVisibilityPass();
    EXPECT_EQ(game::Calls(kChangeArchetypeId), 0); // dropped: the next hiding queues again
}

// The test combines the flags into one expectation: the face is kept only when it is listed, isn't
// the neutral keyword and the list has its array. Of the four cases only Listed keeps it, and the
// others end in AnimFaceArchetypeNeutral.
struct EmotionCase {
    const char* name;
    bool nullArray; // DontLoopEmotions' count without its array
    bool listed;    // the running face's keyword is in the list
    bool neutral;   // the keyword is the one that always means neutral
};

class FacesEmotion : public CompanionFaces, public ::testing::WithParamInterface<EmotionCase> {};

TEST_P(FacesEmotion, TheRestoredKeywordFollowsDontLoopEmotions) {
    const auto& c = GetParam();
    Start({{"bFixCompanionSpacesuitAutoEquip", "0"}});
    // The name is the same in all cases, so it is the form ID that marks the neutral keyword.
    auto* face = world::CreateKeyword(c.neutral ? 0xFA84A : 0x7002, "AnimFaceArchetypeAngry");
    world::SetDataHandlerArray(RE::TESDataHandler::kKeywordsOffset, {face});
    game::actors::EnsureFaceData(companion_);
    game::actors::AddFaceAnimation(companion_, "AnimFaceArchetypeAngry");
    std::vector<RE::TESForm*> listed = {nullptr};
    if (c.listed) {
        listed.push_back(face);
    }
    // With nullArray the list reports entries but has no array. The fix must treat it as holding
    // nothing instead of following the null pointer.
    suit::SetDontLoopEmotions(listed, std::nullopt, c.nullArray);
    RegisterThenHideSuit();
    game::AdvanceMs(1000);
    suit::RunVisibilityPass();
    const bool kept = c.listed && !c.neutral && !c.nullArray;
    EXPECT_EQ(game::actors::AnimArchetype(companion_), kept ? face : AnimFaceArchetypeNeutral);
}

INSTANTIATE_TEST_SUITE_P(Cases, FacesEmotion,
                         ::testing::Values(EmotionCase{"Listed", false, true, false},
                                           EmotionCase{"NotListed", false, false, false},
                                           EmotionCase{"Neutral", false, true, true},
                                           EmotionCase{"CountWithoutArray", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no running face, the keywords of the actor's base are searched. Being in DontLoopEmotions
// isn't enough: SomeOtherListed is listed and comes first, yet AnimFaceArchetypeFlirty is
// restored.
TEST_F(CompanionFaces, WithoutARunningFaceTheBasesListedArchetypeIsRestored) {
    Start({{"bFixCompanionSpacesuitAutoEquip", "0"}});
    auto* other = world::CreateKeyword(0x7003, "SomeOtherListed");
    auto* archetype = world::CreateKeyword(0x7004, "AnimFaceArchetypeFlirty");
    suit::SetDontLoopEmotions({other, archetype});
    world::SetKeywords(companion_->baseObject, {nullptr, other, archetype});
    RegisterThenHideSuit();
    game::AdvanceMs(1000);
    suit::RunVisibilityPass();
    EXPECT_EQ(game::actors::AnimArchetype(companion_), archetype);
    EXPECT_TRUE(LogHas("[info] [ApplyCompanionFacialExpressionFix] applying fix for actor [00009001 | Sarah] suit "
                       "hidden | Restored expression [AnimFaceArchetypeFlirty]"));
}

// Finding no expression isn't final. Unlike missing 3D or a playing video it leaves the fix
// pending, so a later pass can try again.
TEST_F(CompanionFaces, WithNoExpressionTheFixStaysPending) {
    Start({{"bFixCompanionSpacesuitAutoEquip", "0"}});
    RegisterThenHideSuit();
    game::AdvanceMs(1000);
    suit::RunVisibilityPass();
    EXPECT_TRUE(LogHas("[error] [ApplyCompanionFacialExpressionFix] cannot apply fix for actor [00009001 | Sarah] suit "
                       "hidden because no expression could be found"));
    EXPECT_TRUE(faces::RegisteredActors.at(companion_).bFixPending);
}

} // namespace
