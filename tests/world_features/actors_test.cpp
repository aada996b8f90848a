// The engine-load optimisations through the game's own actor passes: the two
// near-player passes, the high-process update and the AI-update loop.

#include "WorldFixture.h"
#include "WorldFeatures.h"

#include "ActorLife.h"
#include "EyeTracking.h"
#include "Handscanner.h"
#include "Ui.h"

#include "Helpers/Descriptions.h"
#include "fixes/world/EngineLoadOptimizationsFeature.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

namespace ai = game::ai;
namespace world = game::world;

// Base of the actor tests. The Start functions build on each other: StartLimiter calls
// StartActors, which calls Start, and each adds its own setting only if the test has not given
// one. They must run before actors and cells are set up, since they load the plugin, the data and
// the save.
class Actors : public ktest::World {
  protected:
    void StartActors(std::map<std::string, std::string> settings = {}) {
        // emplace does not overwrite, so a test can still pass its own value for this key.
        settings.emplace("bEngineLoadOptimizer", "1");
        Start(settings);
        player_ = world::Player();
        // With the player at the origin and actors placed along x, an actor's x is its distance
        // from the player.
        player_->position = {0.0F, 0.0F, 0.0F};
    }
    RE::TESObjectCELL* Cell(std::uint32_t formID, bool interior) {
        auto* cell = game::scanner::CreateCell(formID, 0);
        cell->cellFlags = interior ? 1u : 0u;
        return cell;
    }
    // The base NPC takes the actor's form ID plus 0x1000, so 0x00810001 gets 0x00811001. Actor IDs
    // within one test must therefore stay less than 0x1000 apart, or an NPC could share an ID with
    // an actor.
    RE::Actor* ActorAt(std::uint32_t formID, float x, RE::TESObjectCELL* cell) {
        auto* actor = world::CreateActor(formID, world::CreateNPC(formID + 0x1000));
        actor->position = {x, 0.0F, 0.0F};
        actor->parentCell = cell;
        actors_.push_back(actor);
        std::vector<std::uint32_t> handles;
        for (auto* a : actors_) {
            handles.push_back(world::HandleOf(a));
        }
        // Setting the handles replaces the game's list, so the handles of all actors made so far
        // are passed each time. A list that a test sets by hand is lost at the next ActorAt.
        world::SetHighActorHandles(handles);
        return actor;
    }
    static bool Has(const std::vector<RE::Actor*>& list, const RE::Actor* actor) {
        return std::find(list.begin(), list.end(), actor) != list.end();
    }
    // The same identity test as Has, for the near-player passes, which report references and not
    // actors.
    static bool Ran(const std::vector<RE::TESObjectREFR*>& list, const RE::Actor* actor) {
        return std::find(list.begin(), list.end(), actor) != list.end();
    }
    // Null until StartActors has run; a test that calls Start directly has to ask world::Player()
    // instead.
    RE::PlayerCharacter* player_ = nullptr;
    std::vector<RE::Actor*> actors_;
};

// The actor stands at the given distance in the player's cell or another one, and the chosen pass
// either does its work for it or not.
struct NearCase {
    const char* name;
    bool interior;
    std::uint32_t playerCell;
    bool sameCell;
    float distance;
    int pass;
    bool runs;
};

// The rows bracket each limit. Outdoors the first pass still runs at 45 and not at 45.5, the
// second at 37 and not at 38. In the named interior 0x0004A181 the first pass ends between 16 and
// 16.5, while another interior still runs at 32. A different cell matters only indoors: outdoors
// an actor in another cell runs at 10, indoors one at distance 1 does not.
const NearCase kNearCases[] = {
    {"ExteriorFirstAtItsLimit", false, 0x00800001, true, 45.0F, 1, true},
    {"ExteriorFirstBeyond", false, 0x00800001, true, 45.5F, 1, false},
    {"ExteriorSecondAtItsLimit", false, 0x00800001, true, 37.0F, 2, true},
    {"ExteriorSecondBeyond", false, 0x00800001, true, 38.0F, 2, false},
    {"AnExteriorActorInAnotherCell", false, 0x00800001, false, 10.0F, 1, true},
    {"NamedInteriorAtItsLimit", true, 0x0004A181, true, 16.0F, 1, true},
    {"NamedInteriorBeyond", true, 0x0004A181, true, 16.5F, 1, false},
    {"NamedInteriorSecondPass", true, 0x00071D5A, true, 10.0F, 2, true},
    {"OtherInterior", true, 0x00800002, true, 32.0F, 1, true},
    {"AnotherInteriorCellNeverRuns", true, 0x00800002, false, 1.0F, 1, false},
};

class NearPlayer : public Actors, public testing::WithParamInterface<NearCase> {};

TEST_P(NearPlayer, TheGamesPassRunsItsWorkOnlyForActorsNearThePlayer) {
    const auto& c = GetParam();
    StartActors();
    auto* cell = Cell(c.playerCell, c.interior);
    player_->parentCell = cell;
    // The other cell is of the same kind, interior or exterior, as the player's, so such a row
    // differs in the cell alone.
    auto* actor = ActorAt(0x00810001, c.distance, c.sameCell ? cell : Cell(0x00800009, c.interior));
    EXPECT_EQ(Ran(ai::RunNearPlayerPass(c.pass), actor), c.runs);
}

INSTANTIATE_TEST_SUITE_P(Cases, NearPlayer, testing::ValuesIn(kNearCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Actors, WithTheOptimiserOffEveryActorIsPassed) {
    // Start is called directly here, so player_ stays null and the player is not moved to the
    // origin.
    Start({{"bEngineLoadOptimizer", "0"}});
    auto* cell = Cell(0x00800002, true);
    world::Player()->parentCell = cell;
    // Far away and in another interior cell: either would stop the first near-player pass with the
    // optimiser on.
    auto* far = ActorAt(0x00810001, 500.0F, Cell(0x00800003, true));
    EXPECT_TRUE(Ran(ai::RunNearPlayerPass(1), far));
    EXPECT_TRUE(Ran(ai::RunNearPlayerPass(2), far));
    EXPECT_TRUE(Has(ai::RunAIUpdate(), static_cast<RE::Actor*>(far)));
}

TEST_F(Actors, DataLoadAppliesTheEngineValues) {
    StartActors();
    // The numbers are the game's IDs of its own variables, and the type given to At must match the
    // variable, since the memory is read as that type. The values of 865901 and 865892 are also
    // the normal state that the teammate test below expects back.
    EXPECT_EQ(*game::At<float>(865901), 1.0F);
    EXPECT_TRUE(*game::At<bool>(865892));
    EXPECT_EQ(*game::At<float>(842931), 1.0F);
    EXPECT_EQ(*game::At<float>(842929), 3.0F);
    EXPECT_TRUE(*game::At<bool>(872673));
    EXPECT_EQ(*game::At<float>(830293), 0.75F);
    EXPECT_EQ(*game::At<float>(858788), 0.5F);
    EXPECT_TRUE(LogHas("[info] [ApplyEngineLoadOptimizationsFeature] applying patch | bApply [1] | sCaller "
                       "[HandleOnPostDataLoad]"));
}

TEST_F(Actors, ATeammateCloseByUpdatesWithTheTwoValuesLoweredAndThePlayerNever) {
    StartActors();
    auto* cell = Cell(0x00800001, false);
    player_->parentCell = cell;
    auto* teammate = ActorAt(0x00810001, 10.0F, cell);
    auto* stranger = ActorAt(0x00810002, 10.0F, cell);
    auto* farTeammate = ActorAt(0x00810003, 25.0F, cell);
    world::SetTeammate(teammate, true);
    world::SetTeammate(farTeammate, true);
    actors_.push_back(player_);
    // The order of this list is the order of the updates checked below: close teammate, stranger,
    // far teammate, player.
    world::SetHighActorHandles(
        {world::HandleOf(teammate), world::HandleOf(stranger), world::HandleOf(farTeammate), world::HandleOf(player_)});
    const auto updates = ai::RunHighProcessUpdates();
    // ASSERT, because updates[0] would be read out of range if the list were empty.
    ASSERT_EQ(updates.size(), 4u);
    EXPECT_FALSE(updates[0].flag865892);
    EXPECT_EQ(updates[0].value865901, 0.1F);
    // Each of the remaining three lacks one condition: the stranger at 10 units is no teammate,
    // the teammate at 25 is too far away, and the last is the player.
    for (std::size_t i = 1; i < updates.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(updates[i].flag865892);
        EXPECT_EQ(updates[i].value865901, 1.0F);
    }
    // The lowered values hold for the one actor's update only; after the pass the game's variables
    // must be back at their normal state.
    EXPECT_TRUE(*game::At<bool>(865892));
    EXPECT_EQ(*game::At<float>(865901), 1.0F);
}

// ---- the AI-update limiter ----

class AIUpdates : public Actors {
  protected:
    // On top of StartActors this switches on the AI-update limiter and puts the player in an
    // exterior cell that the tests share. The cell is made after StartActors because player_ is
    // set there.
    void StartLimiter(std::map<std::string, std::string> settings = {}) {
        settings.emplace("bEngineLoadOptimizerAIUpdatePatch", "1");
        StartActors(settings);
        cell_ = Cell(0x00800001, false);
        player_->parentCell = cell_;
    }
    RE::TESObjectCELL* cell_ = nullptr;
};

TEST_F(AIUpdates, ANewActorUpdatesAtOnceThenWaitsForItsInterval) {
    StartLimiter();
    auto* actor = ActorAt(0x00810001, 100.0F, cell_);
    // The first pass meets an unknown actor, updates it and lists it with the time. At 16 ms it is
    // still waiting; at 16 + 2001 = 2017 ms its interval is over.
    EXPECT_TRUE(Has(ai::RunAIUpdate(), actor));
    game::AdvanceMs(16);
    EXPECT_FALSE(Has(ai::RunAIUpdate(), actor));
    game::AdvanceMs(2001);
    EXPECT_TRUE(Has(ai::RunAIUpdate(), actor));
}

TEST_F(AIUpdates, AnIntervalOfZeroUpdatesEveryTime) {
    StartLimiter({{"iEngineLoadOptimizerAIUpdateActorUpdateInterval", "0"}});
    auto* actor = ActorAt(0x00810001, 100.0F, cell_);
    // Passes only 16 ms apart, which the default interval would refuse after the first one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Has(ai::RunAIUpdate(), actor));
        game::AdvanceMs(16);
    }
}

// The two limits are text because they go straight into the settings map. The count is for the
// second pass, when both actors are already listed.
struct CapCase {
    const char* name;
    const char* maxUpdates;
    const char* phaseTime;
    std::size_t updatedSecondTime;
};

// The cap works only if both numbers are positive. With 1 and 1000, one of the two due actors
// updates; a cap of 0 or -1, or a phase time of 0, lets both through.
const CapCase kCapCases[] = {
    {"OnePerPhase", "1", "1000", 1},
    {"NoCapAtMinusOne", "-1", "1000", 2},
    {"NoCapAtZero", "0", "1000", 2},
    {"NoCapWithoutAPhaseTime", "1", "0", 2},
};

class Caps : public AIUpdates, public testing::WithParamInterface<CapCase> {};

TEST_P(Caps, ThePerPhaseCapHoldsBackListedActorsButNeverANewOne) {
    const auto& c = GetParam();
    StartLimiter({{"iEngineLoadOptimizerAIUpdateMaxUpdatesPerPhase", c.maxUpdates},
                  {"iEngineLoadOptimizerAIUpdateMaxUpdatePhaseTime", c.phaseTime}});
    ActorAt(0x00810001, 100.0F, cell_);
    ActorAt(0x00810002, 120.0F, cell_);
    // Both are new: updated at once, even past the cap.
    EXPECT_EQ(ai::RunAIUpdate().size(), 2u);
    // 2100 ms is beyond the default interval, so both actors are due and only the cap can hold one
    // back.
    game::AdvanceMs(2100);
    EXPECT_EQ(ai::RunAIUpdate().size(), c.updatedSecondTime);
}

INSTANTIATE_TEST_SUITE_P(Cases, Caps, testing::ValuesIn(kCapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIUpdates, DistantActorsWaitUnlessTheDistanceLimitIsOff) {
    StartLimiter();
    // The default distance limit lies between these two positions. Both actors are new, so no
    // interval plays a part.
    auto* far = ActorAt(0x00810001, 400.0F, cell_);
    auto* near = ActorAt(0x00810002, 300.0F, cell_);
    const auto updated = ai::RunAIUpdate();
    EXPECT_FALSE(Has(updated, far));
    EXPECT_TRUE(Has(updated, near));
}

TEST_F(AIUpdates, WithoutADistanceLimitAFarActorUpdates) {
    // Zero switches the distance limit off; it does not mean that only actors at distance 0 pass.
    StartLimiter({{"fEngineLoadOptimizerAIUpdateMaxActorDistance", "0"}});
    auto* far = ActorAt(0x00810001, 4000.0F, cell_);
    EXPECT_TRUE(Has(ai::RunAIUpdate(), far));
}

TEST_F(AIUpdates, WhileTheFaderIsOpenEveryListedActorUpdates) {
    StartLimiter();
    auto* actor = ActorAt(0x00810001, 100.0F, cell_);
    // This pass lists the actor and starts its interval. Without the open menu, the pass 16 ms
    // later would refuse it.
    ai::RunAIUpdate();
    game::ui::Open("FaderMenu");
    game::AdvanceMs(16);
    EXPECT_TRUE(Has(ai::RunAIUpdate(), actor));
    // A new actor far beyond the distance limit also updates, so the open fader lifts that limit
    // as well as the interval.
    auto* far = ActorAt(0x00810002, 4000.0F, cell_);
    EXPECT_TRUE(Has(ai::RunAIUpdate(), far));
}

TEST_F(AIUpdates, TheGamesOwnDeadTestStillDecides) {
    StartLimiter();
    auto* dead = ActorAt(0x00810001, 100.0F, cell_);
    // One dead actor is at a distance where the limiter does its work and one close to the player,
    // so both are covered.
    auto* nearDead = ActorAt(0x00810002, 5.0F, cell_);
    game::actors::SetDead(dead);
    game::actors::SetDead(nearDead);
    const auto updated = ai::RunAIUpdate();
    EXPECT_FALSE(Has(updated, dead));
    EXPECT_FALSE(Has(updated, nearDead));
    // At least one call for each dead actor shows that the game's own test was asked, and that the
    // limiter did not refuse them by itself.
    EXPECT_GE(game::Calls(game::actors::kIsDeadRecordId), 2);
}

TEST_F(AIUpdates, AListedActorWhoseHandleIsGoneIsDroppedUnread) {
    StartLimiter();
    auto* gone = ActorAt(0x00810001, 100.0F, cell_);
    auto* other = ActorAt(0x00810002, 100.0F, cell_);
    EXPECT_EQ(ai::RunAIUpdate().size(), 2u);
    // The handle goes after the first pass has listed the actor, so the list still holds a pointer
    // that may no longer be read.
    world::DropHandle(gone);
    game::AdvanceMs(2100);
    EXPECT_EQ(ai::RunAIUpdate(), (std::vector<RE::Actor*>{other}));
    using namespace EngineLoadOptimizationsFeature::DelayedAIUpdate;
    // The list is shared with the AI pass and may be read only under this lock. It is taken after
    // the pass, because a pass that finds the lock busy updates nothing.
    const std::lock_guard lock(AIUpdateActorsLock);
    ASSERT_EQ(AIUpdateActors.size(), 1u);
    EXPECT_EQ(AIUpdateActors[0].actor, other);
}

// Each row changes an actor that is already listed and names the reason that must end its log
// line. The change is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct UnsupportedCase {
    const char* name;
    void (*change)(RE::Actor*);
    const char* reason;
    bool addedAgain; // the game's own tests still let it update, so it is listed anew
};

// Clearing the form ID alone is reported as out of range; the invalid ID is reported when the
// three fields cleared with it in the first row are zero too. The crowd row is the only one in
// which the game's loop still passes the actor on, so it enters the list again after being
// dropped.
const UnsupportedCase kUnsupportedCases[] = {
    {"ZeroedID",
     [](RE::Actor* a) {
         a->formID = 0;
         a->pad2C = 0;
         a->formType = 0;
         a->pad2F = 0;
     },
     " | ID invalid", false},
    {"FormIDZero", [](RE::Actor* a) { a->formID = 0; }, " | ID out of range", false},
    {"ThePlayersID", [](RE::Actor* a) { a->formID = 0x14; }, " | ID out of range", false},
    {"Deleted", [](RE::Actor* a) { a->formFlags |= 0x20; }, " | deleted", false},
    {"Crowd", [](RE::Actor* a) { a->flags37C |= 1U << 21; }, " | Crowd", true},
};

class Unsupported : public AIUpdates, public testing::WithParamInterface<UnsupportedCase> {};

TEST_P(Unsupported, AListedActorThatTurnsUnsupportedIsDroppedWithItsReason) {
    const auto& c = GetParam();
    // The reasons are logged only for this test's benefit if the limiter's own logger is on, so it
    // is enabled together with the patch.
    StartLimiter({{"bEngineLoadOptimizerAIUpdatePatchLogger", "1"}});
    auto* changed = ActorAt(0x00810001, 100.0F, cell_);
    auto* other = ActorAt(0x00810002, 100.0F, cell_);
    EXPECT_EQ(ai::RunAIUpdate().size(), 2u);
    // The change comes after the first pass, so the check of listed actors is tested and not the
    // one for new actors.
    c.change(changed);
    game::AdvanceMs(2100);
    ai::RunAIUpdate();
    const std::string start = "[warning] [IsSupportedActor]   --> unsupported actor [" +
                              GetAddressAsHex(reinterpret_cast<std::uint64_t>(changed), false) + "]";
    const auto lines = LogMessages();
    // Only the start, with the actor's address, and the reason at the end are compared; the text
    // between them is left open. The length is checked first because the subtraction would wrap
    // for a line shorter than the reason.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) {
                                return line.rfind(start, 0) == 0 && line.size() >= std::strlen(c.reason) &&
                                       line.compare(line.size() - std::strlen(c.reason), std::string::npos, c.reason) ==
                                           0;
                            }))
        << start << "..." << c.reason;
    using namespace EngineLoadOptimizationsFeature::DelayedAIUpdate;
    const std::lock_guard lock(AIUpdateActorsLock);
    ASSERT_EQ(AIUpdateActors.size(), c.addedAgain ? 2u : 1u);
    // Dropping the changed actor moves the other to the front. A crowd actor that is added again
    // goes behind it, so index 0 holds in every row.
    EXPECT_EQ(AIUpdateActors[0].actor, other);
}

INSTANTIATE_TEST_SUITE_P(Cases, Unsupported, testing::ValuesIn(kUnsupportedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The optional refusals and must-updates, each on a new actor the game's loop
// passes: an actor at 100 units would update; one at 400 is past the limit.
struct OptionCase {
    // The defaults describe a plain actor at 100 units that updates, and a row names only what
    // differs. Designated initialisers must follow the order of the fields, so moving a field here
    // breaks the rows.
    const char* name = "";
    std::map<std::string, std::string> settings = {};
    float x = 100.0F;
    world::ActorOptions process = {};
    bool lowerProcess = false; // passed after the high actors, not one of them
    bool human = false;
    float angle = 0.0F; // to the player's view
    bool inVisibleList = false;
    // Zero is not the same as -1: the extra data is then present but counts no alias.
    int aliases = -1; // -1: no alias extra data
    bool promoted = false;
    bool updated = true;
};

// The skip and the vector check work as a pair: the second only changes how the first decides who
// is a high actor.
constexpr const char* kSkipNonHigh = "bEngineLoadOptimizerAIUpdateSkipNonHighActors";
constexpr const char* kVectorCheck = "bEngineLoadOptimizerAIUpdateVectorBasedHighActorCheck";
constexpr const char* kSkipHidden = "bEngineLoadOptimizerAIUpdateSkipNonVisibleNonHuman";
constexpr const char* kAliased = "bEngineLoadOptimizerAIUpdateMustUpdateAliasedActors";
constexpr const char* kPromotedKey = "bEngineLoadOptimizerAIUpdateMustUpdatePromotedPersistentActors";

// With the skip alone the actor's process decides; with the vector check the game's high-actor
// list does, so a listed actor without a process passes and a lower-process actor is refused. The
// view rows show that the angle counts by its size: 50 and -50 are in view, -51 is not. The
// visible list saves an actor at 90, and so does being human. At 400 units only the matching
// option helps: a promoted actor is not let through by the alias option.
const OptionCase kOptionCases[] = {
    {.name = "NoProcessWithoutTheSkip", .process = {.process = false}},
    {.name = "NoProcessSkipped", .settings = {{kSkipNonHigh, "1"}}, .process = {.process = false}, .updated = false},
    {.name = "NoHighDataSkipped", .settings = {{kSkipNonHigh, "1"}}, .process = {.highData = false}, .updated = false},
    {.name = "HighProcessNotSkipped", .settings = {{kSkipNonHigh, "1"}}},
    {.name = "LowerProcessNotSkippedByTheProcessCheck", .settings = {{kSkipNonHigh, "1"}}, .lowerProcess = true},
    {.name = "LowerProcessSkippedByTheVectorCheck",
     .settings = {{kSkipNonHigh, "1"}, {kVectorCheck, "1"}},
     .lowerProcess = true,
     .updated = false},
    {.name = "VectorCheckIgnoresTheProcess",
     .settings = {{kSkipNonHigh, "1"}, {kVectorCheck, "1"}},
     .process = {.process = false}},
    {.name = "VectorCheckAloneSkipsNothing", .settings = {{kVectorCheck, "1"}}, .lowerProcess = true},
    {.name = "HiddenNonHumanWithoutTheSkip", .angle = 90.0F},
    {.name = "HiddenNonHumanSkipped", .settings = {{kSkipHidden, "1"}}, .angle = 90.0F, .updated = false},
    {.name = "NonHumanInViewNotSkipped", .settings = {{kSkipHidden, "1"}}, .angle = 50.0F},
    {.name = "NonHumanBehindNotSkipped", .settings = {{kSkipHidden, "1"}}, .angle = -50.0F},
    {.name = "NonHumanJustOutOfViewSkipped", .settings = {{kSkipHidden, "1"}}, .angle = -51.0F, .updated = false},
    {.name = "NonHumanInTheVisibleListNotSkipped",
     .settings = {{kSkipHidden, "1"}},
     .angle = 90.0F,
     .inVisibleList = true},
    {.name = "HiddenHumanNotSkipped", .settings = {{kSkipHidden, "1"}}, .human = true, .angle = 90.0F},
    {.name = "FarAliasedWithoutTheOption", .x = 400.0F, .aliases = 1, .updated = false},
    {.name = "FarAliasedUpdates", .settings = {{kAliased, "1"}}, .x = 400.0F, .aliases = 1},
    {.name = "FarWithAnEmptyAliasArray", .settings = {{kAliased, "1"}}, .x = 400.0F, .aliases = 0, .updated = false},
    {.name = "FarPromotedWithoutTheOption", .x = 400.0F, .promoted = true, .updated = false},
    {.name = "FarPromotedUpdates", .settings = {{kPromotedKey, "1"}}, .x = 400.0F, .promoted = true},
    {.name = "FarPromotedNotAliased", .settings = {{kAliased, "1"}}, .x = 400.0F, .promoted = true, .updated = false},
};

class Options : public AIUpdates, public testing::WithParamInterface<OptionCase> {
  protected:
    // Builds the one actor of a row and puts it in the game's lists itself. ActorAt is not used,
    // since it would make a plain actor and always list it as high.
    RE::Actor* Build(const OptionCase& c) {
        auto* npc = world::CreateNPC(0x00811001);
        if (c.human) {
            world::SetRace(npc, world::CreateForm<RE::TESRace>(0x0000347D, 0x3D));
        }
        auto* actor = world::CreateActor(0x00810001, npc, c.process);
        actor->position = {c.x, 0.0F, 0.0F};
        actor->parentCell = cell_;
        // The actor enters exactly one of the two lists, which is what lets the vector check tell
        // the cases apart.
        if (c.lowerProcess) {
            ai::SetLowerProcessActors({actor});
        } else {
            world::SetHighActorHandles({world::HandleOf(actor)});
        }
        game::scanner::SetAngle(actor, c.angle);
        if (c.inVisibleList) {
            game::eyes::SetVisibleHighActors({world::HandleOf(actor)});
        }
        if (c.aliases >= 0) {
            auto* quest = world::CreateQuest(0x00820001, "SomeQuest");
            auto* alias = world::AddAlias(quest, 1, "SomeAlias", actor);
            auto* extra = static_cast<RE::ExtraAliasInstanceArray*>(
                world::AddExtraData(actor, RE::ExtraDataType::kAliasInstanceArray));
            extra->aliases = world::ArenaArray(std::vector<RE::ExtraAliasInstance>{{quest, alias, nullptr}});
            // The array always holds one entry, and the count alone says how many are valid. With
            // 0 the extra data exists but must be treated as empty.
            extra->count = static_cast<std::uint32_t>(c.aliases);
        }
        if (c.promoted) {
            world::AddExtraData(actor, RE::ExtraDataType::kPromotedRef);
        }
        return actor;
    }
};

TEST_P(Options, ANewActorUpdatesAsTheOptionsSay) {
    const auto& c = GetParam();
    StartLimiter(c.settings);
    auto* actor = Build(c);
    // The actor is new in this pass, so neither its interval nor the cap can influence the result.
    EXPECT_EQ(Has(ai::RunAIUpdate(), actor), c.updated);
}

INSTANTIATE_TEST_SUITE_P(Cases, Options, testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIUpdates, ABusyLockLetsNoActorUpdate) {
    StartLimiter();
    auto* actor = ActorAt(0x00810001, 100.0F, cell_);
    // Held until the end of the test. The pass runs on a thread of its own because this thread
    // already owns the lock and must not try to take it again.
    std::unique_lock lock(EngineLoadOptimizationsFeature::DelayedAIUpdate::AIUpdateActorsLock);
    std::vector<RE::Actor*> updated;
    std::thread aiThread([&] { updated = ai::RunAIUpdate(); });
    // The join returns only if the pass gives up on the busy lock; one that waited for it would
    // hang here. After the join the result can be read without a race.
    aiThread.join();
    EXPECT_FALSE(Has(updated, actor));
}

// The list checks see the game's lists of each pass: an actor taken off the
// high-actor list, or onto the visible list, between two passes is judged by
// the list as it stands in the later one.
TEST_F(AIUpdates, TheListChecksFollowTheGamesListsFromPassToPass) {
    // An interval of 0 makes both actors due in each pass, so a refusal can come only from the
    // list checks.
    StartLimiter({{"bEngineLoadOptimizerAIUpdateSkipNonHighActors", "1"},
                  {"bEngineLoadOptimizerAIUpdateVectorBasedHighActorCheck", "1"},
                  {"bEngineLoadOptimizerAIUpdateSkipNonVisibleNonHuman", "1"},
                  {"iEngineLoadOptimizerAIUpdateActorUpdateInterval", "0"}});
    auto* high = ActorAt(0x00810001, 100.0F, cell_);
    auto* seen = ActorAt(0x00810002, 110.0F, cell_);
    game::scanner::SetAngle(high, 10.0F);
    game::scanner::SetAngle(seen, 90.0F);
    auto updated = ai::RunAIUpdate();
    EXPECT_TRUE(Has(updated, high));
    EXPECT_FALSE(Has(updated, seen)); // out of view and not on the visible list
    // Both lists change between passes: the first actor leaves the high list, and the second, at
    // 90 degrees, joins the visible one. The results must swap.
    game::eyes::SetVisibleHighActors({world::HandleOf(seen)});
    world::SetHighActorHandles({world::HandleOf(seen)});
    game::AdvanceMs(16);
    updated = ai::RunAIUpdate();
    EXPECT_FALSE(Has(updated, high));
    EXPECT_TRUE(Has(updated, seen));
    // The second actor is still on the high list, but out of view and no longer on the visible
    // list, so it is refused again.
    game::eyes::SetVisibleHighActors({});
    game::AdvanceMs(16);
    updated = ai::RunAIUpdate();
    EXPECT_FALSE(Has(updated, seen));
}

TEST_F(AIUpdates, ALoopOverManyListedActorsResolvesEachHandleAFewTimesNotOncePerActor) {
    StartLimiter();
    constexpr std::uint32_t kActors = 60;
    for (std::uint32_t i = 0; i < kActors; ++i) {
        // The actors stand from 100 to 159 units away, all within the distance limit.
        ActorAt(0x00810001 + i, 100.0F + static_cast<float>(i), cell_);
    }
    EXPECT_EQ(ai::RunAIUpdate().size(), kActors);
    game::AdvanceMs(2100);
    constexpr std::uint64_t kLookupByHandleId = 72986;
    // Reset after the first pass, so the lookups made while listing the actors are not counted.
    game::ResetCalls(kLookupByHandleId);
    // All 60 are due after 2100 ms, and the default cap of -1 holds none back.
    EXPECT_EQ(ai::RunAIUpdate().size(), kActors);
    // The game's loop looks each actor up once; the limiter checks the listed
    // ones once per millisecond and the one it uses before reading it.
    EXPECT_LE(game::Calls(kLookupByHandleId), static_cast<int>(4 * kActors));
}

} // namespace
