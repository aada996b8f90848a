/*
 * Checks helpers for settings, calendar, actor alpha, camera and the inventory image space
 * modifier against the simulated game. Each test plants state through the world functions or by
 * writing the game's own pointers, calls the helper, then compares its result and, in some tests,
 * the recorded game calls. Missing data is expected to come back as an empty string, a null
 * pointer, false or -1, depending on the helper.
 */
#include "../helpers_support/HelperFixture.h"

#include "Helpers/GameSettings.h"
#include "core/GameVariables.h"

#include <cmath>
#include <limits>

namespace {

using ktest::HelperFixture;
namespace world = game::world;

class GameValues : public HelperFixture {};

TEST_F(GameValues, IniSettingsByNameWhateverTheCase) {
    EXPECT_EQ(GetINISettingString("sLanguage:General"), ""); // no settings at all
    world::AddINISetting("sLanguage:General", "en");
    // A setting with an empty name exists, yet the empty-name row below expects an empty string
    // and not this value.
    world::AddINISetting("", "nameless");
    // With a null first value the second one is returned, here "1"; when both are null, as in the
    // next setting, the result is empty.
    world::AddINISetting("bFallback:Display", nullptr, "1");
    world::AddINISetting("bNothing:Display", nullptr, nullptr);
    world::AddINISetting("sLanguage:GeneralExtra", "no");
    struct Case {
        std::string name;
        std::string value;
    };
    // Case is ignored but the whole name must match: sLanguage:Gen and sLanguage find nothing,
    // although both begin a stored name.
    const std::vector<Case> cases = {
        {"sLanguage:General", "en"},
        {"SLANGUAGE:general", "en"},
        {"sLanguage:Gen", ""},
        {"sLanguage", ""},
        {"bFallback:Display", "1"},
        {"bNothing:Display", ""},
        {"", ""},
        {"sMissing:X", ""},
        {"sLanguage:GeneralExtra", "no"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetINISettingString(c.name), c.value) << c.name;
    }
}

TEST_F(GameValues, GameSettingsByName) {
    auto* setting = world::AddGameSetting("fJumpHeightMin");
    EXPECT_EQ(GetGameSettingByName("fJumpHeightMin"), setting);
    EXPECT_EQ(GetGameSettingByName("fNoSuchSetting"), nullptr);
    // Kept to show that a null name and, further down, a null collection both return before the
    // lookup is called.
    const int calls = game::Calls(RE::kGameSettingLookupId);
    EXPECT_EQ(GetGameSettingByName(nullptr), nullptr);
    EXPECT_EQ(game::Calls(RE::kGameSettingLookupId), calls);
    EXPECT_EQ(game::History(RE::kGameSettingLookupId)[0].args[0],
              game::Arg(*game::At<void*>(RE::kGameSettingCollectionId)));

    // Before the game has made its collection: not found, and no call with a null collection.
    *game::At<void*>(RE::kGameSettingCollectionId) = nullptr;
    EXPECT_EQ(GetGameSettingByName("fJumpHeightMin"), nullptr);
    EXPECT_EQ(game::Calls(RE::kGameSettingLookupId), calls);
}

TEST_F(GameValues, InventoryMenuImageSpaceModifier) {
    InventoryMenuImod = nullptr;
    EXPECT_FALSE(ApplyInventoryMenuImod(0.5f));
    EXPECT_FALSE(RemoveInventoryMenuImod());
    // With no modifier set, both helpers must return before their game calls; counts are not
    // negative, so a zero sum means neither ran.
    EXPECT_EQ(game::Calls(171562) + game::Calls(105038), 0);
    InventoryMenuImod = game::forms::Find(0x0012BC08);
    EXPECT_TRUE(ApplyInventoryMenuImod(0.5f));
    EXPECT_EQ(world::AppliedImodStrength(), 0.5f);
    EXPECT_EQ(game::History(171562)[0].args,
              (std::vector<std::uint64_t>{0, 0, game::Arg(InventoryMenuImod), game::Arg(0.5f)}));
    EXPECT_TRUE(RemoveInventoryMenuImod());
    EXPECT_FALSE(world::AppliedImodStrength().has_value());
}

TEST_F(GameValues, DateAndTimes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::optional<float> year, month, day, hour;
        float local;
        UTAndLocalTimeData expected; // minute, hour, local minute, local hour, day, month, year
    };
    // Year 330 becomes 2330 by adding 2000, and minutes are the rounded fraction of the hour:
    // 13.999 gives 0.999 * 60 = 59.94, so 60, and the hour stays 13. A missing hour turns minute,
    // hour and the whole date into -1, while a missing day loses only the day.
    const std::vector<Case> cases = {
        {"half past one", 330.f, 3.f, 5.f, 13.5f, 7.25f, {30, 13, 15, 7, 5, 3, 2330}},
        {"a minute that rounds to the next hour", 330.f, 3.f, 5.f, 13.999f, 23.9999f, {60, 13, 60, 23, 5, 3, 2330}},
        {"no local time", 330.f, 12.f, 31.f, 0.f, -1.f, {0, 0, -1, -1, 31, 12, 2330}},
        {"no hour global", 330.f, 3.f, 5.f, std::nullopt, 1.f, {-1, -1, 0, 1, -1, -1, -1}},
        {"no day global", 330.f, 3.f, std::nullopt, 2.f, 1.f, {0, 2, 0, 1, -1, 3, 2330}},
        {"hour of -1", 330.f, 3.f, 5.f, -1.f, 1.f, {-1, -1, 0, 1, 5, 3, 2330}},
        {"values no integer holds", nan, inf, 1e20f, nan, inf, {-1, -1, -1, -1, -1, -1, -1}},
        {"a local time that is not a number", 1.f, 1.f, 1.f, 1.f, nan, {0, 1, -1, -1, 1, 1, 2001}},
    };
    for (const auto& c : cases) {
        world::SetCalendar(c.year, c.month, c.day, c.hour);
        world::SetPlanetLocalTime(c.local);
        const auto d = GetGameDateAndLocalTime();
        const auto& e = c.expected;
        EXPECT_EQ(
            std::vector<int>({d.iGameMinute, d.iGameHour, d.iLocalMinute, d.iLocalHour, d.iDay, d.iMonth, d.iYear}),
            std::vector<int>({e.iGameMinute, e.iGameHour, e.iLocalMinute, e.iLocalHour, e.iDay, e.iMonth, e.iYear}))
            << c.what;
    }
}

TEST_F(GameValues, ActorAlpha) {
    auto* actor = world::CreateActor(0x100, world::CreateNPC(0x101));
    float alpha = 0.0f;
    EXPECT_TRUE(GetActorAlpha(actor, &alpha));
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_TRUE(SetActorAlpha(actor, 0.25f));
    EXPECT_EQ(actor->currentProcess->middleHigh->fadeAlpha, 0.25f);
    EXPECT_TRUE(SetActorAlpha(actor, 0.25f));
    // NaN compares unequal to everything, itself included, so this covers a stored alpha that no
    // comparison can match; the new value must still replace it.
    actor->currentProcess->middleHigh->fadeAlpha = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(SetActorAlpha(actor, 0.5f));
    EXPECT_EQ(actor->currentProcess->middleHigh->fadeAlpha, 0.5f);
    EXPECT_FALSE(GetActorAlpha(actor, nullptr));
    EXPECT_FALSE(GetActorAlpha(nullptr, &alpha));
    EXPECT_FALSE(SetActorAlpha(nullptr, 1.0f));
    const std::vector<std::pair<const char*, world::ActorOptions>> incomplete = {
        {"no process", {false, false, false}},
        {"no data with the alpha", {true, true, false}},
    };
    std::uint32_t formID = 0x110;
    for (const auto& [what, options] : incomplete) {
        // Steps by two because each pass uses two form IDs: 0x112 and 0x113, then 0x114 and 0x115.
        formID += 2;
        auto* partial = world::CreateActor(formID, world::CreateNPC(formID + 1), options);
        // A marker set again on each pass, so that a failed read which touched the output would
        // show.
        alpha = 7.0f;
        EXPECT_FALSE(GetActorAlpha(partial, &alpha)) << what;
        EXPECT_EQ(alpha, 7.0f) << what;
        EXPECT_FALSE(SetActorAlpha(partial, 0.5f)) << what;
    }
}

TEST_F(GameValues, CameraRoot) {
    auto* root = game::New<RE::NiAVObject>();
    world::SetCameraRoot(root);
    EXPECT_EQ(GetCamRoot(), root);
    // Points at the game's slot, so clearing it imitates a game without a camera; the helper must
    // then return null even after an earlier success.
    auto** camera = game::At<void*>(RE::kCameraObjectId);
    void* kept = *camera;
    *camera = nullptr;
    EXPECT_EQ(GetCamRoot(), nullptr);
    *camera = kept;
    EXPECT_EQ(GetCamRoot(), root);
}

} // namespace
