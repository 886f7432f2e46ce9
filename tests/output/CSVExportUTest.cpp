/*
 * Checks the CSV export from the cleaning of one value to the exact bytes of the file. The fixture
 * creates a small table and keeps one live query open over it, which both adds the records and is
 * the source of the export. BuildCSVList walks that query under a rule set and a field selection
 * and fills a list of lines; ExportBytes then encodes the list and ends each line with CR LF.
 * Because the build works on the caller's own query, its cursor position and its control state are
 * checked as well.
 */
#include "output/CSVExportU.h"

#include <QDir>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestSupport.h"

namespace {

class CSVExportUTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        m_dir = m_roots.dataDir();
        QDir().mkpath(m_dir);
        // The table has to exist before the query below opens it. Its columns cover the kinds of
        // value the export rules tell apart: text, dates, Boolean, integer, memo and time stamp.
        db::Database::ForFolder(m_dir)->ExecSQL(QStringLiteral(
            "CREATE TABLE \"Probe.db\" (Nr Autoinc, Nachname CHARACTER(30), Geburtstag DATE, Namenstag DATE, "
            "Mark BOOLEAN, AdrID INTEGER, Bemerk BLOB(1,1), ERFDAT TIMESTAMP, PRIMARY KEY(Nr))"));
        m_q.SetDatabaseName(m_dir);
        // neu() appends through this same query, so it has to be a live one.
        m_q.SetRequestLive(true);
        m_q.SQL().Add(QStringLiteral("SELECT * FROM probe.db ORDER BY Nr"));
        m_q.Open();
    }

    // Adds one record through the query that the export reads. Empty date texts leave the dates
    // empty. ERFDAT gets a time of day on purpose, so that the export can be seen to keep only the
    // date.
    void neu(const QString& name, const QString& geburtstag, const QString& namenstag, bool mark, int id,
             const QString& bemerk)
    {
        m_q.Append();
        m_q.FieldByName(QStringLiteral("Nachname")).SetAsString(name);
        m_q.FieldByName(QStringLiteral("Geburtstag")).SetAsString(geburtstag);
        m_q.FieldByName(QStringLiteral("Namenstag")).SetAsString(namenstag);
        m_q.FieldByName(QStringLiteral("Mark")).SetAsBoolean(mark);
        m_q.FieldByName(QStringLiteral("AdrID")).SetAsInteger(id);
        m_q.FieldByName(QStringLiteral("Bemerk")).SetAsString(bemerk);
        m_q.FieldByName(QStringLiteral("ERFDAT")).SetAsString(QStringLiteral("02.01.2024 13:45:00"));
        m_q.Post();
    }

    // The title is made to differ from the field name, as in "Nachname-Titel" for Nachname, so a
    // header built from the wrong member would show. The flag says whether the field is exported.
    static TEintraege felder(std::initializer_list<std::pair<const char*, bool>> liste)
    {
        TEintraege t;
        for (const auto& [feld, auswahl] : liste)
            t.push_back({QString::fromUtf8(feld) + QStringLiteral("-Titel"), QString(), QString::fromUtf8(feld), auswahl});
        return t;
    }

    TestRoots m_roots;
    QString m_dir;
    // Members are destroyed in reverse order, so the query goes before the roots object that gave
    // it its folder.
    db::Query m_q;
};

TEST(CSVExportRegeln, CleanValueAndCharacters)
{
    // A line end becomes one blank, while separators and quotes vanish without one. The last case
    // shows that the removal of "{*" is repeated: taking it out of "{{**}}" leaves "{*}}", where a
    // new "{*" has formed and goes too, so "}}" remains. A single pass over both marks would leave
    // "{}".
    const struct { const char* in; const char* out; } faelle[] = {
        {"Müller; Hans", "Müller Hans"},
        {"O'Neill, \"Jim\"", "ONeill Jim"},
        {"Zeile 1;\r\nZeile 2", "Zeile 1 Zeile 2"},
        {"a\tb", "a b"},
        {"x{*y*}z {{**}}", "xyz }}"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.in);
        EXPECT_EQ(CleanCSVValue(QString::fromUtf8(f.in)), QString::fromUtf8(f.out));
    }
    EXPECT_EQ(GetCSVSepChar(0), QStringLiteral(";"));
    EXPECT_EQ(GetCSVSepChar(2), QStringLiteral("\t"));
    // An index outside the known ones gives an empty string. For the delimiter, index 0 gives an
    // empty string too and means that values are not enclosed.
    EXPECT_EQ(GetCSVSepChar(3), QString());
    EXPECT_EQ(GetCSVBegrenzungChar(0), QString());
    EXPECT_EQ(GetCSVBegrenzungChar(2), QStringLiteral("\""));
    EXPECT_EQ(GetCSVBegrenzungChar(9), QString());
}

TEST_F(CSVExportUTest, ValueRulesAndByteExactFile)
{
    neu(QStringLiteral("Müller; O'Hara"), QStringLiteral("03.05.1970"), QStringLiteral("24.06.2000"), true, 17,
        QStringLiteral("erste; Zeile\r\nzweite"));
    neu(QStringLiteral("Groß"), QString(), QString(), false, 0, QString());
    neu(QStringLiteral("Alt"), QStringLiteral("01.01.0050"), QString(), false, 3, QString());

    // Nr is listed but not chosen, so it gets neither a title nor a column.
    const TEintraege t = felder({{"Nachname", true}, {"Geburtstag", true}, {"Namenstag", true}, {"Mark", true},
                                 {"AdrID", true}, {"Bemerk", true}, {"ERFDAT", true}, {"Nr", false}});
    QStringList zeilen;
    int count = 0;
    ASSERT_EQ(BuildCSVList(ExportRegeln::Adressen, m_q, t, false, true, QStringLiteral(";"), QStringLiteral("\""),
                           zeilen, count),
              BuildErgebnis::Ok);
    EXPECT_EQ(count, 3);
    // Windows-1252 writes ü as FC and ß as DF, one byte each. The name day loses its year
    // (24.06.2000 becomes 24.06) and the time stamp its time. False and 0 are written out, while
    // an empty date or memo gives an empty pair of quotes.
    const QByteArray erwartet =
        "\"Nachname-Titel\";\"Geburtstag-Titel\";\"Namenstag-Titel\";\"Mark-Titel\";\"AdrID-Titel\";\"Bemerk-Titel\";"
        "\"ERFDAT-Titel\"\r\n"
        "\"M\xFCller OHara\";\"03.05.1970\";\"24.06\";\"True\";\"17\";\"erste Zeile zweite\";\"02.01.2024\"\r\n"
        "\"Gro\xDF\";\"\";\"\";\"False\";\"0\";\"\";\"02.01.2024\"\r\n"
        // a date before the year 98 is no birthday and keeps its plain text
        "\"Alt\";\"01.01.0050\";\"\";\"False\";\"3\";\"\";\"02.01.2024\"\r\n";
    EXPECT_EQ(ExportBytes(zeilen, ExportKodierung::Windows1252), erwartet);

    // The mail-merge rules know no Booleans or numbers.
    EXPECT_EQ(ExportWert(ExportRegeln::Steuerdatei, m_q.FieldByName(QStringLiteral("AdrID"))), QStringLiteral("3"));
    // The check before this one read AdrID 3 from the last record added, so the build had put the
    // cursor back there. Mark is true only in the first record, hence the move.
    m_q.First();
    EXPECT_EQ(ExportWert(ExportRegeln::Steuerdatei, m_q.FieldByName(QStringLiteral("Mark"))), QStringLiteral("True"));
}

TEST_F(CSVExportUTest, CurrentRecordNoFieldsAndEmptyTable)
{
    QStringList zeilen;
    int count = 0;
    // Empty table with a header: the header alone, count 0.
    EXPECT_EQ(BuildCSVList(ExportRegeln::Adressen, m_q, felder({{"Nachname", true}}), false, true,
                           QStringLiteral(";"), QString(), zeilen, count),
              BuildErgebnis::Ok);
    EXPECT_EQ(zeilen, QStringList{QStringLiteral("Nachname-Titel")});
    EXPECT_EQ(count, 0);

    for (const char* n : {"Eins", "Zwei", "Drei", "Vier"})
        neu(QString::fromUtf8(n), QString(), QString(), false, 0, QString());
    // Record numbers start at 1, so 3 is "Drei". With the current-record flag set and the header
    // off, that one line is the whole export.
    m_q.SetRecNo(3);
    count = 0;
    EXPECT_EQ(BuildCSVList(ExportRegeln::Adressen, m_q, felder({{"Nachname", true}}), true, false,
                           QStringLiteral(";"), QString(), zeilen, count),
              BuildErgebnis::Ok);
    // The list still held the header of the first build; only the new line is left, so a build
    // replaces the contents of the list.
    EXPECT_EQ(zeilen, QStringList{QStringLiteral("Drei")});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(m_q.RecNo(), 3);

    // No field chosen: one empty line per record; the cursor returns.
    count = 0;
    BuildCSVList(ExportRegeln::Adressen, m_q, felder({{"Nachname", false}}), false, true, QStringLiteral(";"),
                 QString(), zeilen, count);
    // The header is requested and comes out empty as well: one line for it and four for the
    // records make five.
    EXPECT_EQ(zeilen, QStringList(5, QString()));
    EXPECT_EQ(m_q.RecNo(), 3);
}

TEST_F(CSVExportUTest, MissingFieldAndCancelStopTheBuild)
{
    neu(QStringLiteral("Eins"), QString(), QString(), false, 0, QString());
    neu(QStringLiteral("Zwei"), QString(), QString(), false, 0, QString());
    QStringList zeilen;
    int count = 0;
    QString fehler;
    EXPECT_EQ(BuildCSVList(ExportRegeln::Adressen, m_q, felder({{"Gibtsnicht", true}}), false, true,
                           QStringLiteral(";"), QString(), zeilen, count, {}, &fehler),
              BuildErgebnis::Fehler);
    EXPECT_TRUE(fehler.contains(QStringLiteral("Gibtsnicht")));
    // The controls are switched on again after a failed build too; left off, the views on the
    // query would stay frozen.
    EXPECT_FALSE(m_q.ControlsDisabled());

    int gefragt = 0;
    count = 0;
    // Returning false from the callback stops the build. It refuses once done reaches 1, so the
    // first of the two records is counted and the second is not.
    EXPECT_EQ(BuildCSVList(ExportRegeln::Adressen, m_q, felder({{"Nachname", true}}), false, false,
                           QStringLiteral(";"), QString(), zeilen, count,
                           [&](int, int done) { ++gefragt; return done < 1; }),
              BuildErgebnis::Abgebrochen);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(m_q.ControlsDisabled());
}

TEST(CSVExportKodierung, CheckAndEncodings)
{
    const QStringList zeilen{QStringLiteral("Müller"), QStringLiteral("Łukasz Dvořák"), QStringLiteral("€")};
    const KodierungsPruefung p = PruefeKodierung(zeilen);
    // Only Ł and ř have no place in Windows-1252; ü, á and € do. Both stand in the second line,
    // and lines are counted from 1.
    EXPECT_EQ(p.zeichen, 2);
    EXPECT_EQ(p.ersteZeile, 2);
    EXPECT_EQ(PruefeKodierung({QStringLiteral("ä€")}).zeichen, 0);
    // The question mark stands in for the one character that cannot be encoded. In UTF-8 the same
    // letter becomes C5 81, after the three bytes of the BOM.
    EXPECT_EQ(ExportBytes({QStringLiteral("Łx")}, ExportKodierung::Windows1252Fragezeichen), QByteArray("?x\r\n"));
    EXPECT_EQ(ExportBytes({QStringLiteral("Łx")}, ExportKodierung::Utf8MitBom),
              QByteArray("\xEF\xBB\xBF\xC5\x81x\r\n"));
}

} // namespace
