/*
 * Tests the rules that keep, move, drop or postpone an appointment date falling on a holiday, a
 * weekend or a user-defined period. FeiertagDatum supplies the holidays, BuildFeiertagTage and
 * BuildAusnahmeTage turn holidays and periods into lists of day numbers, and TestAusnahmen applies
 * such a calendar with one mode per kind of exception. It changes the date in place and returns
 * what became of it. The last tests cover the text form of user periods, from import and from the
 * editor.
 */
#include "appointments/TerminAusnahmen.h"

#include <gtest/gtest.h>

#include "core/DateCalc.h"
#include "tests/support/TestSupport.h"

namespace {

QDate D(const char* text)
{
    return StrToDateDE(QString::fromLatin1(text));
}

// Selects every holiday. Rows count from 1 to 31, so the array has 32 places and index 0 belongs
// to no row.
std::array<bool, 32> AlleFeiertage()
{
    std::array<bool, 32> alle;
    alle.fill(true);
    return alle;
}

}  // namespace

TEST(TerminAusnahmen, HolidaysOf2026)
{
    // The order is that of the holiday rows, not of the calendar: 01.05. follows 04.06. Row
    // numbers used as indexes elsewhere depend on it.
    const char* erwartet[kFeiertagAnzahl] = {
        "01.01.2026", "06.01.2026", "14.02.2026", "16.02.2026", "17.02.2026", "18.02.2026", "29.03.2026",
        "03.04.2026", "05.04.2026", "06.04.2026", "14.05.2026", "24.05.2026", "25.05.2026", "04.06.2026",
        "01.05.2026", "15.08.2026", "03.10.2026", "31.10.2026", "01.11.2026", "02.11.2026", "15.11.2026",
        "18.11.2026", "22.11.2026", "29.11.2026", "06.12.2026", "13.12.2026", "20.12.2026", "24.12.2026",
        "25.12.2026", "26.12.2026", "31.12.2026",
    };
    for (int zeile = 1; zeile <= kFeiertagAnzahl; ++zeile) {
        SCOPED_TRACE(FeiertagName(zeile).toStdString());
        EXPECT_EQ(FeiertagDatum(zeile, 2026), D(erwartet[zeile - 1]));
    }
    EXPECT_EQ(FeiertagName(22), QStringLiteral("Buß- und Bettag"));
}

TEST(TerminAusnahmen, MovableHolidaysInOtherYears)
{
    // Rows that follow Easter or Advent move from year to year. Easter 2027 is 28.03., and
    // Fronleichnam 60 days later gives 27.05.2027.
    const struct {
        int zeile;
        int jahr;
        const char* datum;
    } faelle[] = {
        {8, 2024, "29.03.2024"},   // Karfreitag
        {8, 2025, "18.04.2025"},
        {14, 2027, "27.05.2027"},  // Fronleichnam
        {27, 2023, "24.12.2023"},  // 4. Advent on Christmas Eve
        {22, 2023, "22.11.2023"},  // Buß- und Bettag then
        {17, 1990, "03.10.1990"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datum);
        EXPECT_EQ(FeiertagDatum(f.zeile, f.jahr), D(f.datum));
    }
    // Row 17 starts in 1990; an earlier year gives an invalid date, which callers have to expect.
    EXPECT_FALSE(FeiertagDatum(17, 1989).isValid());
}

TEST(TerminAusnahmen, HolidayCalendarCoversTwentyOneYears)
{
    const std::vector<int> tage = BuildFeiertagTage(AlleFeiertage(), 2026);
    // The calendar runs from the start year 2026 through 2046, which makes 21 years; the years on
    // either side are left out.
    EXPECT_TRUE(std::binary_search(tage.begin(), tage.end(), DateToSerial(D("03.10.2046"))));
    EXPECT_FALSE(std::binary_search(tage.begin(), tage.end(), DateToSerial(D("03.10.2047"))));
    EXPECT_FALSE(std::binary_search(tage.begin(), tage.end(), DateToSerial(D("03.10.2025"))));
    // Binary search depends on ascending order, so the order is part of what the function
    // promises.
    EXPECT_TRUE(std::is_sorted(tage.begin(), tage.end()));
}

TEST(TerminAusnahmen, CombinedTest)
{
    TAusnahmeKalender alle;
    alle.Feiertage = BuildFeiertagTage(AlleFeiertage(), 2026);
    TAusnahmeKalender nurRosenmontag;
    std::array<bool, 32> auswahl{};
    // The index is the row number: row 4 is Rosenmontag, 16.02.2026.
    auswahl[4] = true;
    nurRosenmontag.Feiertage = BuildFeiertagTage(auswahl, 2026);
    nurRosenmontag.FeiertagModus = AModusEntfaellt;

    // Takes the calendar by value, so every case gets its own modes and the shared one stays
    // unchanged.
    auto mit = [](TAusnahmeKalender k, int feiertag, int wochenende) {
        k.FeiertagModus = feiertag;
        k.WochenendModus = wochenende;
        return k;
    };
    const struct {
        const char* fall;
        TAusnahmeKalender kalender;
        const char* datum;
        TAusnahmeErgebnis ergebnis;
        const char* danach;
    } faelle[] = {
        {"Christmas run", mit(alle, AModusSpaeter, AModusBehalten), "24.12.2026", TAusnahmeErgebnis::Angenommen,
         "27.12.2026"},
        {"over New Year", mit(alle, AModusSpaeter, AModusBehalten), "31.12.2026", TAusnahmeErgebnis::Angenommen,
         "02.01.2027"},
        {"Good Friday to Tuesday", mit(alle, AModusSpaeter, AModusSpaeter), "03.04.2026",
         TAusnahmeErgebnis::Angenommen, "07.04.2026"},
        {"earlier over a run", mit(alle, AModusFrueher, AModusBehalten), "26.12.2026", TAusnahmeErgebnis::Angenommen,
         "23.12.2026"},
        {"Sunday to Friday", mit(alle, AModusBehalten, AModusFrueher), "15.03.2026", TAusnahmeErgebnis::Angenommen,
         "13.03.2026"},
        {"holiday dropped", mit(alle, AModusEntfaellt, AModusBehalten), "14.02.2026", TAusnahmeErgebnis::Entfaellt,
         "14.02.2026"},
        {"holiday caught up", mit(alle, AModusNachholen, AModusBehalten), "01.05.2026",
         TAusnahmeErgebnis::Nachholen, "01.05.2026"},
        {"weekend dropped", mit(alle, AModusBehalten, AModusEntfaellt), "14.03.2026", TAusnahmeErgebnis::Entfaellt,
         "14.03.2026"},
        {"Rosenmontag chosen", nurRosenmontag, "16.02.2026", TAusnahmeErgebnis::Entfaellt, "16.02.2026"},
        {"Aschermittwoch not", nurRosenmontag, "18.02.2026", TAusnahmeErgebnis::Angenommen, "18.02.2026"},
        {"past the calendar", mit(alle, AModusEntfaellt, AModusBehalten), "25.12.2047",
         TAusnahmeErgebnis::Angenommen, "25.12.2047"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        QDate d = D(f.datum);
        EXPECT_EQ(TestAusnahmen(d, f.kalender), f.ergebnis);
        EXPECT_EQ(d, D(f.danach));
    }
}

TEST(TerminAusnahmen, UserPeriods)
{
    // Overlapping periods are one run; a damaged line is skipped, not the end.
    int fehlerhaft = 0;
    TAusnahmeKalender k;
    k.AusnahmeTage = BuildAusnahmeTage({QStringLiteral("Ferien:01.07.2026-10.07.2026"), QStringLiteral("kaputt"),
                                        QStringLiteral("Mehr:08.07.2026-15.07.2026"),
                                        QStringLiteral("Herbst:30.10.2026-26.10.2026")},
                                       &fehlerhaft);
    // Only the line without dates counts as damaged; the autumn period with its dates reversed is
    // accepted.
    EXPECT_EQ(fehlerhaft, 1);
    // 01.07. to 15.07. gives 15 days, with the shared 08.07. to 10.07. counted once. The reversed
    // period gives the 5 days from 26.10. to 30.10.
    EXPECT_EQ(k.AusnahmeTage.size(), 15u + 5u);

    k.BenutzerModus = AModusSpaeter;
    QDate d = D("02.07.2026");
    EXPECT_EQ(TestAusnahmen(d, k), TAusnahmeErgebnis::Angenommen);
    // Moving later leaves the joined run on 16.07.; stopping after the first period would give
    // 11.07., which is still blocked.
    EXPECT_EQ(d, D("16.07.2026"));
    k.BenutzerModus = AModusFrueher;
    d = D("28.10.2026");
    EXPECT_EQ(TestAusnahmen(d, k), TAusnahmeErgebnis::Angenommen);
    EXPECT_EQ(d, D("25.10.2026"));  // a Sunday: weekends are kept here
}

TEST(TerminAusnahmen, ImportLines)
{
    const QStringList gelesen = ImportAusnahmeZeilen({QStringLiteral("Ferien:01.07.2026-15.07.2026"),
                                                      QStringLiteral("ohne Trenner"),
                                                      QStringLiteral("Kaputt:31.02.2026-99.99.2026"),
                                                      QStringLiteral("Herbst:30.10.2026-26.10.2026")});
    // Lines without a separator or with impossible dates are dropped. The reversed period is kept
    // exactly as written, as putting its dates in order is left to later steps.
    EXPECT_EQ(gelesen, (QStringList{QStringLiteral("Ferien:01.07.2026-15.07.2026"),
                                    QStringLiteral("Herbst:30.10.2026-26.10.2026")}));
    EXPECT_EQ(ImportAusnahmenMeldung(0), QStringLiteral("Es wurden keine Ausnahmen importiert."));
    EXPECT_EQ(ImportAusnahmenMeldung(1), QStringLiteral("Es wurde 1 Ausnahme importiert."));
    EXPECT_EQ(ImportAusnahmenMeldung(7), QStringLiteral("Es wurden 7 Ausnahmen importiert."));
    // A count this high gives an empty text instead of a message.
    EXPECT_TRUE(ImportAusnahmenMeldung(100001).isEmpty());
}

TEST(TerminAusnahmen, EditorInput)
{
    using Fokus = TAusnahmeEingabe::Fokus;
    // The dates are entered the wrong way round, and the editor puts the earlier one first.
    TAusnahmeEingabe e = PruefeAusnahmeEingabe(QStringLiteral("Sommer"), QStringLiteral("31.08.2026"),
                                               QStringLiteral("21.07.2026"));
    ASSERT_TRUE(e.Ok);
    EXPECT_EQ(AusnahmeZeileText(e.Zeit), QStringLiteral("Sommer:21.07.2026-31.08.2026"));

    e = PruefeAusnahmeEingabe(QStringLiteral("Ferien: Sommer: Ende"), QStringLiteral("01.08.2026"), QString());
    ASSERT_TRUE(e.Ok);
    // The colon separates the name from the dates in the stored line, so colons are taken out of
    // the name. An empty end means a single day, with the end equal to the begin.
    EXPECT_EQ(AusnahmeZeileText(e.Zeit), QStringLiteral("Ferien Sommer Ende:01.08.2026-01.08.2026"));

    // Each case fails on one field, and the focus must go to that field. An empty begin is an
    // error of its own, unlike an empty end.
    const struct {
        const char* name;
        const char* beginn;
        const char* ende;
        const char* meldung;
        Fokus fokus;
    } fehler[] = {
        {"", "01.08.2026", "", "Es ist keine Bezeichnung eingetragen!", Fokus::Name},
        {"X", "", "", "Es ist kein Anfangsdatum eingetragen!", Fokus::Beginn},
        {"X", "32.08.2026", "", "Die Eingabe 32.08.2026 ist kein gültiges Datum!", Fokus::Beginn},
        {"X", "01.08.2026", "abc", "Die Eingabe abc ist kein gültiges Datum!", Fokus::Ende},
    };
    for (const auto& f : fehler) {
        SCOPED_TRACE(f.meldung);
        e = PruefeAusnahmeEingabe(QString::fromUtf8(f.name), QString::fromUtf8(f.beginn), QString::fromUtf8(f.ende));
        EXPECT_FALSE(e.Ok);
        EXPECT_EQ(e.Meldung, QString::fromUtf8(f.meldung));
        EXPECT_EQ(e.FokusAuf, f.fokus);
    }
}
