// Photo mode's actors: whom the game admits when the menu opens, what the
// plugin records of them, the companions' flag bits and weapons.

#include "PhotoModeFixture.h"

#include "InstallSites.h"
#include "WorldEvents.h"

#include "Helpers/Descriptions.h"
#include "Helpers/Menus.h"
#include "fixes/companions/PhotoModeCode.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
namespace photo = game::photo;
namespace actors = game::actors;

// Opening sets this bit on a prepared companion, and closing clears it whatever it was before.
constexpr std::uint32_t kPoseBit = 0x8000000;  // word at 0xF8
// Works the other way round: cleared on opening, set on closing.
constexpr std::uint32_t kUnsetBit = 0x4000000; // word at 0x208

// GameArray widens the actors the plugin's reader returns to plain references, so the result can
// be compared with the same list as the game's own characters.
class PhotoActors : public ktest::PhotoModeFixture {
  protected:
    // The game's character array as the plugin's reader sees it.
    static std::vector<RE::TESObjectREFR*> GameArray() {
        std::vector<RE::TESObjectREFR*> listed;
        for (auto* actor : GetPhotoModeActorCandidates()) {
            listed.push_back(actor);
        }
        return listed;
    }
};

TEST_F(PhotoActors, TheGameAdmitsTeammatesWithinTheDistanceThePlayerAndItsOwnAnswerForOthers) {
    Start({{"bDebugLogging", "1"}});
    auto* inside = Add({.distance = 10.0F, .name = "Inside"});
    // Together with the actor at 20.5 this pins the limit: exactly 20 is still accepted, 20.5 is
    // not.
    auto* at = Add({.distance = 20.0F, .name = "At"});
    auto* beyond = Add({.distance = 20.5F, .name = "Beyond"});
    auto* alien = Add({.distance = 100.0F, .human = false, .name = "Alien"}); // teammate: the game admits it
    auto* stranger = Add({.distance = 3.0F, .teammate = false, .name = "Stranger"});
    auto* object = AddObject();

    photo::Open();

    EXPECT_THAT(photo::Characters(), ElementsAre(PlayerRef(), inside, at, alien));
    // The reader keeps only actors; the non-actor was never admitted anyway.
    EXPECT_THAT(GameArray(), ElementsAre(PlayerRef(), inside, at, alien));
    // Recorded: the accepted humans, not the non-human the game admitted.
    EXPECT_EQ(PhotoModeCode::PhotoModeActorMorphMaps.count(inside), 1U);
    EXPECT_EQ(PhotoModeCode::PhotoModeActorMorphMaps.count(at), 1U);
    EXPECT_EQ(PhotoModeCode::PhotoModeActorMorphMaps.count(reinterpret_cast<RE::Actor*>(PlayerRef())), 1U);
    EXPECT_EQ(PhotoModeCode::PhotoModeActorMorphMaps.count(alien), 0U);
    // An actor with face data gets a map of 101 entries, not merely an empty record.
    EXPECT_EQ(PhotoModeCode::PhotoModeActorMorphMaps.at(inside).size(), 101U);
    // Names are recorded only in the tests that allow non-companions. With that option off the
    // skip line below shows an empty name too, although the actor is called Beyond.
    EXPECT_TRUE(PhotoModeCode::PhotoModeActorNames.empty());
    EXPECT_TRUE(LogHas("[info] [CanBePhotoModeActor] skipping actor " + GetFormDescription(beyond) + " with name ''"));
    // The game's own test answered for the stranger, the alien and the object.
    std::vector<std::uint64_t> asked;
    for (const auto& call : game::History(game::sites::kCanBePhotoModeActor)) {
        asked.push_back(call.args[0]);
    }
    // The human teammates are missing from this list because the plugin decides on them by
    // distance alone, without asking the game. The rest appear in the order they were published,
    // the player first.
    EXPECT_THAT(asked, ElementsAre(game::Arg(PlayerRef()), game::Arg(alien), game::Arg(stranger), game::Arg(object)));
}

TEST_F(PhotoActors, AGameAnswerThatAdmitsEveryoneStillMeetsTheDistanceForHumans) {
    Start({});
    // Set before opening, so the game's test says yes to whatever it is asked about. The stranger
    // at 50 then gets in, while the teammate at the same distance does not, as the game is not
    // asked about her.
    game::SetResult(game::sites::kCanBePhotoModeActor, 1);
    auto* beyond = Add({.distance = 50.0F, .name = "Beyond"});
    auto* stranger = Add({.distance = 50.0F, .teammate = false, .name = "Stranger"});
    auto* object = AddObject();
    photo::Open();
    // The far teammate is refused by the plugin; the others got the game's yes.
    EXPECT_THAT(photo::Characters(), ElementsAre(PlayerRef(), stranger, object));
    (void)beyond;
}

// With both options on, a name can be held by one actor only. Vasco at 15 takes the name, so the
// nearer twin is refused. The first Andreja has no readable morphs and is admitted without taking
// the name, which leaves it free for the second. The actor at 25 fails on distance and the
// nameless one is refused even as a teammate at 2.
TEST_F(PhotoActors, WithNonCompanionsNamesDecideAndUnreadableMorphsCacheNoName) {
    Start({{"bPhotoModeActorsAllowNonCompanions", "1"}, {"bDebugLogging", "1"}});
    auto* stranger = Add({.distance = 15.0F, .teammate = false, .name = "Vasco"});
    auto* farStranger = Add({.distance = 25.0F, .teammate = false, .name = "Far"});
    auto* nameless = Add({.distance = 2.0F, .name = std::nullopt});
    auto* twin = Add({.distance = 3.0F, .teammate = false, .name = "Vasco"});
    auto* blank = Add({.distance = 4.0F, .teammate = false, .name = "Andreja", .morphs = false});
    auto* sameAsBlank = Add({.distance = 5.0F, .teammate = false, .name = "Andreja"});

    photo::Open();

    EXPECT_THAT(photo::Characters(), ElementsAre(PlayerRef(), stranger, blank, sameAsBlank));
    EXPECT_TRUE(
        LogHas("[info] [CanBePhotoModeActor] can't add actor " + GetFormDescription(twin) + " with name 'Vasco'"));
    EXPECT_EQ(PhotoModeCode::PhotoModeActorMorphMaps.count(blank), 0U);
    EXPECT_EQ(PhotoModeCode::PhotoModeActorNames.at("Vasco"), stranger);
    EXPECT_EQ(PhotoModeCode::PhotoModeActorNames.at("Andreja"), sameAsBlank);
    // The player's full name, given in Start, occupies an entry as well.
    EXPECT_EQ(PhotoModeCode::PhotoModeActorNames.at("Player Name"), reinterpret_cast<RE::Actor*>(PlayerRef()));
    (void)farStranger;
    (void)nameless;
}

// With the expression fix off, names play no part: the nameless actor and both Sams are admitted,
// and neither the maps nor the companion list is filled.
TEST_F(PhotoActors, WithNonCompanionsAloneEveryoneNearIsAcceptedAndNothingRecorded) {
    Start({{"bFixPhotoModeFacialExpression", "0"}, {"bPhotoModeActorsAllowNonCompanions", "1"}});
    auto* nameless = Add({.distance = 2.0F, .teammate = false, .name = std::nullopt});
    auto* one = Add({.distance = 3.0F, .teammate = false, .name = "Sam"});
    auto* two = Add({.distance = 4.0F, .teammate = false, .name = "Sam"});
    // Set beforehand so that a clearing on open would show. The bit must survive, as companions
    // are not prepared in this mode.
    nameless->flags208 = kUnsetBit;

    photo::Open();

    EXPECT_THAT(photo::Characters(), ElementsAre(PlayerRef(), nameless, one, two));
    EXPECT_TRUE(PhotoModeCode::PhotoModeActorMorphMaps.empty());
    EXPECT_TRUE(PhotoModeCode::PhotoModeActorNames.empty());
    EXPECT_THAT(PhotoModeActors, IsEmpty());
    EXPECT_EQ(game::Calls(photo::kPrepareCompanionId), 0);
    EXPECT_EQ(nameless->flags208, kUnsetBit);
}

// The game repeats its question on every character step, so the plugin has to recognise an actor
// it has already recorded. Two steps after opening must still leave a single storing line for her.
TEST_F(PhotoActors, RecordedOncePerStay) {
    Start({});
    auto* sarah = Add({});
    photo::Open();
    photo::StepCharacter(); // the game asks again for the selected character
    photo::StepCharacter();
    EXPECT_EQ(game::Calls(photo::kSelectCharacterId), 2);
    int stored = 0;
    for (const auto& line : LogMessages()) {
        // Each matching line adds one, as the comparison yields true or false.
        stored += line.find("storing Morph Map of Photo Mode Actor " +
                            GetReferenceDescription(sarah, false, false, false, false)) != std::string::npos;
    }
    EXPECT_EQ(stored, 1);
}

// One starting state of the two flag words and what they must hold while photo mode is open. The
// state after closing is not listed, because the test derives it from the starting words.
struct FlagCase {
    const char* name;
    std::uint32_t word0F8;
    std::uint32_t word208;
    bool prepared; // what the game's 151014 answers
    std::uint32_t open0F8;
    std::uint32_t open208;
};

class PhotoFlags : public PhotoActors, public ::testing::WithParamInterface<FlagCase> {};

// Closing does not restore the old words. A pose bit held before opening is lost, and the bit at
// 0x208 ends up set even if it began clear; the other bits keep their values.
TEST_P(PhotoFlags, OpenSwitchesTheBitsAndCloseSetsFixedValues) {
    const auto& c = GetParam();
    Start({});
    auto* sarah = Add({});
    sarah->flags0F8 = c.word0F8;
    sarah->flags208 = c.word208;
    // Has to be in place before opening, because that is when the plugin makes the call and reads
    // the answer.
    game::SetResult(photo::kPrepareCompanionId, c.prepared ? 1 : 0);

    photo::Open();
    EXPECT_THAT(PhotoModeActors, ElementsAre(sarah));
    EXPECT_EQ(sarah->flags0F8, c.open0F8);
    EXPECT_EQ(sarah->flags208, c.open208);
    // Stops the test here if there was no call, since the next line reads the first history entry.
    ASSERT_EQ(game::Calls(photo::kPrepareCompanionId), 1);
    EXPECT_EQ(game::History(photo::kPrepareCompanionId)[0].args[0], game::Arg(sarah));

    photo::Close();
    EXPECT_EQ(sarah->flags0F8, c.word0F8 & ~kPoseBit);
    EXPECT_EQ(sarah->flags208, c.word208 | kUnsetBit);
    EXPECT_THAT(PhotoModeActors, IsEmpty());
    EXPECT_TRUE(PhotoModeCode::PhotoModeActorMorphMaps.empty());
    EXPECT_EQ(PhotoModeCode::SelectedPhotoModeActor, nullptr);
}

// BothHeld starts at 0x8000001 and 0x4000002, is open at 0x8000001 and 0x2, and closes at 0x1 and
// 0x4000002. The two unprepared cases show that a failed preparation neither adds nor removes the
// pose bit, yet the bit at 0x208 is cleared all the same.
INSTANTIATE_TEST_SUITE_P(Cases, PhotoFlags,
                         ::testing::Values(FlagCase{"Clear", 0x0, 0x0, true, kPoseBit, 0x0},
                                           FlagCase{"BothHeld", kPoseBit | 0x1, kUnsetBit | 0x2, true, kPoseBit | 0x1,
                                                    0x2},
                                           FlagCase{"NotPrepared", 0x10, kUnsetBit, false, 0x10, 0x0},
                                           FlagCase{"PoseHeldNotPrepared", kPoseBit, 0x0, false, kPoseBit, 0x0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each of the other three actors fails exactly one condition: race, teammate or loaded. All of
// them are within the distance, so that cannot be what keeps them out.
TEST_F(PhotoActors, OnlyLoadedHumanTeammatesArePreparedAndEachOnce) {
    Start({});
    auto* sarah = Add({});
    auto* alien = Add({.human = false, .name = "Alien"});
    auto* stranger = Add({.teammate = false, .name = "Stranger"});
    auto* unloaded = Add({.name = "Away"});
    // Add marks every actor as loaded, so this has to follow it.
    game::world::SetLoaded(unloaded, false);
    handles_.push_back(game::world::HandleOf(sarah)); // the game lists her twice
    // Add published the handles before the duplicate was pushed, so without this call the game
    // would list her once.
    Publish();
    photo::Open();
    EXPECT_THAT(PhotoModeActors, ElementsAre(sarah));
    (void)alien;
    (void)stranger;
}

// Unlike closing, a game load drops the records only. The flag words must keep the values they had
// while photo mode was open.
TEST_F(PhotoActors, AGameLoadInPhotoModeEmptiesTheListsWithoutWritingBits) {
    Start({});
    auto* sarah = Add({});
    photo::Open();
    // Taken after opening, so the comparison at the end is with the switched bits and not with the
    // original ones.
    const std::uint32_t w0F8 = sarah->flags0F8;
    const std::uint32_t w208 = sarah->flags208;
    // Makes sure there is something to empty, otherwise the checks after the load would pass for
    // nothing.
    ASSERT_FALSE(PhotoModeCode::PhotoModeActorMorphMaps.empty());
    game::world::LoadSaveGame();
    EXPECT_THAT(PhotoModeActors, IsEmpty());
    EXPECT_TRUE(PhotoModeCode::PhotoModeActorMorphMaps.empty());
    EXPECT_EQ(sarah->flags0F8, w0F8);
    EXPECT_EQ(sarah->flags208, w208);
}

// State 1 is a drawn weapon and 0 one that is put away. Only the prepared companion keeps hers;
// being admitted to photo mode is not enough.
TEST_F(PhotoActors, AtTheSheathingSiteCompanionsKeepTheirWeaponsOthersAreSheathed) {
    Start({});
    auto* sarah = Add({});
    auto* alien = Add({.human = false, .name = "Alien"}); // admitted, not prepared
    auto* robot = Add({.human = false, .name = "Robot"}); // admitted, weapon away
    actors::SetWeaponState(sarah, 1);
    actors::SetWeaponState(alien, 1);
    actors::SetWeaponState(game::world::Player(), 1);
    actors::SetWeaponState(robot, 0);

    photo::Open();

    EXPECT_EQ(actors::WeaponState(sarah), 1U);
    EXPECT_EQ(actors::WeaponState(alien), 0U);
    EXPECT_EQ(actors::WeaponState(game::world::Player()), 0U);
    EXPECT_EQ(actors::WeaponState(robot), 0U);
    // Sheathed through the script engine, one call each; the robot is left alone.
    std::vector<std::uint64_t> sheathed;
    // The third argument of the script call carries the actor whose weapon is put away.
    for (const auto& call : game::History(actors::kSheatheWeaponNativeId)) {
        sheathed.push_back(call.args[2]);
    }
    EXPECT_THAT(sheathed, ElementsAre(game::Arg(PlayerRef()), game::Arg(alien)));
    // The code the hook stands in for never ran.
    EXPECT_EQ(game::Calls(game::sites::kSheatheWeapon), 0);
    EXPECT_EQ(photo::GameSheathes(), 0);
}

// No companion is prepared while the expression fix is off, so the teammate has no exemption. The
// plugin's hook still replaces the game's code, hence no call at the site.
TEST_F(PhotoActors, WithNonCompanionsAloneEveryDrawnWeaponIsSheathed) {
    Start({{"bFixPhotoModeFacialExpression", "0"}, {"bPhotoModeActorsAllowNonCompanions", "1"}});
    auto* sarah = Add({});
    actors::SetWeaponState(sarah, 1);
    photo::Open();
    EXPECT_EQ(actors::WeaponState(sarah), 0U);
    EXPECT_EQ(game::Calls(game::sites::kSheatheWeapon), 0);
}

// The game's own rules show here: a teammate at 50 is admitted, which the plugin would refuse, and
// the game's own sheathing runs once.
TEST_F(PhotoActors, WithBothOptionsOffTheGameKeepsItsOwnPhotoMode) {
    Start({{"bFixPhotoModeFacialExpression", "0"}});
    auto* sarah = Add({.distance = 50.0F});
    actors::SetWeaponState(sarah, 1);
    photo::Open();
    EXPECT_THAT(photo::Characters(), ElementsAre(PlayerRef(), sarah));
    EXPECT_EQ(actors::WeaponState(sarah), 0U);
    EXPECT_EQ(photo::GameSheathes(), 1);
}

} // namespace
