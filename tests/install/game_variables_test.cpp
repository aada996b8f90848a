// The game-object cache over the simulated game's objects.

#include "GameFixture.h"

#include "Forms.h"
#include "core/GameVariables.h"

#include <set>
#include <string>
#include <utility>

namespace {

class GameVariables : public ktest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    }
    static void*& Held(std::uint64_t id) { return *game::At<void*>(id); }
};

TEST_F(GameVariables, FunctionsOnlyResolvesTheFunctionsAndTouchesNothingElse) {
    // The install pass asked for the functions only: nothing else is resolved yet.
    EXPECT_EQ(PlayerChar, nullptr);
    EXPECT_EQ(ArmorTypeSpacesuitHelmet, nullptr);
    EXPECT_EQ(GameValue865901, nullptr);
    EXPECT_EQ(FootIKFuncAddress, game::Address(151042));
    EXPECT_EQ(GetSitStateFuncAddress, game::Address(170452));

    ASSERT_TRUE(LoadGameVariables(false).bSuccess);
    RE::PlayerCharacter* player = PlayerChar;
    Held(865059) = nullptr;
    const auto result = LoadGameVariables(true);
    EXPECT_TRUE(result.bSuccess);
    EXPECT_EQ(PlayerChar, player);
}

TEST_F(GameVariables, FullPassFindsEveryItemWhereTheGameHasItAndASecondPassTheSame) {
    const auto first = LoadGameVariables(false);
    ASSERT_TRUE(first.bSuccess);
    EXPECT_TRUE(first.sMissing.empty());
    EXPECT_EQ(static_cast<void*>(PlayerChar), Held(865059));
    EXPECT_EQ(static_cast<void*>(UISingleton), Held(878339));
    EXPECT_EQ(static_cast<void*>(WorkshopItemKeyword), Held(856389));
    EXPECT_EQ(static_cast<void*>(CantMoveClutterToCargoKeyword), game::forms::Find(0x0029FE18));
    EXPECT_EQ(static_cast<void*>(AnimFaceArchetypePlayer), game::forms::Find(0x000D755E));
    // Values and settings are the addresses themselves.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(LODPatchesGameFlag), game::Address(872673));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(HandscannerSettingsObject), game::Address(889586));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fActorFootIKDistanceSqrSetting), game::Address(865616));

    const std::vector<const void*> pointers = {PlayerChar,      ProcessListsSingleton,  OutpostCargoLinkFaction,
                                               GameValue842929, ArmorTypeSpacesuitBody, SQ_PlayerShip};
    ASSERT_TRUE(LoadGameVariables(false).bSuccess);
    EXPECT_EQ(pointers, (std::vector<const void*>{PlayerChar, ProcessListsSingleton, OutpostCargoLinkFaction,
                                                  GameValue842929, ArmorTypeSpacesuitBody, SQ_PlayerShip}));
}

// A hook the game runs meanwhile on another thread reads the cache while a
// later pass resolves it again: it never finds an item gone that the game
// still has. The game's form lookup, which the pass calls between items, is
// where that reader gets its turn.
TEST_F(GameVariables, ASecondFullPassNeverShowsAReaderANull) {
    ASSERT_TRUE(LoadGameVariables(false).bSuccess);
    int turns = 0;
    std::set<std::string> seenNull;
    game::WhileCalled(game::forms::kLookupByFormIdId, [&] {
        ++turns;
        const std::pair<const char*, const void*> read[] = {
            {"UISingleton", UISingleton},
            {"PlayerChar", PlayerChar},
            {"CantMoveClutterToCargoKeyword", CantMoveClutterToCargoKeyword},
            {"PlayerCameraSingleton", PlayerCameraSingleton},
            {"OutpostCargoLinkFaction", OutpostCargoLinkFaction},
            {"GameValue865901", GameValue865901},
            {"ArmorTypeSpacesuitHelmet", ArmorTypeSpacesuitHelmet},
            {"SQ_PlayerShip", SQ_PlayerShip},
            {"WeaponTypeThrown", WeaponTypeThrown},
            {"AnimFaceArchetypePlayer", AnimFaceArchetypePlayer},
        };
        for (const auto& [name, value] : read) {
            if (value == nullptr) {
                seenNull.insert(name);
            }
        }
    });
    const auto second = LoadGameVariables(false);
    game::WhileCalled(game::forms::kLookupByFormIdId, {});
    ASSERT_TRUE(second.bSuccess);
    EXPECT_GT(turns, 5);
    EXPECT_TRUE(seenNull.empty()) << *seenNull.begin();
}

struct Missing {
    const char* name;
    std::uint64_t singleton; // the identifier whose pointer the game holds, or 0
    std::uint32_t formID;    // else the form the lookup does not find
};

std::ostream& operator<<(std::ostream& out, const Missing& m) {
    return out << m.name;
}

class MissingItem : public GameVariables, public testing::WithParamInterface<Missing> {};

// The first missing item is named, the items before it are fresh and none after it is resolved.
TEST_P(MissingItem, IsReportedByNameAndStopsThePass) {
    const Missing& m = GetParam();
    if (m.singleton != 0) {
        Held(m.singleton) = nullptr;
    } else {
        game::forms::Remove(m.formID);
    }
    const auto result = LoadGameVariables(false);
    EXPECT_FALSE(result.bSuccess);
    EXPECT_EQ(result.sMissing, m.name);
    EXPECT_EQ(static_cast<void*>(UISingleton), Held(878339)); // the first item is always before it
    EXPECT_EQ(AnimFaceArchetypePlayer, nullptr);              // the last form is always after it
}

INSTANTIATE_TEST_SUITE_P(
    InOrder, MissingItem,
    testing::Values(Missing{"PlayerChar", 865059, 0}, Missing{"ProcessListsSingleton", 878338, 0},
                    Missing{"CantMoveClutterToCargoKeyword", 0, 0x0029FE18}, Missing{"WorkshopItemKeyword", 856389, 0},
                    Missing{"PlayerCameraSingleton", 878523, 0}, Missing{"OutpostCargoLinkFaction", 0, 0x002491F6},
                    Missing{"ArmorTypeSpacesuitHelmet", 0, 0x0023C7C1}, Missing{"SQ_PlayerShip", 0, 0x000174A2},
                    Missing{"WeaponTypeThrown", 0, 0x0004A0A6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameVariables, AMissingItemAfterAFullPassKeepsWhatTheLaterItemsHeld) {
    ASSERT_TRUE(LoadGameVariables(false).bSuccess);
    auto* helmet = ArmorTypeSpacesuitHelmet;
    Held(856389) = nullptr;
    const auto result = LoadGameVariables(false);
    EXPECT_EQ(result.sMissing, "WorkshopItemKeyword");
    EXPECT_EQ(WorkshopItemKeyword, nullptr);
    EXPECT_EQ(ArmorTypeSpacesuitHelmet, helmet);
    // Values are never cleared on the way: a reader on another thread never sees a null.
    EXPECT_NE(GameValue865901, nullptr);
}

} // namespace
