/*
 * Checks the engine behind the overview's detail page: its day lists, its today, preview, review,
 * month and year views, the counts and captions it derives, and the text lines built from view
 * rows. The usual path sets a date and settings, stores addresses, calls engine() and compares
 * fields, cursor positions or lines. The later tests build the same lines in two ways, through a
 * static reader and through the view's fields or SQL, and require equal lists once sorted.
 * Settings such as Vorausschau.TageR and JahrestagSucheJahr must be in place before the engine()
 * or OpenJahresQueries() call that uses them.
 */
#include "tests/overview/OverviewFixture.h"

#include <QFile>

#include <algorithm>
#include <random>

#include <sqlite3.h>

#include "overview/Ereignis.h"
#include "platform/db/Database.h"
#include "platform/db/SqlFunctions.h"
#include "platform/db/SqlTranslator.h"

namespace {

class DaMoDetailTest : public OverviewTest {
protected:
    // The engine with the year queries of every kind for 2024.
    void jahresAbfragen2024()
    {
        // engine() comes first because OpenJahresQueries() runs on the m_detail it supplies.
        // Kinds, months and year are chosen before that call, so a test using this helper can go
        // straight to Abfrage(art, 4).
        engine();
        JahrestagSuche.UseFeld.fill(true);
        JahrestagSuche.UseMonat.fill(true);
        JahrestagSucheJahr = 2024;
        m_detail->OpenJahresQueries();
    }
};

// The patterns hold day and month but no year, so only Datum shows that the list has moved into
// the next year. From 30 December it covers today and the six days after it, up to 5 January;
// entry 2 is 1 January and must carry the serial of 2025.
TEST_F(DaMoDetailTest, DayListsCrossTheYear)
{
    setNow(QDate(2024, 12, 30));
    Vorausschau.TageR = 2;
    engine();
    QStringList muster;
    for (const TSuchTage& t : SuchTage)
        muster << t.Muster;
    EXPECT_EQ(muster, (QStringList{"30.12.%", "31.12.%", "01.01.%", "02.01.%", "03.01.%", "04.01.%", "05.01.%"}));
    EXPECT_EQ(SuchTage[2].TagMonat, QStringLiteral("01.01"));
    EXPECT_EQ(SuchTage[2].Datum, DateToSerial(QDate(2025, 1, 1)));
    // The review list starts at yesterday and runs backwards without today: TageR = 2 gives 29 and
    // then 28 December. The rows of the review view come the other way round, oldest day first.
    ASSERT_EQ(SuchTageRueckschau.size(), 2u);
    EXPECT_EQ(SuchTageRueckschau[0].Muster, QStringLiteral("29.12.%"));
    EXPECT_EQ(SuchTageRueckschau[1].Muster, QStringLiteral("28.12.%"));
}

// A field line holds the distance to the anniversary, its number, the age on the current date, the
// weekday it falls on and, in brackets, the weekday of the birth. For a birth on 12 March 1983
// seen on 10 March 2024 that is 2 days, the 41st, still 40 years, Tuesday and Saturday.
TEST_F(DaMoDetailTest, TodayPreviewAndMonthFields)
{
    adresse("Meier", "Anna", "Frau", QDate(1980, 3, 10));  // today, 44th
    adresse("Huber", "Karl", "Herr", QDate(1983, 3, 12));  // in two days
    adresse("Leer", "Ohne", "Herr", QDate());              // never listed
    adresse("Alt", "Otto", "Herr", QDate(1990, 3, 1));     // only in the month
    engine();
    // The month view is left for its page.
    EXPECT_FALSE(DetailQueries[0].M->Active());
    // The first call reads the month that is due and returns true; the second finds nothing left
    // to read and returns false.
    EXPECT_TRUE(m_detail->MonatsEreignisseBereitstellen());
    EXPECT_FALSE(m_detail->MonatsEreignisseBereitstellen());
    EXPECT_EQ(felder(*DetailQueries[0].H), QStringList{"Heute|44.|44 Jahre|Sonntag|(Mo)"});
    EXPECT_EQ(felder(*DetailQueries[0].V), QStringList{"2 Tage|41.|40 Jahre|Dienstag|(Sa)"});
    EXPECT_EQ(felder(*DetailQueries[0].M),
              (QStringList{"-9 Tage|34.|34 Jahre|Freitag|(Do)", "Heute|44.|44 Jahre|Sonntag|(Mo)",
                           "2 Tage|41.|40 Jahre|Dienstag|(Sa)"}));
    // The second index here is 0 for today, 1 for the preview and 2 for the month. It is not the
    // view number of Abfrage(), where 0 is the review, 1 today and 4 the year.
    EXPECT_EQ(DetailAnzahl[0][0], 1);
    EXPECT_EQ(DetailAnzahl[0][1], 1);
    EXPECT_EQ(DetailAnzahl[0][2], 3);
    EXPECT_EQ(KRStart.AnzahlHeute, 1);
    EXPECT_EQ(m_host.naechsterTitel, QStringLiteral("Nächster"));
    EXPECT_TRUE(m_host.g1.startsWith(QStringLiteral("Heute    (Sonntag, 10. März 2024)")));
    // The preview caption starts at tomorrow, so six days from 10 March span 11 to 16 March.
    EXPECT_EQ(m_host.g2, QStringLiteral("6-Tage-Vorausschau    (Montag, 11. März 2024 - Samstag, 16. März 2024)"));
}

// Two things wait here: the read of the month, which BuildMonatsEreignisse() leaves due, and the
// move to today, which GotoTodayInDetailMonth() leaves pending. MonatsEreignisseBereitstellen()
// carries out both, and the move can only follow the read.
TEST_F(DaMoDetailTest, MonthViewWaitsForTheDetailPage)
{
    adresse("Alt", "Otto", "Herr", QDate(1990, 3, 1));
    const int heute = adresse("Meier", "Anna", "Frau", QDate(1980, 3, 10));
    adresse("Huber", "Karl", "Herr", QDate(1983, 3, 12));
    engine();
    db::Query& monat = *DetailQueries[0].M;
    // As the overview command runs: built from the overview page, the month
    // is left for its page, and the move to today waits with it.
    for (int mal = 0; mal < 2; ++mal) {
        // The second pass starts with the month open from the first one, so it shows that a
        // rebuild closes the query and makes it due again.
        SCOPED_TRACE(mal);
        m_host.uebersichtSeite = true;
        // No read can produce a count of -1, so finding it unchanged further down proves that
        // nothing was counted early.
        DetailAnzahl[0][2] = -1;
        m_detail->BuildMonatsEreignisse();
        m_detail->GotoTodayInDetailMonth();
        EXPECT_FALSE(monat.Active());
        EXPECT_TRUE(m_detail->MonatsEreignisseFaellig());
        EXPECT_EQ(DetailAnzahl[0][2], -1);
        // The detail page shown: read, counted and on today's row.
        EXPECT_TRUE(m_detail->MonatsEreignisseBereitstellen());
        ASSERT_TRUE(monat.Active());
        EXPECT_EQ(DetailAnzahl[0][2], 3);
        // RecNo counts from 1 and the rows run by day, 1, 10 and 12 March, so today is the second
        // of three.
        EXPECT_EQ(monat.RecNo(), 2);
        EXPECT_EQ(monat.FieldByName(QStringLiteral("nr")).AsInteger(), heute);
        EXPECT_FALSE(m_detail->MonatsEreignisseBereitstellen());
    }
    // Left due without the move to today: read on the first row. Built
    // with the detail page shown: read at once.
    m_host.uebersichtSeite = true;
    m_detail->BuildMonatsEreignisse();
    EXPECT_TRUE(m_detail->MonatsEreignisseBereitstellen());
    // The moves asked for in the loop are used up. Without a new GotoTodayInDetailMonth() the
    // cursor stays on row 1, 1 March, although today has a row of its own.
    EXPECT_EQ(monat.RecNo(), 1);
    m_host.uebersichtSeite = false;
    m_detail->BuildMonatsEreignisse();
    EXPECT_TRUE(monat.Active());
    EXPECT_FALSE(m_detail->MonatsEreignisseFaellig());
}

// The rows fall on 2, 10, 10 and 12 March. Day 5 lands on row 2, the first one not before it, and
// day 10 on the first of its two rows. Day 20 finds no row from today on, so the cursor rests on
// row 4 with Eof set.
TEST_F(DaMoDetailTest, TodayInTheMonthIsTheFirstRowFromTodayOn)
{
    const int erster = adresse("Eins", "A", "Herr", QDate(1990, 3, 2));
    const int zehnter = adresse("Zwei", "B", "Herr", QDate(1980, 3, 10));
    adresse("Drei", "C", "Herr", QDate(1985, 3, 10));
    const int letzter = adresse("Vier", "D", "Herr", QDate(1983, 3, 12));
    // Today -> the row made current (its Nr, its position, past the last row).
    const struct {
        int tag;
        int nr, recNo;
        bool eof;
    } faelle[] = {
        {1, erster, 1, false}, {2, erster, 1, false}, {5, zehnter, 2, false},
        {10, zehnter, 2, false}, {11, letzter, 4, false}, {20, letzter, 4, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tag);
        // The engine is dropped before the date changes and built again afterwards, so its day
        // lists and its month follow the new date and not the previous case.
        m_detail.reset();
        setNow(QDate(2024, 3, f.tag));
        engine();
        m_host.uebersichtSeite = false;
        m_detail->MonatsEreignisseBereitstellen();
        db::Query& monat = *DetailQueries[0].M;
        // Starting on the last row forces the cases that expect rows 1 and 2 to move the cursor
        // backwards.
        monat.Last();
        m_detail->GotoTodayInDetailMonth();
        EXPECT_EQ(monat.RecNo(), f.recNo);
        EXPECT_EQ(monat.Eof(), f.eof);
        EXPECT_EQ(monat.FieldByName(QStringLiteral("nr")).AsInteger(), f.nr);
        // The calculated field must be filled for the row the cursor lands on, also when Eof is
        // set.
        EXPECT_EQ(monat.FieldByName(QStringLiteral("Naechster")).AsString().isEmpty(), false);
    }
    // A month without rows.
    m_detail.reset();
    // All four addresses lie in March, so April gives an empty view. The move to today must accept
    // that and leave Eof set.
    setNow(QDate(2024, 4, 5));
    engine();
    m_host.uebersichtSeite = false;
    m_detail->MonatsEreignisseBereitstellen();
    m_detail->GotoTodayInDetailMonth();
    EXPECT_EQ(DetailQueries[0].M->RecordCount(), 0);
    EXPECT_TRUE(DetailQueries[0].M->Eof());
}

// In the review the anniversary is already over, so its number and the age agree ("44." and "44
// Jahre"), unlike in the preview. The birth on 9 March 2023 also covers the singular "1 Jahr".
TEST_F(DaMoDetailTest, ReviewFieldsCountBack)
{
    adresse("Meier", "Anna", "Frau", QDate(1980, 3, 5));
    adresse("Eins", "Jahr", "Herr", QDate(2023, 3, 9)); // one year ago yesterday
    Vorausschau.TageR = 10;
    engine();
    EXPECT_EQ(felder(*DetailQueries[0].R), (QStringList{"-5 Tage|44.|44 Jahre|Dienstag|(Mi)", "Gestern|1.|1 Jahr|Samstag|(Do)"}));
}

TEST_F(DaMoDetailTest, LeapDayBirthdays)
{
    adresse("Schalt", "Tag", "Herr", QDate(1996, 2, 29));
    adresse("Vortag", "Tag", "Herr", QDate(1990, 2, 28));
    // A common year lists the leap day on 28 February, today, in the preview
    // and in the review, with the age completed that day.
    const struct {
        QDate heute;
        int tageR;
        // Expected rows of the review, today and the preview, in view order. An empty list
        // requires that the view shows no row at all, so a leap-day birthday listed twice would be
        // caught.
        QStringList r, h, v;
    } faelle[] = {
        {QDate(2025, 2, 28), 0, {}, {"Heute|35.|35 Jahre|Freitag|(Mi)", "Heute|29.|29 Jahre|Freitag|(Do)"}, {}},
        {QDate(2025, 2, 25), 0, {}, {}, {"3 Tage|35.|34 Jahre|Freitag|(Mi)", "3 Tage|29.|28 Jahre|Freitag|(Do)"}},
        {QDate(2025, 3, 2), 3, {"-2 Tage|35.|35 Jahre|Freitag|(Mi)", "-2 Tage|29.|29 Jahre|Freitag|(Do)"}, {}, {}},
        // A leap year lists it on its own day only.
        {QDate(2028, 2, 28), 0, {}, {"Heute|38.|38 Jahre|Montag|(Mi)"}, {"Morgen|32.|31 Jahre|Dienstag|(Do)"}},
        {QDate(2028, 2, 29), 1, {"Gestern|38.|38 Jahre|Montag|(Mi)"}, {"Heute|32.|32 Jahre|Dienstag|(Do)"}, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.heute.toString(Qt::ISODate).toStdString());
        m_detail.reset();
        // Date and TageR must be set before engine(), which builds the day lists from them.
        setNow(f.heute);
        Vorausschau.TageR = f.tageR;
        engine();
        // On 25 February 2025 the 1996 birthday is three days off: the 29th, with an age of still
        // 28. On 28 February the age becomes 29, although the stored day does not exist in that
        // year.
        EXPECT_EQ(felder(*DetailQueries[0].R), f.r);
        EXPECT_EQ(felder(*DetailQueries[0].H), f.h);
        EXPECT_EQ(felder(*DetailQueries[0].V), f.v);
    }

    // The year view: 28 February in 2025, its own day in 2028.
    JahrestagSuche.UseFeld[0] = true;
    JahrestagSuche.UseMonat.fill(true);
    // The year view counts from 1 January, whatever today is. 28 February is day 59 of the year,
    // so "58 Tage"; 29 February 2028 is day 60, so "59 Tage".
    for (const auto& [jahr, naechster, wochentag] :
         {std::tuple{2025, "58 Tage", "Freitag"}, std::tuple{2028, "59 Tage", "Dienstag"}}) {
        SCOPED_TRACE(jahr);
        JahrestagSucheJahr = jahr;
        m_detail->OpenJahresQueries();
        db::Query& j = *DetailQueries[0].J;
        j.Open();
        ASSERT_EQ(j.RecordCount(), 2);
        // The leap-day row is the last of the two in both years. In 2025 it shares 28 February
        // with the other address and comes behind it.
        j.Last();
        EXPECT_EQ(j.FieldByName(QStringLiteral("Naechster")).AsString(), QString::fromUtf8(naechster));
        EXPECT_EQ(j.FieldByName(QStringLiteral("Wochentag")).AsString(), QString::fromUtf8(wochentag));
    }
}

TEST_F(DaMoDetailTest, CountersHoldMoreThanSixteenBits)
{
    adresse("Viele", "Gleich", "Herr", QDate(1980, 3, 10));
    // Doubled 16 times: 65,536 birthdays on the same day, one past 16 bits.
    db::Query q;
    q.SetDatabaseName(DBPath);
    // Each run inserts a copy of every row present, so the table grows from 1 to 2 to 4 and on to
    // 65,536. Nr is left out of the columns, so the copies do not repeat their source's number;
    // GBS and GBSi go along with Geburtstag, so each copy keeps the stored day values.
    q.SQL().Add(QStringLiteral("INSERT INTO krdaten.db (Nachname, Geburtstag, GBS, GBSi) "
                               "SELECT Nachname, Geburtstag, GBS, GBSi FROM krdaten.db"));
    for (int i = 0; i < 16; ++i)
        q.ExecSQL();
    engine();
    m_detail->MonatsEreignisseBereitstellen();
    // 65,536 wraps to 0 in 16 bits, so a counter narrowed anywhere on the way would report no
    // birthdays at all.
    EXPECT_EQ(DetailAnzahl[0][0], 65536);
    EXPECT_EQ(DetailAnzahl[0][2], 65536);
    EXPECT_EQ(KRStart.AnzahlHeute, 65536);
}

TEST_F(DaMoDetailTest, MonthBeforeTodayTitlesPrevious)
{
    engine();
    // The month changed on the detail page.
    m_host.uebersichtSeite = false;
    // Host and search pattern get the same month before the rebuild. With the overview page off,
    // the rebuild reads the month at once instead of leaving it due.
    m_host.monat = 1;
    m_detail->SetDetailMonatsMuster(1);
    m_detail->BuildMonatsEreignisse();
    // Today lies in March, so a January view looks back. The current month gives "Nächster"
    // instead.
    EXPECT_EQ(m_host.naechsterTitel, QStringLiteral("Vorheriger"));
}

// A date other than the current 10 March counts as simulated. The caption then names 13 March
// without the "Heute" it starts with on the real day. UebersichtDatum is set before engine(),
// because the captions are read right after it.
TEST_F(DaMoDetailTest, SimulatedDateWarnsInCaptions)
{
    UebersichtDatum = QDateTime(QDate(2024, 3, 13), QTime(9, 0));
    engine();
    EXPECT_EQ(m_host.g1, QStringLiteral("Mittwoch, 13. März 2024        --->  ACHTUNG: Simuliertes Datum!"));
    EXPECT_TRUE(m_host.g2.endsWith(QStringLiteral("ACHTUNG: Simuliertes Datum!")));
}

} // namespace

namespace {

// The year view's rows as lines, built from its fields and calculated
// fields, in the order of the sorted lists.
QStringList jahresZeilenDerAnsicht(TKRDetail& detail, int art)
{
    QStringList liste;
    // View 4 is the year view. The reference is to the engine's own query, so walking it moves
    // that view's cursor.
    db::Query& q = detail.Abfrage(art, 4);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        // A row with an empty Naechster gives no line. For the others the day is taken back from
        // the displayed text, so the result depends on the calculated field and can expose a
        // difference from the static reader.
        const QString naechster = q.FieldByName(QStringLiteral("Naechster")).AsString();
        if (!naechster.isEmpty())
            detail.AddAdressZeile(q, art, TagAusNaechster(naechster, false, false), liste);
    }
    // There is no sort here: the order comes from the row walk and AddAdressZeile(), and callers
    // compare it with lists that went through SortiereAb().
    return liste;
}

} // namespace

// The appended lines sorted by the comparison alone, merged into the
// sorted ones and made unique: what SortiereAb does without its packed
// line starts.
void sortiereSchlicht(QStringList& liste, qsizetype ab)
{
    // Strictly less, as std::sort and std::inplace_merge require: lines that compare equal must
    // not count as before each other.
    const auto vorher = [](const QString& x, const QString& y) { return EreignisVergleich(x, y) < 0; };
    std::sort(liste.begin() + ab, liste.end(), vorher);
    // The first ab lines must already be sorted, or the merge result is undefined. With ab = 2,
    // the list b, d, c, b becomes b, d, b, c after the sort, b, b, c, d after the merge and b, c,
    // d after the last step. With ab = 0 the merge does nothing.
    std::inplace_merge(liste.begin(), liste.begin() + ab, liste.end(), vorher);
    // std::unique drops only neighbours, so it must follow the merge: a repeat may stand once in
    // the sorted head and once behind it.
    liste.erase(std::unique(liste.begin(), liste.end()), liste.end());
}

TEST(DaMoDetail, SortiereAbGivesTheOrderAndLinesOfTheComparison)
{
    // Lines that meet within and just past the first 24 characters the
    // sort packs: hyphens, letter case, characters beyond ASCII and a
    // NUL there, a line that is the start of another, repeats.
    QStringList z;
    // The prefix "[000001:00];" takes 12 characters, which leaves 12 within the packed 24. Lines
    // with "1234567890123" therefore agree in all 24 and differ only behind them, where the full
    // comparison has to decide.
    for (const char* w : {"[000001:00];1234567;Herr;", "[000001:00];1234567;Frau;", "[000001:00];12345678;A;",
                          "[000001:00];12345678;a;", "[000001:00];12345678;B;", "[000001:00];1234567-8;A;",
                          "[000001:00];123456-78;", "[000001:00];123456789", "[000001:00];12345678",
                          "[000001:00];1234567", "[000001:00];1234567", "[000001:00];12Ä;", "[000001:00];12ä;", "[000001:00];12Ö;", "[000001:00];12a;",
                          "[000001:00];12A;", "[000001:00];12Z;", "[000001:00];12[;", "[000001:00];12_;",
                          "[000001:00];1;Ö", "[000001:00];1;O", "[000001:00];1;o", "[000001:00];1;P",
                          "[0000-1:00];1;", "[000001:00];1;", "[00001-:00];1;", "[000001:02];1;", "[000002:00];1;",
                          "[000001:00];1234567890123;Müller", "[000001:00];1234567890123;Mueller",
                          "[000001:00];1234567890123;MÜLLER", "[000001:00];1234567890123;Zorn", "[000001:00];", "",
                          "-", "[000001:00];12-34567;Herr;", "[000001:00];1234567;Herr;"})
        z << QString::fromUtf8(w);
    // Built from QChar(0), because QString::fromUtf8() on a plain char pointer stops at the first
    // NUL.
    for (const QString& nul : {QStringLiteral("12") + QChar(0) + QStringLiteral("x;"), QStringLiteral("12") + QChar(0),
                               QStringLiteral("12"), QStringLiteral("12x;")})
        z << QStringLiteral("[000001:00];") + nul;
    QStringList erwartet = z;
    sortiereSchlicht(erwartet, 0);
    ASSERT_LT(erwartet.size(), z.size()); // repeats are gone
    // A fixed seed gives the same shuffles on each run with the same library, so the number
    // printed on a failure can be reproduced.
    std::mt19937 zufall(36);
    for (int mal = 0; mal < 200; ++mal) {
        QStringList liste = z;
        std::shuffle(liste.begin(), liste.end(), zufall);
        // A sorted head (as the lines of earlier ranges) and lines behind it.
        const qsizetype ab = mal % 5 == 0 ? 0 : qsizetype(zufall() % z.size());
        QStringList kopf = liste.mid(0, ab);
        sortiereSchlicht(kopf, 0);
        QStringList alt = kopf + liste.mid(ab);
        QStringList neu = alt;
        // Sorting the head also removes its repeats, so it can be shorter than ab. The unsorted
        // part starts at the head's real length, and using ab would take unsorted lines for sorted
        // ones.
        const qsizetype hinter = kopf.size();
        sortiereSchlicht(alt, hinter);
        SortiereAb(neu, hinter);
        ASSERT_EQ(neu, alt) << "shuffle " << mal;
        // The result must not depend on the split: head and rest sorted in two steps give the same
        // list as sorting everything at once.
        ASSERT_EQ(neu, erwartet) << "shuffle " << mal;
    }
}

TEST_F(DaMoDetailTest, YearLinesReadStraightEqualTheView)
{
    adresse("Schalt", "Tag", "Frau", QDate(1984, 2, 29));
    adresse("Neu", "Jahr", "Herr", QDate(1974, 1, 1));
    adresse("Silvester", "", "", QDate(2000, 12, 31));
    adresse("Zu«alt»", "Uralt", "Herr", QDate(1800, 5, 1)); // counts as no date
    adresse("Leer", "Ohne", "Herr", QDate());
    adresse("Jung", "Kind", "", QDate(2024, 7, 7));
    adresse("Namens", "Tag", "Herr", QDate(1990, 6, 1), 1);
    adresse("Hoch", "Zeit", "", QDate(1999, 9, 9), 2);
    db::Query q;
    q.SetDatabaseName(DBPath);
    q.SQL().Add(QStringLiteral("UPDATE krdaten.db SET Email = \"a@b.de\", Firma = \"«Chef» GmbH\", Ort = \"Köln\", PLZ = \"50667\" "
                               "WHERE Nachname = \"Neu\""));
    q.ExecSQL();
    engine();
    JahrestagSuche.UseFeld.fill(true);
    JahrestagSuche.UseMonat.fill(true);
    // FieldEventsActive outlives the test, so its value is kept here and put back at the end. The
    // checks in the loops are EXPECT, which do not leave the test early, so that last step is
    // reached.
    const bool ereignisse = FieldEventsActive;
    for (const int jahr : {2024, 2025}) {
        for (const bool aktiv : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(jahr).arg(aktiv).toStdString());
            JahrestagSucheJahr = jahr;
            FieldEventsActive = aktiv;
            m_detail->OpenJahresQueries();
            for (const int art : {0, 1, 2}) {
                QStringList gelesen;
                // JahresZeilen() hands over lines through the callback without the order of the
                // sorted lists, so SortiereAb() has to run before the comparison. It also drops
                // repeated lines.
                TKRDetail::JahresZeilen(m_detail->Abfrage(art, 4), art, [&](const QString& z) { gelesen << z; });
                SortiereAb(gelesen, 0);
                EXPECT_EQ(gelesen, jahresZeilenDerAnsicht(*m_detail, art));
                // Two empty lists would compare equal, so each kind must deliver at least one line
                // in both years.
                EXPECT_FALSE(gelesen.isEmpty());
            }
        }
    }
    FieldEventsActive = ereignisse;
}

namespace {

// Statements run on the address table behind the program's back (as another
// program writes it), each changing one row.
void rohAendern(const QStringList& anweisungen)
{
    const QString datei = db::Database::ForFolder(DBPath)->TableFilePath(QStringLiteral("krdaten.db"));
    sqlite3* roh = nullptr;
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(datei).constData(), &roh), SQLITE_OK);
    db::RegisterSqlFunctions(roh); // the indexes and text index use them
    for (const QString& anweisung : anweisungen) {
        char* fehler = nullptr;
        // sqlite3_exec allocates the error text, and it stays null on success. sqlite3_free
        // accepts null, so the call below needs no check.
        EXPECT_EQ(sqlite3_exec(roh, anweisung.toUtf8().constData(), nullptr, nullptr, &fehler), SQLITE_OK)
            << (fehler ? fehler : "");
        sqlite3_free(fehler);
        // An UPDATE whose WHERE matches nothing still returns SQLITE_OK. The change count makes a
        // mistyped name or number fail here instead of leaving a case untested.
        EXPECT_EQ(sqlite3_changes(roh), 1) << anweisung.toStdString();
    }
    sqlite3_close(roh);
}

// Stored values in forms the program does not write itself (another
// program's rows): the year lines read straight still equal the view's.
TEST_F(DaMoDetailTest, YearLinesReadStraightKeepOtherStoredForms)
{
    // datum passes through adresse() and fixes the day index, then roh rewrites only the columns
    // it names, so index and text can disagree. "Ungueltig" is indexed on 27 February while its
    // text names 30 February.
    struct Fall {
        const char* nachname;
        QDate datum;       // sets the day index
        const char* roh;   // SET clause written behind the program's back
    };
    const Fall faelle[] = {
        {"Zeitstempel", QDate(1970, 3, 5), "Geburtstag = '1970-03-05 00:00:00'"},
        {"Kurz", QDate(1971, 4, 6), "Geburtstag = '1971-4-6'"},
        {"Deutsch", QDate(1972, 5, 7), "Geburtstag = '07.05.1972'"},
        {"Ungueltig", QDate(1990, 2, 27), "Geburtstag = '1990-02-30'"},
        {"Buchstabe", QDate(1990, 1, 1), "Geburtstag = 'x990-01-01'"},
        {"Leerzeichen", QDate(1973, 6, 8), "Geburtstag = ' 1973-06-08'"},
        {"Zahlen", QDate(1974, 7, 9), "PLZ = 50667, Email = -12, Firma = 1.5, Firma2 = X'414243'"},
        {"Umlaut", QDate(1975, 8, 10), "Ort = 'Köln', Firma = '«Chef»'"},
        {"Zukunft", QDate(2026, 9, 11), "Mobil = ''"},
    };
    QStringList roh;
    for (const Fall& f : faelle) {
        adresse(QLatin1String(f.nachname), QStringLiteral("Vor"), QStringLiteral("Herr"), f.datum);
        roh << QStringLiteral("UPDATE KRDaten SET %1 WHERE Nachname = '%2'")
                   .arg(QString::fromUtf8(f.roh), QLatin1String(f.nachname));
    }
    // The raw writes come before the year queries are opened, so both ways of reading see the
    // changed rows.
    rohAendern(roh);
    jahresAbfragen2024();
    QStringList gelesen;
    TKRDetail::JahresZeilen(m_detail->Abfrage(0, 4), 0, [&](const QString& z) { gelesen << z; });
    SortiereAb(gelesen, 0);
    const QStringList ansicht = jahresZeilenDerAnsicht(*m_detail, 0);
    EXPECT_EQ(gelesen, ansicht);
    // The forms read as dates are listed, the others not.
    for (const char* name : {"Zeitstempel", "Kurz", "Deutsch", "Leerzeichen", "Zahlen", "Umlaut", "Zukunft"})
        EXPECT_TRUE(gelesen.join(QLatin1Char('\n')).contains(QLatin1String(name), Qt::CaseInsensitive)) << name;
    // Both rows were stored with a valid day, so leaving them out must come from the text that
    // does not read as a date.
    for (const char* name : {"Ungueltig", "Buchstabe"})
        EXPECT_FALSE(gelesen.join(QLatin1Char('\n')).contains(QLatin1String(name), Qt::CaseInsensitive)) << name;
}

// The texts name and wohnort joined outside SQL from their parts: the same
// as the view's SQL joins them, whatever the parts hold.
TEST_F(DaMoDetailTest, YearLinesJoinNamesAsTheirSqlDoes)
{
    // Each entry covers joins that are easy to get wrong: NULL against empty text, blanks at the
    // edges, letters beyond ASCII whose case may change, a character outside the 16-bit range,
    // numbers and blobs in text columns, bytes that are not valid UTF-8 (a lone C3, a trailing
    // FF), and separators inside the values.
    const char* const teile[] = {
        "Nachname = NULL, Vorname = NULL, Vorname2 = NULL, PLZ = NULL, Ort = NULL",
        "Nachname = '', Vorname = '', Vorname2 = '', PLZ = '', Ort = ''",
        "Nachname = '  Blank  ', Vorname = ' ', Vorname2 = 'x ', PLZ = ' 123', Ort = 'Ort  '",
        "Nachname = 'straße', Vorname = 'Jürgen', Vorname2 = 'Ærø', PLZ = 'D-50667', Ort = 'Köln'",
        "Nachname = 'ωmega ÿ', Vorname = 'ß', Vorname2 = '\U0001F600', Ort = 'Zürich'",
        "Nachname = 42, Vorname = 2.5, Vorname2 = -7, PLZ = 50667, Ort = 1e20",
        "Nachname = X'C3A4FF', Vorname = X'414243', Vorname2 = X'', PLZ = X'00', Ort = X'C3'",
        "Nachname = 'Zu«alt»', Vorname = '«Vor»', Ort = '«Ort»'",
        "Nachname = 'a' || char(10) || 'b', Vorname = 'Tab' || char(9), Vorname2 = NULL, PLZ = '12', Ort = NULL",
        "Nachname = 'Ein;Semikolon', Vorname = 'Mit-Strich', Vorname2 = 'Ändern'",
    };
    QStringList roh;
    for (int i = 0; i < int(std::size(teile)); ++i) {
        // Birthdays and name days, some on one day.
        const int nr = adresse(QStringLiteral("Name"), QStringLiteral("Vor"), QStringLiteral("Herr"),
                               QDate(1970, 1, 1).addDays(i % 3), i % 2);
        // Rows are addressed by Nr, since the statements overwrite the names.
        roh << QStringLiteral("UPDATE KRDaten SET %1 WHERE Nr = %2").arg(QString::fromUtf8(teile[i])).arg(nr);
    }
    rohAendern(roh);
    jahresAbfragen2024();
    for (const int art : {0, 1}) {
        SCOPED_TRACE(art);
        const db::Query& q = m_detail->Abfrage(art, 4);
        // The step counter keeps running, so each cost is the difference between the values right
        // after and right before one read. Another query in between would be counted too.
        qint64 vorher = db::Database::ReadSelectSteps();
        QStringList verbunden;
        TKRDetail::JahresZeilen(q, art, [&](const QString& z) { verbunden << z; });
        const qint64 verbindenSchritte = db::Database::ReadSelectSteps() - vorher;
        // The same statement, not the view's own by its text: joined by SQL.
        QStringList sql = TKRDetail::JahresSQL(q);
        // One blank at the end changes the statement's text but not its result, which is enough to
        // take the path where SQL joins the names.
        sql.first() += QLatin1Char(' ');
        vorher = db::Database::ReadSelectSteps();
        QStringList perSql;
        TKRDetail::JahresZeilen(q.DatabaseName(), sql, art, [&](const QString& z) { perSql << z; });
        // Equal lines alone would not show which path ran. Fewer steps for the first read show
        // that it left the joining out of SQL.
        EXPECT_LT(verbindenSchritte, db::Database::ReadSelectSteps() - vorher) << "the names were joined by SQL";
        SortiereAb(verbunden, 0);
        SortiereAb(perSql, 0);
        EXPECT_EQ(verbunden, perSql);
        // SortiereAb() removes repeats, so five lines left also mean that the five rows gave five
        // different lines.
        EXPECT_EQ(verbunden.size(), 5);
    }
}

} // namespace

namespace {

// The lines of an event view built from its fields and calculated fields,
// walking its rows as read from the table, sorted as the overview sorts
// them.
QStringList vorschauZeilenDerAnsicht(TKRDetail& detail, int art, int ansicht)
{
    QStringList liste;
    db::Query& q = detail.Abfrage(art, ansicht);
    // View 0 is the review, whose days lie in the past; TagAusNaechster() gets that as both of its
    // flags.
    const bool review = ansicht == 0;
    // A view that is not open contributes no lines, so the static reader must deliver none for it
    // either.
    if (q.Active())
        q.ReadRows([&] {
            detail.AddAdressZeile(
                q, art, TagAusNaechster(q.FieldByName(QStringLiteral("Naechster")).AsString(), review, review), liste);
        });
    return liste;
}

} // namespace

TEST_F(DaMoDetailTest, PreviewLinesReadByStoredValuesEqualTheView)
{
    const struct {
        QDate datum;
        int art;
    } daten[] = {
        {QDate(1984, 2, 29), 0}, {QDate(1990, 2, 28), 0}, {QDate(1974, 3, 1), 0},  {QDate(1980, 3, 10), 0},
        {QDate(1983, 3, 12), 0}, {QDate(2023, 3, 9), 0},  {QDate(1800, 3, 12), 0}, {QDate(2000, 12, 31), 0},
        {QDate(1999, 1, 2), 0},  {QDate(2024, 3, 14), 0}, {QDate(), 0},            {QDate(1990, 3, 11), 1},
        {QDate(1991, 2, 29), 1}, {QDate(1992, 12, 31), 1}, {QDate(1999, 3, 8), 2}, {QDate(2001, 1, 1), 2},
    };
    for (const auto& d : daten)
        adresse(QStringLiteral("Name%1").arg(d.datum.toJulianDay() % 97), QStringLiteral("Vor"), QStringLiteral("Herr"),
                d.datum, d.art);
    db::Query q;
    q.SetDatabaseName(DBPath);
    // Only rows whose number divides by 3 get the extra fields, so lines with and without them are
    // compared.
    q.SQL().Add(QStringLiteral("UPDATE krdaten.db SET Email = \"a@b.de\", Firma = \"«Chef» GmbH\", Ort = \"Köln\", "
                               "PLZ = \"50667\", Internet = \"www.x.de\" WHERE nr % 3 = 0"));
    q.ExecSQL();
    const bool ereignisse = FieldEventsActive;
    const struct {
        // The dates put the windows over 10 March, the end of February in a common year, the turn
        // of the year and a leap day, each with its own review length.
        QDate heute;
        int tageR;
    } faelle[] = {{QDate(2024, 3, 10), 10}, {QDate(2025, 2, 27), 3}, {QDate(2024, 12, 30), 5}, {QDate(2028, 2, 29), 1}};
    for (const auto& f : faelle) {
        for (const bool aktiv : {true, false}) {
            SCOPED_TRACE(f.heute.toString(Qt::ISODate).toStdString() + (aktiv ? "" : " without field events"));
            m_detail.reset();
            setNow(f.heute);
            Vorausschau.TageR = f.tageR;
            FieldEventsActive = aktiv;
            engine();
            int zeilen = 0;
            for (const int art : {0, 1, 2}) {
                for (const int ansicht : {0, 1, 2}) {
                    QStringList gelesen;
                    // The opened view is passed in with its kind and view number; the lines come
                    // back through the callback and still need sorting.
                    TKRDetail::VorschauZeilen(m_detail->Abfrage(art, ansicht), art, ansicht,
                                              [&](const QString& z) { gelesen << z; });
                    SortiereAb(gelesen, 0);
                    EXPECT_EQ(gelesen, vorschauZeilenDerAnsicht(*m_detail, art, ansicht)) << art << " " << ansicht;
                    zeilen += int(gelesen.size());
                }
            }
            // Single views may be empty on a given date. The sum over all nine makes sure that the
            // comparisons did not just match empty lists.
            EXPECT_GE(zeilen, 3);
        }
    }
    FieldEventsActive = ereignisse;

    // A row gone since the view was opened gives the empty line the walk gives.
    m_detail.reset();
    setNow(QDate(2024, 3, 10));
    engine();
    // The view is opened before the row is deleted. The other way round the row would simply be
    // missing and no empty line would arise.
    db::Query& heute = m_detail->Abfrage(0, 1);
    ASSERT_EQ(heute.RecordCount(), 1);
    q.SQL().SetLines({QStringLiteral("DELETE FROM krdaten.db WHERE Geburtstag = \"10.03.1980\"")});
    q.ExecSQL();
    QStringList gelesen;
    TKRDetail::VorschauZeilen(heute, 0, 1, [&](const QString& z) { gelesen << z; });
    EXPECT_EQ(gelesen, vorschauZeilenDerAnsicht(*m_detail, 0, 1));
    ASSERT_EQ(gelesen.size(), 1);
    // The row still counts as one line, but its fields are empty, which leaves only the separators
    // in a run.
    EXPECT_TRUE(gelesen[0].contains(QStringLiteral(";;;;")));
}
