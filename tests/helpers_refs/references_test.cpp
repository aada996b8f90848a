/*
 * Tests the helpers that read references, actors and the player out of the simulated game: handle
 * lookups, teammate lists, loaded 3D, display names and tracking handles. A test builds its
 * objects, points the game's global state at them, calls the helper and compares its answer with
 * the recorded calls and log lines. Several tests also check reference counts, because the helpers
 * hand out plain pointers and must give back any count taken on the way. Tests that take the
 * process lists away put them back at the end.
 */
#include "../helpers_support/HelperFixture.h"

#include "Classes/LookupREFRByHandle.h"
#include "Classes/ProcessListsCustom.h"
#include "Helpers/Descriptions.h"
#include "Helpers/References.h"
#include "core/GameVariables.h"

namespace {

using ktest::HelperFixture;
namespace world = game::world;

constexpr std::uint64_t kLookupId = 72986;
constexpr std::uint64_t kTeammateId = 170280;

class References : public HelperFixture {
  protected:
    RE::Actor* NewActor(std::uint32_t formID, bool teammate, bool with3D = true) {
        // The base NPC's form id is the actor's plus 0x10000, so actor 0x140 stands on base
        // 0x10140 and a test can number its actors in sequence without meeting a base's id.
        auto* actor = world::CreateActor(formID, world::CreateNPC(formID + 0x10000));
        world::SetTeammate(actor, teammate);
        world::SetLoaded(actor, with3D);
        return actor;
    }
};

TEST_F(References, LookupRefusesAZeroHandleAndAFilledPointer) {
    auto* ref = world::CreateReference(0x100, nullptr);
    unsigned int handle = world::HandleOf(ref);
    unsigned int zero = 0;
    SkipLines();
    {
        // The inner block ends the pointer's life before the final count check: the count is 1
        // while it holds the reference and 0 once it is destroyed.
        RE::NiPointer<RE::TESObjectREFR> out;
        RE::LookupREFRByHandle(zero, out);
        EXPECT_FALSE(out);
        RE::LookupREFRByHandle(handle, out);
        EXPECT_EQ(out.get(), ref);
        EXPECT_EQ(world::RefCount(ref), 1);
        // A filled pointer is refused before the game is asked, so its content and count stay as
        // they are. Of the three calls only the middle one reaches the game's lookup; the other
        // two log an error each.
        RE::LookupREFRByHandle(handle, out); // already filled
        EXPECT_EQ(out.get(), ref);
        EXPECT_EQ(world::RefCount(ref), 1);
    }
    EXPECT_EQ(world::RefCount(ref), 0);
    EXPECT_EQ(game::Calls(kLookupId), 1);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"[error] [LookupREFRByHandle] function parameter error",
                                                    "[error] [LookupREFRByHandle] function parameter error"}));
}

TEST_F(References, HandlesGiveUncountedReferences) {
    auto* ref = world::CreateReference(0x110, nullptr);
    auto* gone = world::CreateReference(0x111, nullptr);
    world::DropHandle(gone);
    SkipLines();
    // Zero is turned away silently here, while LookupREFRByHandle logs an error for it, so the
    // helper must test the handle before it goes that way.
    EXPECT_EQ(GetRefByHandle(0), nullptr);
    EXPECT_EQ(game::Calls(kLookupId), 0);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(GetRefByHandle(world::HandleOf(ref)), ref);
    // The count is back to 0 on return, so the caller gets a pointer that does not keep the object
    // alive.
    EXPECT_EQ(world::RefCount(ref), 0);
    EXPECT_EQ(GetRefByHandle(world::HandleOf(gone)), nullptr);
    EXPECT_EQ(world::RefCount(gone), 0);
}

TEST_F(References, TeammateQueryWithAndWithoutAResolvedAddress) {
    auto* mate = NewActor(0x120, true);
    auto* other = NewActor(0x121, false);
    EXPECT_TRUE(IsPlayerTeammate(mate));
    EXPECT_FALSE(IsPlayerTeammate(other, game::Address(kTeammateId)));
    EXPECT_FALSE(IsPlayerTeammate(nullptr));
    // Two calls for three queries: one with the default address, one with the address passed in,
    // and none for the null actor.
    EXPECT_EQ(game::Calls(kTeammateId), 2);
    EXPECT_EQ(game::History(kTeammateId)[0].args, (std::vector<std::uint64_t>{0, 0, game::Arg(mate)}));
}

TEST_F(References, Loaded3DUnderTheReferencesLock) {
    auto* with3D = world::CreateReference(0x130, nullptr);
    auto* root = world::SetLoaded(with3D, true);
    auto* without3D = world::CreateReference(0x131, nullptr);
    world::SetLoaded(without3D, false);
    auto* unloaded = world::CreateReference(0x132, nullptr);
    game::ResetCalls(RE::kGameLockTakeId);

    EXPECT_EQ(GetLoaded3D(with3D, false), root);
    EXPECT_EQ(GetLoaded3D(without3D, false), nullptr);
    // This reference did not go through SetLoaded at all. The lock is still taken for it, which
    // makes three takes, and the balance check shows that the early way out releases it too.
    EXPECT_EQ(GetLoaded3D(unloaded, false), nullptr);
    EXPECT_EQ(game::Calls(RE::kGameLockTakeId), 3);
    EXPECT_EQ(game::History(RE::kGameLockTakeId)[0].args[0], reinterpret_cast<std::uint64_t>(&with3D->loadedDataLock));
    EXPECT_EQ(world::UnbalancedReleases(), 0);
    EXPECT_FALSE(world::IsLockHeld(&with3D->loadedDataLock));

    // With true the helper returns the loaded data itself instead of the 3D root, and does so
    // without the lock: the number of takes is still 3 after these calls.
    EXPECT_EQ(GetLoaded3D(without3D, true), without3D->loadedData);
    EXPECT_EQ(GetLoaded3D(unloaded, true), nullptr);
    EXPECT_EQ(GetLoaded3D(nullptr, false), nullptr);
    EXPECT_EQ(game::Calls(RE::kGameLockTakeId), 3);
}

TEST_F(References, TeammatesAmongTheHighProcessActors) {
    auto* a = NewActor(0x140, true);
    auto* notMate = NewActor(0x141, false);
    auto* no3D = NewActor(0x142, true, false);
    auto* b = NewActor(0x143, true);
    auto* dropped = NewActor(0x144, true);
    world::DropHandle(dropped);
    const auto h = world::HandleOf;
    world::SetHighActorHandles({0, h(a), 1, h(notMate), h(dropped), h(no3D), h(b), h(a)});

    // Of the eight entries, 0, 1, the actor who is no teammate and the dropped handle yield
    // nothing. The rest keep the order of the list, and a stays in twice. Passing true also
    // removes the actor without 3D, which leaves three.
    EXPECT_EQ(GetPlayerTeammates(false), (std::vector<RE::Actor*>{a, no3D, b, a}));
    SkipLines();
    EXPECT_EQ(GetPlayerTeammates(true), (std::vector<RE::Actor*>{a, b, a}));
    auto lines = NewLines();
    // One line for each of the three followers found, then the summary.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[info] [GetPlayerTeammates] ->found follower " + GetFormDescription(a));
    EXPECT_EQ(lines[3], "[info] [GetPlayerTeammates] result --> [3 teammates] | ProcessListsPassThru []");
    // No reference keeps a count of the walk.
    for (auto* actor : {a, notMate, no3D, b}) {
        EXPECT_EQ(world::RefCount(actor), 0);
    }

    // Lists passed in by the caller show up in the summary as an address between the brackets,
    // which stay empty when the helper fetches the lists itself.
    auto* lists = static_cast<RE::ProcessListsCustom*>(world::ProcessLists());
    world::SetHighActorHandles({h(notMate)});
    EXPECT_TRUE(GetPlayerTeammates(false, lists).empty());
    EXPECT_EQ(NewLines(), std::vector<std::string>{"[info] [GetPlayerTeammates] result --> [0 teammates] | "
                                                   "ProcessListsPassThru [" +
                                                   Hex(lists) + "]"});
}

TEST_F(References, TeammatesFromListsThatHoldNothing) {
    struct Case {
        const char* what;
        bool present;
        std::vector<std::uint32_t> handles;
        bool dropArray;
        std::vector<std::string> lines;
    };
    // All three cases return an empty vector, so only the log tells them apart. Missing lists and
    // a size of zero are reported as errors, while a size without an array ends as an ordinary
    // result of no teammates.
    const std::vector<Case> cases = {
        {"no process lists", false, {}, false, {"[error] [GetPlayerTeammates] ProcessListsSingleton is nullptr"}},
        {"no handles", true, {}, false, {"[error] [GetPlayerTeammates] highActorProcessHandles.size == 0"}},
        {"a count without its array",
         true,
         {5, 6},
         true,
         {"[info] [GetPlayerTeammates] result --> [0 teammates] | ProcessListsPassThru []"}},
    };
    for (const auto& c : cases) {
        world::SetProcessListsPresent(c.present);
        world::SetHighActorHandles(c.handles);
        if (c.dropArray) {
            // Only the pointer is cleared and the size stays at 2, so a walk bounded by the size
            // alone would read through null.
            static_cast<RE::ProcessListsCustom*>(world::ProcessLists())->highActorProcessHandles.data = nullptr;
        }
        game::ResetCalls(kLookupId);
        SkipLines();
        EXPECT_TRUE(GetPlayerTeammates(false).empty()) << c.what;
        EXPECT_EQ(NewLines(), c.lines) << c.what;
        EXPECT_EQ(game::Calls(kLookupId), 0) << c.what;
    }
    world::SetProcessListsPresent(true);
}

TEST_F(References, CurrentCompanionIsTheFirstTeammateInTheFaction) {
    auto* faction = game::forms::Find(0x00023C01);
    ASSERT_NE(faction, nullptr);
    auto* plain = NewActor(0x150, true);
    auto* first = NewActor(0x151, true);
    auto* second = NewActor(0x152, true);
    auto* unloaded = NewActor(0x153, true, false);
    for (auto* actor : {first, second, unloaded}) {
        world::AddToFaction(actor, faction);
    }
    const auto h = world::HandleOf;
    world::SetHighActorHandles({h(unloaded), h(plain), h(first), h(second)});
    // The first entry is in the faction but has no 3D and the second is a teammate outside the
    // faction, so both conditions must hold. Between the two actors that meet them, the order of
    // the list decides.
    EXPECT_EQ(GetCurrentCompanionActor(), first);

    world::SetHighActorHandles({h(plain)});
    EXPECT_EQ(GetCurrentCompanionActor(), nullptr);
    world::SetHighActorHandles({h(first)});
    // The calls above found the faction, so null now shows that the form is looked up on each call
    // and not kept from an earlier one.
    game::SetFail(game::forms::kLookupByFormIdId);
    EXPECT_EQ(GetCurrentCompanionActor(), nullptr);
    game::SetFail(game::forms::kLookupByFormIdId, false);
    world::SetProcessListsPresent(false);
    EXPECT_EQ(GetCurrentCompanionActor(), nullptr);
    world::SetProcessListsPresent(true);
}

TEST_F(References, PlayerFieldsHomeShipAndBaseObjects) {
    PlayerChar = nullptr;
    EXPECT_EQ(GetPlayerLevel(), 0u);
    PlayerChar = world::Player();
    // The level is read from the player's base NPC, not from the placed reference, so that is
    // where the test writes it.
    static_cast<RE::TESNPC*>(PlayerChar->baseObject)->actorData.level = 37;
    EXPECT_EQ(GetPlayerLevel(), 37u);

    EXPECT_EQ(GetPlayerHomeshipRef(), nullptr);
    auto* ship = world::CreateReference(0x160, nullptr);
    world::SetHomeShip(ship);
    EXPECT_EQ(GetPlayerHomeshipRef(), ship);

    EXPECT_EQ(GetRefBaseObject(PlayerChar), PlayerChar->baseObject);
    EXPECT_EQ(GetRefBaseObject(nullptr), nullptr);
    EXPECT_EQ(GetFormIDOrZero(PlayerChar), 0x14u);
    EXPECT_EQ(GetFormIDOrZero(nullptr), 0u);
}

TEST_F(References, CargoKeywordIsRemovedThroughTheNative) {
    auto* keyword = static_cast<RE::BGSKeyword*>(game::forms::Find(0x0029FE18));
    auto* ref = world::CreateReference(0x170, nullptr);
    world::AddReferenceKeyword(ref, keyword);
    CantMoveClutterToCargoKeyword = nullptr;
    EXPECT_FALSE(RemoveCantMoveClutterToCargoKeyword(ref));
    CantMoveClutterToCargoKeyword = keyword;
    EXPECT_FALSE(RemoveCantMoveClutterToCargoKeyword(nullptr));
    // Neither refused call, the one without the cached keyword and the one without a reference,
    // may have touched the keyword.
    EXPECT_TRUE(world::ReferenceHasKeyword(ref, keyword));
    EXPECT_TRUE(RemoveCantMoveClutterToCargoKeyword(ref));
    EXPECT_FALSE(world::ReferenceHasKeyword(ref, keyword));
}

TEST_F(References, DisplayNames) {
    auto* named = world::CreateForm<RE::TESBoundObject>(0x180, 0x24);
    world::SetFullName(named, std::string("Base Name"));
    auto* nullName = world::CreateForm<RE::TESBoundObject>(0x181, 0x24);
    world::SetFullName(nullName, std::nullopt);
    auto* noComponent = world::CreateForm<RE::TESBoundObject>(0x182, 0x24);
    struct Case {
        const char* what;
        RE::TESBoundObject* base;
        bool list;
        std::string text;
        bool result;
        std::string shown;
    };
    // Without an extra data list even a good text is refused. An empty text falls back to the
    // base's name and fails if there is no base or no name component. A component whose name is
    // null still counts as a name, so that case succeeds and shows an empty string.
    const std::vector<Case> cases = {
        {"no extra data", named, false, "Given", false, ""},
        {"a text", named, true, "Given", true, "Given"},
        {"empty: the base's name", named, true, "", true, "Base Name"},
        {"empty, no base", nullptr, true, "", false, ""},
        {"empty, base without name", noComponent, true, "", false, ""},
        {"empty, base whose name is null", nullName, true, "", true, ""},
    };
    std::uint32_t formID = 0x190;
    for (const auto& c : cases) {
        auto* ref = world::CreateReference(++formID, c.base);
        if (c.list) {
            world::EnsureExtraDataList(ref);
        }
        EXPECT_EQ(SetReferenceDisplayName(ref, c.text), c.result) << c.what;
        // The shown name is read only where a list was made, since the first case has none to read
        // from.
        if (c.list) {
            EXPECT_EQ(GetOverrideName(ref), c.shown) << c.what;
        }
    }
    EXPECT_FALSE(SetReferenceDisplayName(nullptr, "x"));
}

TEST_F(References, TrackingHandlesFromTheProcessData) {
    auto* target = world::CreateReference(0x1A0, nullptr);
    auto* actor = world::CreateActor(0x1A1, world::CreateNPC(0x1A2));
    actor->currentProcess->high->eyeTrackHandle = 0x1234;
    actor->currentProcess->high->headTrackTarget = world::HandleOf(target);
    actor->targetHandle = 0x77;
    std::uint32_t value = 5;
    EXPECT_TRUE(GetEyeTrackHandle(actor, &value));
    EXPECT_EQ(value, 0x1234u);
    EXPECT_TRUE(GetHeadTrackTargetHandle(actor, &value));
    EXPECT_EQ(value, world::HandleOf(target));
    EXPECT_EQ(GetHeadTrackTargetRef(actor), target);
    EXPECT_EQ(world::RefCount(target), 0);
    EXPECT_EQ(GetActorTargetHandle(actor), 0x77u);
    EXPECT_EQ(GetActorTargetHandle(nullptr), 0u);
    actor->currentProcess->high->headTrackTarget = 0;
    EXPECT_EQ(GetHeadTrackTargetRef(actor), nullptr);

    // The helpers go from the actor to its process and from there to the high-process data; each
    // case breaks one of these two links.
    const std::vector<std::pair<const char*, world::ActorOptions>> incomplete = {
        {"no process", {false, false, false}},
        {"no high-process data", {true, false, true}},
    };
    std::uint32_t formID = 0x1B0;
    for (const auto& [what, options] : incomplete) {
        formID += 2;
        auto* partial = world::CreateActor(formID, world::CreateNPC(formID + 1), options);
        // A marker value: it must still be 5 after both failed calls, which shows that the helpers
        // write to the output only when they succeed.
        value = 5;
        EXPECT_FALSE(GetEyeTrackHandle(partial, &value)) << what;
        EXPECT_FALSE(GetHeadTrackTargetHandle(partial, &value)) << what;
        EXPECT_EQ(value, 5u) << what;
        EXPECT_EQ(GetHeadTrackTargetRef(partial), nullptr) << what;
    }
    EXPECT_FALSE(GetEyeTrackHandle(actor, nullptr));
    EXPECT_FALSE(GetEyeTrackHandle(nullptr, &value));
    EXPECT_EQ(GetHeadTrackTargetRef(nullptr), nullptr);
}

} // namespace
