/*
 * Tests the text helpers that turn field lists and typed dates or times into parts of a database
 * query. The pattern functions fill a TReturnTyp with three spellings of one input, from fully
 * padded to loosest. A part out of range is first reported in a dialog and then ends the call with
 * EAbort; the unchecked variant does neither. TestDialogs stands in for the user, so the tests can
 * count and read the messages.
 */
#include "core/ExtrDB.h"

#include "core/Fehlercode.h"
#include "tests/support/TestSupport.h"

TEST(ExtrDB, CommaLists)
{
    EXPECT_EQ(CountCommaItems(QString()), 0);
    // Empty items between commas count, yet an empty list has none: "a,,b" gives 3 and "" gives 0.
    EXPECT_EQ(CountCommaItems(QStringLiteral("a,,b")), 3);
    EXPECT_EQ(CountCommaItems(QStringLiteral("Nachname")), 1);

    EXPECT_EQ(FirstCommaItem(QStringLiteral("Nachname,Vorname")), QStringLiteral("Nachname"));
    EXPECT_EQ(FirstCommaItem(QStringLiteral("Ort")), QStringLiteral("Ort"));
    EXPECT_EQ(FirstCommaItem(QString()), QString());

    EXPECT_TRUE(CommaListContains(QStringLiteral("Nachname,Straße"), QStringLiteral("STRAßE")));
    // Whole items are compared, so the start of "Vorname" is no match. An empty list doesn't even
    // contain the empty item.
    EXPECT_FALSE(CommaListContains(QStringLiteral("Nachname,Vorname"), QStringLiteral("Vor")));
    EXPECT_FALSE(CommaListContains(QString(), QString()));

    // Removal ignores case, takes out each match and leaves no stray commas, so only "Vorname"
    // survives.
    QString list = QStringLiteral("Nachname,Vorname,nachname");
    RemoveCommaItem(list, QStringLiteral("Nachname"));
    EXPECT_EQ(list, QStringLiteral("Vorname"));
    list.clear();
    RemoveCommaItem(list, QStringLiteral("Ort"));
    EXPECT_EQ(list, QString());
}

TEST(ExtrDB, SortFieldsToOrderBy)
{
    // Ages and durations are sorted by their stored date, which runs the other way: the youngest
    // person has the latest birthday, so ascending Alter becomes Geburtstag DESC. Ordinary fields
    // such as Nachname keep the requested direction within the same list.
    const struct {
        const char* fields;
        bool ascending;
        const char* body;
    } faelle[] = {
        {"Alter,Nachname", true, "Geburtstag DESC, Nachname ASC"},
        {"Alter,Nachname", false, "Geburtstag ASC, Nachname DESC"},
        {"ehedauer,Zugehoerigkeit,Jahrestag3", true, "Hochzeitstag DESC, Eintrittdat DESC, Datum3 DESC"},
        {"Sternzeichen,Ort", true, "GBSSi ASC, Ort ASC"},  // the star-sign key is not reversed
        {"Sternzeichen", false, "GBSSi DESC"},
        {"", true, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fields);
        EXPECT_EQ(SortFieldsToOrderBy(QString::fromUtf8(f.fields), f.ascending), QString::fromUtf8(f.body));
    }
}

TEST(ExtrDB, DateAndTimePatterns)
{
    // For "5.3.2000", padded fills day and month to two digits, firstPadded fills the day and puts
    // a star after the month's single digit, and asTyped stars both. Parts with two digits stay
    // alike in all three, as "12.11" shows. Seconds are padded in each form: "8:5:7" ends in 07
    // throughout.
    const struct {
        bool time;
        const char* input;
        const char* padded;
        const char* firstPadded;
        const char* asTyped;
    } faelle[] = {
        {false, "5.3.2000", "05.03.2000", "05.3*.2000", "5*.3*.2000"},
        {false, "5.3.", "05.03.", "05.3*.", "5*.3*."},
        {false, "12.11", "12.11", "12.11", "12.11"},
        {false, ".3.2000", ".03.2000", ".3*.2000", ".3*.2000"},
        {false, "5", "05", "05", "5*"},
        {false, "", "", "", ""},
        {false, "0.3.2000", "0.03.2000", "0.3*.2000", ".3*.2000"}, // day 0 is left out of the loosest form
        {false, "12.0.", "12.0.", "12.0*.", "12.0*."},
        {false, "1a.b2.85", "01.02.85", "01.2*.85", "1*.2*.85"},  // only digits count
        {true, "8:5", "08:05", "08:5*", "8*:5*"},
        {true, "8:5:7", "08:05:07", "08:5*:07", "8*:5*:07"},
        {true, "0:30", "00:30", "00:30", "0*:30"},
        {true, "24:60:60", "24:60:60", "24:60:60", "24:60:60"},
    };
    // No answer is queued, since input in range must not open a dialog; the check after the loop
    // covers all rows together.
    TestDialogs dialogs;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.input);
        TReturnTyp r;
        if (f.time)
            MakeTimePatterns(QString::fromUtf8(f.input), r);
        else
            MakeDatePatterns(QString::fromUtf8(f.input), r);
        EXPECT_EQ(r.Padded, QString::fromUtf8(f.padded));
        EXPECT_EQ(r.FirstPadded, QString::fromUtf8(f.firstPadded));
        EXPECT_EQ(r.AsTyped, QString::fromUtf8(f.asTyped));
    }
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST(ExtrDB, OutOfRangePartsAreShownAndAbort)
{
    // The limits differ from a clock's: the test above accepts 24 hours and 60 minutes, while 25
    // and 61 are refused here. A day typed as "00" is refused although "0" passes there.
    const struct {
        bool time;
        const char* input;
        const char* message;
    } faelle[] = {
        {false, "32.1.", "Die Eingabe \"32\" ist kein gültiger Tageswert."},
        {false, "1.13.", "Die Eingabe \"13\" ist kein gültiger Monatswert."},
        {false, "1.1.12345", "Die Eingabe \"12345\" ist kein gültiger Jahreswert."},
        {false, "00.1.", "Die Eingabe \"00\" ist kein gültiger Tageswert."},
        {false, "5..2000", "Die Eingabe \"2000\" ist kein gültiger Monatswert."}, // an empty part moves the next up
        {true, "25:00", "Die Eingabe \"25\" ist kein gültiger Stundenwert."},
        {true, "8:61", "Die Eingabe \"61\" ist kein gültiger Minutenwert."},
        {true, "08:30:75", "Die Eingabe \"75\" ist kein gültiger Sekundenwertwert."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.input);
        // Created anew for each row, so the count of one below belongs to this input alone. The
        // answer must be queued before the call, because the dialog opens inside it.
        TestDialogs dialogs;
        dialogs.answer(ui::mrOk);
        TReturnTyp r;
        const QString input = QString::fromUtf8(f.input);
        if (f.time)
            EXPECT_THROW(MakeTimePatterns(input, r), EAbort);
        else
            EXPECT_THROW(MakeDatePatterns(input, r), EAbort);
        ASSERT_EQ(dialogs.asked().size(), 1u);
        EXPECT_EQ(dialogs.asked()[0].text, QString::fromUtf8(f.message));
        // OK is the sole button: the user can acknowledge the message but not keep the value.
        EXPECT_EQ(dialogs.asked()[0].buttons, unsigned(ui::BtnOk));
    }
}

TEST(ExtrDB, UncheckedDatePatternsNeverAsk)
{
    TestDialogs dialogs;
    TReturnTyp r;
    MakeDatePatternsUnchecked(QStringLiteral("32.13.99999"), r);
    EXPECT_EQ(r.Padded, QStringLiteral("32.13.99999"));
    EXPECT_EQ(r.AsTyped, QStringLiteral("32.13.99999"));
    // The twelve-digit part is too large for a 32-bit integer, yet the day before it is still
    // padded from 1 to 01.
    MakeDatePatternsUnchecked(QStringLiteral("1.123456789012."), r);
    EXPECT_EQ(r.Padded, QStringLiteral("01.123456789012."));  // unreadable number stays as typed
    EXPECT_TRUE(dialogs.asked().empty());
}
