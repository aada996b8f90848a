// The inventory's menu actor: the game's inventory code hands it over at its
// hooked call, and the patch takes off the spacesuit bodies it wears while the
// player's suit is hidden, through the game's own unequip.

#include "../core_runtime/RuntimeFixture.h"

#include "Forms.h"
#include "Frames.h"
#include "InstallSites.h"
#include "KWinControl.h"
#include "MenuActor.h"
#include "Ui.h"
#include "World.h"

#include "Helpers/Descriptions.h"
#include "core/GameVariables.h"
#include "core/RuntimeGuard.h"
#include "events/EventSinks.h"
#include "fixes/player/MenuActorSpacesuitFix.h"
#include "settings/SettingsVariables.h"

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

namespace world = game::world;
namespace menuactor = game::menuactor;
using MenuActorSpacesuitFix::PatchInventoryMenuActorSpacesuit;

// Has the inventory hand over a menu actor, or calls the patch directly, and checks which worn
// armour comes off. StartFix sets up a state in which the patch succeeds: the data menu is open,
// the player's suit is worn but hidden, and a paper doll wears two suit bodies. The hook stores
// the actor in the shared modelActorRef and then runs the patch, which checks its conditions,
// looks the doll up itself if the stored actor is missing or rejected, and unequips matching items
// one by one. Most refusals are read from the last line the patch logged. Menu closings reach the
// same patch, after the ship editor by way of a delayed thread.
constexpr std::uint64_t kCondition = 100877;
constexpr const char* kPatch = "PatchInventoryMenuActorSpacesuit";

class MenuActor : public ktest::Runtime {
  protected:
    // Needs to run before anything else in a test. Settings passed in win over the two defaults,
    // since emplace leaves existing keys alone.
    void StartFix(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bFixMenuActorSpacesuit", "1");
        settings.emplace("bDebugLogging", "1");
        Load(settings);
        DataLoaded();
        bIsGameWorldBeingRendered = true;
        bSaveLoadedOnce = true;
        bDataMenuSubmenuWasActive = true;
        body_ = game::forms::Find(0x0023C7C0);
        helmet_ = game::forms::Find(0x0023C7C1);
        // The player wears a suit whose body is to be hidden.
        menuactor::AddArmor(world::Player(), {0x7001, {Keyword(body_)}});
        // An answer of 0 means the player's suit is not to be shown, which the patch requires; the
        // PlayersSuitShown case turns it to 1.
        game::SetResult(kCondition, 0);
        game::ui::Open("DataMenu");
        doll_ = menuactor::CreatePaperDoll(0x7100);
        // Four entries tell the cases apart: a worn helmet that must stay, two worn bodies that
        // must come off, and between them a body that is carried but not worn and must cause no
        // unequip call.
        menuactor::AddArmor(doll_, {0x7101, {Keyword(helmet_)}});
        menuactor::AddArmor(doll_, {0x7102, {Keyword(body_)}});
        menuactor::AddArmor(doll_, {0x7103, {Keyword(body_)}, false});
        menuactor::AddArmor(doll_, {0x7104, {Keyword(body_)}});
    }
    // The cast changes the type and leaves the address as it is, so the armour carries the very
    // form that Find returned.
    static RE::BGSKeyword* Keyword(RE::TESForm* form) { return reinterpret_cast<RE::BGSKeyword*>(form); }

    // The inventory shows the actor; the game's own function answers its
    // second argument.
    std::uint32_t* ShowInInventory(std::uint64_t actor) {
        // The counter is cleared first because some tests hand over twice, and the check below
        // expects exactly one call per hand-over.
        game::ResetCalls(game::sites::kInventoryMenuActor);
        auto* result = menuactor::HandOver(actor, &value_);
        EXPECT_EQ(game::Calls(game::sites::kInventoryMenuActor), 1);
        EXPECT_EQ(game::History(game::sites::kInventoryMenuActor)[0].args,
                  (std::vector<std::uint64_t>{actor, game::Arg(&value_)}));
        EXPECT_EQ(result, &value_);
        return result;
    }
    std::uint64_t Doll() const { return reinterpret_cast<std::uint64_t>(doll_); }
    // Gives the state of items 0x7101 to 0x7104 in that order. An entry is true when worn, false
    // when carried, and nullopt when it is no longer in the inventory.
    std::vector<std::optional<bool>> DollWears() const {
        std::vector<std::optional<bool>> worn;
        for (std::uint32_t id = 0x7101; id <= 0x7104; ++id) {
            worn.push_back(menuactor::IsEquipped(doll_, id));
        }
        return worn;
    }
    std::string DollText() const { return GetFormDescription(doll_); }

    RE::TESForm* body_ = nullptr;
    RE::TESForm* helmet_ = nullptr;
    RE::Actor* doll_ = nullptr;
    // The log prints the value behind the second argument, so 0xAB is expected there as
    // param02_deref [AB].
    std::uint32_t value_ = 0xAB;
};

// The third entry is false in both lists, because item 0x7103 was never worn. The helmet in the
// first place stays on in both.
const std::vector<std::optional<bool>> kUntouched = {true, true, false, true};
const std::vector<std::optional<bool>> kSuitOff = {true, false, false, false};

TEST_F(MenuActor, TheHandOverStoresTheActorAndTakesOffBothSuitBodies) {
    StartFix();
    ShowInInventory(Doll());
    EXPECT_EQ(modelActorRef, doll_);
    EXPECT_EQ(DollWears(), kSuitOff);
    EXPECT_TRUE(LogHas(fmt::format("[info] [InventoryMenuActorFunc] called | param01 [{:X}] | param02 [{:X}] | "
                                   "param02_deref [AB]",
                                   Doll(), reinterpret_cast<std::uint64_t>(&value_))));
    EXPECT_TRUE(LogHas("[info] [InventoryMenuActorFunc] storing MenuActor " + DollText()));
    EXPECT_TRUE(LogHas("[info] [PatchInventoryMenuActorSpacesuit] called | called by [InventoryMenuActorFunc]"));
    EXPECT_TRUE(LogHas("[info] [PatchInventoryMenuActorSpacesuit] --> using previously set modelActorRef " +
                       DollText() + "..."));
    EXPECT_TRUE(LogHas("[info] [PatchInventoryMenuActorSpacesuit] unequipping item: 00007102"));
    EXPECT_TRUE(LogHas("[info] [PatchInventoryMenuActorSpacesuit] item: 00007104 unequipped"));
    EXPECT_TRUE(LogHas("[info] [PatchInventoryMenuActorSpacesuit] successfully applied MenuActorSpacesuit fix | "
                       "unequipped [2] items"));
    // The game's unequip got the equip manager, the doll and the item, then 1, 0, 0, 0 and null.
    const auto calls = game::History(menuactor::kUnequipObjectId);
    // Two calls for three bodies: the one that is not worn was passed over.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args[0], game::Arg(EquipManagerSingleton));
    EXPECT_EQ(calls[0].args[1], Doll());
    // The comparison begins at argument 3. Argument 2 is the item's object instance, whose address
    // the test does not check.
    EXPECT_EQ(std::vector<std::uint64_t>(calls[0].args.begin() + 3, calls[0].args.end()),
              (std::vector<std::uint64_t>{0, 1, 0, 0, 0, 0}));
    // The object instances gave their counts back.
    for (std::uint32_t i = 0; i < world::InventoryOf(doll_)->items.size; ++i) {
        const auto* data = world::InventoryOf(doll_)->items.data[i].instanceData;
        // All four entries are checked, not just the two that came off: a count above 1 would mean
        // the patch kept a reference, one below that it released too many.
        EXPECT_EQ(world::InstanceRefCount(data), 1) << i;
    }
}

TEST_F(MenuActor, AnUnequipThatTakesItsEntryOutStillTakesOffBothBodies) {
    StartFix();
    // With this set, a successful unequip also removes the entry, so the list shrinks from four to
    // three and then to two while the patch is working through it. The patch must not depend on
    // the count or positions it found at the start.
    menuactor::SetUnequipRemovesEntry(true);
    ShowInInventory(Doll());
    EXPECT_EQ(DollWears(), (std::vector<std::optional<bool>>{true, std::nullopt, false, std::nullopt}));
    EXPECT_TRUE(LogHas("[info] [PatchInventoryMenuActorSpacesuit] successfully applied MenuActorSpacesuit fix | "
                       "unequipped [2] items"));
}

TEST_F(MenuActor, ASecondHandOverKeepsTheFirstActor) {
    StartFix();
    ShowInInventory(Doll());
    auto* other = menuactor::CreatePaperDoll(0x7200);
    ShowInInventory(reinterpret_cast<std::uint64_t>(other));
    // The second actor is passed to the game's function like the first, but it does not replace
    // the stored one.
    EXPECT_EQ(modelActorRef, doll_);
    EXPECT_TRUE(LogHas("[info] [InventoryMenuActorFunc] skipping storing MenuActor due to currentMenuModel != "
                       "nullptr"));
}

// The parameter chooses the bad actor: false hands over null, true an actor whose form ID is 0.
class BadHandOvers : public MenuActor, public ::testing::WithParamInterface<bool> {};

TEST_P(BadHandOvers, AreRefusedAndThePatchFindsThePaperDollItself) {
    StartFix();
    std::uint64_t actor = 0;
    if (GetParam()) {
        auto* unnamed = menuactor::CreatePaperDoll(0x7300);
        // The patch finds the paper doll by its editor ID. Taking it from this actor leaves doll_
        // as the one to be found.
        world::SetEditorID(unnamed, std::nullopt);
        unnamed->formID = 0;
        actor = reinterpret_cast<std::uint64_t>(unnamed);
    }
    ShowInInventory(actor);
    EXPECT_TRUE(LogHas("[error] [InventoryMenuActorFunc] cannot store MenuActor | invalid param01 (menuActor)"));
    EXPECT_TRUE(LogHas("[info] [PatchInventoryMenuActorSpacesuit] called | called by [InventoryMenuActorFunc]"));
    EXPECT_TRUE(LogHas("[info] [PatchInventoryMenuActorSpacesuit] --> found MenuActor " + DollText() +
                       " | setting this actor to currentMenuModel..."));
    EXPECT_EQ(modelActorRef, doll_);
    EXPECT_EQ(DollWears(), kSuitOff);
}

INSTANTIATE_TEST_SUITE_P(Actors, BadHandOvers, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FormIDZero" : "Null"; });

// One condition that stops the patch. setUp breaks it after StartFix has made everything else
// right, and line is the start of the expected refusal.
struct Refusal {
    const char* name;
    std::function<void(RE::Actor* doll)> setUp;
    const char* line;
};

class Refusals : public MenuActor, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, LeaveTheMenuActorDressed) {
    StartFix();
    GetParam().setUp(doll_);
    // Called directly and not through the hook, so no actor has been stored and the patch has to
    // look up the doll, which is what the last three cases interfere with.
    PatchInventoryMenuActorSpacesuit("DataMenu");
    const auto lines = LinesOf(kPatch);
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 matches only at the start of the line, since some refusals go on with
    // a description of the form.
    EXPECT_EQ(lines.back().rfind(GetParam().line, 0), 0u) << lines.back();
    EXPECT_EQ(game::Calls(menuactor::kUnequipObjectId), 0);
    EXPECT_EQ(DollWears(), kUntouched);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(Refusal{"FixOff", [](RE::Actor*) { bFixMenuActorSpacesuit = false; },
                              "[info] cannot apply InventoryMenuActor fix | bFixMenuActorSpacesuit [0]"},
                      Refusal{"NoSubMenuWasActive", [](RE::Actor*) { bDataMenuSubmenuWasActive = false; },
                              "[info] cannot apply InventoryMenuActor fix | bDataMenuSubmenuWasActive [0]"},
                      Refusal{"DataMenuClosed",
                              [](RE::Actor*) {
                                  // The closing clears the data menu's state; the patch asked afterwards.
                                  game::ui::Close("DataMenu");
                                  // Without setting this again, the patch would refuse because of
                                  // the submenu flag, and the closed menu would not be what is
                                  // tested.
                                  bDataMenuSubmenuWasActive = true;
                              },
                              "[error] cannot apply InventoryMenuActor fix | DataMenu is not open"},
                      Refusal{"StarMapOpen", [](RE::Actor*) { game::ui::Open("GalaxyStarMapMenu"); },
                              "[error] cannot apply InventoryMenuActor fix | GalaxyStarMapMenu is open"},
                      Refusal{"PlayersSuitShown", [](RE::Actor*) { game::SetResult(kCondition, 1); },
                              "[error] cannot apply InventoryMenuActor fix | ActorShouldShowSpacesuit"},
                      Refusal{"NoSuitKeyword", [](RE::Actor*) { ArmorTypeSpacesuitBody = nullptr; },
                              "[error] cannot apply InventoryMenuActor fix | ArmorTypeSpacesuitBody is nullptr"},
                      Refusal{"PlayerWearsNoSuit",
                              [](RE::Actor*) {
                                  // Flags of 0 leave the suit in the player's inventory but no
                                  // longer worn.
                                  for (std::uint32_t i = 0; i < world::InventoryOf(world::Player())->items.size; ++i) {
                                      world::SetItemFlags(world::Player(), i, 0);
                                  }
                              },
                              "[info] cannot apply InventoryMenuActor fix | (PlayerChar) WornHasKeyword != true"},
                      Refusal{"NoPaperDoll", [](RE::Actor* doll) { world::SetEditorID(doll, std::nullopt); },
                              "[error] cannot apply InventoryMenuActor fix | modelForm is nullptr"},
                      Refusal{"PaperDollDeleted", [](RE::Actor* doll) { doll->formFlags |= 1U << 5; },
                              "[error] cannot apply InventoryMenuActor fix | modelForm IsDeleted returned true "},
                      Refusal{"PaperDollNoActor", [](RE::Actor* doll) { doll->formType = 74; },
                              "[error] cannot apply InventoryMenuActor fix | modelForm is not Actor "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuActor, ARefusalLineEndsWithTheFormsDescription) {
    // Unlike the Refusals cases, which match the beginning, this compares the whole line including
    // the description.
    StartFix();
    doll_->formFlags |= 1U << 5;
    PatchInventoryMenuActorSpacesuit("DataMenu");
    EXPECT_EQ(LinesOf(kPatch).back(),
              "[error] cannot apply InventoryMenuActor fix | modelForm IsDeleted returned true " + DollText());
}

TEST_F(MenuActor, ARejectedStoredActorIsLookedUpAgainAndARejectedLookUpForgetsIt) {
    StartFix();
    // A plain actor is no menu actor: the paper doll is found instead.
    modelActorRef = world::CreateActor(0x7400, world::CreateNPC(0x7401));
    PatchInventoryMenuActorSpacesuit("DataMenu");
    EXPECT_EQ(modelActorRef, doll_);
    EXPECT_EQ(DollWears(), kSuitOff);

    // The paper doll itself no longer of a menu actor's class.
    doll_->vtable = game::VTable(RE::kActorVTableId);
    PatchInventoryMenuActorSpacesuit("DataMenu");
    // The reference must be cleared as well, so that a later call does not start from the rejected
    // actor.
    EXPECT_EQ(modelActorRef, nullptr);
    EXPECT_EQ(LinesOf(kPatch).back(), "[error] cannot apply InventoryMenuActor fix | modelActorRef is invalid | "
                                      "bIsMenuActor [0] | modelActorRef " +
                                          DollText());
}

TEST_F(MenuActor, AMenuActorWithoutASuitKeepsWhatItWears) {
    StartFix();
    auto* bare = menuactor::CreatePaperDoll(0x7500);
    // Without an editor ID this actor can be reached only through modelActorRef, so the expected
    // line proves that the stored actor was used.
    world::SetEditorID(bare, std::nullopt);
    menuactor::AddArmor(bare, {0x7501, {Keyword(helmet_)}});
    modelActorRef = bare;
    PatchInventoryMenuActorSpacesuit("DataMenu");
    EXPECT_EQ(LinesOf(kPatch).back(), "[info] cannot apply InventoryMenuActor fix | (modelActorRef) WornHasKeyword "
                                      "!= true | modelActorRef " +
                                          GetFormDescription(bare));
    EXPECT_EQ(menuactor::IsEquipped(bare, 0x7501), true);
}

// Three ways for an inventory to hold nothing usable: no list at all, a list whose last item was
// removed, and a list with a count but no array behind it.
enum class Empty { kNoList, kNoItems, kNoItemArray };

class EmptyInventory : public MenuActor, public ::testing::WithParamInterface<Empty> {};

TEST_P(EmptyInventory, GivesItsErrorAndUnequipsNothing) {
    StartFix();
    auto* doll = menuactor::CreatePaperDoll(0x7700);
    world::SetEditorID(doll, std::nullopt);
    modelActorRef = doll;
    // An actor that never got an item has no list, so kNoList skips this step; the other two need
    // a list to exist first.
    if (GetParam() != Empty::kNoList) {
        menuactor::AddArmor(doll, {0x7701, {Keyword(body_)}});
    }
    if (GetParam() == Empty::kNoItems) {
        world::RemoveItem(doll, 0);
    }
    if (GetParam() == Empty::kNoItemArray) {
        // A count the game left without its array.
        doll->inventoryList->items.data = nullptr;
    }
    // The game's worn answer says a suit is on; the list tells otherwise.
    game::SetResult(106992, 1);
    PatchInventoryMenuActorSpacesuit("DataMenu");
    EXPECT_EQ(LinesOf(kPatch).back(),
              std::string("[error] cannot apply InventoryMenuActor fix | ") +
                  (GetParam() != Empty::kNoList ? "InventoryItemCount is out of range" : "InventoryList is nullptr") +
                  " | modelActorRef " + GetFormDescription(doll));
    EXPECT_EQ(game::Calls(menuactor::kUnequipObjectId), 0);
}

INSTANTIATE_TEST_SUITE_P(Lists, EmptyInventory, ::testing::Values(Empty::kNoList, Empty::kNoItems, Empty::kNoItemArray),
                         [](const auto& info) {
                             // A new Empty value needs its own case: the fallback below returns an
                             // empty string, which GoogleTest does not accept as a test name.
                             switch (info.param) {
                             case Empty::kNoList:
                                 return "NoList";
                             case Empty::kNoItems:
                                 return "NoItems";
                             case Empty::kNoItemArray:
                                 return "NoItemArray";
                             }
                             return "";
                         });

TEST_F(MenuActor, EntriesThatCannotBeTakenOffAreSkippedWithTheirLines) {
    StartFix();
    auto* doll = menuactor::CreatePaperDoll(0x7600);
    // doll_ loses its editor ID so that the patch's lookup finds the doll made here.
    world::SetEditorID(doll_, std::nullopt);
    menuactor::AddArmor(doll, {0x7601, {Keyword(body_)}, true, false});           // no instance data
    menuactor::AddArmor(doll, {0x7602, {Keyword(body_)}, true, true, RE::kKYWD}); // not armour
    menuactor::AddArmor(doll, {0x7603, {Keyword(body_)}});
    PatchInventoryMenuActorSpacesuit("DataMenu");
    EXPECT_TRUE(LogHas("[error] [PatchInventoryMenuActorSpacesuit] InstData is nullptr"));
    EXPECT_EQ(menuactor::IsEquipped(doll, 0x7601), true);
    EXPECT_EQ(menuactor::IsEquipped(doll, 0x7602), true);
    // The good entry stands last on purpose: it comes off only if the two bad ones before it are
    // skipped and do not end the walk.
    EXPECT_EQ(menuactor::IsEquipped(doll, 0x7603), false);
    // Positions in the log count from 0, so the third item is Item 2.
    EXPECT_TRUE(LogHas("[info] [PatchInventoryMenuActorSpacesuit]  ------ Item 2 | " +
                       GetFormDescription(game::forms::Find(0x7603)) + " ------ "));

    // The game cannot build the object instance: nothing is counted.
    world::SetItemFlags(doll, 2, 0x01);
    game::SetFail(101725);
    PatchInventoryMenuActorSpacesuit("DataMenu");
    // Switched back before the checks, so the failure covers this one patch call and nothing after
    // it.
    game::SetFail(101725, false);
    EXPECT_TRUE(LogHas("[error] [PatchInventoryMenuActorSpacesuit] itemObjInst is nullptr"));
    // A failed instance does not count as an unequipped item, so the run ends with the warning and
    // not with the success line.
    EXPECT_EQ(LinesOf(kPatch).back(), "[warning] couldn't apply InventoryMenuActor fix | couldn't find an equipped "
                                      "Spacesuit on MenuActor");
    EXPECT_EQ(menuactor::IsEquipped(doll, 0x7603), true);
}

TEST_F(MenuActor, AMenuActorWithoutItemsGivesTheCountError) {
    StartFix();
    auto* doll = menuactor::CreatePaperDoll(0x7700);
    world::SetEditorID(doll_, std::nullopt);
    modelActorRef = doll;
    menuactor::AddArmor(doll, {0x7701, {Keyword(body_)}});
    // The game's worn answer says a suit is on; the list is empty when read.
    game::SetResult(106992, 1);
    world::RemoveItem(doll, 0);
    PatchInventoryMenuActorSpacesuit("DataMenu");
    EXPECT_EQ(LinesOf(kPatch).back(), "[error] cannot apply InventoryMenuActor fix | InventoryItemCount is out of "
                                      "range | modelActorRef " +
                                          GetFormDescription(doll));
}

TEST_F(MenuActor, ANullCallerNameIsRefusedBeforeAnyOtherLine) {
    StartFix();
    PatchInventoryMenuActorSpacesuit(nullptr);
    // The full list is compared, so not even the usual line saying that the patch was called may
    // come before the error.
    EXPECT_EQ(LinesOf(kPatch),
              (std::vector<std::string>{"[error] cannot apply InventoryMenuActor fix | chMenuName is nullptr"}));
    EXPECT_EQ(DollWears(), kUntouched);
}

using ktest::WaitFor;

TEST_F(MenuActor, TheInventoryClosingInsideTheDataMenuTakesTheSuitOff) {
    StartFix();
    // StartFix has set the flag by hand. It is cleared here, and since the patch refuses without
    // it, the success below shows that the menu events set it themselves.
    bDataMenuSubmenuWasActive = false;
    game::ui::Open("InventoryMenu");
    // Opening the inventory alone must not undress the doll; the closing does.
    EXPECT_EQ(DollWears(), kUntouched);
    game::ui::Close("InventoryMenu");
    EXPECT_TRUE(LogHas("[info] [PatchInventoryMenuActorSpacesuit] called | called by [InventoryMenu]"));
    EXPECT_EQ(DollWears(), kSuitOff);
}

TEST_F(MenuActor, TwoShipEditorClosingsWithinTheDelayGiveTwoPatchesOnTheGamesThread) {
    StartFix({{"iMenuActorSpacesuitFixDelay", "500"}});
    bDataMenuSubmenuWasActive = false;
    for (int i = 0; i < 2; ++i) {
        game::ui::Open("SpaceshipEditorMenu");
        game::ui::Close("SpaceshipEditorMenu");
        // The clock may move only once the new thread is waiting. If frames ran before that, its
        // delay would begin later than this test reckons.
        ASSERT_TRUE(WaitFor([i] { return kwin::SleepingThreads() == i + 1; }));
        if (i == 0) {
            game::frames::Run(6); // about 100 ms
        }
    }
    // About 100 of the 500 ms have passed for the first closing and none for the second, so
    // neither patch is due.
    EXPECT_EQ(DollWears(), kUntouched);
    // The time is in nanoseconds, so this adds 500 ms and carries both delays to their end: the
    // first is due after about 400 ms of it, the second at the close.
    const auto until = game::NowNs() + 500'000'000ULL;
    while (game::NowNs() < until) {
        game::frames::RunFrame();
    }
    // The threads are real ones and may still be finishing after the simulated time is up. Their
    // work has to be handed over before the last frame runs.
    ASSERT_TRUE(WaitFor([] { return kwin::RunningThreads() == 0; }));
    // This frame carries out a patch that was handed over after the loop's last frame.
    game::frames::RunFrame();
    EXPECT_EQ(CountOf("[info] [PatchInventoryMenuActorSpacesuit] called | called by [DelayedMenuActorPatchFix]"), 2);
    EXPECT_EQ(DollWears(), kSuitOff);
    const auto threads = menuactor::UnequipThreads();
    // The two entries are the two suit bodies, not the two patches: the first patch takes both off
    // and the second finds nothing left to unequip.
    ASSERT_EQ(threads.size(), 2u);
    for (const auto& thread : threads) {
        EXPECT_EQ(thread, std::this_thread::get_id()) << "the patch runs on the game's thread";
    }
}

} // namespace
