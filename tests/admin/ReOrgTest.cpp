#include "admin/ReOrg.h"

#include <QDir>
#include <QFile>

#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/TestSupport.h"

namespace {

class ReOrgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        m_folder = m_roots.dataDir();
        QDir().mkpath(m_folder);
        for (TTabelle t : {TTabelle::Adressen, TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen}) {
            db::Query q;
            ASSERT_TRUE(CreateTabelle(q, m_folder, t));
        }
    }

    // Appends rows (field -> value) and deletes those whose position is not kept.
    void Fill(TTabelle t, const std::vector<QVariantMap>& rows, const QList<int>& keepPositions = {})
    {
        db::Table table;
        table.SetDatabaseName(m_folder);
        table.SetTableName(TabellenDatei(t));
        table.Open();
        for (const QVariantMap& row : rows) {
            table.Append();
            for (auto it = row.begin(); it != row.end(); ++it)
                table.FieldByName(it.key()).SetValue(it.value());
            table.Post();
        }
        if (!keepPositions.isEmpty()) {
            table.First();
            int pos = 0;
            while (!table.Eof()) {
                if (!keepPositions.contains(++pos))
                    table.Delete();
                else
                    table.Next();
            }
        }
    }

    QList<QVariantMap> Rows(TTabelle t, const QStringList& fields)
    {
        db::Query q;
        q.SetDatabaseName(m_folder);
        q.SQL().SetLines({QStringLiteral("SELECT * FROM \"%1\"").arg(TabellenDatei(t)), QStringLiteral("ORDER BY nr")});
        q.Open();
        QList<QVariantMap> out;
        for (q.First(); !q.Eof(); q.Next()) {
            QVariantMap m;
            for (const QString& f : fields)
                m[f] = q.FieldByName(f).Value();
            out << m;
        }
        return out;
    }

    TestRoots m_roots;
    QString m_folder;
};

TEST_F(ReOrgTest, AddressesGetNewNumbersAndShadowsOtherColumnsUnchanged)
{
    std::vector<QVariantMap> rows;
    for (int i = 1; i <= 9; ++i)
        rows.push_back({{QStringLiteral("Nachname"), QStringLiteral("Name%1").arg(i)},
                        {QStringLiteral("Kunde"), i % 2 == 0},
                        {QStringLiteral("GBSSi"), 7},
                        {QStringLiteral("GBS"), QStringLiteral("falsch")},
                        {QStringLiteral("Bemerk"), QStringLiteral("Memo %1\nZeile").arg(i)}});
    rows[4][QStringLiteral("Geburtstag")] = QDate(1980, 2, 29);
    Fill(TTabelle::Adressen, rows, {1, 5, 9});
    ASSERT_EQ(Rows(TTabelle::Adressen, {QStringLiteral("Nr")}).size(), 3);

    const TReOrgErgebnis e = ReOrgTabelle(m_folder, TTabelle::Adressen);
    ASSERT_TRUE(e.Success) << e.Meldung.toStdString() << e.Ursache.toStdString();
    EXPECT_EQ(e.Kopiert, 3);

    const auto neu = Rows(TTabelle::Adressen, {QStringLiteral("Nr"), QStringLiteral("Nachname"), QStringLiteral("Kunde"),
                                               QStringLiteral("GBS"), QStringLiteral("GBSi"), QStringLiteral("GBSSi"),
                                               QStringLiteral("Geburtstag"), QStringLiteral("Bemerk")});
    ASSERT_EQ(neu.size(), 3);
    const int alteNr[] = {1, 5, 9};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(neu[i][QStringLiteral("Nr")].toInt(), i + 1);
        EXPECT_EQ(neu[i][QStringLiteral("Nachname")].toString(), QStringLiteral("Name%1").arg(alteNr[i]));
        EXPECT_EQ(neu[i][QStringLiteral("Kunde")].toBool(), alteNr[i] % 2 == 0);
        EXPECT_EQ(neu[i][QStringLiteral("GBSSi")].toInt(), 7); // copied as it is
        EXPECT_EQ(neu[i][QStringLiteral("Bemerk")].toString(), QStringLiteral("Memo %1\nZeile").arg(alteNr[i]));
    }
    // No birthday: its shadows empty; 29.02.1980: text and day index 59.
    EXPECT_TRUE(neu[0][QStringLiteral("GBS")].isNull());
    EXPECT_TRUE(neu[0][QStringLiteral("GBSi")].isNull());
    EXPECT_EQ(neu[1][QStringLiteral("GBS")].toString(), QStringLiteral("29.02.1980"));
    EXPECT_EQ(neu[1][QStringLiteral("GBSi")].toInt(), 59);
    EXPECT_FALSE(QDir(ReOrgTempFolder(m_folder)).exists()) << QDir(ReOrgTempFolder(m_folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(',').toStdString();
}

TEST_F(ReOrgTest, AppointmentsAreNumberedByDateAndTimes)
{
    Fill(TTabelle::Termine,
         {{{QStringLiteral("TerminArt"), QStringLiteral("C")},
           {QStringLiteral("TerminDat"), QDate(2026, 5, 2)},
           {QStringLiteral("Startzeit"), QTime(8, 0)}},
          {{QStringLiteral("TerminArt"), QStringLiteral("B")},
           {QStringLiteral("TerminDat"), QDate(2026, 5, 1)},
           {QStringLiteral("Startzeit"), QTime(9, 30)},
           {QStringLiteral("Endzeit"), QTime(10, 15)},
           {QStringLiteral("TSerienNr"), 4}},
          {{QStringLiteral("TerminArt"), QStringLiteral("A")}, {QStringLiteral("TerminDat"), QDate(2026, 5, 1)}}});

    TReOrgOptionen o;
    o.Backup = true;
    const TReOrgErgebnis e = ReOrgTabelle(m_folder, TTabelle::Termine, o);
    ASSERT_TRUE(e.Success) << e.Meldung.toStdString() << e.Ursache.toStdString();

    const auto neu = Rows(TTabelle::Termine, {QStringLiteral("Nr"), QStringLiteral("TerminArt"), QStringLiteral("SZS"),
                                              QStringLiteral("EZS"), QStringLiteral("TDS"), QStringLiteral("TSerienNr")});
    ASSERT_EQ(neu.size(), 3);
    EXPECT_EQ(neu[0][QStringLiteral("TerminArt")].toString(), QStringLiteral("A"));
    EXPECT_EQ(neu[1][QStringLiteral("TerminArt")].toString(), QStringLiteral("B"));
    EXPECT_EQ(neu[2][QStringLiteral("TerminArt")].toString(), QStringLiteral("C"));
    EXPECT_TRUE(neu[0][QStringLiteral("SZS")].isNull());
    EXPECT_EQ(neu[1][QStringLiteral("SZS")].toString(), QStringLiteral("09:30"));
    EXPECT_EQ(neu[1][QStringLiteral("EZS")].toString(), QStringLiteral("10:15"));
    EXPECT_EQ(neu[1][QStringLiteral("TDS")].toString(), QStringLiteral("01.05.2026"));
    EXPECT_EQ(neu[1][QStringLiteral("TSerienNr")].toInt(), 4);
    // The backup copy of the old table lies in the database's own folder.
    EXPECT_EQ(QDir(ReOrgBackupFolder(m_folder)).entryList({QStringLiteral("mvtermin.db")}, QDir::Files).size(), 1);
}

TEST_F(ReOrgTest, EmptyTableAndTwoRunsLeaveNoWorkingFolder)
{
    EXPECT_TRUE(ReOrgTabelle(m_folder, TTabelle::Aufgaben).Success);
    Fill(TTabelle::Notizen, {{{QStringLiteral("Notiz"), QStringLiteral("x")}, {QStringLiteral("WVorlage"), QDate(2026, 12, 31)}}});
    EXPECT_TRUE(ReOrgTabelle(m_folder, TTabelle::Notizen).Success);
    EXPECT_EQ(Rows(TTabelle::Notizen, {QStringLiteral("WVSi")}).at(0)[QStringLiteral("WVSi")].toInt(), 365);
    EXPECT_FALSE(QDir(ReOrgTempFolder(m_folder)).exists()) << QDir(ReOrgTempFolder(m_folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(',').toStdString();
}

TEST_F(ReOrgTest, FailureLeavesTheOldTableUntouched)
{
    Fill(TTabelle::Aufgaben, {{{QStringLiteral("Aufgabe"), QStringLiteral("a")}}, {{QStringLiteral("Aufgabe"), QStringLiteral("b")}}});
    const QString pfad = m_folder + QStringLiteral("/MVTask.db");
    const QByteArray vorher = ReadTestFile(pfad);

    // A working folder that cannot be made: a file stands in its place.
    WriteTestFile(ReOrgTempFolder(m_folder), "x");
    const TReOrgErgebnis e = ReOrgTabelle(m_folder, TTabelle::Aufgaben);
    EXPECT_FALSE(e.Success);
    EXPECT_TRUE(e.Meldung.startsWith(QStringLiteral("Fehlercode <4760>"))) << e.Meldung.toStdString();
    EXPECT_EQ(ReadTestFile(pfad), vorher);
}

} // namespace
