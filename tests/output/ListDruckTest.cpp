/*
 * Checks the address and anniversary lists, from the SQL lines through the laid-out report to a
 * PDF. The fixture fills a temporary database with five people whose towns and birthdays are
 * picked for the cases, one of them without a date. jahrestage runs the path of an anniversary
 * list: ListenSQL makes the query, QPrint supplies the rows, and the printed items are gathered
 * back into one text per row. The remaining tests look at the SQL and the summary line directly,
 * and at the short list on paper.
 */
#include "output/ListDruck.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include "core/DaMoKR.h"
#include "core/DateCalc.h"
#include "core/DruckSQL.h"
#include "core/ListenU.h"
#include "core/ListenUFelder.h"
#include "platform/report/Render.h"
#include "platform/win/Clock.h"
#include "tests/support/PdfLesen.h"
#include "tests/support/TestSupport.h"

namespace {

class ListDruckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        ResetGlobals();
        ResetDateCalcReference();
        // The clock stands in 2026 while the lists are made for 2030, so the ages checked below
        // cannot come from the current date.
        win::SetFakeNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        ASSERT_TRUE(InitProtokoll());
        // DBPath has to point to the temporary folder before TKRDB is created, so that the module
        // works on the test's own tables.
        DBPath = m_roots.dataDir();
        QDir().mkpath(DBPath);
        SetFelderDefault(FelderListe);
        BuildDatumsFeldListe();
        m_krdb = std::make_unique<TKRDB>();
        neu("Adler", "Anna", "Bonn", "10.05.1990");
        neu("Berg", "Bert", "K\u00f6ln", "20.01.1985");
        neu("Cramer", "Cleo", "Bonn", "");
        neu("Dorn", "Dana", "Essen", "01.03.2035");
        neu("Eck", "Emil", "K\u00f6ln", "15.12.1970");
    }
    void TearDown() override
    {
        m_krdb.reset();
        win::SetFakeNow(std::nullopt);
    }

    void neu(const char* nachname, const char* vorname, const char* ort, const char* geburtstag)
    {
        db::Query& q = m_krdb->QMain;
        q.Append();
        q.FieldByName(QStringLiteral("Nachname")).SetText(QString::fromUtf8(nachname));
        q.FieldByName(QStringLiteral("Vorname")).SetText(QString::fromUtf8(vorname));
        q.FieldByName(QStringLiteral("Ort")).SetText(QString::fromUtf8(ort));
        q.FieldByName(QStringLiteral("Geburtstag")).SetText(QString::fromUtf8(geburtstag));
        AdrPostByUser = true;
        q.Post();
    }

    // The anniversary list's names, ages and dates as printed.
    QStringList jahrestage(const QStringList& listenSQL, int datenauswahl)
    {
        TListPos pos;
        pos.Datenauswahl = datenauswahl;
        pos.Datumsfeld = QStringLiteral("Geburtstag");
        pos.Listenart = QStringLiteral("Geburtstag");
        // Sorting by this integer field puts the records in order of the day within the year, not
        // by year of birth.
        pos.ListSortFelder = GetDatumIntegerfeld(QStringLiteral("Geburtstag"));
        db::Query& q = m_krdb->QPrint;
        q.Close();
        q.SQL().SetLines(ListenSQL(listenSQL, 0, pos, 30));
        q.Open();
        report::Report r = BuildJahrtagsListe(std::make_shared<report::DataSetRows>(q), q.RecordCount(), QString(), pos,
                                              2030, false);
        const report::PageModel m = report::Layout(r);
        // Row by row: name, age and date (an empty text prints nothing).
        QMap<int, QStringList> zeilen;
        const char* spalten[] = {"Name", "Vollendet", "DatumText"};
        for (int s = 0; s < 3; ++s)
            for (const auto& [page, item] : m.find(r, QString::fromLatin1(spalten[s]))) {
                // find returns the items of one column at a time, so they are collected by row
                // number. A row met for the first time gets three empty places, which keeps a
                // missing age or date from shifting the others.
                QStringList& z = zeilen[item.row];
                while (z.size() < 3)
                    z << QString();
                z[s] = item.text;
            }
        // QMap iterates by ascending key, here the row number, so out keeps the printed order.
        QStringList out;
        for (const QStringList& z : zeilen)
            out << z.join(QLatin1Char('|'));
        return out;
    }

    TestRoots m_roots;
    std::unique_ptr<TKRDB> m_krdb;
};

const QStringList kListe{QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"),
                         QStringLiteral("(nr >= 1)"), QStringLiteral("ORDER BY nr")};

} // namespace

TEST_F(ListDruckTest, AnniversariesInCalendarOrderWithAges)
{
    // Ages are 2030 minus the year of birth: Berg 2030 - 1985 = 45, Adler 40, Eck 60. Dorn, born
    // in 2035, gets 0 rather than a negative number, and Cramer without a date is left out.
    EXPECT_EQ(jahrestage(kListe, 0), (QStringList{"Berg, Bert|45.|20.01.1985", "Dorn, Dana|0.|01.03.2035",
                                                   "Adler, Anna|40.|10.05.1990", "Eck, Emil|60.|15.12.1970"}));
    // All records: the undated one too, with empty age and date.
    const QStringList alle = jahrestage(kListe, 1);
    EXPECT_EQ(alle.size(), 5);
    EXPECT_TRUE(alle.contains(QStringLiteral("Cramer, Cleo||")));
}

TEST_F(ListDruckTest, DateTestBracketsAnOrSearch)
{
    // AND binds tighter than OR. Appended without brackets, the date test would apply to the
    // second town alone and let in Cramer, who lives in Bonn and has no date.
    const QStringList oder{QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE"),
                           QStringLiteral("(ort = 'Bonn') OR (ort = 'K\u00f6ln')"), QStringLiteral("ORDER BY nr")};
    EXPECT_EQ(jahrestage(oder, 0),
              (QStringList{"Berg, Bert|45.|20.01.1985", "Adler, Anna|40.|10.05.1990", "Eck, Emil|60.|15.12.1970"}));
    // Without ORDER BY the date test still applies.
    const QStringList ohneOrder{QStringLiteral("SELECT * FROM krdaten.db"), QStringLiteral("WHERE (ort = 'Bonn')")};
    EXPECT_EQ(jahrestage(ohneOrder, 0), (QStringList{"Adler, Anna|40.|10.05.1990"}));
}

TEST_F(ListDruckTest, ListSqlLines)
{
    TListPos pos;
    pos.NurAktuell = true;
    // For the current record alone the search condition gives way to nr = 7, while the order line
    // stays. mid(1) skips the SELECT line.
    EXPECT_EQ(ListenSQL(kListe, 7, pos, 0).mid(1), (QStringList{"WHERE", "nr = 7", "ORDER BY nr"}));
    pos.NurAktuell = false;
    pos.ListSortFelder = QStringLiteral("ort");
    QStringList sql = ListenSQL(kListe, 7, pos, 2);
    EXPECT_EQ(sql.first(), GetPrintSQL());
    EXPECT_EQ(sql.mid(1, 2), kListe.mid(1, 2));
    EXPECT_TRUE(sql.last().startsWith(QStringLiteral("ORDER BY")));
    EXPECT_TRUE(sql.last().contains(QStringLiteral("Ort"), Qt::CaseInsensitive));
    pos.SortNachVorgabe = true;
    // The list's own order wins even though ListSortFelder still names a field.
    EXPECT_EQ(ListenSQL(kListe, 7, pos, 2).last(), QStringLiteral("ORDER BY nr"));
    // Switched off again so that ListSortFelder is the sort order in use. A text that goes beyond
    // field names then makes ListenSQL throw instead of returning SQL.
    pos.SortNachVorgabe = false;
    pos.ListSortFelder = QStringLiteral("ort; DROP TABLE x");
    EXPECT_THROW(ListenSQL(kListe, 7, pos, 2), std::invalid_argument);
    // A list without WHERE gets one, placed before ORDER BY because SQL demands that order.
    EXPECT_EQ(PrintSQLNurMitDatum({QStringLiteral("SELECT x"), QStringLiteral("ORDER BY nr")}, QStringLiteral("Geburtstag")),
              (QStringList{"SELECT x", "WHERE Geburtstag > \"01.01.1000\"", "ORDER BY nr"}));
    // The text carries no number, only the singular or plural that the count calls for; an empty
    // sort field means input order.
    EXPECT_EQ(ListenSummeText(1, false, QString()), QStringLiteral("Datensatz,  sortiert nach: Eingabereihenfolge"));
    EXPECT_TRUE(ListenSummeText(3, true, QStringLiteral("nachname")).startsWith(QStringLiteral("Datens\u00e4tze,  sortiert nach: ")));
    // An anniversary list sorts by the date field or by its day index.
    EXPECT_EQ(ListenSummeText(3, true, QStringLiteral("Geburtstag")), QStringLiteral("Datens\u00e4tze,  sortiert nach: GEBURTSTAG"));
    EXPECT_EQ(ListenSummeText(3, true, QStringLiteral("GBSi")),
              QStringLiteral("Datens\u00e4tze,  sortiert nach: GEBURTSTAG (JAHRESBEZOGEN)"));
    EXPECT_EQ(ListenSummeText(3, true, QStringLiteral("NTSi")),
              QStringLiteral("Datens\u00e4tze,  sortiert nach: NAMENSTAG (JAHRESBEZOGEN)"));
    // A list year before the date's own year gives 0, not -1.
    EXPECT_EQ(VollendeteJahre(QDate(2031, 1, 1), 2030), 0);
}

TEST_F(ListDruckTest, ShortListPdf)
{
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils not installed";
    // Makes the names print in capitals, which the searches for ADLER and ECK rely on.
    Optionen.UpperFullName = true;
    TListPos pos;
    pos.SortNachVorgabe = false;
    pos.ListSortFelder = QStringLiteral("nachname,vorname,vorname2");
    db::Query& q = m_krdb->QPrint;
    q.Close();
    q.SQL().SetLines(ListenSQL(kListe, 0, pos, 1));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 5);
    report::Report r = BuildAdressListe(false, std::make_shared<report::DataSetRows>(q), 5,
                                        ListenSummeText(5, true, pos.ListSortFelder), pos);
    const report::PageModel m = report::Layout(r);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
    ASSERT_TRUE(report::WritePdf(r, m, pdf));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_NEAR(PdfPageSizeMm(pdf).width(), 210, 0.5);
    EXPECT_NEAR(PdfPageSizeMm(pdf).height(), 297, 0.5);
    const auto words = PdfWords(pdf);
    const auto adler = PdfFind(words, QStringLiteral("ADLER,"));
    const auto eck = PdfFind(words, QStringLiteral("ECK,"));
    ASSERT_EQ(adler.size(), 1u);
    ASSERT_EQ(eck.size(), 1u);
    EXPECT_NEAR(adler[0].mm.left(), 10, 0.5);
    // Adler is the first row and Eck the fifth, so four rows of 5.5 mm lie between them, 22 mm.
    EXPECT_NEAR(eck[0].mm.top() - adler[0].mm.top(), 4 * 5.5, 0.5);
    EXPECT_FALSE(PdfFind(words, QStringLiteral("Adressenliste")).empty());
    EXPECT_FALSE(PdfFind(words, QStringLiteral("Datens\u00e4tze,")).empty());
}
