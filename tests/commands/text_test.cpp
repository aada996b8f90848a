// Texts of console commands turned into numbers, booleans and words; the
// joined log texts and the report time stamp.

#include "GameFixture.h"

#include "Helpers/Text.h"
#include "settings/SettingsVariables.h"

#include <cmath>
#include <ctime>
#include <optional>

namespace {

using ktest::GameFixture;

struct IntCase {
    const char* text;
    std::optional<std::int32_t> value; // nullopt: refused
};

TEST(StringToInt, AcceptsOnlyDecimalIntegersInRange) {
    // A minus after digits ends the number, so "12-3" gives 12, whereas a blank or an x gets the
    // whole text refused. 2147483647 is the largest 32-bit value, and one more is refused.
    const IntCase cases[] = {
        {"42", 42},
        {"-17", -17},
        {"12-3", 12},
        {"2147483647", 2147483647},
        {"4 2", std::nullopt},
        {"+42", std::nullopt},
        {"-", std::nullopt},
        {"--1", std::nullopt},
        {"", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483648", std::nullopt},
        {"0x1F", std::nullopt},
    };
    for (const auto& c : cases) {
        // A start value that no case yields: a refused text must leave it untouched.
        std::int32_t out = 555;
        EXPECT_EQ(StringToInt(c.text, &out), c.value.has_value()) << c.text;
        EXPECT_EQ(out, c.value.value_or(555)) << c.text;
    }
    EXPECT_FALSE(StringToInt("42", nullptr));
}

struct FloatCase {
    const char* text;
    std::optional<float> value;
};

TEST(StringToFloat, AcceptsOnlyPlainDecimalsInRange) {
    // Digits before the point may be missing, and a second point ends the number, so "1.2.3" gives
    // 1.2. Exponents are refused, as is the long value, which lies beyond the float maximum of
    // about 3.4e38.
    const FloatCase cases[] = {
        {"-.5", -0.5F},        {"1.2.3", 1.2F},        {"3", 3.0F},
        {"1e5", std::nullopt}, {".", std::nullopt},    {"-", std::nullopt},
        {"", std::nullopt},    {" 1.5", std::nullopt}, {"1000000000000000000000000000000000000000000", std::nullopt},
    };
    for (const auto& c : cases) {
        float out = 7.0F;
        EXPECT_EQ(StringToFloat(c.text, &out), c.value.has_value()) << c.text;
        EXPECT_FLOAT_EQ(out, c.value.value_or(7.0F)) << c.text;
    }
    EXPECT_FALSE(StringToFloat("1.5", nullptr));
}

struct BoolCase {
    const char* text;
    std::optional<bool> value;
};

TEST(StringToBool, ReadsTrueFalseOneAndZeroInAnyCase) {
    const BoolCase cases[] = {
        {"TRUE", true},     {"True", true},       {"1", true},           {"false", false},
        {"FALSE", false},   {"0", false},         {"yes", std::nullopt}, {" true", std::nullopt},
        {"", std::nullopt}, {"01", std::nullopt},
    };
    // Both start values are needed: with only one, a refused text that wrote the same value would
    // go unnoticed.
    for (const bool start : {false, true}) {
        for (const auto& c : cases) {
            bool out = start;
            EXPECT_EQ(StringToBool(c.text, &out), c.value.has_value()) << c.text;
            EXPECT_EQ(out, c.value.value_or(start)) << c.text;
        }
    }
    EXPECT_FALSE(StringToBool("true", nullptr));
}

TEST(ToLowerCopy, ChangesOnlyTheLettersAToZ) {
    EXPECT_EQ(ToLowerCopy("Plugin.ESM"), "plugin.esm");
    // Bytes above 0x7F pass unchanged, whatever letters they mean in some code page.
    EXPECT_EQ(ToLowerCopy("\xC4\xD6 [A-Z] 09"), "\xC4\xD6 [a-z] 09");
}

TEST(JoinStrings, SeparatesWithCommaAndBlank) {
    EXPECT_EQ(JoinStrings({}), "");
    EXPECT_EQ(JoinStrings({"x"}), "x");
    EXPECT_EQ(JoinStrings({""}), "");
    EXPECT_EQ(JoinStrings({"a", "b", "c"}), "a, b, c");
    // An empty item keeps its separators, so its place in the list can still be seen.
    EXPECT_EQ(JoinStrings({"a", "", "b"}), "a, , b");
}

// The stamp of a local time with the given milliseconds past its second.
std::string StampAt(int year, int month, int day, int hour, int minute, int second, int milliseconds) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: December 2026 is 126 and 11.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime find out whether daylight saving applies. A fixed value could shift the hour in
    // some time zones.
    local.tm_isdst = -1;
    const auto when =
        std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(milliseconds);
    return GetTimeStampString(when);
}

TEST(GetTimeStampString, LocalTimeWithFiveDigitMilliseconds) {
    // The milliseconds are padded to five digits, so 42 becomes 00042.
    EXPECT_EQ(StampAt(2026, 12, 23, 19, 21, 5, 42), "2026-12-23_19-21-05.00042");
    EXPECT_EQ(StampAt(2026, 12, 23, 19, 21, 5, 5), "2026-12-23_19-21-05.00005");
    EXPECT_EQ(StampAt(2026, 12, 23, 19, 21, 5, 999), "2026-12-23_19-21-05.00999");
    EXPECT_EQ(StampAt(2027, 1, 2, 3, 4, 59, 0), "2027-01-02_03-04-59.00000");
    // The current time can't be predicted, so only the length is compared.
    EXPECT_EQ(GetTimeStampString().size(), std::string("2026-12-23_19-21-05.00042").size());
}

struct FormIDCase {
    const char* text;
    std::uint32_t value;
    bool logs;
};

TEST_F(GameFixture, HexFormIDsConvertInThirtyTwoBitsOnEveryBuild) {
    ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    // "100000014" fits where unsigned long has 64 bits and would be cut to 0x14; it must give 0
    // and a log line there too. std::stoul wraps negative texts around instead of refusing them,
    // hence the rows with a minus. Reading stops at the first character that is no hex digit, as
    // in "1A2B3G". Empty text and a bare "0x" give 0 without a log line.
    const FormIDCase cases[] = {
        {"1A2B3", 0x1A2B3, false},
        {"0x1A2B3", 0x1A2B3, false},
        {"1A2B3G", 0x1A2B3, false},
        {" 14", 0x14, false},
        {"+14", 0x14, false},
        {"FFFFFFFF", 0xFFFFFFFF, false},
        {"0", 0, false},
        {"", 0, false},
        {"XYZ", 0, true},
        {"100000014", 0, true},
        {"-1", 0, true},
        {" -14", 0, true},
        {"0x", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetHexFormIDAsUInt(c.text), c.value) << c.text;
        // The line contains the input itself, so one left by an earlier case can't satisfy a later
        // one.
        const std::string line = std::string("[error] [GetHexFormIDAsUInt] std::stoul exception thrown for input "
                                             "String: ") +
                                 c.text + ". Returning 0.";
        EXPECT_EQ(LogHas(line), c.logs) << c.text;
    }
}

TEST_F(GameFixture, WordsSplitOnAnyWhiteSpaceAndAreLoggedAsDetail) {
    ASSERT_EQ(LoadPlugin().outcome, host::Outcome::Loaded);
    bDebugLogging = true;
    EXPECT_EQ(GetWordsInStringAsVector("  a\tbb  c "), (std::vector<std::string>{"a", "bb", "c"}));
    // Neighbouring separators such as \r\n or \v\f give no empty word between them.
    EXPECT_EQ(GetWordsInStringAsVector("x\r\ny\v\fz"), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_TRUE(LogHas("[info] [GetWordsInStringAsVector] adding word to strings: bb"));
    EXPECT_TRUE(LogHas("[info] [GetWordsInStringAsVector] strings.size = 3"));
    // Has to come before the empty inputs, which write this very line; the log keeps what was
    // written.
    EXPECT_FALSE(LogHas("[info] [GetWordsInStringAsVector] strings.size = 0"));
    EXPECT_TRUE(GetWordsInStringAsVector("").empty());
    EXPECT_TRUE(GetWordsInStringAsVector(" \t ").empty());
    EXPECT_TRUE(LogHas("[info] [GetWordsInStringAsVector] strings.size = 0"));
}

} // namespace
