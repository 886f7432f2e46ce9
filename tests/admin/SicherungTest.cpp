#include "admin/Sicherung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/TabellenSchema.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/AndererProzess.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(Sicherung, GroupsByNameWhateverTheCase)
{
    const struct {
        const char* datei;
        TDateiGruppe gruppe;
        bool drin;
    } faelle[] = {
        {"krdaten.DB", TDateiGruppe::Adressen, true},
        {"KRDaten.val", TDateiGruppe::Adressen, false}, // .val belongs to no group
        {"MVTask.px", TDateiGruppe::Aufgaben, true},
        {"MVTask.db", TDateiGruppe::Termine, false},
        {"Namenstage.mb", TDateiGruppe::Namenstage, false},
        {"Anreden.dat", TDateiGruppe::Auswahllisten, true},
        {"KR1Cfg.ini", TDateiGruppe::Konfiguration, true},
        {"Brief.QR2", TDateiGruppe::Reports, true},
        {"Brief.qr2", TDateiGruppe::Konfiguration, false},
        {"Schema.isd", TDateiGruppe::Sonstige, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        EXPECT_EQ(InDateiGruppe(QString::fromLatin1(f.datei), f.gruppe), f.drin);
    }
}

TEST(Sicherung, CaptionCountsFilesAndRoundsKilobytesUp)
{
    const QString t = QStringLiteral(" Mirvelo-Backup");
    EXPECT_EQ(AuswahlCaption(t, 0, 0), t + QStringLiteral("  -  Keine Dateien ausgewählt  (Erforderlicher Speicherplatz:  0 KB)"));
    EXPECT_EQ(AuswahlCaption(t, 1, 1000), t + QStringLiteral("  -  1 Datei ausgewählt  (Erforderlicher Speicherplatz:  1 KB)"));
    EXPECT_EQ(AuswahlCaption(t, 2, 2048), t + QStringLiteral("  -  2 Dateien ausgewählt  (Erforderlicher Speicherplatz:  3 KB)"));
    EXPECT_TRUE(ListenWiederhergestellt({QStringLiteral("/b/"), QStringLiteral("/b/Anreden.dat")}));
    EXPECT_FALSE(ListenWiederhergestellt({QStringLiteral("/b/"), QStringLiteral("/b/KRDaten.db")}));
}

class RestoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_roots.isValid());
        m_daten = m_roots.dataDir();
        m_backup = m_roots.path(QStringLiteral("backup"));
        QDir().mkpath(m_daten);
        QDir().mkpath(m_backup);
        for (const QString& ordner : {m_daten, m_backup})
            for (TTabelle t : {TTabelle::Adressen, TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen}) {
                db::Query q;
                ASSERT_TRUE(CreateTabelle(q, ordner, t));
            }
        Add(m_daten, QStringLiteral("Alt"));
        Add(m_backup, QStringLiteral("Gesichert"));
        WriteTestFile(m_daten + QStringLiteral("/Anreden.dat"), "alt\n");
        WriteTestFile(m_backup + QStringLiteral("/Anreden.dat"), "gesichert\n");
    }

    static void Add(const QString& ordner, const QString& name)
    {
        db::Table t;
        t.SetDatabaseName(ordner);
        t.SetTableName(QStringLiteral("KRDaten.db"));
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("Nachname")).SetAsString(name);
        t.Post();
    }

    QString Nachname()
    {
        db::Query q;
        q.SetDatabaseName(m_daten);
        q.SQL().SetLines({QStringLiteral("SELECT Nachname FROM krdaten.db")});
        q.Open();
        return q.FieldByName(QStringLiteral("Nachname")).AsString();
    }

    QStringList Quellen() const
    {
        QStringList q;
        for (const QString& f : QDir(m_backup).entryList({QStringLiteral("*.db"), QStringLiteral("*.dat")}, QDir::Files))
            q << m_backup + u'/' + f;
        return q;
    }

    // Every file of the data folder with its bytes.
    QMap<QString, QByteArray> Stand() const
    {
        QMap<QString, QByteArray> m;
        for (const QString& f : QDir(m_daten).entryList(QDir::Files))
            if (!f.startsWith(QLatin1String("Mirvelo.")))
                m[f] = ReadTestFile(m_daten + u'/' + f);
        return m;
    }

    TestRoots m_roots;
    QString m_daten, m_backup;
};

TEST_F(RestoreTest, ReplacesTablesAndLists)
{
    const TRestoreErgebnis e = RestoreDateien(Quellen(), m_daten);
    ASSERT_EQ(e.Result, 0) << e.Ursache.toStdString();
    EXPECT_EQ(Nachname(), QStringLiteral("Gesichert"));
    EXPECT_EQ(ReadTestFile(m_daten + QStringLiteral("/Anreden.dat")), "gesichert\n");
    EXPECT_FALSE(QDir(RestoreTempFolder(m_daten)).exists());
}

TEST_F(RestoreTest, AsksBeforeReplacingEachFileOfTheDataFolder)
{
    // The answer for the pick list; every table is replaced.
    for (const win::OverwriteAnswer liste : {win::OverwriteAnswer::Cancel, win::OverwriteAnswer::Skip}) {
        SCOPED_TRACE(int(liste));
        const auto vorher = Stand();
        QStringList gefragt;
        win::CopyOptions optionen;
        optionen.confirmOverwrite = [&](const QString& ziel) {
            gefragt << QFileInfo(ziel).fileName();
            return ziel.endsWith(QLatin1String(".dat")) ? liste : win::OverwriteAnswer::Replace;
        };
        const TRestoreErgebnis e = RestoreDateien(Quellen(), m_daten, optionen);
        EXPECT_TRUE(gefragt.contains(QStringLiteral("Anreden.dat")));
        EXPECT_EQ(ReadTestFile(m_daten + QStringLiteral("/Anreden.dat")), "alt\n");
        if (liste == win::OverwriteAnswer::Cancel) {
            EXPECT_EQ(e.Result, win::CopyResult::Cancelled);
            EXPECT_EQ(Stand(), vorher);
        } else {
            ASSERT_EQ(e.Result, 0) << e.Ursache.toStdString();
            EXPECT_EQ(gefragt.size(), Quellen().size());
            EXPECT_EQ(Nachname(), QStringLiteral("Gesichert"));
        }
    }
}

TEST_F(RestoreTest, DamagedTableLeavesEveryFileUnchanged)
{
    const QString krdaten = QDir(m_backup).entryList({QStringLiteral("krdaten.db")}, QDir::Files).at(0);
    QByteArray kaputt = ReadTestFile(m_backup + u'/' + krdaten);
    kaputt.replace(0, 100, QByteArray(100, 'x'));
    WriteTestFile(m_backup + u'/' + krdaten, kaputt);
    const auto vorher = Stand();

    const TRestoreErgebnis e = RestoreDateien(Quellen(), m_daten);
    EXPECT_NE(e.Result, 0);
    EXPECT_EQ(Stand(), vorher);
    EXPECT_EQ(Nachname(), QStringLiteral("Alt"));
}

// A table too large for the check at open gets the same check here.
TEST_F(RestoreTest, DamagedLargeTableLeavesEveryFileUnchanged)
{
    {
        auto gesichert = db::Database::ForFolder(m_backup);
        gesichert->ExecSQL(QStringLiteral("CREATE TABLE \"Gross.db\" (Nr AUTOINC, Daten BLOB(1,2), PRIMARY KEY(Nr))"));
        db::Transaction tx(gesichert);
        for (int i = 0; i < 70; ++i)
            gesichert->ExecSQL(QStringLiteral("INSERT INTO gross.db (Daten) VALUES (:d)"),
                               {{QStringLiteral("d"), QByteArray(1 << 20, char('a' + i % 26))}});
        tx.Commit();
    }
    const QString gross = m_backup + QStringLiteral("/Gross.db");
    ASSERT_GT(QFileInfo(gross).size(), 64LL * 1024 * 1024);
    QFile datei(gross);
    ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
    datei.seek(datei.size() / 2 / 4096 * 4096); // one whole page in the middle
    datei.write(QByteArray(4096, char(0xFF)));
    datei.close();
    const auto vorher = Stand();

    const TRestoreErgebnis e = RestoreDateien(Quellen(), m_daten);
    EXPECT_NE(e.Result, 0);
    EXPECT_TRUE(e.Ursache.contains(QLatin1String("Gross.db"))) << e.Ursache.toStdString();
    EXPECT_EQ(Stand(), vorher);
    EXPECT_FALSE(QDir(RestoreTempFolder(m_daten)).exists());
}

#ifdef Q_OS_UNIX
TEST_F(RestoreTest, TableHeldByAnotherProgramLeavesEveryFileUnchanged)
{
    const auto vorher = Stand();
    AndererProzess anderer(m_daten, QStringLiteral("mvtask.db"));
    ASSERT_TRUE(anderer.holds());
    const TRestoreErgebnis e = RestoreDateien(Quellen(), m_daten);
    EXPECT_NE(e.Result, 0);
    EXPECT_EQ(Stand(), vorher);
}
#endif

} // namespace
