/*
 * Checks the German date, time, weekday, star sign and anniversary functions, mostly by running
 * tables of input and expected result through them. Many results depend on shared state: the
 * overview's reference moment, the years chosen for the month and year overviews, the star sign
 * list and the clock. The fixture resets the calculation state and fixes the clock before a test,
 * and a test then sets the reference it needs before it calls a function. Bad text is expected to
 * raise EConvertError in the converters, while lookups mostly answer with an empty text, an
 * invalid date, 0 or -1.
 */
#include "core/DateCalc.h"

#include <gtest/gtest.h>

#include "platform/win/Clock.h"
#include "tests/support/TestSupport.h"

namespace {

// Lets the tables hold plain UTF-16 pointers for texts with umlauts such as "Schütze". The text
// must end in a zero, as a literal does.
QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Takes the day first, in the order of the German texts, whereas QDate wants the year first.
QDate D(int day, int month, int year)
{
    return QDate(year, month, day);
}

struct NormalizeCase {
    const char* in;
    const char* out;
    // A sum of the parts found: 1 for the day, 2 for the month, 4 for the year, so "1..85" gives
    // 5. For times, 1 is the hour and 2 the minutes. complete is true once every part is there.
    int flags;
    bool complete;
};

using Normalizer = bool (*)(QString&, int&);

void ExpectNormalized(Normalizer normalize, std::initializer_list<NormalizeCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        QString text = QString::fromLatin1(c.in);
        // -1 is no possible result, so the normalizer has to write the flags even for empty text,
        // where they are 0.
        int flags = -1;
        EXPECT_EQ(normalize(text, flags), c.complete);
        EXPECT_EQ(text, QString::fromLatin1(c.out));
        EXPECT_EQ(flags, c.flags);
    }
}

// A rejected text raises and leaves text and flags as they were.
void ExpectRejected(Normalizer normalize, std::initializer_list<const char*> inputs)
{
    for (const char* in : inputs) {
        SCOPED_TRACE(in);
        QString text = QString::fromLatin1(in);
        // No combination of parts adds up to 42, so finding it again shows that the flags were not
        // touched.
        int flags = 42;
        EXPECT_THROW(normalize(text, flags), EConvertError);
        EXPECT_EQ(text, QString::fromLatin1(in));
        EXPECT_EQ(flags, 42);
    }
}

// Every test starts from the start state and a fixed clock.
class DateCalc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDateCalcReference();
        // Two-digit years, "today" and overviews without a set year are all worked out from this
        // moment, so the numbers expected below change with it.
        win::SetFakeNow(QDateTime(D(15, 6, 2026), QTime(12, 0)));
    }
    void TearDown() override
    {
        // The reference and the fake clock outlive the test object. nullopt ends the fake time.
        ResetDateCalcReference();
        win::SetFakeNow(std::nullopt);
    }
};

} // namespace

TEST_F(DateCalc, DaysInMonthIsGregorian)
{
    // A month outside 1 to 12 has 0 days and raises nothing, so callers can use the 0 as a check.
    const struct { int month, year, days; } cases[] = {
        {2, 2000, 29}, {2, 2024, 29}, {2, 2023, 28},
        {2, 1900, 28}, {2, 2100, 28},  // century years are leap years only every 400 years
        {1, 2023, 31}, {4, 2023, 30}, {12, 2023, 31},
        {0, 2000, 0}, {13, 2000, 0}, {-1, 2000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
        EXPECT_EQ(DaysInMonth(c.month, c.year), c.days);
    }
}

TEST_F(DateCalc, DateTexts)
{
    // Blanks around the text and one-digit parts are accepted, and a four-digit year is taken
    // literally: 0100 is the year 100.
    const struct { const char* text; QDate date; } valid[] = {
        {"01.02.2024", D(1, 2, 2024)},
        {"1.2.2024", D(1, 2, 2024)},
        {" 29.02.2024 ", D(29, 2, 2024)},
        {"1.2.85", D(1, 2, 1985)},   // two-digit years: 1976 .. 2075 in 2026
        {"1.2.76", D(1, 2, 1976)},
        {"1.2.75", D(1, 2, 2075)},
        {"1.2.05", D(1, 2, 2005)},
        {"1.2", D(1, 2, 2026)},      // no year: this year
        {"01.01.0100", D(1, 1, 100)},
    };
    for (const auto& c : valid) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToDateDE(QString::fromLatin1(c.text)), c.date);
        EXPECT_TRUE(IsValidDateText(QString::fromLatin1(c.text)));
    }
    // "1.2" above is valid, but a dot after it promises a year that does not follow. Too many
    // digits, signs, commas and an appended time are refused as well.
    for (const char* text : {"29.02.2023", "31.04.2024", "1.2.", "1.2.3.4", "01.02.2024 10:00", "", "x",
                             "001.02.2024", "1.2.20245", "1.-2.2024", "1,2,2024", "00.01.2024"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsValidDateText(QString::fromLatin1(text)));
        EXPECT_THROW(StrToDateDE(QString::fromLatin1(text)), EConvertError);
    }
    // The year is padded to four digits, so it reads back as 985 and not as a two-digit year.
    EXPECT_EQ(DateToStrDE(D(1, 2, 985)), u"01.02.0985"_qs);
    // An invalid date gives empty text, which StrToDateDE refuses, so this case does not survive a
    // round trip.
    EXPECT_EQ(DateToStrDE(QDate()), QString());
    EXPECT_EQ(DateTimeToStrDE(QDateTime(D(9, 7, 2025), QTime(8, 5, 3))), u"09.07.2025 08:05:03"_qs);
}

TEST_F(DateCalc, NameDaysAreDaysOfTheYear2000)
{
    // In a common year too: 29 February is a name day.
    const struct { const char* text; QDate date; } faelle[] = {
        {"29.02", D(29, 2, 2000)},     {"29.02.", D(29, 2, 2000)}, {" 1.2 ", D(1, 2, 2000)},
        {"24.06.1970", D(24, 6, 2000)}, {"29.02.2023", D(29, 2, 2000)}, // the year does not count
        {"30.02", QDate()},            {"31.04.", QDate()},        {"1.2.3.4", QDate()},
        {"", QDate()},                 {"x", QDate()},             {"00.01", QDate()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(NamenstagDatum(QString::fromLatin1(f.text)), f.date);
    }
    // The trailing dot belongs to the written form, and NamenstagDatum accepts it when reading.
    EXPECT_EQ(NamenstagText(D(29, 2, 2000)), u"29.02."_qs);
    EXPECT_EQ(NamenstagText(QDate()), QString());
}

TEST_F(DateCalc, TimeTexts)
{
    EXPECT_EQ(StrToTimeDE(u"9:05"_qs), QTime(9, 5));
    EXPECT_EQ(StrToTimeDE(u"23:59:59"_qs), QTime(23, 59, 59));
    // 24:00 is no time here, although NormalizeTimeText below lets a lone 24 stand as an hour.
    for (const char* text : {"24:00", "9", "9:60", "9:05:00:00", "", "9.05"})
        EXPECT_THROW(StrToTimeDE(QString::fromLatin1(text)), EConvertError) << text;
    // Seconds are cut off, not rounded: 09:05:59 stays 09:05.
    EXPECT_EQ(TimeToStrDE(QTime(9, 5, 59)), u"09:05"_qs);
}

TEST_F(DateCalc, DayNumbersAreDaysSince30December1899)
{
    // 01.03.1900 is 61 because 1900 had no 29.02: day 1 is 31.12.1899, January adds 31, February
    // 28, and one more makes 61. Earlier dates are negative.
    const struct { QDate date; int serial; } cases[] = {
        {D(30, 12, 1899), 0}, {D(31, 12, 1899), 1}, {D(29, 12, 1899), -1}, {D(1, 1, 1900), 2},
        {D(1, 3, 1900), 61}, {D(1, 1, 2000), 36526}, {D(1, 1, 100), -657434}, {D(31, 12, 9999), 2958465},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(DateToSerial(c.date), c.serial);
        EXPECT_EQ(SerialToDate(c.serial), c.date);
    }
    EXPECT_THROW(DateToSerial(QDate()), EConvertError);
}

TEST_F(DateCalc, WeekdayNames)
{
    // Counts from Sunday as 1, unlike QDate, where Monday is 1. Numbers outside 1 to 7 give empty
    // text.
    EXPECT_EQ(WochentagName(1), u"Sonntag"_qs);
    EXPECT_EQ(WochentagName(4), u"Mittwoch"_qs);
    EXPECT_EQ(WochentagName(7), u"Samstag"_qs);
    EXPECT_EQ(WochentagName(0), QString());
    EXPECT_EQ(WochentagName(8), QString());
    EXPECT_EQ(WochentagKurz(D(10, 5, 2025)), u"Sa"_qs);
    EXPECT_EQ(WochentagKurz(D(11, 5, 2025)), u"So"_qs);
    EXPECT_EQ(WochentagKurz(D(12, 5, 2025)), u"Mo"_qs);
    EXPECT_EQ(WochentagKurz(QDate()), QString());
}

TEST_F(DateCalc, DayIndex2000IgnoresTheYear)
{
    // The position in a leap year, counted from 0, so 29.02 is 59 and 01.03 is 60 in any year. The
    // typed year is not checked: 29.02.1977 passes though it never existed.
    const struct { const char* text; int index; } cases[] = {
        {"01.01.1950", 0}, {"29.02.1977", 59}, {"01.03.2021", 60}, {"31.12.2023", 365}, {"24.12.", 358},
        {"1.2.2000", -1},  // day not written with two digits
        {"01.2.2000", -1}, {"01.0", -1}, {"30.02.2000", -1}, {"", -1}, {"ab.cd", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DayIndex2000(QString::fromLatin1(c.text)), c.index);
    }
}

TEST_F(DateCalc, DayDifferences)
{
    // First date less second, so the result is negative when the first one is earlier.
    EXPECT_EQ(DateTextDiff(u"10.05.2025"_qs, u"01.05.2025"_qs), 9);
    // Two days, because 29.02.2024 lies between them.
    EXPECT_EQ(DateTextDiff(u"01.03.2024"_qs, u"28.02.2024"_qs), 2);
    EXPECT_EQ(DateTextDiff(u"01.05.2025"_qs, u"10.05.2025"_qs), -9);
    EXPECT_THROW(DateTextDiff(u"31.02.2025"_qs, u"01.05.2025"_qs), EConvertError);
    EXPECT_THROW(DateTextDiff(u"01.05.2025"_qs, u""_qs), EConvertError);

    // The late hour must not matter: whole days are counted, so 12.05 is still 2 days away.
    SetUebersichtDatum(QDateTime(D(10, 5, 2025), QTime(23, 59)));
    EXPECT_EQ(GetDaysFromStartdatum(D(12, 5, 2025)), 2);
    EXPECT_EQ(GetDaysFromStartdatum(D(9, 5, 2025)), -1);
    EXPECT_EQ(GetDaysFromToday(D(16, 6, 2026)), 1);  // today is the clock's, not the overview's
}

TEST_F(DateCalc, CalcOstersonntag)
{
    // Easter Sunday falls between 22 March and 25 April; the table holds both ends.
    const struct { int year; QDate easter; } cases[] = {
        {1818, D(22, 3, 1818)},  // earliest possible
        {1954, D(18, 4, 1954)}, {2000, D(23, 4, 2000)}, {2024, D(31, 3, 2024)}, {2025, D(20, 4, 2025)},
        {2038, D(25, 4, 2038)},  // latest possible
        {2285, D(22, 3, 2285)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(CalcOstersonntag(c.year), c.easter);
    }
    // No exception for the year 0, just an invalid date that callers can test.
    EXPECT_FALSE(CalcOstersonntag(0).isValid());
}

TEST_F(DateCalc, StarSignsWithTheDefaultList)
{
    // The sort index counts from the first day of Wassermann, 21.01, and wraps at the year's end.
    // 31.12 is day 365 less 20, so 345; 01.01 is 0 less 20 plus 366, so 346. That keeps Steinbock
    // in one piece across New Year.
    const struct { const char* text; const char16_t* sign; int sortIndex; } cases[] = {
        {"20.01.1980", u"Steinbock", 365}, {"21.01.1980", u"Wassermann", 0},
        {"19.02.1980", u"Wassermann", 29}, {"20.02.1980", u"Fische", 30},
        {"29.02.1980", u"Fische", 39},     {"21.06.1980", u"Zwillinge", 152},
        {"22.06.1980", u"Krebs", 153},     {"21.12.1980", u"Schütze", 335},
        {"22.12.1980", u"Steinbock", 336}, {"01.01.1980", u"Steinbock", 346},
        {"31.12.1980", u"Steinbock", 345}, {"23.07.1980", u"Löwe", 184},
        {"30.02.1980", u"", -1},           {"", u"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetSternzeichen(QString::fromLatin1(c.text)), S(c.sign));
        EXPECT_EQ(SternzeichenSortIndex(QString::fromLatin1(c.text)), c.sortIndex);
    }
}

TEST_F(DateCalc, StarSignsFollowTheLoadedList)
{
    QStringList lines = DefaultSternzeichenListe();
    // 20.01 belonged to Steinbock with sort index 365. Once the first entry starts a day earlier,
    // the day changes sign and the index starts from there.
    lines[0] = u"Wassermann=20.01-19.02"_qs;
    SetSternzeichenListe(lines);
    EXPECT_EQ(GetSternzeichen(u"20.01.1980"_qs), u"Wassermann"_qs);
    EXPECT_EQ(SternzeichenSortIndex(u"20.01.1980"_qs), 0);

    SetSternzeichenListe({u"Wassermann=21.01-19.02"_qs});  // a list cut short
    EXPECT_EQ(GetSternzeichen(u"21.01.1980"_qs), u"Wassermann"_qs);
    // Days that no entry covers have no sign; nothing is filled in from the default list.
    EXPECT_EQ(GetSternzeichen(u"21.05.1980"_qs), QString());

    SetSternzeichenListe({});
    EXPECT_EQ(GetSternzeichen(u"21.01.1980"_qs), QString());
    // Without a first entry there is no day to count from, so even a valid date gets -1.
    EXPECT_EQ(SternzeichenSortIndex(u"21.01.1980"_qs), -1);
}

TEST_F(DateCalc, AnniversariesAroundTheReferencePoint)
{
    // A Saturday, at 10:00 in the morning. The hour matters for the anniversary numbers, as the
    // next test shows.
    SetUebersichtDatum(QDateTime(D(10, 5, 2025), QTime(10, 0)));
    // Days since the last anniversary are 0 or negative. On the day itself both distances are 0.
    // The last number is one below the next but not below 0. For 29.02.1992 the next anniversary
    // is 28.02.2026, 294 days ahead, and the last was 28.02.2025, 71 days back.
    const struct {
        QDate date;
        int toNext, sinceLast;
        const char16_t *nextDay, *lastDay;
        int nextNummer, lastNummer, completed;
    } cases[] = {
        // the anniversary is today
        {D(10, 5, 1990), 0, 0, u"Samstag", u"Samstag", 35, 34, 35},
        // it was yesterday
        {D(9, 5, 1990), 364, -1, u"Samstag", u"Freitag", 36, 35, 35},
        // it is tomorrow
        {D(11, 5, 1990), 1, -364, u"Sonntag", u"Samstag", 35, 34, 34},
        // born in the future
        {D(1, 6, 2030), 22, -343, u"Sonntag", u"Samstag", 0, 0, 0},
        // 29.02: in common years the anniversary falls on the 28th
        {D(29, 2, 1992), 294, -71, u"Samstag", u"Freitag", 34, 33, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DateToStrDE(c.date).toStdString());
        EXPECT_EQ(GetDaysToNextJahrestag(c.date), c.toNext);
        EXPECT_EQ(GetDaysSinceLastJahrestag(c.date), c.sinceLast);
        EXPECT_EQ(GetNextJahrestagWochentag(c.date), S(c.nextDay));
        EXPECT_EQ(GetLastJahrestagWochentag(c.date), S(c.lastDay));
        EXPECT_EQ(GetNextJahrestagNummer(c.date), c.nextNummer);
        EXPECT_EQ(GetLastJahrestagNummer(c.date), c.lastNummer);
        EXPECT_EQ(GetVollendeteJahre(c.date), c.completed);
    }
    // The review lists pass the days since the last anniversary: the age
    // reached on that day.
    const QDate born = D(11, 5, 1990);
    // The distance is -364 and leads back to 11.05.2024, when 34 years were complete. One day
    // ahead, below, it is the 35th birthday.
    EXPECT_EQ(GetVollendeteJahrePlusDays(GetDaysSinceLastJahrestag(born), born), 34);
    EXPECT_EQ(GetVollendeteJahrePlusDays(1, born), 35);
}

TEST_F(DateCalc, AnniversaryNumberComparesExactMoments)
{
    // At midnight yesterday's anniversary is not yet "before a day ago".
    SetUebersichtDatum(QDateTime(D(10, 5, 2025), QTime(0, 0)));
    // At midnight yesterday's date is exactly one day back and still counts as the next
    // anniversary, so both numbers are 35.
    EXPECT_EQ(GetNextJahrestagNummer(D(9, 5, 1990)), 35);
    EXPECT_EQ(GetLastJahrestagNummer(D(9, 5, 1990)), 35);
    // One minute later it is more than a day back, and the next number moves on to 36.
    SetUebersichtDatum(QDateTime(D(10, 5, 2025), QTime(0, 1)));
    EXPECT_EQ(GetNextJahrestagNummer(D(9, 5, 1990)), 36);
}

TEST_F(DateCalc, CompletedYearsAcross29February)
{
    const QDate leapBorn = D(29, 2, 1992);
    // In 2025 the year is complete on 28.02, but in the leap year 2024 not before 29.02. A
    // reference day before the birth gives 0, not a negative age.
    const struct { QDate reference; int years; } cases[] = {
        {D(27, 2, 2025), 32}, {D(28, 2, 2025), 33}, {D(1, 3, 2025), 33},
        {D(28, 2, 2024), 31}, {D(29, 2, 2024), 32}, {D(1, 3, 2024), 32},
        {D(29, 2, 1992), 0},  {D(28, 2, 1993), 1},  {D(1, 1, 1990), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DateToStrDE(c.reference).toStdString());
        SetUebersichtDatum(QDateTime(c.reference, QTime(10, 0)));
        EXPECT_EQ(GetVollendeteJahre(leapBorn), c.years);
    }
    EXPECT_EQ(GetVollendeteJahre(QDate()), 0);
}

TEST_F(DateCalc, CompletedYearsCountTheAnniversariesPassed)
{
    // The age on a day (plus the days given) is the number of anniversaries
    // on or before it; a 29.02 has its anniversary on the last day of
    // February. Checked day by day over three years.
    for (const QDate born : {D(29, 2, 1992), D(28, 2, 1990), D(1, 3, 1988), D(31, 12, 1979), D(1, 1, 2000),
                             D(15, 6, 2024)}) {
        // The span holds the leap year 2024 with a common year on either side, so both forms of
        // the February rule are met.
        for (QDate day = D(1, 1, 2023); day <= D(31, 12, 2025); day = day.addDays(1)) {
            SetUebersichtDatum(QDateTime(day, QTime(10, 0)));
            // -5 and 3 carry the counted day over the ends of months and years.
            for (const int days : {0, -5, 3}) {
                int erwartet = 0;
                // Counts by a way of its own: addYears moves a 29.02 to 28.02 in a common year,
                // which is the rule being checked. It always starts from the birth date, as
                // stepping on from a moved date would lose the 29th.
                while (born.addYears(erwartet + 1) <= day.addDays(days))
                    ++erwartet;
                // ASSERT stops at the first mismatch; the loops make 6 * 1096 * 3 = 19728
                // comparisons and could otherwise flood the log.
                ASSERT_EQ(GetVollendeteJahrePlusDays(days, born), erwartet)
                    << DateToStrDE(born).toStdString() << " on " << DateToStrDE(day).toStdString() << " " << days;
            }
        }
    }
}

TEST_F(DateCalc, UnsetReferenceMeansNow)
{
    // No reference has been set, so the clock's 15.06.2026 counts and 16.06 is one day away.
    EXPECT_EQ(GetDaysToNextJahrestag(D(16, 6, 2000)), 1);
    EXPECT_EQ(GetVollendeteJahre(D(15, 6, 2000)), 26);
    // The overview year falls back to the current one too: 2026 less 2000.
    EXPECT_EQ(GetMonatsuebersichtJahrestagNummer(D(1, 1, 2000)), 26);
}

TEST_F(DateCalc, MonthAndYearOverview)
{
    // The month functions follow this year and the year functions the next one. They differ here
    // so that a mix-up would show.
    SetDetailJahr(2025);
    SetJahrestagSucheJahr(2024);
    EXPECT_EQ(GetMonatsuebersichtWochentag(D(10, 5, 1990)), u"Samstag"_qs);
    // 10.05.2025 is meant: 365 days to 10.05.2026 and 36 more to 15.06.2026.
    EXPECT_EQ(GetMonatsuebersichtDays(D(10, 5, 1990)), -401);  // from today (15.06.2026)
    EXPECT_EQ(GetMonatsuebersichtJahrestagNummer(D(10, 5, 1990)), 35);
    // Someone born after the year shown has the number 0, while -1 below marks a missing date.
    EXPECT_EQ(GetMonatsuebersichtJahrestagNummer(D(10, 5, 2030)), 0);
    EXPECT_EQ(GetMonatsuebersichtJahrestagNummer(QDate()), -1);
    EXPECT_EQ(GetJahresuebersichtWochentag(D(29, 2, 1992)), u"Donnerstag"_qs);
    // Counted from 0 within 2024: 31 days of January and 28 of February come before 29.02.
    EXPECT_EQ(GetJahresuebersichtDays(D(29, 2, 1992)), 59);
    EXPECT_EQ(GetJahresuebersichtDays(D(31, 12, 1992)), 365);
    EXPECT_EQ(GetJahresuebersichtJahrestagNummer(D(29, 2, 1992)), 32);

    // 29.02 has its anniversary on 28.02 in a common year, 2100 included.
    for (const auto& [year, wochentag, tage] : {std::tuple{2025, u"Freitag", -472}, std::tuple{2100, u"Sonntag", 26921}}) {
        SCOPED_TRACE(year);
        SetDetailJahr(year);
        SetJahrestagSucheJahr(year);
        EXPECT_EQ(GetMonatsuebersichtWochentag(D(29, 2, 1992)), S(wochentag));
        EXPECT_EQ(GetJahresuebersichtWochentag(D(29, 2, 1992)), S(wochentag));
        EXPECT_EQ(GetMonatsuebersichtDays(D(29, 2, 1992)), tage);
        // 31 days of January and 27 of February come before 28.02, one fewer than for 29.02 in a
        // leap year.
        EXPECT_EQ(GetJahresuebersichtDays(D(29, 2, 1992)), 58);
    }
}

TEST_F(DateCalc, NormalizeDateText)
{
    // Missing parts keep their dots, so the text still shows which part is which. Two-digit years
    // are not completed here: "1.2.85" stays in its short form, and even "0085" is cut to 85 when
    // day and month are there.
    ExpectNormalized(NormalizeDateText, {
        {"1.2", "01.02.", 3, false},
        {"1985", "..1985", 4, false},      // a lone number of 32 or more is a year
        {"31", "31..", 1, false},
        {"5.2005", ".05.2005", 6, false},  // month above 50: month and year
        {"5.05", "05.05.", 3, false},
        {"5.0099", ".05.0099", 6, false},  // that year stays as typed
        {"1.2.85", "01.02.85", 7, true},
        {"1.2.0085.", "01.02.85", 7, true},
        {"1..85", "01..85", 5, false},
        {".2.", ".02.", 2, false},
        {"..1985", "..1985", 4, false},
        {"", "", 0, false},
        {"..", "..", 0, false},
        {" 1.2", "01.02.", 3, false},      // blanks around the text, as the checks take them
        {"1.2.85 ", "01.02.85", 7, true},
    });
    // One dot after the year is allowed, but not another part, even after a complete date. A
    // number too large for an int raises like a letter does.
    ExpectRejected(NormalizeDateText, {"1.2.3.4", "1.2.85.x", "a.2", "1.-2", "1.2.99999999999"});
}

TEST_F(DateCalc, NormalizeTimeText)
{
    // "9:75" passes as complete, so the result still needs the range check of StrToTimeDE, which
    // refuses 9:60.
    ExpectNormalized(NormalizeTimeText, {
        {"9", "09:", 1, false},
        {"24", "24:", 1, false},
        {"30", ":30", 2, false},     // an hour above 24 alone is minutes
        {"9:5", "09:05", 3, true},
        {"9:75", "09:75", 3, true},  // not range-checked
        {":5", ":05", 2, false},
        {"", "", 0, false},
        {" 9:5", "09:05", 3, true},
    });
    ExpectRejected(NormalizeTimeText, {"12:30:00", "x", "9:y"});
}

TEST_F(DateCalc, DateTextToDateTakesTheYearAsItStands)
{
    EXPECT_EQ(DateTextToDate(u"1.2.2000"_qs), D(1, 2, 2000));
    // Year 5, not 2005: StrToDateDE completes short years, this function does not.
    EXPECT_EQ(DateTextToDate(u"1.2.5"_qs), D(1, 2, 5));
    // Repeated dots count as one, and a fourth part, as in the next line, is ignored.
    EXPECT_EQ(DateTextToDate(u"1..2...2000."_qs), D(1, 2, 2000));
    EXPECT_EQ(DateTextToDate(u"1.2.2000.9"_qs), D(1, 2, 2000));
    EXPECT_EQ(DateTextToDate(u" 1.2.2000"_qs), D(1, 2, 2000));
    EXPECT_TRUE(IsValidDateText(u" 1.2.2000"_qs)); // the check and the converter agree
    // A missing year is not replaced by the current one, the year 0 is refused, and so is a dot at
    // the start.
    for (const char* in : {"1.2", "31.2.2000", "1.2.0", ".1.2.2000", "a.2.2000", ""})
        EXPECT_THROW(DateTextToDate(QString::fromLatin1(in)), EConvertError) << in;
}

// Just the year is rewritten; day and month stay as typed, without leading zeros. Empty text means
// that no year could be completed.
TEST_F(DateCalc, CompleteDateYearIn2026)
{
    // The clock stands at 15.06.2026 12:00.
    const struct { const char* in; const char* out; } cases[] = {
        {"1.2.85", "1.2.1985"},
        {"1.2.05", "1.2.2005"},
        {"1.2.27", "1.2.1927"},      // above this year's two digits: previous century
        {"24.12.26", "24.12.1926"},  // later this year: previous century
        {"15.6.26", "15.6.2026"},    // today has begun
        {"16.6.26", "16.6.1926"},
        {"1.2.1985.", "1.2.1985."},  // trailing dot kept
        {"1.2.1985", "1.2.1985"},
        {"01/02/85", ""},            // "010285": no year
        {"1.2..85", "1.2.1985"},
        {"1.2.", ""},
        {"30.2.05", ""},             // no such day
        {"30.2.85", "30.2.1985"},    // not checked outside this century
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CompleteDateYear(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
    }
}

TEST_F(DateCalc, AddMonthsAndYearsKeepDay)
{
    // The columns are the wanted day, the months to add, the switch that applies them, and the
    // start date. The start's own day does not count: 31 applied to 15.01.2004 gives 29.02.2004,
    // the last day of that month.
    const struct { int day, step, apply; QDate from, to; } months[] = {
        {31, 1, 1, D(31, 1, 2001), D(28, 2, 2001)},
        {31, 1, 1, D(15, 1, 2004), D(29, 2, 2004)},
        {29, 1, 1, D(31, 1, 2100), D(28, 2, 2100)},
        {15, 12, 1, D(15, 12, 2000), D(15, 12, 2001)},
        {15, 13, 1, D(15, 12, 2000), D(15, 1, 2002)},
        {31, 0, 1, D(1, 4, 2001), D(30, 4, 2001)},
        {20, 3, 0, D(31, 1, 2001), D(20, 1, 2001)},  // only the day is replaced
    };
    for (const auto& c : months) {
        SCOPED_TRACE(DateToStrDE(c.to).toStdString());
        EXPECT_EQ(AddMonthsKeepDay(c.day, c.step, c.apply, c.from), c.to);
    }
    // Without the step the day is not cut to the month's length, so 31 in February raises.
    EXPECT_THROW(AddMonthsKeepDay(31, 1, 0, D(15, 2, 2001)), EConvertError);
    EXPECT_THROW(AddMonthsKeepDay(0, 1, 1, D(15, 2, 2001)), EConvertError);

    EXPECT_EQ(AddYearsKeepDay(29, 1, 1, D(29, 2, 2000)), D(28, 2, 2001));
    EXPECT_EQ(AddYearsKeepDay(29, 4, 1, D(29, 2, 2000)), D(29, 2, 2004));
    // 2100 is no leap year, so even a step of 100 years ends on 28.02.
    EXPECT_EQ(AddYearsKeepDay(29, 100, 1, D(29, 2, 2000)), D(28, 2, 2100));
    EXPECT_EQ(AddYearsKeepDay(10, 5, 0, D(29, 2, 2000)), D(10, 2, 2000));
    EXPECT_THROW(AddYearsKeepDay(30, 0, 0, D(15, 2, 2001)), EConvertError);
}

TEST_F(DateCalc, WorkingDaySeries)
{
    // The old entry shows that filling replaces the list and does not append to it.
    QStringList list{u"alt"_qs};
    FillArbeitstage(list, 5, 2025);  // 01.05.2025 is a Thursday
    // May 2025 has 31 days less nine on weekends. 01.05 is in the list, as holidays are not taken
    // out.
    ASSERT_EQ(list.size(), 22);
    EXPECT_EQ(list.mid(0, 3), QStringList({u"01"_qs, u"02"_qs, u"05"_qs}));
    EXPECT_EQ(list.last(), u"30"_qs);
    EXPECT_EQ(CountArbeitstage(2, 2025), 20);
    EXPECT_EQ(CountArbeitstage(13, 2025), 0);
    // An impossible month empties the list instead of leaving the previous one in it.
    FillArbeitstage(list, 0, 2025);
    EXPECT_TRUE(list.isEmpty());

    // The list is empty at this point, so the function has to fill it itself for the month of the
    // date given.
    EXPECT_EQ(GetNthArbeitstag(list, 3, D(20, 5, 2025)), 5);
    EXPECT_EQ(GetNthArbeitstag(list, 99, D(20, 5, 2025)), 30);  // beyond the count: the last one
    // 31.08.2025 is a Sunday, so Friday the 29th is the last working day.
    EXPECT_EQ(GetLastArbeitstag(list, 8, 2025), 29);
    // Counting starts at 1. A number too high is cut to the last day, but one too low raises.
    EXPECT_THROW(GetNthArbeitstag(list, 0, D(20, 5, 2025)), std::out_of_range);
    EXPECT_THROW(GetLastArbeitstag(list, 13, 2025), std::out_of_range);

    // One month is added to April first, and the second working day is then looked up in May; the
    // day of the date given plays no part.
    EXPECT_EQ(GetNthArbeitstagDate(list, 2, 1, D(15, 4, 2025), 1), D(2, 5, 2025));
    EXPECT_EQ(GetNthArbeitstagDate(list, 99, 1, D(15, 4, 2025), 1), D(30, 5, 2025));
    EXPECT_EQ(GetNthArbeitstagDate(list, 1, 9, D(15, 4, 2025), 1), D(1, 1, 2026));  // carries into the year; New Year is no holiday here
    // With the last argument 0 the step is ignored and the search stays in April.
    EXPECT_EQ(GetNthArbeitstagDate(list, 2, 1, D(15, 4, 2025), 0), D(2, 4, 2025));
}

TEST_F(DateCalc, WeekdaySeries)
{
    QStringList list;
    // Weekdays count from Monday as 1 here, with Sunday as 7, unlike WochentagName, where Sunday
    // is 1.
    FillWochentage(list, 6, 2025, 1);  // Mondays of June 2025
    EXPECT_EQ(list, QStringList({u"02"_qs, u"09"_qs, u"16"_qs, u"23"_qs, u"30"_qs}));
    EXPECT_EQ(CountWochentage(2, 2025, 1), 4);
    EXPECT_EQ(CountWochentage(6, 2025, 1), 5);
    // Counting an impossible weekday gives 0, while GetNthWochentagDate below raises for it.
    EXPECT_EQ(CountWochentage(6, 2025, 0), 0);
    // 01.06.2025 is itself a Sunday, so the second one is the 8th.
    EXPECT_EQ(GetNthWochentag(list, 7, 2, D(1, 6, 2025)), 8);
    EXPECT_THROW(GetNthWochentag(list, 1, 0, D(1, 6, 2025)), std::out_of_range);

    // 5 stands for the last one: the fourth Monday where there are four.
    EXPECT_EQ(GetNthWochentagDate(list, 1, 5, D(15, 1, 2025), 1, 1), D(24, 2, 2025));
    // June 2025 has five Mondays, so here the last is also the fifth.
    EXPECT_EQ(GetNthWochentagDate(list, 1, 5, D(15, 5, 2025), 1, 1), D(30, 6, 2025));
    // 13 months from December 2024 lead to January 2026, whose first Friday is the 2nd.
    EXPECT_EQ(GetNthWochentagDate(list, 5, 1, D(15, 12, 2024), 13, 1), D(2, 1, 2026));
    // The step of 13 is ignored because the last argument is 0: the second Wednesday of December
    // 2024.
    EXPECT_EQ(GetNthWochentagDate(list, 3, 2, D(15, 12, 2024), 13, 0), D(11, 12, 2024));
    EXPECT_THROW(GetNthWochentagDate(list, 0, 1, D(15, 12, 2024), 1, 1), std::out_of_range);
}
