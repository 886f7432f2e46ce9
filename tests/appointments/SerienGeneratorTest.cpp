/*
 * Checks how BuildSerienTermine turns a recurrence rule and an exception calendar into a sorted
 * list of dates. Small builders fill a TSerienRegel: one sets the pattern (daily, weekly, monthly,
 * yearly), and another wraps it with a begin and an end by count, period or date. The result's
 * entries are read back as dates and compared as one string, or by size and last date for long
 * series. The flag Gekappt tells whether the walk stopped before the series was complete.
 */
#include "appointments/SerienGenerator.h"

#include <gtest/gtest.h>


#include "core/DateCalc.h"
#include "tests/support/TestSupport.h"

namespace {

QDate D(const char* text)
{
    return StrToDateDE(QString::fromLatin1(text));
}

// Dates are parsed back out of the entries, so a comparison covers order and number as well; an
// empty result gives "".
QString Daten(const TSerienErgebnis& e)
{
    QStringList daten;
    for (const QString& eintrag : e.Termine)
        daten << DateToStrDE(SerienTerminDatum(eintrag));
    return daten.join(u' ');
}

// Ends after z appointments.
TSerienRegel Anzahl(TSerienRegel r, const char* beginn, int z)
{
    r.SerieBeginn = D(beginn);
    // Only a filler in this mode: the count cases expect dates well after SerieEnde.
    r.SerieEnde = r.SerieBeginn;
    r.SerieEndeDatum = false;
    r.SerieEndeArt = 0;
    r.SerieAnzahl = z;
    return r;
}

// Here z is a length, not a number of dates. As the cases below show, art 1 means days, 2 weeks, 3
// months and 4 years. Anzahl must run first, because it resets SerieEndeArt to 0.
TSerienRegel Zeitraum(TSerienRegel r, const char* beginn, int z, int art)
{
    r = Anzahl(r, beginn, z);
    r.SerieEndeArt = art;
    return r;
}

// The end date itself still belongs to the series.
TSerienRegel BisDatum(TSerienRegel r, const char* beginn, const char* ende)
{
    r.SerieBeginn = D(beginn);
    r.SerieEnde = D(ende);
    r.SerieEndeDatum = true;
    return r;
}

// SerieSeite stays at its default here, while the other patterns set 1, 2 or 3.
TSerienRegel Taeglich(int n = 1)
{
    TSerienRegel r;
    r.SerieTagIntervall = n;
    return r;
}

// Weekdays are ISO numbers, 1 for Monday to 7 for Sunday, and are shifted to a zero-based index:
// Friday, 5, sets element 4. A 0 would index before the array.
TSerienRegel Woechentlich(std::initializer_list<int> isoTage, int w = 1)
{
    TSerienRegel r;
    r.SerieSeite = 1;
    r.SerieWochenIntervall = w;
    for (int t : isoTage)
        r.SerieWochentage[t - 1] = true;
    return r;
}

// The day is a zero-based index, so 30 means the 31st and 9 the 10th. Index 31 with art 1 gives
// the last working day.
TSerienRegel MonatlichTag(int tagIndex, int m = 1, int art = 0)
{
    TSerienRegel r;
    r.SerieSeite = 2;
    r.SerieMonatTagIndex = tagIndex;
    r.SerieMonatTagArt = art;
    r.SerieMonatIntervall = m;
    return r;
}

// Weekdays count from 0 here, so Friday is 4, not 5 as in Woechentlich. A nummer of 4 picks the
// last such weekday: the fifth Friday in January 2026, but the fourth in February.
TSerienRegel MonatlichWochentag(int nummer, int wochentag)
{
    TSerienRegel r;
    r.SerieSeite = 2;
    r.SerieMonatTag = false;
    r.SerieMonatNummer = nummer;
    r.SerieMonatWochentag = wochentag;
    return r;
}

// The day counts from 1 but the month from 0: (29, 1) is 29 February, (31, 11) is 31 December.
TSerienRegel Jaehrlich(int tag, int monatIndex)
{
    TSerienRegel r;
    r.SerieSeite = 3;
    r.SerieJahrTag = tag;
    r.SerieJahrMonat = monatIndex;
    return r;
}

}  // namespace

TEST(SerienGenerator, EntryFormatAndSortedInsert)
{
    // The number is zero-padded to a fixed width, so sorting the entries as text also sorts them
    // by date.
    EXPECT_EQ(SerienTerminEintrag(D("15.03.2026")), QStringLiteral("[0046096]15.03.2026  {Sonntag}"));
    QStringList liste;
    AddSerienTermin(liste, D("20.03.2026"));
    AddSerienTermin(liste, D("15.03.2026"));
    AddSerienTermin(liste, D("20.03.2026"));
    // Three inserts leave two entries: the repeated 20.03. is dropped and 15.03. moves to the
    // front.
    ASSERT_EQ(liste.size(), 2);
    EXPECT_EQ(SerienTerminDatum(liste.at(0)), D("15.03.2026"));
}

TEST(SerienGenerator, RuleDates)
{
    // Short months shorten only their own date: the 31st becomes 28.02. and is 31.03. again after
    // it. Intervals run from the begin month even when its date is already past: the 10th, every 3
    // months from 15.01., starts on 10.04. Every second day by count starts on the begin date, by
    // a period of 10 days one day later.
    const struct {
        const char* fall;
        TSerienRegel regel;
        const char* erwartet;
    } faelle[] = {
        {"weekly Mon+Wed from a Wednesday", Anzahl(Woechentlich({1, 3}), "18.03.2026", 5),
         "18.03.2026 23.03.2026 25.03.2026 30.03.2026 01.04.2026"},
        {"every second week on Friday", Anzahl(Woechentlich({5}, 2), "16.03.2026", 3),
         "20.03.2026 03.04.2026 17.04.2026"},
        {"monthly on the 31st", Anzahl(MonatlichTag(30), "15.01.2026", 3), "31.01.2026 28.02.2026 31.03.2026"},
        {"every 3 months on the 10th", Anzahl(MonatlichTag(9, 3), "15.01.2026", 2), "10.04.2026 10.07.2026"},
        {"every 12 months from December", Anzahl(MonatlichTag(4, 12), "01.12.2026", 2), "05.12.2026 05.12.2027"},
        {"last working day", Anzahl(MonatlichTag(31, 1, 1), "01.01.2026", 3), "30.01.2026 27.02.2026 31.03.2026"},
        {"last Friday", Anzahl(MonatlichWochentag(4, 4), "01.01.2026", 3), "30.01.2026 27.02.2026 27.03.2026"},
        {"yearly 29 February", Anzahl(Jaehrlich(29, 1), "01.01.2027", 2), "28.02.2027 29.02.2028"},
        {"every second day, count", Anzahl(Taeglich(2), "01.06.2026", 3), "01.06.2026 03.06.2026 05.06.2026"},
        {"every second day, 10 days", Zeitraum(Taeglich(2), "01.06.2026", 10, 1),
         "02.06.2026 04.06.2026 06.06.2026 08.06.2026 10.06.2026"},
        {"working days from a Saturday", Anzahl([] { TSerienRegel r; r.SerieTagJeden = false; return r; }(),
                                                "14.03.2026", 2),
         "16.03.2026 17.03.2026"},
        {"end date before the begin", BisDatum(Taeglich(), "10.03.2026", "01.03.2026"), ""},
        {"weekly without a weekday", Anzahl(Woechentlich({}), "10.03.2026", 3), ""},
    };
    for (const auto& f : faelle) {
        // Puts the case name into a failure message; EXPECT then lets the remaining rows run.
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(Daten(BuildSerienTermine(f.regel, {})), QString::fromLatin1(f.erwartet));
    }
}

TEST(SerienGenerator, EndShownAfterPeriodsAndCounts)
{
    // Daily and weekly rules show the last day inside the period: 15.01. plus 2 months gives
    // 14.03. Monthly and yearly rules show begin plus length: 2 weeks give 29.01. With a count it
    // is the last date itself.
    const struct {
        const char* fall;
        TSerienRegel regel;
        const char* ende;
    } faelle[] = {
        {"daily, 2 months", Zeitraum(Taeglich(), "15.01.2026", 2, 3), "14.03.2026"},
        {"daily, 10 days", Zeitraum(Taeglich(), "15.01.2026", 10, 1), "24.01.2026"},
        {"yearly, 10 days", Zeitraum(Jaehrlich(15, 0), "15.01.2026", 10, 1), "25.01.2026"},
        {"monthly, 2 weeks", Zeitraum(MonatlichTag(14), "15.01.2026", 2, 2), "29.01.2026"},
        {"weekly, 1 year", Zeitraum(Woechentlich({4}), "15.01.2026", 1, 4), "14.01.2027"},
        {"count: the last date", Anzahl(Woechentlich({4}), "15.01.2026", 3), "29.01.2026"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(BuildSerienTermine(f.regel, {}).EndeAnzeige, D(f.ende));
    }
}

TEST(SerienGenerator, ExceptionsInCountAndDateModes)
{
    // Weekly on Monday from 30.03.2026: 06.04.2026 is Easter Monday.
    TAusnahmeKalender kalender;
    std::array<bool, 32> alle;
    // A local std::array of bool starts with indeterminate values, so it has to be filled before
    // use.
    alle.fill(true);
    kalender.Feiertage = BuildFeiertagTage(alle, 2026);

    kalender.FeiertagModus = AModusEntfaellt;
    // A dropped holiday still uses up one of the three counts, so only two dates remain.
    EXPECT_EQ(Daten(BuildSerienTermine(Anzahl(Woechentlich({1}), "30.03.2026", 3), kalender)),
              QStringLiteral("30.03.2026 13.04.2026"));

    kalender.FeiertagModus = AModusNachholen;
    // A postponed holiday doesn't count, so the walk goes one week further, to 20.04.
    const TSerienErgebnis nachgeholt = BuildSerienTermine(Anzahl(Woechentlich({1}), "30.03.2026", 3), kalender);
    EXPECT_EQ(Daten(nachgeholt), QStringLiteral("30.03.2026 13.04.2026 20.04.2026"));
    EXPECT_EQ(nachgeholt.EndeAnzeige, D("20.04.2026"));

    // With an end date a postponed date is simply missing.
    EXPECT_EQ(Daten(BuildSerienTermine(BisDatum(Woechentlich({1}), "30.03.2026", "13.04.2026"), kalender)),
              QStringLiteral("30.03.2026 13.04.2026"));

    // A move past the end date is still taken.
    kalender.FeiertagModus = AModusSpaeter;
    EXPECT_EQ(Daten(BuildSerienTermine(BisDatum(Woechentlich({1}), "30.03.2026", "06.04.2026"), kalender)),
              QStringLiteral("30.03.2026 07.04.2026"));
}

TEST(SerienGenerator, WalkIsBounded)
{
    // Every Saturday postponed: a count can never be reached.
    TAusnahmeKalender kalender;
    kalender.WochenendModus = AModusNachholen;
    const TSerienErgebnis nie = BuildSerienTermine(Anzahl(Woechentlich({6}), "14.03.2026", 5), kalender);
    // No partial result is expected: every candidate is a Saturday, so not one date gets in.
    EXPECT_TRUE(nie.Termine.isEmpty());
    EXPECT_TRUE(nie.Gekappt);

    // A month's Saturday by weekday, too, and with holidays and a user
    // period behind which the walk must first get.
    std::array<bool, 32> alle;
    alle.fill(true);
    kalender.Feiertage = BuildFeiertagTage(alle, 2026);
    // The text holds a name, a colon and the first and last day of the period.
    kalender.AusnahmeTage = BuildAusnahmeTage({QStringLiteral("Lang:01.01.2026-31.12.2090")});
    kalender.FeiertagModus = kalender.BenutzerModus = AModusNachholen;
    // WochenendModus is still set from above, so even after 2090 each Saturday is postponed and
    // the count stays out of reach.
    const TSerienErgebnis monat = BuildSerienTermine(Anzahl(MonatlichWochentag(0, 5), "14.03.2026", 5), kalender);
    EXPECT_TRUE(monat.Termine.isEmpty());
    EXPECT_TRUE(monat.Gekappt);
}

TEST(SerienGenerator, LongPostponementsAndFarEndDatesAreNotCut)
{
    // Daily, 50 dates, a user period from February 2026 to the end of 2040
    // caught up: January 2026, then the 19 others from 01.01.2041.
    TAusnahmeKalender kalender;
    kalender.AusnahmeTage = BuildAusnahmeTage({QStringLiteral("Weg:01.02.2026-31.12.2040")});
    kalender.BenutzerModus = AModusNachholen;
    const TSerienErgebnis n = BuildSerienTermine(Anzahl(Taeglich(), "01.01.2026", 50), kalender);
    EXPECT_FALSE(n.Gekappt);
    ASSERT_EQ(n.Termine.size(), 50);
    // January fills indexes 0 to 30; the remaining 19 dates run from 01.01. to 19.01.2041.
    EXPECT_EQ(SerienTerminDatum(n.Termine.at(30)), D("31.01.2026"));
    EXPECT_EQ(SerienTerminDatum(n.Termine.at(31)), D("01.01.2041"));
    EXPECT_EQ(SerienTerminDatum(n.Termine.last()), D("19.01.2041"));

    // Daily up to a far end date: every day.
    const TSerienErgebnis lang = BuildSerienTermine(BisDatum(Taeglich(), "01.01.2026", "31.12.2200"), {});
    EXPECT_FALSE(lang.Gekappt);
    // Both ends count: 175 years of 365 days are 63875, plus 42 leap days, as 2100 and 2200 have
    // none.
    EXPECT_EQ(lang.Termine.size(), 63917);
    EXPECT_EQ(SerienTerminDatum(lang.Termine.last()), D("31.12.2200"));
}

TEST(SerienGenerator, SeriesUpToTheLastDayAreCutOnlyWhenTooLong)
{
    // Every date up to 31.12.9999 that fits: complete, nothing reported.
    const TSerienErgebnis jahre = BuildSerienTermine(BisDatum(Jaehrlich(31, 11), "01.01.2026", "31.12.9999"), {});
    EXPECT_FALSE(jahre.Gekappt);
    EXPECT_FALSE(jahre.Fehler);
    // One date a year from 2026 to 9999: 9999 - 2026 + 1 = 7974.
    EXPECT_EQ(jahre.Termine.size(), 7974);
    EXPECT_EQ(SerienTerminDatum(jahre.Termine.last()), D("31.12.9999"));
    const TSerienErgebnis monate = BuildSerienTermine(BisDatum(MonatlichTag(0), "01.01.2026", "31.12.9999"), {});
    EXPECT_FALSE(monate.Gekappt);
    EXPECT_EQ(monate.Termine.size(), 7974 * 12);

    // Every day: the list stops at its bound and says so.
    const TSerienErgebnis tage = BuildSerienTermine(BisDatum(Taeglich(), "01.01.2026", "31.12.9999"), {});
    EXPECT_TRUE(tage.Gekappt);
    ASSERT_EQ(tage.Termine.size(), kSerieMaxTermine);
    EXPECT_EQ(SerienTerminDatum(tage.Termine.last()), D("01.01.2026").addDays(kSerieMaxTermine - 1));
    // Exactly as many days as the bound: whole.
    const QDate letzter = D("01.01.2026").addDays(kSerieMaxTermine - 1);
    // Filled by hand, since BisDatum takes its end as text and this one is a computed QDate.
    TSerienRegel genau = Taeglich();
    genau.SerieBeginn = D("01.01.2026");
    genau.SerieEnde = letzter;
    genau.SerieEndeDatum = true;
    const TSerienErgebnis voll = BuildSerienTermine(genau, {});
    // A full list alone is not a cut one; Gekappt needs further dates that found no room.
    EXPECT_FALSE(voll.Gekappt);
    EXPECT_EQ(voll.Termine.size(), kSerieMaxTermine);
}

TEST(SerienGenerator, FiniteSeriesRunPastAHundredYears)
{
    // Every 10th year, 12 times: 110 years.
    TSerienRegel zehn = Anzahl(Jaehrlich(15, 5), "01.01.2026", 12);
    zehn.SerieJahrIntervall = 10;
    const TSerienErgebnis r = BuildSerienTermine(zehn, {});
    EXPECT_FALSE(r.Gekappt);
    ASSERT_EQ(r.Termine.size(), 12);
    // Twelve dates have eleven gaps of 10 years, so 2026 + 110 = 2136.
    EXPECT_EQ(SerienTerminDatum(r.Termine.last()), D("15.06.2136"));

    // An end date far off: every date up to it.
    TSerienRegel bis = BisDatum(Jaehrlich(1, 0), "01.01.2026", "31.12.2300");
    bis.SerieJahrIntervall = 5;
    const TSerienErgebnis b = BuildSerienTermine(bis, {});
    EXPECT_FALSE(b.Gekappt);
    // Every 5th year from 2026 to 2296: 270 / 5 + 1 = 55; the next, 2301, lies past the end.
    EXPECT_EQ(b.Termine.size(), 55);
    EXPECT_EQ(SerienTerminDatum(b.Termine.last()), D("01.01.2296"));

    // Postponed dates over a long user period are caught up, not cut.
    TAusnahmeKalender kalender;
    kalender.AusnahmeTage = BuildAusnahmeTage({QStringLiteral("Sabbat:01.01.2026-31.12.2028")});
    kalender.BenutzerModus = AModusNachholen;
    // The walk passes 1096 postponed days before the first date counts.
    const TSerienErgebnis n = BuildSerienTermine(Anzahl(Taeglich(), "01.01.2026", 3), kalender);
    EXPECT_FALSE(n.Gekappt);
    EXPECT_EQ(Daten(n), QStringLiteral("01.01.2029 02.01.2029 03.01.2029"));
}

// Its time is bench_serie's first line.
TEST(SerienGenerator, NinetyNineYearsDailyWithAllExceptions)
{
    TAusnahmeKalender kalender;
    std::array<bool, 32> alle;
    alle.fill(true);
    kalender.Feiertage = BuildFeiertagTage(alle, 2026);
    QStringList zeiten;
    // QString::arg replaces both %2 marks with the same year, so each period lies within one
    // summer, from 2026 to 2045.
    for (int i = 0; i < 20; ++i)
        zeiten << QStringLiteral("Ferien %1:01.07.%2-15.08.%2").arg(i).arg(2026 + i);
    kalender.AusnahmeTage = BuildAusnahmeTage(zeiten);
    kalender.FeiertagModus = kalender.WochenendModus = kalender.BenutzerModus = AModusSpaeter;

    const TSerienErgebnis e = BuildSerienTermine(Zeitraum(Taeglich(), "01.01.2026", 99, 4), kalender);
    // A loose lower bound: 99 years from 2026 have 36159 days, about 25800 of them Monday to
    // Friday, which leaves room for holidays and the 20 summer periods.
    EXPECT_GT(e.Termine.size(), 20000);
}
