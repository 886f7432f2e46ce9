/*
 * Checks that a recurrence rule survives being saved as one semicolon-separated text and loaded
 * again. SaveSTSettings writes the text; LoadSTSettings fills a rule from it and reports success,
 * a wrong version or an error. One test pins the exact text, so a changed field order cannot slip
 * through as a mere round trip.
 */
#include "appointments/SerienRegel.h"

#include <gtest/gtest.h>

#include "core/DateCalc.h"
#include "tests/support/TestSupport.h"

TEST(SerienRegel, StoredTextOfTheInitialRule)
{
    TSerienRegel r;
    r.SerieBeginn = r.SerieEnde = QDate(2026, 3, 15);
    const QString text = SaveSTSettings(r);
    EXPECT_EQ(text, QStringLiteral("1;0;True;1;1;False;False;False;False;False;False;False;True;0;0;0;0;1;1;1;0;1;"
                                   "15.03.2026;15.03.2026;True;1;0;False;1;1;1;"));
    TSerienRegel gelesen;
    ASSERT_EQ(LoadSTSettings(text, gelesen), STLadeErgebnis::Ok);
    EXPECT_EQ(gelesen, r);
}

TEST(SerienRegel, RoundTripOfEveryField)
{
    TSerienRegel r;
    // A field left out of saving or loading would come back with its initial value and fail the
    // comparison.
    r.SerieSeite = 2;
    r.SerieTagJeden = false;
    r.SerieTagIntervall = 500;
    r.SerieWochenIntervall = 7;
    r.SerieWochentage = {true, false, true, false, false, false, true};
    r.SerieMonatTag = false;
    r.SerieMonatTagIndex = 31;
    r.SerieMonatTagArt = 1;
    r.SerieMonatNummer = 4;
    r.SerieMonatWochentag = 6;
    r.SerieMonatIntervall = 12;
    r.SerieMonatWochentagIntervall = 3;
    r.SerieJahrTag = 29;
    r.SerieJahrMonat = 1;
    r.SerieJahrIntervall = 10;
    r.SerieBeginn = QDate(2026, 1, 31);
    r.SerieEnde = QDate(2099, 12, 31);
    r.SerieEndeDatum = false;
    r.SerieAnzahl = 99;
    r.SerieEndeArt = 4;
    r.SerieMitTID = true;
    r.FeiertagModus = 5;
    r.WochenendModus = 3;
    r.BenutzerModus = 2;
    const QString text = SaveSTSettings(r);
    EXPECT_LE(text.size(), 200);
    TSerienRegel gelesen;
    ASSERT_EQ(LoadSTSettings(text, gelesen), STLadeErgebnis::Ok);
    EXPECT_EQ(gelesen, r);
    // The closing ";" may be missing in a text edited by hand.
    ASSERT_EQ(LoadSTSettings(text.chopped(1), gelesen), STLadeErgebnis::Ok);
    EXPECT_EQ(gelesen, r);
}

TEST(SerienRegel, DamagedTexts)
{
    TSerienRegel vorher;
    vorher.SerieBeginn = vorher.SerieEnde = QDate(2026, 3, 15);
    const QString gut = SaveSTSettings(vorher);

    TSerienRegel r = vorher;
    // mid(2) cuts off the leading "1;", so just the version number differs.
    EXPECT_EQ(LoadSTSettings(QStringLiteral("2;") + gut.mid(2), r), STLadeErgebnis::FalscheVersion);
    EXPECT_EQ(LoadSTSettings(QString(), r), STLadeErgebnis::Fehler);
    EXPECT_EQ(LoadSTSettings(QStringLiteral("1;0;True;"), r), STLadeErgebnis::Fehler);
    QStringList items = gut.split(u';');
    items[3] = QStringLiteral("x");
    EXPECT_EQ(LoadSTSettings(items.join(u';'), r), STLadeErgebnis::Fehler);
    // The four failed loads shared this r, so a failed load must leave its target untouched.
    EXPECT_EQ(r, vorher);

    // Out-of-range numbers are clamped: an interval of 0 would never advance.
    items = gut.split(u';');
    // Counting from the version at item 0, the day interval at 3 rises from 0 to 1, the year
    // interval at 21 drops from 99 to 10 and the holiday mode at 28 drops from 9 to 5.
    items[3] = QStringLiteral("0");
    items[21] = QStringLiteral("99");
    items[28] = QStringLiteral("9");
    ASSERT_EQ(LoadSTSettings(items.join(u';'), r), STLadeErgebnis::Ok);
    EXPECT_EQ(r.SerieTagIntervall, 1);
    EXPECT_EQ(r.SerieJahrIntervall, 10);
    EXPECT_EQ(r.FeiertagModus, 5);
}
