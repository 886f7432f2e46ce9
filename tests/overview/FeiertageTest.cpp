/*
 * Checks the yearly holiday table, the text lines made from it and the holiday rows of a report
 * period. Expected values are fixed calendar days, so a slip in the Easter or Advent arithmetic
 * shows up under the holiday's name.
 */
#include "overview/Feiertage.h"

#include "core/DateCalc.h"
#include "core/Globals.h"
#include "overview/Ereignis.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives the date of the first entry with this name, or an invalid QDate, which equals none of the
// expected dates.
QDate tag(int jahr, const char* name)
{
    for (const TFeiertag& f : FeiertageDesJahres(jahr))
        if (f.name == QString::fromUtf8(name))
            return f.datum;
    return {};
}

TEST(Feiertage, TableOfTheYear)
{
    ASSERT_EQ(FeiertageDesJahres(2024).size(), 29u);
    EXPECT_EQ(FeiertageDesJahres(1989).size(), 28u);
    EXPECT_EQ(FeiertageDesJahres(1990).size(), 29u);
    // Easter 2024 is 31 March, so Ascension is 39 days later on 9 May and Ash Wednesday 46 days
    // earlier on 14 February. In 2023 the 4th Advent falls on 24 December itself.
    const struct {
        int jahr;
        const char* name;
        QDate datum;
    } faelle[] = {
        {2024, "Ostersonntag", {2024, 3, 31}},          {2024, "Aschermittwoch", {2024, 2, 14}},
        {2024, "Karfreitag", {2024, 3, 29}},            {2024, "Christi Himmelfahrt", {2024, 5, 9}},
        {2024, "Pfingstmontag", {2024, 5, 20}},         {2024, "Fronleichnam", {2024, 5, 30}},
        {2023, "4. Advent", {2023, 12, 24}},            {2023, "1. Advent", {2023, 12, 3}},
        {2023, "Totensonntag", {2023, 11, 26}},         {2023, "Buß- und Bettag", {2023, 11, 22}},
        {2023, "Volkstrauertag", {2023, 11, 19}},       {2008, "Christi Himmelfahrt", {2008, 5, 1}},
        {2024, "4. Advent", {2024, 12, 22}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(tag(f.jahr, f.name), f.datum);
    }
}

TEST(Feiertage, YearLines)
{
    const QStringList z = FeiertagJahrZeilen(2024);
    ASSERT_EQ(z.size(), 29);
    EXPECT_EQ(z[0], QStringLiteral("[000]Neujahr:Montag,  01.01.2024"));
    // The bracket counts days from 1 January as 0: 14 February is day 45, hence 044.
    const int asch = int(z.indexOf(QStringLiteral("[044]Aschermittwoch:Mittwoch,  14.02.2024")));
    ASSERT_GE(asch, 0);
    EXPECT_EQ(z[asch + 1], QStringLiteral("[044]Valentinstag:Mittwoch,  14.02.2024"));
    EXPECT_EQ(z.last(), QStringLiteral("[365]Silvester:Dienstag,  31.12.2024"));
}

TEST(Feiertage, ReportPeriodAndReview)
{
    QStringList ueber, rueck;
    // Looks 10 days back and 6 ahead: 4. Advent at -8 is still in, 6 January at +7 is not.
    BuildFeiertageZeitraum(QDate(2024, 12, 30), 10, 6, true, ueber, rueck);
    EXPECT_EQ(ueber, (QStringList{"[000001:11];Silvester;Dienstag;31.12.2024;D;0",
                                  "[000002:11];Neujahr;Mittwoch;01.01.2025;D;0"}));
    QStringList namen;
    for (const QString& zeile : rueck)
        namen << zeile.section(QLatin1Char(';'), 1, 1) + QLatin1Char('=') + QString::number(ZeilenZahl(zeile.mid(1, 6)));
    EXPECT_EQ(namen, (QStringList{"2. Weihnachtsfeiertag=-4", "1. Weihnachtsfeiertag=-5", "Heiliger Abend=-6",
                                  "4. Advent=-8"}));

    ueber.clear();
    rueck.clear();
    BuildFeiertageZeitraum(QDate(2024, 12, 30), 0, 6, false, ueber, rueck);
    EXPECT_TRUE(ueber.isEmpty());
    BuildFeiertageZeitraum(QDate(2024, 12, 30), 0, 6, true, ueber, rueck);
    EXPECT_EQ(ueber.size(), 2);
    EXPECT_TRUE(rueck.isEmpty());
}

} // namespace
