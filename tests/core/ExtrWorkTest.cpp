/*
 * Pins down the text, path, number and Boolean helpers of ExtrWork by feeding them literal inputs
 * and comparing the exact results. Several tests walk a table of cases and open a SCOPED_TRACE per
 * row, so that a failure names the input behind it. The tests share no state, only the conversion
 * function S; the read-only test alone touches the disk, in a folder that TestRoots hands out.
 */
#include "core/ExtrWork.h"

#include <QFile>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {
// fromUtf16 without a length reads up to the terminating zero, so a text in the case tables cannot
// hold a zero character itself.
QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}
} // namespace

TEST(ExtrWork, OneFolderUpAndParentFolder)
{
    const struct { const char16_t* path; const char16_t* up; bool canGoUp; const char16_t* parent; } cases[] = {
        {u"C:\\Daten\\Adressen", u"C:\\Daten", true, u"C:\\Daten"},
        {u"C:\\Daten\\Adressen\\", u"C:\\Daten\\Adressen", true, u"C:\\Daten"},
        {u"C:\\Daten", u"C:\\", false, u"C:\\"},
        {u"C:\\", u"C:\\", false, u""},
        {u"Daten", u"", false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.path).toStdString());
        // Must start as true in each round; a flag left false by an earlier row would stay false.
        bool canGoUp = true;
        EXPECT_EQ(OneFolderUp(S(c.path), canGoUp), S(c.up));
        EXPECT_EQ(canGoUp, c.canGoUp);
        EXPECT_EQ(ParentFolder(S(c.path)), S(c.parent));
    }
    // The flag is only ever cleared, never set.
    bool canGoUp = false;
    OneFolderUp(u"C:\\Daten\\Adressen"_qs, canGoUp);
    EXPECT_FALSE(canGoUp);
}

TEST(ExtrWork, NumbersFromText)
{
    // -1 means no usable number, be it text without digits or a value that is too large.
    // DigitsToInt joins the digits across the brackets, so [2]4711 becomes 24711, while the
    // bracket functions split it into 2 and 4711. BracketDigitsToInt gives 0 instead of -1 when it
    // finds nothing.
    const struct { const char* in; int digits; int afterBracket; int inBracket; } cases[] = {
        {"Tel. 07/12", 712, 712, 0},
        {"ohne", -1, -1, 0},
        {"12345678901", -1, -1, 0},  // beyond 32 bits
        {"[2]4711", 24711, 4711, 2},
        {"4711", 4711, 4711, 0},
        {"[x]", -1, -1, 0},
        {"[3]", 3, -1, 3},
        {"[12]a]7", 127, 7, 12},  // the first "]" splits
        {"]5[", 5, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const QString text = QString::fromLatin1(c.in);
        EXPECT_EQ(DigitsToInt(text), c.digits);
        EXPECT_EQ(DigitsAfterBracketToInt(text), c.afterBracket);
        EXPECT_EQ(BracketDigitsToInt(text), c.inBracket);
    }
    // The text result keeps the leading zero that the table's 07/12 loses when it becomes 712.
    EXPECT_EQ(DigitsOnly(u"Tel. 07/12-3"_qs), u"07123"_qs);
    EXPECT_EQ(DigitsAndDots(u" 1.2./85x"_qs), u"1.2.85"_qs);
}

TEST(ExtrWork, IntToZeroPaddedNeverCuts)
{
    // The width is a minimum. Zeros go in front of the finished text, sign included, which is why
    // -5 at width 3 becomes 0-5 and not -05.
    EXPECT_EQ(IntToZeroPadded(7, 2), u"07"_qs);
    EXPECT_EQ(IntToZeroPadded(123456, 5), u"123456"_qs);
    EXPECT_EQ(IntToZeroPadded(-5, 3), u"0-5"_qs);
    EXPECT_EQ(IntToZeroPadded(0, 0), u"0"_qs);
}

TEST(ExtrWork, TwoUpperCases)
{
    // Locale upper case keeps ß; plain upper case only knows a..z.
    EXPECT_EQ(LocaleUpperCase(u"straße äöü éàç ÿ µ"_qs), u"STRAßE ÄÖÜ ÉÀÇ Ÿ µ"_qs);
    EXPECT_EQ(PlainUpperCase(u"straße äöü é"_qs), u"STRAßE äöü é"_qs);
}

TEST(ExtrWork, CapitalizeFirst)
{
    // Flag 1 capitalizes, 0 and 2 return the text as it came. A web or mail address stays
    // unchanged even with flag 1.
    const struct { const char16_t* in; int flag; const char16_t* out; } cases[] = {
        {u"ärger", 1, u"Ärger"},
        {u"meier", 1, u"Meier"},
        {u"ßtest", 1, u"ßtest"},
        {u"meier", 0, u"meier"},
        {u"meier", 2, u"meier"},
        {u"wWw.example.de", 1, u"wWw.example.de"},
        {u"info@example.de", 1, u"info@example.de"},
        {u"", 1, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.in).toStdString());
        EXPECT_EQ(CapitalizeFirst(S(c.in), c.flag), S(c.out));
    }
}

TEST(ExtrWork, TransliterateAndSlashes)
{
    // A capital umlaut becomes a capital and a small letter, Ö to Oe, so the result can be longer
    // than the input.
    EXPECT_EQ(TransliterateUmlauts(u"Jürgen Öztürk-Maß Ärger"_qs), u"Juergen Oeztuerk-Mass Aerger"_qs);
    EXPECT_EQ(SlashToDash(u"0711/123/45"_qs), u"0711-123-45"_qs);
}

TEST(ExtrWork, ReplaceCharEndsWhenReplacementHoldsTheSearch)
{
    // With a to xa, aa must give xaxa: each original a is replaced once, although the replacement
    // holds an a. An empty search text leaves the input alone.
    const struct { const char* search; const char* replacement; const char* in; const char* out; } cases[] = {
        {"*", "%", "*Mei*er*", "%Mei%er%"},
        {".", "*", "1.2.", "1*2*"},
        {"*", "**", "a*b*", "a**b**"},  // would loop for ever if replaced text were searched again
        {"a", "xa", "aa", "xaxa"},
        {"*", "%", "", ""},
        {"", "%", "abc", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ReplaceChar(QString::fromLatin1(c.search), QString::fromLatin1(c.replacement),
                              QString::fromLatin1(c.in)),
                  QString::fromLatin1(c.out));
    }
}

TEST(ExtrWork, RemoveDoubles)
{
    // The first argument is the pair to look for; one character of it goes at a time until no pair
    // is left.
    EXPECT_EQ(RemoveDoubles(u"**"_qs, u"***a**b*"_qs), u"*a*b*"_qs);
    EXPECT_EQ(RemoveDoubles(u"%%"_qs, u"%%%%"_qs), u"%"_qs);
    // Step by step: dropping the a of the pair in aabb gives abb, which holds ab again, and
    // dropping that a leaves bb.
    EXPECT_EQ(RemoveDoubles(u"ab"_qs, u"aabb"_qs), u"bb"_qs);  // deleting can form a new pair
}

TEST(ExtrWork, Booleans)
{
    // Outer blanks and case do not matter, but the word must match as a whole: a dot behind it or
    // a blank inside makes it false.
    for (const char16_t* yes : {u"  ja ", u"WAHR", u"true", u"Ja"})
        EXPECT_TRUE(TextToBool(S(yes))) << S(yes).toStdString();
    for (const char16_t* no : {u"Ja.", u"1", u"", u"FALSCH", u"nein", u"j a"})
        EXPECT_FALSE(TextToBool(S(no))) << S(no).toStdString();
    EXPECT_EQ(BoolToText(true), u"True"_qs);
    EXPECT_EQ(BoolToText(false), u"False"_qs);
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_TRUE(IntToBool(1));
    // Differs from the C++ conversion, where 2 and -1 would be true as well.
    EXPECT_FALSE(IntToBool(2));
    EXPECT_FALSE(IntToBool(-1));
}

TEST(ExtrWork, ClearReadOnlyMakesTheFileWritable)
{
    TestRoots roots;
    ASSERT_TRUE(roots.isValid());
    const QString path = roots.path(QStringLiteral("Liste.dat"));
    WriteTestFile(path, "alt");
    // Asserted because the check below would prove nothing if the file had stayed writable.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    ClearReadOnly(path);

    EXPECT_TRUE(QFile::permissions(path).testFlag(QFileDevice::WriteOwner));
    ClearReadOnly(roots.path(QStringLiteral("fehlt.dat")));  // a missing file is no error
}
