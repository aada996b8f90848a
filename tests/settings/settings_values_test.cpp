// How the text of each kind of key becomes its value: accepted, ignored, or a
// logged conversion failure that leaves the key's fallback.

#include "SettingsFixture.h"

#include "settings/SettingsVariables.h"

#include <gmock/gmock.h>

namespace {

using ktest::SettingsFixture;
using ktest::SettingsText;

// One row is one reading of one key. The two texts treat empty differently: an empty mainText
// leaves the key out of the main file, while an empty customText still writes an override file
// with the key and no value. Rows that expect no failure can leave out the last field.
struct ValueCase {
    const char* name;
    std::string key;
    // The main file's text for the key (empty: no line) and the override's
    // (nullopt: no override file).
    std::string mainText;
    std::optional<std::string> customText;
    // The key's line in the settings log after the reading.
    std::string logged;
    // The conversion that reports a failure ("std::stoi", ...), or empty.
    std::string failure = {};
};

// Ignored text and failed text end differently. With 900 in the main file, the override "-200"
// does not pass the digit test and 900 stays; "99999999999" passes it, fails in std::stoi, and the
// result is the fallback 1200, not the main file's 900. The edge lies at 32 signed bits:
// 2147483647 is kept and 2147483648 falls back. Hot keys may use all 32 bits, so FFFFFFFF is kept
// and 100000000 fails. Each camera distance falls back to the default of the other.
const ValueCase kValueCases[] = {
    // Booleans: exactly "1" is true.
    {"BooleanOne", "bFixFootIK", "1", std::nullopt, "1"},
    {"BooleanWordTrueIsFalse", "bFixFootIK", "true", std::nullopt, "0"},
    {"BooleanLeadingZeroIsFalse", "bFixFootIK", "01", std::nullopt, "0"},
    {"BooleanTwoIsFalse", "bFixFootIK", "2", std::nullopt, "0"},
    {"BooleanEmptyKeepsDefault", "bFixFootIK", "", std::nullopt, "1"},
    {"BooleanEmptyOverrideKeepsMain", "bFixFootIK", "0", "", "0"},

    // Integers with the digit test.
    {"IntegerDigits", "iFlashlightCheckTime", "900", std::nullopt, "900"},
    {"IntegerSignIgnored", "iFlashlightCheckTime", "900", "-200", "900"},
    {"IntegerPointIgnored", "iFlashlightCheckTime", "900", "1200.5", "900"},
    {"IntegerInnerBlankIgnored", "iFlashlightCheckTime", "900", "1 2", "900"},
    {"IntegerByteAboveAsciiIgnored", "iFlashlightCheckTime", "900", "12\xE9", "900"},
    {"IntegerBeyond32BitsFallsBack", "iFlashlightCheckTime", "900", "99999999999", "1200", "std::stoi"},
    {"IntegerLargestFits", "iFlashlightCheckTime", "2147483647", std::nullopt, "2147483647"},
    {"IntegerJustBeyondFallsBack", "iFlashlightCheckTime", "2147483648", std::nullopt, "1200", "std::stoi"},

    // The five integers without the digit test take what the conversion reads.
    {"UncheckedNegative", "iEngineLoadOptimizerAIUpdateMaxUpdatesPerPhase", "-5", std::nullopt, "-5"},
    {"UncheckedDefaultIsMinusOne", "iEngineLoadOptimizerAIUpdateMaxUpdatesPerPhase", "", std::nullopt, "-1"},
    {"UncheckedLettersFallBack", "iEngineLoadOptimizerAIUpdateMaxUpdatesPerPhase", "7", "abc", "-1", "std::stoi"},
    {"UncheckedStopsAtUnit", "iEngineLoadOptimizerAIUpdateMaxUpdatePhaseTime", "40ms", std::nullopt, "40"},
    {"UncheckedActorInterval", "iEngineLoadOptimizerAIUpdateActorUpdateInterval", "+250", std::nullopt, "250"},
    {"UncheckedStutterInterval", "iEngineLoadOptimizerHandscannerMenuStutterFixUpdateInterval", "-1", std::nullopt,
     "-1"},
    {"UncheckedHighlightedObjects", "iEngineLoadOptimizerHandscannerMenuStutterFixMaxHighlightedObjects", "x", "",
     "150", "std::stoi"},

    // Hot keys: hexadecimal, shown as such.
    {"HotKeyHex", "iUseAnyWeaponInHandscannerReloadHotkey", "52", std::nullopt, "0x52"},
    {"HotKeyPrefix", "iUseAnyWeaponInHandscannerMeleeAttackHotkey", "0x1B", std::nullopt, "0x1b"},
    {"HotKeyWithoutPrefix", "iUseAnyWeaponInHandscannerMeleeAttackHotkey", "1b", std::nullopt, "0x1b"},
    {"HotKeyLetterOutsideHexFallsBack", "iUseAnyWeaponInHandscannerReloadHotkey", "52", "R", "0x0", "std::stoul"},
    {"HotKeyAll32Bits", "iUseAnyWeaponInHandscannerReloadHotkey", "FFFFFFFF", std::nullopt, "0xffffffff"},
    {"HotKeyBeyond32BitsFallsBack", "iUseAnyWeaponInHandscannerReloadHotkey", "100000000", std::nullopt, "0x0",
     "std::stoul"},
    {"HotKeyMinusOneWrapsIn32Bits", "iUseAnyWeaponInHandscannerReloadHotkey", "-1", std::nullopt, "0xffffffff"},

    // Floats: digits and '.' only.
    {"FloatDecimal", "fFootIKFixMaxDistance", "25.5", std::nullopt, "25.500000"},
    {"FloatStopsAtSecondPoint", "fFootIKFixMaxDistance", "1.5.2", std::nullopt, "1.500000"},
    {"FloatSignIgnored", "fFootIKFixMaxDistance", "-30", std::nullopt, "30.000000"},
    {"FloatExponentIgnored", "fFootIKFixMaxDistance", "25.5", "1e5", "25.500000"},
    {"FloatLonePointFallsBack", "fFootIKFixMaxDistance", "25.5", ".", "30.000000", "std::stof"},
    {"FloatTooLargeFallsBack", "fEyeContactNPCHelloMaxHeadingAngleNPC", std::string(60, '9'), std::nullopt, "90.000000",
     "std::stof"},
    {"CameraDistanceFallsBackToTheOthersDefault", "fCameraActorCollisionFixSizePercentDistance", ".", std::nullopt,
     "0.560000", "std::stof"},
    {"CameraCloseDistanceFallsBackToTheOthersDefault", "fCameraActorCollisionFixSizePercentDistanceClose", ".",
     std::nullopt, "0.500000", "std::stof"},
    {"CameraDistanceTakesAGoodValue", "fCameraActorCollisionFixSizePercentDistance", "0.25", std::nullopt, "0.250000"},

    // Doubles: three of them accept a sign.
    {"SignedDoubleNegative", "dCompanionTeleportMoveToDistance", "-0.75", std::nullopt, "-0.750000"},
    {"SignedDoubleTwoMinusFallsBack", "dCompanionTeleportMoveToDistance", "2.5", "--1", "-0.500000", "std::stod"},
    {"SignedDoublePlayerDistance", "dCompanionTeleportPlayerDistance", "-3", std::nullopt, "-3.000000"},
    {"UnsignedDoubleSignIgnored", "dPhotoModeActorNonCompanionMaxDistance", "35", "-5", "35.000000"},
    {"UnsignedDoubleLonePointFallsBack", "dPhotoModeActorNonCompanionMaxDistance", "35", ".", "20.000000", "std::stod"},
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as ValueCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

// SettingsFixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class SettingValues : public SettingsFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(SettingValues, TextBecomesTheValueOrIsRefused) {
    const ValueCase& c = GetParam();
    // The preference follows the row: with no override text it is switched off, so the main file
    // alone decides. It is written explicitly in both cases and does not lean on the key's
    // default.
    std::vector<std::pair<std::string, std::string>> main = {{"bPreferCustomINI", c.customText ? "1" : "0"}};
    if (!c.mainText.empty()) {
        main.emplace_back(c.key, c.mainText);
    }
    SetSettingsFile("Korrelind.ini", SettingsText(main));
    if (c.customText) {
        SetSettingsFile("KorrelindCustom.ini", SettingsText({{c.key, *c.customText}}));
    }
    LoadWithSettings();

    // The logged text is compared, not the variable, so the format counts too: 25.5 must appear as
    // 25.500000 and the hot key 52 as 0x52.
    EXPECT_EQ(BlockValue(c.key), c.logged);
    std::vector<std::string> failures;
    // All failure messages are gathered before checking, so a second failure, or one for another
    // key, breaks the test as well.
    for (const auto& message : NewMessages()) {
        if (message.find("exception at setting") != std::string::npos) {
            failures.push_back(message);
        }
    }
    if (c.failure.empty()) {
        EXPECT_THAT(failures, ::testing::IsEmpty());
    } else {
        // The message quotes the text that was converted. That is the override unless it is absent
        // or empty: for main "x" and override "" the conversion sees "x".
        const std::string failedText = c.customText && !c.customText->empty() ? *c.customText : c.mainText;
        EXPECT_THAT(failures,
                    ::testing::ElementsAre("[error] [ReloadSettingsInternal] " + c.failure + " exception at setting " +
                                           c.key + " for input string: " + failedText));
    }
}

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SettingValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFixture, HotKeyVariableHoldsTheBitsOfTheCode) {
    SetSettingsFile("Korrelind.ini", SettingsText({{"iUseAnyWeaponInHandscannerReloadHotkey", "52"},
                                                   {"iUseAnyWeaponInHandscannerMeleeAttackHotkey", "FFFFFFFF"}}));
    LoadWithSettings();
    // The text is read as hexadecimal although it has no prefix: "52" is 0x52, which is 82.
    // FFFFFFFF sets all 32 bits and compares equal to -1, the same bits the log shows as
    // 0xffffffff.
    EXPECT_EQ(iUseAnyWeaponInHandscannerReloadHotkey, 0x52);
    EXPECT_EQ(iUseAnyWeaponInHandscannerMeleeAttackHotkey, -1);
}

TEST_F(SettingsFixture, AValueLongerThanTheBufferIsCutAndStillHandled) {
    // A value has at most 9,999 characters: this one is cut there, and its
    // conversion then fails as any number beyond 32 bits does.
    SetSettingsFile("Korrelind.ini", SettingsText({{"bPreferCustomINI", "0"},
                                                   {"iFlashlightCheckTime", std::string(100000, '7')},
                                                   {"bFixFootIK", "0"}}));
    LoadWithSettings();
    // Exactly 9,999 sevens must be quoted: one more or one fewer would mean that the value was cut
    // at another length.
    EXPECT_THAT(NewMessages(), ::testing::Contains("[error] [ReloadSettingsInternal] std::stoi exception at setting "
                                                   "iFlashlightCheckTime for input string: " +
                                                   std::string(9999, '7')));
    EXPECT_EQ(iFlashlightCheckTime, 1200);
    // The default of bFixFootIK is 1, so false can only come from the file. This shows that the
    // rest of the 100,000 characters did not disturb the reading of another key.
    EXPECT_FALSE(bFixFootIK);
}

} // namespace
