/*
 * Tables of inputs and expected results pin down the string helpers: runs of backslashes, numbers
 * read out of text, German upper case and font styles packed into an integer. The tests are
 * independent of one another and share no state.
 */
#include "core/shared/SharedStrings.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(SharedStrings, CollapseBackslashes)
{
    const struct { const char16_t* in; const char16_t* out; } cases[] = {
        {u"C:\\Daten\\\\KRDaten.db", u"C:\\Daten\\KRDaten.db"},
        {u"C:\\Daten\\\\\\Adressen\\\\", u"C:\\Daten\\Adressen\\"},  // three in a row become one
        {u"\\\\server\\share\\\\Mirvelo", u"\\\\server\\share\\Mirvelo"},  // network prefix kept
        {u"\\\\\\server\\share", u"\\\\server\\share"},
        {u"\\Daten", u"\\Daten"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.in).toStdString());
        EXPECT_EQ(CollapseBackslashes(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
    }
}

TEST(SharedStrings, SignedDigitsToInt)
{
    // -1 also stands for input without a usable number: empty, no digits, a minus between digits,
    // or 2147483648, one above the int range. The lowest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int literal.
    const struct { const char* in; int out; } cases[] = {
        {"-15 min", -15}, {"--5", -5}, {"a-5", -5}, {"5-3", -1}, {"15-", 15}, {"-", -1},
        {"", -1}, {"keine", -1}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", -1}, {"00042", 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(SignedDigitsToInt(QString::fromLatin1(c.in)), c.out);
    }
}

TEST(SharedStrings, UpperCaseUmlautTurnsSharpSIntoSS)
{
    EXPECT_EQ(UpperCaseUmlaut(u"Straße"_qs), u"STRASSE"_qs);
    EXPECT_EQ(UpperCaseUmlaut(u"müller äöü"_qs), u"MÜLLER ÄÖÜ"_qs);
    EXPECT_EQ(UpperCaseUmlaut(u"café"_qs), u"CAFé"_qs);  // only German letters
}

TEST(SharedStrings, FontStylesRoundTrip)
{
    // Bold is 8 and Underline 2, together 10.
    EXPECT_EQ(FontStylesToInt(FontStyle::Bold | FontStyle::Underline), 10);
    EXPECT_EQ(IntToFontStyles(8), FontStyles(FontStyle::Bold));
    EXPECT_EQ(IntToFontStyles(1), FontStyles(FontStyle::StrikeOut));
    EXPECT_EQ(IntToFontStyles(6), FontStyle::Italic | FontStyle::Underline);
    // Values outside 1 to 15 give no style and are not masked: the low four bits of 100 would be
    // 4, Italic.
    for (int value : {0, 16, -1, 100})
        EXPECT_EQ(IntToFontStyles(value), FontStyles()) << value;
    for (int value = 0; value <= 15; ++value)
        EXPECT_EQ(FontStylesToInt(IntToFontStyles(value)), value);
}
