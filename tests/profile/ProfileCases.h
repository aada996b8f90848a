/*
 * Table of expected profile reads, one test per row through ProfileTable in profile_test.cpp. For
 * each row the test writes the file bytes to a temporary folder, or passes the path of an absent
 * file, calls GetPrivateProfileStringA and compares text and returned length with the row. The
 * rows hold no state and do not depend on each other, so their order is free.
 */
#pragma once

// What GetPrivateProfileStringA gives for one file, section, key, default and
// buffer size. Plain data, so the same table can be run against the system's
// own function where there is one.

struct ProfileCase {
    // Becomes the last part of the test's name and what PrintTo shows on failure. GoogleTest
    // accepts only letters, digits and underscores here, and two rows may not share a name.
    const char* name;
    // The file's bytes; nullptr: there is no file.
    const char* file;
    // Written without brackets and matched whole, ignoring case: "SETTINGS" finds [settings],
    // while "Settings" does not find [SettingsX].
    const char* section;
    // Matched whole and without regard to case, after the blanks around the name in the file are
    // dropped. Blanks inside the name count, as in "my key".
    const char* key;
    // Comes back when the file, section or key is missing, but not when the key is there with an
    // empty value: "key=" gives "". Trailing spaces are dropped and leading ones kept, so "dflt
    // " gives 4 characters and "  dflt" gives 6.
    const char* defaultValue;
    // Counts the terminating zero: with 4, "abcdef" is cut to "abc" and the function returns 3; it
    // needs 7 to fit. Keep it at 1 or more, since the test reads the buffer as terminated text.
    unsigned size;
    // The text in the buffer; the function returns its length.
    const char* expected;
};

// Rows are filled by position, in the order of the fields above. A file text ends at its first
// zero byte, because the test builds a string from the pointer; input with zero bytes inside
// belongs in profile_test.cpp. Quotes go before the cut: "abcdef" in quotes with size 4 gives abc,
// not a quote and two letters.
inline constexpr ProfileCase kProfileCases[] = {
    {"PlainValue", "[Settings]\nkey=value\n", "Settings", "key", "dflt", 64, "value"},
    {"SectionNameIgnoresCase", "[settings]\nkey=value\n", "SETTINGS", "key", "dflt", 64, "value"},
    {"KeyNameIgnoresCase", "[Settings]\nKeY=value\n", "Settings", "kEy", "dflt", 64, "value"},
    {"BlanksAroundNameAndValue", "[Settings]\n   key   =   value   \n", "Settings", "key", "dflt", 64, "value"},
    {"TabsAroundNameAndValue", "[Settings]\n\tkey\t=\tvalue\t\n", "Settings", "key", "dflt", 64, "value"},
    {"BlanksInsideValueKept", "[Settings]\nkey = a b  c \n", "Settings", "key", "dflt", 64, "a b  c"},
    {"BlankInsideKeyName", "[Settings]\nmy key = 1\n", "Settings", "my key", "dflt", 64, "1"},
    {"BlanksAroundSectionLine", "   [Settings]   \nkey=value\n", "Settings", "key", "dflt", 64, "value"},
    {"TextAfterSectionBracket", "[Settings] more\nkey=value\n", "Settings", "key", "dflt", 64, "value"},
    {"DoubleQuotesStripped", "[Settings]\nkey=\"value\"\n", "Settings", "key", "dflt", 64, "value"},
    {"SingleQuotesStripped", "[Settings]\nkey='value'\n", "Settings", "key", "dflt", 64, "value"},
    {"OnlyOnePairOfQuotes", "[Settings]\nkey=\"\"value\"\"\n", "Settings", "key", "dflt", 64, "\"value\""},
    {"QuotedBlanksKept", "[Settings]\nkey=\" a \"\n", "Settings", "key", "dflt", 64, " a "},
    {"UnequalQuotesKept", "[Settings]\nkey=\"value'\n", "Settings", "key", "dflt", 64, "\"value'"},
    {"OpeningQuoteAloneKept", "[Settings]\nkey=\"value\n", "Settings", "key", "dflt", 64, "\"value"},
    {"EmptyQuotesGiveEmptyText", "[Settings]\nkey=\"\"\n", "Settings", "key", "dflt", 64, ""},
    {"EmptyValueIsNotTheDefault", "[Settings]\nkey=\n", "Settings", "key", "dflt", 64, ""},
    {"EqualsSignInsideValue", "[Settings]\nkey=a=b\n", "Settings", "key", "dflt", 64, "a=b"},
    {"SemicolonAfterValueBelongsToIt", "[Settings]\nkey=1 ; a note\n", "Settings", "key", "dflt", 64, "1 ; a note"},
    {"CommentLineIsNoKey", "[Settings]\n;key=1\n", "Settings", "key", "dflt", 64, "dflt"},
    {"IndentedCommentLineIsNoKey", "[Settings]\n   ;key=1\n", "Settings", "key", "dflt", 64, "dflt"},
    {"CommentBeforeTheKey", "[Settings]\n; key=1\nkey=2\n", "Settings", "key", "dflt", 64, "2"},
    {"FirstOfTwoEqualKeysWins", "[Settings]\nkey=1\nKEY=2\n", "Settings", "key", "dflt", 64, "1"},
    {"KeyOfAnotherSectionNotTaken", "[Other]\nkey=1\n[Settings]\nfoo=2\n", "Settings", "key", "dflt", 64, "dflt"},
    {"KeyOfTheAskedSectionTaken", "[Other]\nkey=1\n[Settings]\nkey=2\n", "Settings", "key", "dflt", 64, "2"},
    {"SectionEndsAtTheNextHeader", "[Settings]\na=1\n[Other]\nkey=2\n", "Settings", "key", "dflt", 64, "dflt"},
    {"LongerKeyNameIsAnotherKey", "[Settings]\nkeyX=1\n", "Settings", "key", "dflt", 64, "dflt"},
    {"ShorterKeyNameIsAnotherKey", "[Settings]\nke=1\n", "Settings", "key", "dflt", 64, "dflt"},
    {"LongerSectionNameIsAnotherSection", "[SettingsX]\nkey=1\n", "Settings", "key", "dflt", 64, "dflt"},
    {"MissingFile", nullptr, "Settings", "key", "dflt", 64, "dflt"},
    {"EmptyFile", "", "Settings", "key", "dflt", 64, "dflt"},
    {"MissingSection", "[Other]\nkey=1\n", "Settings", "key", "dflt", 64, "dflt"},
    {"MissingKey", "[Settings]\nother=1\n", "Settings", "key", "dflt", 64, "dflt"},
    {"EmptyDefault", "[Settings]\nother=1\n", "Settings", "key", "", 64, ""},
    {"DefaultLosesTrailingSpaces", "[Settings]\n", "Settings", "key", "dflt   ", 64, "dflt"},
    {"DefaultKeepsLeadingSpaces", "[Settings]\n", "Settings", "key", "  dflt", 64, "  dflt"},
    {"ValueCutToTheBuffer", "[Settings]\nkey=abcdef\n", "Settings", "key", "dflt", 4, "abc"},
    {"ValueJustFits", "[Settings]\nkey=abcdef\n", "Settings", "key", "dflt", 7, "abcdef"},
    {"QuotedValueCut", "[Settings]\nkey=\"abcdef\"\n", "Settings", "key", "dflt", 4, "abc"},
    {"BufferOfOneHoldsOnlyTheZero", "[Settings]\nkey=abcdef\n", "Settings", "key", "dflt", 1, ""},
    {"DefaultCutToTheBuffer", "[Settings]\n", "Settings", "key", "defaultvalue", 5, "defa"},
    {"WindowsLineEnds", "[Settings]\r\nkey=value\r\nnext=2\r\n", "Settings", "key", "dflt", 64, "value"},
    {"WindowsLineEndsLastKey", "[Settings]\r\nkey=value\r\n", "Settings", "key", "dflt", 64, "value"},
    {"NoLineEndAtTheEnd", "[Settings]\nkey=value", "Settings", "key", "dflt", 64, "value"},
    {"BlankLinesBetween", "\n\n[Settings]\n\n\nkey=value\n\n", "Settings", "key", "dflt", 64, "value"},
    {"Utf8ByteOrderMarkIgnored", "\xEF\xBB\xBF[Settings]\nkey=value\n", "Settings", "key", "dflt", 64, "value"},
};
