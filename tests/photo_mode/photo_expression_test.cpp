// Photo mode's expression override: the menu's Character and Expression
// steppers decide, through the plugin, which actors the game's chosen
// expression reaches; the others keep their faces.

#include "PhotoModeFixture.h"

#include "InstallSites.h"
#include "WorldEvents.h"

#include "Helpers/Descriptions.h"
#include "fixes/companions/PhotoModeCode.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace photo = game::photo;
namespace menus = game::menus;

// Common path of the menu's settings entries. Tests append the entry and its variable, as in
// "Entry2.currentFrame" for the third entry.
constexpr const char* kEntry = "root1.Menu_mc.PanelContainer_mc.SettingsList_mc.EntryHolder_mc.";

class PhotoExpression : public ktest::PhotoModeFixture {
  protected:
    // Fixes the stepping order the tests count on: the player is selected at first, one step
    // reaches Sarah and two reach Sam. The ASSERT leaves only this helper on failure, so the
    // calling test still runs on.
    void OpenWithTwo(std::optional<std::string> language = "en") {
        Start({}, std::move(language));
        sarah_ = Add({.distance = 3.0F, .name = "Sarah"});
        sam_ = Add({.distance = 4.0F, .name = "Sam"});
        photo::Open();
        ASSERT_THAT(photo::Characters(), ElementsAre(PlayerRef(), sarah_, sam_));
    }
    static RE::Actor* Player() { return game::world::Player(); }
    // Counts the log lines that report a localized label, one per label looked up in a language
    // other than English.
    int Localized() const {
        int n = 0;
        for (const auto& line : LogMessages()) {
            n += line.find("Localized interface detected") != std::string::npos;
        }
        return n;
    }

    // Both stay null in tests that call Start themselves instead of OpenWithTwo.
    RE::Actor* sarah_ = nullptr;
    RE::Actor* sam_ = nullptr;
};

// The allowed list is what separates her from the others: the choice adds the selected actor to
// it, and the override calls go through for listed actors only.
TEST_F(PhotoExpression, ReachesOnlyTheActorItWasChosenFor) {
    OpenWithTwo();
    photo::StepCharacter(); // Sarah
    photo::ChooseExpression("Happy");
    EXPECT_EQ(photo::Face(sarah_), "Happy");
    EXPECT_EQ(photo::Face(sam_), "");
    EXPECT_EQ(photo::Face(Player()), "");
    EXPECT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, ElementsAre(sarah_));
    EXPECT_TRUE(LogHas("[info] [AllowPhotoModeFacialExpressionOverride] applied PhotoMode facial expression fix | "
                       "expression override is allowed for " +
                       GetReferenceDescription(sarah_, false, false, false, false)));
    EXPECT_EQ(Localized(), 0);
    // Each pose update reached all three override calls for her and none for the others.
    int forSarah = 0;
    for (const auto& call : game::History(game::sites::kApplyPhotoModeActorExpressionOverride)) {
        EXPECT_EQ(call.args[0], game::Arg(sarah_));
        forSarah += 1;
    }
    EXPECT_EQ(forSarah, 3);

    // A second choice allows nothing more and writes no line.
    photo::ChooseExpression("Sad");
    EXPECT_EQ(photo::Face(sarah_), "Sad");
    EXPECT_EQ(photo::Face(sam_), "");
    // The actor is already allowed, so the log line from the first choice must remain the only
    // one.
    EXPECT_EQ(CountOf("[info] [AllowPhotoModeFacialExpressionOverride] applied PhotoMode facial expression fix | "
                      "expression override is allowed for " +
                      GetReferenceDescription(sarah_, false, false, false, false)),
              1);
}

// The plugin finds the selected actor by the text in the Character entry. That text is compared
// with the player's label before any candidate's name, so an actor called "Player" cannot be
// picked.
TEST_F(PhotoExpression, ThePlayerLabelSelectsThePlayerEvenWhenACandidateBearsThatName) {
    Start({});
    auto* named = Add({.name = "Player"});
    photo::Open();
    photo::StepCharacter(); // the game shows her name, "Player"
    photo::ChooseExpression("Happy");
    EXPECT_EQ(PhotoModeCode::SelectedPhotoModeActor, Player());
    EXPECT_EQ(photo::Face(Player()), "Happy");
    EXPECT_EQ(photo::Face(named), "");
}

// A name alone cannot tell the twins apart. The step goes to the first of them in the game's list,
// but the plugin's lookup ends on the second, and the expression follows the lookup.
TEST_F(PhotoExpression, OfTwoEqualNamesTheLaterInTheGamesListIsSelected) {
    Start({});
    auto* first = Add({.distance = 2.0F, .name = "Twin"});
    auto* second = Add({.distance = 3.0F, .name = "Twin"});
    photo::Open();
    photo::StepCharacter(); // the game shows "Twin"
    photo::ChooseExpression("Angry");
    EXPECT_EQ(PhotoModeCode::SelectedPhotoModeActor, second);
    EXPECT_EQ(photo::Face(second), "Angry");
    EXPECT_EQ(photo::Face(first), "");
}

// No expression is chosen here, so the refine event alone must add the actor. The second one
// checks that the list takes no duplicates.
TEST_F(PhotoExpression, RefiningASettingAllowsTheSelectedActor) {
    OpenWithTwo();
    photo::StepCharacter(2); // Sam
    photo::RefineSetting();
    EXPECT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, ElementsAre(sam_));
    photo::RefineSetting();
    EXPECT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, ElementsAre(sam_));
}

// What the menu's disable-input variable gives when the stepper goes back to "NONE", and whether
// the actor remains allowed afterwards.
struct NoneCase {
    const char* name;
    std::optional<bool> disableInput; // nullopt: the variable cannot be read
    bool stillAllowed;
};

class PhotoNone : public PhotoExpression, public ::testing::WithParamInterface<NoneCase> {};

// The actor is allowed first in every case, so the outcome depends on the variable alone. An
// unreadable variable counts as disabled input.
TEST_P(PhotoNone, BackToNoneDisallowsOnlyWhileInputIsDisabledOrUnreadable) {
    OpenWithTwo();
    photo::StepCharacter();
    photo::ChooseExpression("Happy");
    ASSERT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, ElementsAre(sarah_));
    // Must be set before the stepper changes, because the plugin reads it while handling that
    // event.
    photo::SetDisableInput(GetParam().disableInput);
    photo::ChooseExpression(""); // the stepper shows "NONE"
    if (GetParam().stillAllowed) {
        EXPECT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, ElementsAre(sarah_));
        // The two outcomes look reversed. Still allowed, she receives the game's empty expression
        // and her face is cleared; disallowed, nothing reaches her any more and the last face,
        // "Happy", stays.
        EXPECT_EQ(photo::Face(sarah_), ""); // the game's override now carries no expression
    } else {
        EXPECT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, IsEmpty());
        EXPECT_TRUE(LogHas("[info] [DisallowPhotoModeFacialExpressionOverride] applied PhotoMode facial expression fix "
                           "| expression override is disallowed for " +
                           GetReferenceDescription(sarah_, false, false, false, false)));
        EXPECT_EQ(photo::Face(sarah_), "Happy"); // the game's override no longer reaches her
    }
}

// Only a variable that reads as false keeps the actor allowed.
INSTANTIATE_TEST_SUITE_P(Cases, PhotoNone,
                         ::testing::Values(NoneCase{"True", true, false}, NoneCase{"False", false, true},
                                           NoneCase{"Unreadable", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes the menu variables by hand and sends the stepper event after each change. The third entry
// counts as the expression stepper only when it is at frame 2 and its label reads "Expression".
TEST_F(PhotoExpression, AnotherFrameOrLabelOfTheThirdEntryChangesNothing) {
    OpenWithTwo();
    photo::StepCharacter();
    // Wrong frame: the event must be ignored whatever the texts say.
    menus::SetVariable(photo::kMenuName, std::string(kEntry) + "Entry2.currentFrame", menus::Int(1));
    game::world::PhotoModeStepperChange();
    // The frame is right from here on and the stepper shows a real expression, so the label
    // "Lighting" is the only thing left that can stop it.
    menus::SetVariable(photo::kMenuName, std::string(kEntry) + "Entry2.currentFrame", menus::Int(2));
    menus::SetVariable(photo::kMenuName, std::string(kEntry) + "Entry2.Stepper_mc.textField.text",
                       menus::String("Happy", false));
    menus::SetVariable(photo::kMenuName, std::string(kEntry) + "Entry2.Text_mc.textField.text",
                       menus::String("Lighting", false));
    game::world::PhotoModeStepperChange();
    EXPECT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, IsEmpty());
    // Read back as the game shows it, the same expression allows her.
    menus::SetVariable(photo::kMenuName, std::string(kEntry) + "Entry2.Text_mc.textField.text",
                       menus::String("Expression", false));
    game::world::PhotoModeStepperChange();
    // The same event now succeeds with just the label changed, which shows that Sarah was selected
    // all along and the earlier refusals came from the entry.
    EXPECT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, ElementsAre(sarah_));
}

// A game language, whether the plugin knows its labels, and how many localized lines the log must
// hold after one character step and one expression choice.
struct LanguageCase {
    const char* name;
    std::optional<std::string> language;
    bool allowed;
    int localizedLines; // per stepper event that reads both entries
};

class PhotoLanguage : public PhotoExpression, public ::testing::WithParamInterface<LanguageCase> {};

// If the labels do not match, neither stepper event is recognised, so no actor is allowed and the
// face stays empty.
TEST_P(PhotoLanguage, LabelsFollowTheGamesLanguage) {
    const auto& c = GetParam();
    OpenWithTwo(c.language);
    photo::StepCharacter();
    photo::ChooseExpression("Happy");
    if (c.allowed) {
        EXPECT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, ElementsAre(sarah_));
        EXPECT_EQ(photo::Face(sarah_), "Happy");
    } else {
        EXPECT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, IsEmpty());
        EXPECT_EQ(photo::Face(sarah_), "");
    }
    // For German this is 8: two events with four labels each. Korean and a missing setting give 0,
    // because an unknown language reports an empty label instead.
    EXPECT_EQ(Localized(), c.localizedLines);
}

// Each of the two stepper events reads the Character, Player, Expression and
// none labels.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhotoLanguage,
    ::testing::Values(LanguageCase{"English", "en", true, 0}, LanguageCase{"EnglishCapitals", "EN", true, 0},
                      LanguageCase{"German", "de", true, 4 + 4}, LanguageCase{"JapaneseUtf8", "ja", true, 4 + 4},
                      LanguageCase{"PolishUtf8", "pl", true, 4 + 4}, LanguageCase{"Korean", "ko", false, 0},
                      LanguageCase{"NoSetting", std::nullopt, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The language is changed while photo mode is open and the next step already logs the new value,
// so the plugin reads the setting at each event and not just on opening.
TEST_F(PhotoExpression, AnOutsideLanguageLogsItsEmptyLabel) {
    OpenWithTwo("ko");
    photo::StepCharacter();
    EXPECT_TRUE(LogHas("[error] [TryUpdateSelectedPhotoModeActor] sCharacterLocalized is empty | sLanguage [ko]"));
    // A missing setting is logged as a placeholder text, so the brackets in the line are not left
    // empty.
    photo::SetLanguage(std::nullopt);
    photo::StepCharacter();
    EXPECT_TRUE(LogHas("[error] [TryUpdateSelectedPhotoModeActor] sCharacterLocalized is empty | sLanguage "
                       "[{error_sLanguage_empty}]"));
}

TEST_F(PhotoExpression, TheOverrideReachesWhatIsNoActorAndSkipsOtherActors) {
    Start({});
    // Makes the game admit the object, which its own test would refuse. Without it there would be
    // nothing but actors to override.
    game::SetResult(game::sites::kCanBePhotoModeActor, 1);
    auto* sam = Add({.name = "Sam"});
    auto* object = AddObject();
    photo::Open();
    ASSERT_THAT(photo::Characters(), ElementsAre(PlayerRef(), sam, object));
    photo::ChooseExpression("Happy"); // for the player, selected first
    EXPECT_EQ(photo::Face(Player()), "Happy");
    // The cast only satisfies the parameter type; the object is still no actor. Not being one, it
    // is let through without being on the allowed list, while Sam, an actor who is not listed, is
    // skipped.
    EXPECT_EQ(photo::Face(reinterpret_cast<RE::Actor*>(object)), "Happy");
    EXPECT_EQ(photo::Face(sam), "");
}

// The choices go but the faces stay. Sarah still looks happy after reopening because nothing
// reaches her any more, and the new choice goes to the player, who is selected again without a
// step.
TEST_F(PhotoExpression, CloseForgetsTheChoices) {
    OpenWithTwo();
    photo::StepCharacter();
    photo::ChooseExpression("Happy");
    photo::Close();
    EXPECT_THAT(PhotoModeCode::ExpressionOverrideAllowedActors, IsEmpty());
    EXPECT_EQ(PhotoModeCode::SelectedPhotoModeActor, nullptr);
    photo::Open();
    photo::ChooseExpression("Sad"); // the Character entry shows the player again
    EXPECT_EQ(photo::Face(sarah_), "Happy");
    EXPECT_EQ(photo::Face(Player()), "Sad");
}

} // namespace
