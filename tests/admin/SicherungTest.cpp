#include "admin/Sicherung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <iostream>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "admin/ReOrg.h"
#include "core/TabellenSchema.h"
#include "core/WartungsOrdner.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlFunctions.h"
#include "platform/db/Table.h"
#include "platform/win/FileCopy.h"
#include "tests/platform/win/FileSizeLimit.h"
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

    // The replaced files go in the background; the folder goes after them.
    void TearDown() override { RestoreAufraeumenAbwarten(); }

    // One record with the text in the field (an address's surname unless told).
    static void Add(const QString& ordner, const QString& name, const char* tabelle = "KRDaten.db",
                    const char* feld = "Nachname")
    {
        db::Table t;
        t.SetDatabaseName(ordner);
        t.SetTableName(QLatin1String(tabelle));
        t.Open();
        t.Append();
        t.FieldByName(QLatin1String(feld)).SetAsString(name);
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

    // Every table and list of a backup folder restored over the data folder.
    void RestoresFrom(const QString& sicherung)
    {
        QStringList quellen;
        for (const QString& f : QDir(sicherung).entryList({QStringLiteral("*.db"), QStringLiteral("*.dat")}, QDir::Files))
            quellen << sicherung + u'/' + f;
        const TRestoreErgebnis e = RestoreDateien(quellen, m_daten);
        ASSERT_EQ(e.Result, 0) << e.Ursache.toStdString();
        EXPECT_EQ(Nachname(), QStringLiteral("Gesichert"));
    }

    TestRoots m_roots;
    QString m_daten, m_backup;
};

TEST_F(RestoreTest, ReplacesTablesAndLists)
{
    db::Database::ForFolder(m_backup)->ExecSQL(NamenstagCreateSQL()); // the program's register
    const TRestoreErgebnis e = RestoreDateien(Quellen(), m_daten);
    ASSERT_EQ(e.Result, 0) << e.Ursache.toStdString();
    EXPECT_EQ(Nachname(), QStringLiteral("Gesichert"));
    EXPECT_EQ(ReadTestFile(m_daten + QStringLiteral("/Anreden.dat")), "gesichert\n");
    EXPECT_FALSE(QDir(RestoreTempFolder(m_daten)).exists());
    RestoreAufraeumenAbwarten();
    EXPECT_EQ(QDir(m_daten).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList()) << "the replaced files are gone";
}

TEST_F(RestoreTest, AnAppointmentTableFromBeforeTheIndexesRestoresAndGainsThem)
{
    // The backup's appointment table as older versions made it: no indexes.
    const QString datei = db::Database::ForFolder(m_backup)->TableFilePath(QStringLiteral("mvtermin.db"));
    ASSERT_TRUE(QFile::remove(datei));
    db::Database::ForFolder(m_backup)->ExecSQL(CreateTableLines(TTabelle::Termine).join(u'\n'));
    ASSERT_FALSE(db::Database::ForFolder(m_backup)->HasIndex(QStringLiteral("mvtermin.db"), QStringLiteral("TerminDat")));

    const TRestoreErgebnis e = RestoreDateien(Quellen(), m_daten);
    ASSERT_EQ(e.Result, 0) << e.Ursache.toStdString();
    // As the main window reopens the folder after a restore.
    ConvertTerminTable(m_daten);
    const auto db = db::Database::ForFolder(m_daten);
    EXPECT_TRUE(db->HasIndex(QStringLiteral("mvtermin.db"), QStringLiteral("TerminDat")));
    EXPECT_TRUE(db->HasIndex(QStringLiteral("mvtermin.db"), QStringLiteral("TDS"), true));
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
    // The user's file is named, not the working folder, and no SQLite number.
    EXPECT_TRUE(e.Ursache.contains(QDir::toNativeSeparators(m_backup + u'/' + krdaten))) << e.Ursache.toStdString();
    EXPECT_FALSE(e.Ursache.contains(RestoreTempFolder(m_daten).section(u'/', -1))) << e.Ursache.toStdString();
    EXPECT_FALSE(e.Ursache.contains(QLatin1String("(26)"))) << e.Ursache.toStdString();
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

// Changes a backed-up table behind the program's back.
void RohesSql(const QString& datei, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(datei).constData(), &db), SQLITE_OK);
    char* fehler = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &fehler);
    EXPECT_EQ(rc, SQLITE_OK) << (fehler ? fehler : "");
    sqlite3_free(fehler);
    sqlite3_close(db);
}

// Rewrites the CREATE statement of the file's table KRDaten (as another
// program could), its rows as they are.
void SchemaAendern(const QString& datei, const std::function<QString(const QString&)>& aendern)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(datei).constData(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'KRDaten'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const QString alt = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    const QString neu = aendern(alt);
    ASSERT_NE(neu, alt);
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = 'KRDaten'", -1, &stmt, nullptr),
              SQLITE_OK);
    const QByteArray text = neu.toUtf8();
    sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A column's definition in a CREATE statement, with more appended to it.
QString SpalteErgaenzt(const QString& sql, const char* spalte, const char* zusatz)
{
    qsizetype p = sql.indexOf(QStringLiteral("\"%1\" ").arg(QLatin1String(spalte)));
    if (p < 0)
        p = sql.indexOf(QStringLiteral(" %1 ").arg(QLatin1String(spalte)));
    if (p < 0)
        return sql;
    qsizetype ende = p;
    int tiefe = 0;
    for (; ende < sql.size(); ++ende) {
        if (sql[ende] == u'(')
            ++tiefe;
        else if (sql[ende] == u')' && tiefe-- == 0)
            break;
        else if (sql[ende] == u',' && tiefe == 0)
            break;
    }
    return sql.left(ende) + u' ' + QLatin1String(zusatz) + sql.mid(ende);
}

// A backup that is not what the program wrote is refused with the file
// named, and the data folder stays as it was.
TEST_F(RestoreTest, RefusesForeignOrAlteredFilesNamingThem)
{
    const QString krdaten = m_backup + u'/' + QDir(m_backup).entryList({QStringLiteral("krdaten.db")}, QDir::Files).at(0);
    const QString mitManifest = m_roots.path(QStringLiteral("sicherung"));
    QDir().mkpath(mitManifest);
    const struct {
        const char* fall;
        const char* datei; // named in the reason
        std::function<QStringList()> quellen;
    } faelle[] = {
        {"fremde Spalten", "KRDaten",
         [&] {
             QFile::remove(krdaten);
             db::Database::ForFolder(m_backup)->ExecSQL(
                 QStringLiteral("CREATE TABLE \"KRDaten.db\" (Nr AUTOINC, Nachname CHARACTER(40), Ort CHARACTER(50), "
                                "PRIMARY KEY(Nr))"));
             return Quellen();
         }},
        {"Trigger", "KRDaten",
         [&] {
             RohesSql(krdaten, "CREATE TRIGGER Bereinigen AFTER INSERT ON KRDaten BEGIN "
                               "DELETE FROM KRDaten WHERE Nr <> new.Nr; END");
             return Quellen();
         }},
        {"Trigger unter dem Namen des Textindex", "KRDaten",
         [&] {
             RohesSql(krdaten, "DROP TRIGGER KRDaten_mvtext_ai; CREATE TRIGGER KRDaten_mvtext_ai AFTER INSERT ON "
                               "KRDaten BEGIN DELETE FROM KRDaten WHERE Nr <> new.Nr; END");
             return Quellen();
         }},
        {"Sicht", "KRDaten",
         [&] {
             RohesSql(krdaten, "CREATE VIEW Alle AS SELECT * FROM KRDaten");
             return Quellen();
         }},
        {"Sicht statt Tabelle", "KRDaten",
         [&] {
             QFile::remove(krdaten);
             RohesSql(krdaten, "CREATE TABLE Echt (Nr INTEGER PRIMARY KEY, Nachname TEXT); "
                               "CREATE VIEW KRDaten AS SELECT * FROM Echt");
             return Quellen();
         }},
        // Without manifest: the whole schema is compared with the program's.
        {"CHECK auf Ort", "KRDaten",
         [&] {
             SchemaAendern(krdaten, [](const QString& sql) { return SpalteErgaenzt(sql, "Ort", "CHECK (Ort IS NULL OR Ort <> 'x')"); });
             return Quellen();
         }},
        {"NOT NULL DEFAULT", "KRDaten",
         [&] {
             SchemaAendern(krdaten, [](const QString& sql) { return SpalteErgaenzt(sql, "Nachname", "NOT NULL DEFAULT 'x'"); });
             return Quellen();
         }},
        {"COLLATE NOCASE", "KRDaten",
         [&] {
             SchemaAendern(krdaten, [](const QString& sql) { return SpalteErgaenzt(sql, "Ort", "COLLATE NOCASE"); });
             return Quellen();
         }},
        {"zusätzlicher eindeutiger Index", "KRDaten",
         [&] {
             RohesSql(krdaten, "CREATE UNIQUE INDEX KRDaten_Einmalig ON KRDaten (Nachname)");
             return Quellen();
         }},
        {"Tabelle unter dem Namen des Textindex", "KRDaten",
         [&] {
             RohesSql(krdaten, "CREATE TABLE KRDaten_mvtext_evil (x)");
             return Quellen();
         }},
        {"Namenstage mit erfundenen Spalten", "Namenstage",
         [&] {
             db::Database::ForFolder(m_backup)->ExecSQL(
                 QStringLiteral("CREATE TABLE \"Namenstage.db\" (Nr AUTOINC, Namenstag DATE, Erfunden CHARACTER(10), "
                                "PRIMARY KEY(Nr))"));
             return Quellen();
         }},
        {"fremde Tabelle", "Fremd.db",
         [&] {
             db::Database::ForFolder(m_backup)->ExecSQL(QStringLiteral("CREATE TABLE \"Fremd.db\" (Nr AUTOINC, PRIMARY KEY(Nr))"));
             return Quellen();
         }},
#ifdef Q_OS_UNIX
        {"Verknüpfung", "Anreden.dat",
         [&] {
             QFile::remove(m_backup + QStringLiteral("/Anreden.dat"));
             WriteTestFile(m_roots.path(QStringLiteral("anderswo.txt")), "fremd\n");
             QFile::link(m_roots.path(QStringLiteral("anderswo.txt")), m_backup + QStringLiteral("/Anreden.dat"));
             return Quellen();
         }},
#endif
        {"fehlende Datei", "Fehlt.dat", [&] { return Quellen() << m_backup + QStringLiteral("/Fehlt.dat"); }},
        {"gekipptes Byte", "KRDaten",
         [&] {
             // The manifest of a backup made by the program, then one letter
             // of a record changed: SQLite's checks cannot see that.
             EXPECT_EQ(SichereDateien(Quellen(), mitManifest), 0);
             const QString kopie = mitManifest + u'/' + QFileInfo(krdaten).fileName();
             QByteArray bytes = ReadTestFile(kopie);
             const qsizetype stelle = bytes.indexOf("Gesichert");
             EXPECT_GT(stelle, 0);
             bytes[stelle] = 'X';
             WriteTestFile(kopie, bytes);
             QStringList q;
             for (const QString& f : QDir(mitManifest).entryList({QStringLiteral("*.db"), QStringLiteral("*.dat")}, QDir::Files))
                 q << mitManifest + u'/' + f;
             return q;
         }},
    };
    const auto vorher = Stand();
    const QByteArray original = ReadTestFile(krdaten);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        WriteTestFile(krdaten, original);
        WriteTestFile(m_backup + QStringLiteral("/Anreden.dat"), "gesichert\n");
        const QStringList quellen = f.quellen();
        const TRestoreErgebnis e = RestoreDateien(quellen, m_daten);
        EXPECT_NE(e.Result, 0);
        EXPECT_TRUE(e.Ursache.contains(QLatin1String(f.datei), Qt::CaseInsensitive)) << e.Ursache.toStdString();
        EXPECT_TRUE(Stand() == vorher) << "the data folder is unchanged";
        EXPECT_EQ(Nachname(), QStringLiteral("Alt"));
        for (const QString& d : QDir(m_backup).entryList(QDir::Files | QDir::System))
            if (d.compare(QLatin1String("krdaten.db"), Qt::CaseInsensitive) == 0 || d == QLatin1String("Fremd.db")
                || d == QLatin1String("Namenstage.db")
                || d == QLatin1String("Anreden.dat"))
                QFile::remove(m_backup + u'/' + d);
    }
}

// A table the program upgraded from an older layout (its new columns
// appended, the text index and its triggers listing them last), or
// upgraded and then reorganised, is backed up and restored like a new one.
TEST_F(RestoreTest, UpgradedTablesAreBackedUpAndRestored)
{
    const auto ohne = [](std::initializer_list<const char*> a, std::initializer_list<const char*> b = {}) {
        QStringList l;
        for (const char* s : a)
            l << QLatin1String(s);
        for (const char* s : b)
            l << QLatin1String(s);
        return l;
    };
    const QStringList zweiterSchritt = ohne({"Land2", "Bundesland2", "PLZ2", "PPLZ2", "Ort2", "Strasse2", "Postfach2",
                                             "T_Kontakt1", "T_Kontakt2", "S_Kontakt1", "S_Kontakt2", "S_Kontakt3",
                                             "S_Kontakt4"});
    const struct {
        const char* fall;
        TTabelle tabelle;
        QStringList fehlend;
        bool reorganisiert;
    } faelle[] = {
        {"Adressen ohne den zweiten Schritt", TTabelle::Adressen, zweiterSchritt, false},
        {"Adressen ohne beide Schritte", TTabelle::Adressen,
         zweiterSchritt + ohne({"AdrID", "Nummer2", "Rufname", "Firma2", "Branche", "Titel", "Bundesland", "Gruppe",
                                "Bildpfad", "ERFUSER", "Kunde", "Zusatz3", "Zusatz8", "PAdresse1", "PAdresse7",
                                "Sonstige", "PAdrArt"}),
         false},
        {"Adressen aufgerüstet und reorganisiert", TTabelle::Adressen, zweiterSchritt, true},
        {"Termine ohne die späteren Spalten", TTabelle::Termine, ohne({"TSerienNr", "Prioritaet", "TStatus", "STSettings"}),
         false},
    };
    TestDialogs dialoge;
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const QString alt = m_roots.path(QStringLiteral("alt%1").arg(++n));
        const QString sicherung = m_roots.path(QStringLiteral("sicherung%1").arg(n));
        QDir().mkpath(alt);
        QDir().mkpath(sicherung);
        QStringList zeilen = CreateTableLines(f.tabelle);
        zeilen.erase(std::remove_if(zeilen.begin(), zeilen.end(),
                                    [&](const QString& z) { return f.fehlend.contains(z.section(u' ', 0, 0)); }),
                     zeilen.end());
        auto database = db::Database::ForFolder(alt);
        database->ExecSQL(zeilen.join(u'\n'));
        const QString spalte = f.tabelle == TTabelle::Adressen ? QStringLiteral("Nachname") : QStringLiteral("TerminArt");
        database->ExecSQL(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES ('Gesichert')").arg(TabellenDatei(f.tabelle), spalte));
        database.reset();
        // The program's upgrade, as at start.
        if (f.tabelle == TTabelle::Adressen)
            EXPECT_TRUE(ConvertTable(alt));
        else
            EXPECT_TRUE(ConvertTerminTable(alt));
        if (f.reorganisiert)
            ASSERT_TRUE(ReOrgTabelle(alt, f.tabelle).Success);
        const QString datei = db::Database::ForFolder(alt)->TableFilePath(TabellenDatei(f.tabelle));
        QString ursache;
        ASSERT_EQ(SichereDateien({datei}, sicherung, {}, &ursache), 0) << ursache.toStdString();
        const TRestoreErgebnis e = RestoreDateien({sicherung + u'/' + QFileInfo(datei).fileName()}, m_daten);
        ASSERT_EQ(e.Result, 0) << e.Ursache.toStdString();
        RestoreAufraeumenAbwarten();
        db::Query q;
        q.SetDatabaseName(m_daten);
        q.SQL().Add(QStringLiteral("SELECT %1 FROM \"%2\"").arg(spalte, TabellenDatei(f.tabelle)));
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("Gesichert"));
    }
}

// A backup made by the program restores with its manifest checked; the
// temporary file a killed backup left goes with the next backup.
TEST_F(RestoreTest, BackupWithManifestRestores)
{
    const QString sicherung = m_roots.path(QStringLiteral("sicherung"));
    QDir().mkpath(sicherung);
    // What a killed backup leaves: copies, their journals, the list's
    // temporary file; a link of such a name goes as a link.
    const QStringList reste{QStringLiteral("KRDaten.DB.0a1b2c3d~"), QStringLiteral("KRDaten.DB.0a1b2c3d~-journal"),
                            ManifestDatei() + QStringLiteral(".x1Y2z3"), QStringLiteral("MVTask.db.00aa11bb~")};
    for (const QString& r : reste.mid(0, 3))
        WriteTestFile(sicherung + u'/' + r, QByteArray(1000, 'x'));
    const QString fremd = m_roots.path(QStringLiteral("fremd.db"));
    WriteTestFile(fremd, "fremd");
#ifdef Q_OS_UNIX
    ASSERT_TRUE(QFile::link(fremd, sicherung + u'/' + reste[3]));
#endif
    // A killed backup's leftovers are removed also when other files are saved.
    ASSERT_EQ(SichereDateien({m_backup + QStringLiteral("/Anreden.dat")}, sicherung), 0);
    for (const QString& r : reste)
        EXPECT_FALSE(QFileInfo(sicherung + u'/' + r).exists() || QFileInfo(sicherung + u'/' + r).isSymLink()) << r.toStdString();
    EXPECT_EQ(ReadTestFile(fremd), "fremd");
    ASSERT_EQ(SichereDateien(Quellen(), sicherung), 0);
    EXPECT_TRUE(ReadTestFile(sicherung + u'/' + ManifestDatei()).contains("anreden.dat"));
    RestoresFrom(sicherung);
}

// A checksum list far larger than one for the folder's files (sparse here)
// is not read: the backup is made, the list written anew, and the restore
// from it checks and restores as usual.
TEST_F(RestoreTest, OversizedChecksumListIsReplacedByTheBackup)
{
    const QString sicherung = m_roots.path(QStringLiteral("sicherung"));
    WriteTestFile(sicherung + u'/' + ManifestDatei(), "kaputt\n");
    {
        QFile f(sicherung + u'/' + ManifestDatei());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(qint64(40) * 1024 * 1024 * 1024));
    }
    ASSERT_EQ(SichereDateien(Quellen(), sicherung), 0);
    EXPECT_TRUE(ReadTestFile(sicherung + u'/' + ManifestDatei()).contains("anreden.dat"));
    EXPECT_LT(QFileInfo(sicherung + u'/' + ManifestDatei()).size(), 4096);
    RestoresFrom(sicherung);
}

#ifdef Q_OS_UNIX
// Another program that writes until the object goes: a forked child runs
// the step (with its round) in a loop; a step refused meanwhile is no end.
class Schreiber {
public:
    explicit Schreiber(const std::function<void(int runde)>& schritt)
    {
        if (::pipe(m_stop) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_stop[1]);
            ::fcntl(m_stop[0], F_SETFL, O_NONBLOCK);
            char c;
            for (int i = 0; ::read(m_stop[0], &c, 1) < 0; ++i) {
                try {
                    schritt(i);
                } catch (...) {
                    // Refused while the backup holds a table: go on.
                }
            }
            ::_exit(0);
        }
        ::close(m_stop[0]);
    }
    ~Schreiber()
    {
        ::close(m_stop[1]);
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
    }
    Schreiber(const Schreiber&) = delete;
    Schreiber& operator=(const Schreiber&) = delete;

private:
    int m_stop[2] = {-1, -1};
    pid_t m_pid = -1;
};

// A backup while another program posts addresses, each post its own
// commit, in a loop: every table copy the backup reports passes the
// thorough check, or the backup fails and names the table; never success
// with a damaged copy.
TEST_F(RestoreTest, BackupWhileAnotherProgramWritesIsSoundOrRefused)
{
    {
        db::Table t;
        t.SetDatabaseName(m_daten);
        t.SetTableName(QStringLiteral("KRDaten.db"));
        t.Open();
        db::Transaction tx(m_daten);
        for (int i = 0; i < 20000; ++i) {
            t.Append();
            t.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Nachname %1").arg(i));
            t.FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("Ort %1").arg(i % 311));
            t.FieldByName(QStringLiteral("Bemerk")).SetAsString(QStringLiteral("Bemerkung %1 ").arg(i).repeated(6));
            t.Post();
        }
        tx.Commit();
    }
    const QString tabelle = db::Database::ForFolder(m_daten)->TableFilePath(QStringLiteral("KRDaten.db"));
    std::optional<Schreiber> anderer;
    anderer.emplace([&](int i) {
        db::Table t;
        t.SetDatabaseName(m_daten);
        t.SetTableName(QStringLiteral("KRDaten.db"));
        t.Open();
        for (int k = 0; k < 50; ++k) {
            t.Append();
            t.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Anderer %1").arg(i * 50 + k));
            t.FieldByName(QStringLiteral("Ort")).SetAsString(QStringLiteral("Ort %1").arg(k));
            t.Post();
        }
    });
    int gesund = 0, abgelehnt = 0;
    for (int runde = 0; runde < 4; ++runde) {
        SCOPED_TRACE(runde);
        const QString ziel = m_roots.path(QStringLiteral("laufend%1").arg(runde));
        QDir().mkpath(ziel);
        QString ursache;
        const int r = SichereDateien({tabelle}, ziel, {}, &ursache);
        if (r != 0) {
            ++abgelehnt;
            EXPECT_TRUE(ursache.contains(QStringLiteral("KRDaten"), Qt::CaseInsensitive)) << ursache.toStdString();
            EXPECT_FALSE(ReadTestFile(ziel + u'/' + ManifestDatei()).contains("krdaten"));
            continue;
        }
        ++gesund;
        EXPECT_TRUE(ReadTestFile(ziel + u'/' + ManifestDatei()).contains("krdaten.db"));
        EXPECT_NO_THROW(db::Database::ForFolder(ziel)->CheckTableThorough(QStringLiteral("KRDaten.db")));
    }
    anderer.reset();
    EXPECT_GT(gesund, 0) << "the other program's posts wait for the copy";
    std::cout << "sound " << gesund << " refused " << abgelehnt << std::endl;
}

// A table another program holds in the middle of a write for longer than
// the copy waits: the backup fails and names it, the target folder keeps
// neither a copy nor a checksum line of it.
TEST_F(RestoreTest, BackupOfATableBeingWrittenTooLongIsRefusedNamingIt)
{
    const QString tabelle = db::Database::ForFolder(m_daten)->TableFilePath(QStringLiteral("KRDaten.db"));
    int bereit[2], ende[2];
    ASSERT_EQ(::pipe(bereit), 0);
    ASSERT_EQ(::pipe(ende), 0);
    const pid_t anderer = ::fork();
    if (anderer == 0) {
        ::close(bereit[0]);
        ::close(ende[1]);
        sqlite3* db = nullptr;
        char c = '0';
        if (sqlite3_open(QFile::encodeName(tabelle).constData(), &db) == SQLITE_OK
            && sqlite3_busy_timeout(db, 5000) == SQLITE_OK
            && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
            c = '1';
        (void)!::write(bereit[1], &c, 1);
        (void)!::read(ende[0], &c, 1);
        sqlite3_close(db);
        ::_exit(0);
    }
    ::close(bereit[1]);
    ::close(ende[0]);
    char c = '0';
    ASSERT_EQ(::read(bereit[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    const QString ziel = m_roots.path(QStringLiteral("gesperrt"));
    QDir().mkpath(ziel);
    QString ursache;
    EXPECT_NE(SichereDateien({tabelle, m_daten + QStringLiteral("/Anreden.dat")}, ziel, {}, &ursache), 0);
    ::close(ende[1]);
    int status = 0;
    ::waitpid(anderer, &status, 0);
    EXPECT_TRUE(ursache.contains(QFileInfo(tabelle).fileName())) << ursache.toStdString();
    EXPECT_TRUE(ursache.contains(QStringLiteral("anderen Programm"))) << ursache.toStdString();
    EXPECT_EQ(QDir(ziel).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing of the backup";
}
#endif

// A kill at each step of the swap (four tables and a pick list): after the
// recovery of the next start the data folder holds the whole old set.
TEST_F(RestoreTest, KillAtEachStepLeavesTheOldSetAfterTheNextStart)
{
    const auto vorher = Stand();
    int schritte = 0;
    for (int k = 0;; ++k) {
        SCOPED_TRACE(k);
        int n = 0;
        bool getoetet = false;
        db::SetReplaceFaultHook([&](const QString&) {
            if (n++ == k) {
                getoetet = true;
                throw db::ReplaceKilled{};
            }
        });
        try {
            (void)RestoreDateien(Quellen(), m_daten);
        } catch (const db::ReplaceKilled&) {
        }
        db::SetReplaceFaultHook({});
        RestoreAufraeumenAbwarten();
        if (!getoetet)
            break; // past the last step: the restore completed
        ++schritte;
        EXPECT_TRUE(WartungNachAbbruch(m_daten)); // what the program start runs
        EXPECT_EQ(Stand(), vorher);
        EXPECT_EQ(Nachname(), QStringLiteral("Alt"));
        EXPECT_FALSE(QDir(RestoreTempFolder(m_daten)).exists());
    }
    EXPECT_EQ(schritte, 2 + 2 * 5 + 2); // record written and renamed, two renames per file, sync, commit
    EXPECT_EQ(Nachname(), QStringLiteral("Gesichert"));
}

// A rebuild and a restore killed between the two renames of the address
// table (its old file only in the working folder), then the record changed
// at one field, or gone: the next start undoes nothing and removes nothing,
// says what lies where, and the old table reads whole.
TEST_F(RestoreTest, ChangedRecordAfterAKillKeepsTheOldTable)
{
    enum class Lauf { Reorganisation, Wiederherstellung };
    const struct {
        const char* fall;
        int feld; // field of the table's line; -1: the record removed
        const char* wert;
    } aenderungen[] = {
        {"Zieldatei falsch geschrieben", 0, "KRDaten.dx"},
        {"neue Datei falsch geschrieben", 1, nullptr},
        {"bisherige Datei falsch geschrieben", 2, nullptr},
        {"Kennzeichen 0 statt 1", 3, "0"},
        {"Vermerk entfernt", -1, nullptr},
    };
    int n = 0;
    for (const Lauf lauf : {Lauf::Reorganisation, Lauf::Wiederherstellung})
        for (const auto& a : aenderungen) {
            SCOPED_TRACE(std::string(lauf == Lauf::Reorganisation ? "Reorganisation: " : "Wiederherstellung: ") + a.fall);
            const QString daten = m_roots.path(QStringLiteral("faelle/%1").arg(++n));
            QDir().mkpath(daten);
            for (TTabelle t : {TTabelle::Adressen, TTabelle::Termine, TTabelle::Aufgaben, TTabelle::Notizen}) {
                db::Query q;
                ASSERT_TRUE(CreateTabelle(q, daten, t));
            }
            Add(daten, QStringLiteral("Alt"));
            WriteTestFile(daten + QStringLiteral("/Anreden.dat"), "alt\n");
            const QString tabelle = db::Database::ForFolder(daten)->TableFilePath(QStringLiteral("KRDaten.db"));
            const QByteArray altInhalt = ReadTestFile(tabelle);

            db::SetReplaceFaultHook([](const QString& s) {
                if (s.startsWith(QLatin1String("new krdaten"), Qt::CaseInsensitive))
                    throw db::ReplaceKilled{};
            });
            if (lauf == Lauf::Reorganisation) {
                EXPECT_FALSE(ReOrgTabelle(daten, TTabelle::Adressen).Success);
            } else {
                try {
                    (void)RestoreDateien(Quellen(), daten);
                    ADD_FAILURE() << "not killed";
                } catch (const db::ReplaceKilled&) {
                }
            }
            db::SetReplaceFaultHook({});
            RestoreAufraeumenAbwarten();
            const QString arbeit = lauf == Lauf::Reorganisation ? ReOrgTempFolder(daten) : RestoreTempFolder(daten);
            QString altDatei;
            for (const QString& f : QDir(arbeit).entryList({QStringLiteral("krdaten.db.alt")}, QDir::Files))
                altDatei = arbeit + u'/' + f;
            ASSERT_FALSE(altDatei.isEmpty()) << "the old table lies only in the working folder";
            ASSERT_FALSE(TabelleVorhanden(daten, TTabelle::Adressen));

            const QString vermerk = daten + u'/' + db::Database::IntentFileName();
            QList<QByteArray> zeilen = ReadTestFile(vermerk).split('\n');
            if (a.feld < 0) {
                ASSERT_TRUE(QFile::remove(vermerk));
            } else {
                bool geaendert = false;
                for (QByteArray& z : zeilen) {
                    QList<QByteArray> felder = z.split('\t');
                    if (felder.size() != 4 || !felder[0].toLower().startsWith("krdaten.db"))
                        continue;
                    felder[a.feld] = a.wert ? QByteArray(a.wert) : felder[a.feld].left(felder[a.feld].size() - 1) + 'x';
                    z = felder.join('\t');
                    geaendert = true;
                }
                ASSERT_TRUE(geaendert);
                WriteTestFile(vermerk, zeilen.join('\n'));
            }
            const QStringList vorher = QDir(arbeit).entryList(QDir::Files);

            QString grund;
            EXPECT_FALSE(WartungNachAbbruch(daten, &grund)); // what the program start runs
            EXPECT_TRUE(grund.contains(QDir::toNativeSeparators(altDatei))) << grund.toStdString();
            EXPECT_EQ(QFileInfo::exists(vermerk), a.feld >= 0);
            EXPECT_EQ(QDir(arbeit).entryList(QDir::Files), vorher);
            EXPECT_EQ(ReadTestFile(altDatei), altInhalt);
            // The old table reads whole where it lies.
            const QString pruefung = daten + QStringLiteral("-pruefung");
            QDir().mkpath(pruefung);
            ASSERT_TRUE(QFile::copy(altDatei, pruefung + QStringLiteral("/KRDaten.db")));
            db::Query q;
            q.SetDatabaseName(pruefung);
            q.SQL().Add(QStringLiteral("SELECT Nachname FROM krdaten.db"));
            q.Open();
            EXPECT_EQ(q.FieldByName(QStringLiteral("Nachname")).AsString(), QStringLiteral("Alt"));
            // Neither a rebuild nor a restore goes on over it.
            if (a.feld < 0) {
                EXPECT_FALSE(ReOrgTabelle(daten, TTabelle::Adressen).Success);
                if (lauf == Lauf::Wiederherstellung)
                    EXPECT_NE(RestoreDateien(Quellen(), daten).Result, 0);
                EXPECT_EQ(ReadTestFile(altDatei), altInhalt);
            }
        }
}

// ---- The backup as one set ---------------------------------------------------

// One value of a table file, read as it lies (a backup folder's copy).
QString Wert(const QString& datei, const char* sql)
{
    sqlite3* db = nullptr;
    QString wert;
    if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            wert = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return wert;
}

class BackupSetTest : public RestoreTest {
protected:
    void SetUp() override
    {
        RestoreTest::SetUp();
        // Each generation's appointment beside its address and its list.
        Termin(m_daten, QStringLiteral("Alt"));
        Termin(m_backup, QStringLiteral("Gesichert"));
        m_sicherung = m_roots.path(QStringLiteral("sicherung"));
        QDir().mkpath(m_sicherung);
    }

    static void Termin(const QString& ordner, const QString& text) { Add(ordner, text, "MVTermin.db", "Zusatz1"); }

    // anzahl records with a memo of some length (and a surname when given), in one transaction.
    static void Fuellen(const QString& ordner, const char* tabelle, int anzahl, int laenge, const QString& nachname = {})
    {
        db::Table t;
        t.SetDatabaseName(ordner);
        t.SetTableName(QLatin1String(tabelle));
        t.Open();
        db::Transaction tx(ordner);
        for (int i = 0; i < anzahl; ++i) {
            t.Append();
            if (!nachname.isEmpty())
                t.FieldByName(QStringLiteral("Nachname")).SetAsString(nachname);
            t.FieldByName(QStringLiteral("Bemerk")).SetAsString(QStringLiteral("Bemerkung %1 ").arg(i).repeated(laenge));
            t.Post();
        }
        tx.Commit();
    }

    static QStringList Dateien(const QString& ordner)
    {
        QStringList q;
        for (const QString& f : QDir(ordner).entryList({QStringLiteral("*.db"), QStringLiteral("*.dat")}, QDir::Files))
            q << ordner + u'/' + f;
        return q;
    }

    // The generation of each part of the data folder: address, appointment, list.
    QStringList Generationen()
    {
        db::Query q;
        q.SetDatabaseName(m_daten);
        q.SQL().SetLines({QStringLiteral("SELECT Zusatz1 FROM mvtermin.db")});
        q.Open();
        const QString termin = q.FieldByName(QStringLiteral("Zusatz1")).AsString();
        const QByteArray liste = ReadTestFile(m_daten + QStringLiteral("/Anreden.dat"));
        return {Nachname(), termin, liste == "gesichert\n" ? QStringLiteral("Gesichert") : QStringLiteral("Alt")};
    }

    QString m_sicherung;
};

#ifdef Q_OS_UNIX
// A backup of the "Gesichert" files over an older one of the "Alt" files,
// killed (SIGKILL) or failing at each rename and removal, and at each write
// of the set record: what the folder then restores is one whole set, or the
// restore refuses it with a reason. The killed backup's leftovers go with
// the next backup, which restores the new set.
TEST_F(BackupSetTest, KillOrFailureAtEachStepLeavesOneSetOrARefusal)
{
    const QStringList alt = Dateien(m_daten);
    const QStringList neu = Dateien(m_backup);
    const QString vorlage = m_roots.path(QStringLiteral("aeltere"));
    QDir().mkpath(vorlage);
    ASSERT_EQ(SichereDateien(alt, vorlage), 0);
    const QString datenVorlage = m_roots.path(QStringLiteral("datenvorlage"));
    QDir().mkpath(datenVorlage);
    for (const QString& f : QDir(m_daten).entryList(QDir::Files))
        QFile::copy(m_daten + u'/' + f, datenVorlage + u'/' + f);

    for (const bool toeten : {true, false}) {
        int schritte = 0, ganz = 0, abgelehnt = 0;
        for (int k = 0;; ++k) {
            SCOPED_TRACE(QStringLiteral("%1 at step %2").arg(toeten ? "kill" : "failure").arg(k).toStdString());
            // The older backup, with what an earlier killed backup left.
            QDir(m_sicherung).removeRecursively();
            QDir().mkpath(m_sicherung);
            for (const QString& f : QDir(vorlage).entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(vorlage + u'/' + f, m_sicherung + u'/' + f));
            WriteTestFile(m_sicherung + QStringLiteral("/KRDaten.db.0a1b2c3d~"), "halb");
            WriteTestFile(m_sicherung + QStringLiteral("/KRDaten.db.0a1b2c3d~-journal"), "halb");
            WriteTestFile(m_sicherung + u'/' + ManifestDatei() + QStringLiteral(".Ab12Cd"), "halb");
            // The data folder as it was.
            for (const QString& f : QDir(datenVorlage).entryList(QDir::Files)) {
                QFile::remove(m_daten + u'/' + f);
                ASSERT_TRUE(QFile::copy(datenVorlage + u'/' + f, m_daten + u'/' + f));
            }
            RestoreAufraeumenAbwarten();
            const pid_t kind = ::fork();
            if (kind == 0) {
                int n = 0;
                bool getroffen = false;
                win::SetFileStepHook([&](const QString& schritt) {
                    // A leftover that cannot be removed is no failure of the backup.
                    if ((!toeten && schritt.startsWith(QLatin1String("remove"))) || n++ != k)
                        return true;
                    getroffen = true;
                    if (toeten)
                        ::kill(::getpid(), SIGKILL);
                    return false;
                });
                const int r = SichereDateien(neu, m_sicherung);
                ::_exit(getroffen ? (r == 0 ? 2 : 1) : (r == 0 ? 0 : 3));
            }
            int status = 0;
            ASSERT_EQ(::waitpid(kind, &status, 0), kind);
            const bool getoetet = WIFSIGNALED(status);
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (!getoetet && code == 0) {
                RestoresFrom(m_sicherung);
                EXPECT_EQ(Generationen(), QStringList(3, QStringLiteral("Gesichert")));
                break; // past the last step: the backup completed
            }
            ++schritte;
            if (toeten)
                EXPECT_TRUE(getoetet) << code;
            else
                EXPECT_EQ(code, 1) << "a failed step is reported as a failure";
            const TRestoreErgebnis e = RestoreDateien(Dateien(m_sicherung), m_daten);
            RestoreAufraeumenAbwarten();
            const QStringList g = Generationen();
            if (e.Result == 0) {
                ++ganz;
                EXPECT_TRUE(g == QStringList(3, QStringLiteral("Alt")) || g == QStringList(3, QStringLiteral("Gesichert")))
                    << g.join(u' ').toStdString();
            } else {
                ++abgelehnt;
                EXPECT_FALSE(e.Ursache.isEmpty());
                EXPECT_EQ(g, QStringList(3, QStringLiteral("Alt"))) << "a refused restore changes nothing";
            }
            // The next backup clears up and restores the new set.
            ASSERT_EQ(SichereDateien(neu, m_sicherung), 0);
            for (const QString& f : QDir(m_sicherung).entryList(QDir::Files | QDir::Hidden))
                EXPECT_TRUE(f.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) || f.endsWith(QLatin1String(".dat")) || f == ManifestDatei())
                    << f.toStdString();
            RestoresFrom(m_sicherung);
            EXPECT_EQ(Generationen(), QStringList(3, QStringLiteral("Gesichert")));
        }
        std::cout << (toeten ? "kill" : "failure") << ": " << schritte << " steps, " << ganz << " whole, " << abgelehnt
                  << " refused" << std::endl;
        EXPECT_GE(schritte, (toeten ? 3 : 0) + 2 + 5); // three leftovers, two records, five renames
        EXPECT_GT(abgelehnt, 0);
    }
}

// Another program commits 100 addresses and 100 appointments per
// transaction while backups are taken: each backup holds as many of the
// one as of the other.
TEST_F(BackupSetTest, BackupWhileAnotherProgramWritesTwoTablesHoldsOneMoment)
{
    // Tables that take a moment to copy.
    for (const char* tabelle : {"KRDaten.db", "MVTermin.db"})
        Fuellen(m_daten, tabelle, 3000, 20);
    // The files by name: this process keeps no connection over the fork.
    const QString adressen = m_daten + u'/' + QDir(m_daten).entryList({QStringLiteral("krdaten.db")}, QDir::Files).at(0);
    const QString termine = m_daten + u'/' + QDir(m_daten).entryList({QStringLiteral("mvtermin.db")}, QDir::Files).at(0);
    std::optional<Schreiber> anderer;
    anderer.emplace([&](int) {
        const auto db = db::Database::ForFolder(m_daten);
        db::Transaction tx(db);
        for (int i = 0; i < 100; ++i)
            db->ExecSQL(QStringLiteral("INSERT INTO krdaten.db (Nachname) VALUES ('Anderer')"));
        for (int i = 0; i < 100; ++i)
            db->ExecSQL(QStringLiteral("INSERT INTO mvtermin.db (Zusatz1) VALUES ('Anderer')"));
        tx.Commit();
        ::usleep(2000); // a program that does more than write
    });
    int gesund = 0;
    for (int runde = 0; runde < 12; ++runde) {
        SCOPED_TRACE(runde);
        const QString ziel = m_roots.path(QStringLiteral("laufend%1").arg(runde));
        QDir().mkpath(ziel);
        QString ursache;
        if (SichereDateien({adressen, termine}, ziel, {}, &ursache) != 0)
            continue;
        ++gesund;
        const QString a = Wert(ziel + u'/' + QFileInfo(adressen).fileName(), "SELECT count(*) FROM KRDaten");
        const QString t = Wert(ziel + u'/' + QFileInfo(termine).fileName(), "SELECT count(*) FROM MVTermin");
        EXPECT_EQ(a, t) << "addresses and appointments of one moment";
    }
    anderer.reset();
    EXPECT_GT(gesund, 0);
    EXPECT_NE(Wert(adressen, "SELECT count(*) FROM KRDaten"), QStringLiteral("1")) << "the other program wrote";
}

// A table another program left in the middle of a commit (killed with its
// journal beside the table): the backup rolls the journal back, as any
// opening of the table does, and saves the table as last committed.
TEST_F(BackupSetTest, TableWithAHotJournalIsSavedAsLastCommitted)
{
    const QString tabelle = db::Database::ForFolder(m_daten)->TableFilePath(QStringLiteral("KRDaten.db"));
    Fuellen(m_daten, "KRDaten.db", 3000, 8, QStringLiteral("Fest"));
    const pid_t kind = ::fork();
    if (kind == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(tabelle).constData(), &db);
        db::RegisterSqlFunctions(db); // the text index's triggers use them
        // A small cache: the changed pages reach the file before the commit.
        sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN; UPDATE KRDaten SET Nachname = 'Halb'", nullptr, nullptr, nullptr);
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    ASSERT_TRUE(QFile::exists(tabelle + QStringLiteral("-journal")));

    QString ursache;
    ASSERT_EQ(SichereDateien({tabelle}, m_sicherung, {}, &ursache), 0) << ursache.toStdString();
    const QString kopie = m_sicherung + u'/' + QFileInfo(tabelle).fileName();
    EXPECT_EQ(Wert(kopie, "SELECT count(*) FROM KRDaten WHERE Nachname = 'Halb'"), QStringLiteral("0"));
    EXPECT_EQ(Wert(kopie, "SELECT count(*) FROM KRDaten WHERE Nachname = 'Fest'"), QStringLiteral("3000"));
    EXPECT_EQ(Wert(tabelle, "SELECT count(*) FROM KRDaten WHERE Nachname = 'Halb'"), QStringLiteral("0"));
}

// No room for the copies: a failure with SQLite's own reason, the older
// backup as it was.
TEST_F(BackupSetTest, FullDiskFailsWithItsReasonAndLeavesTheOlderBackup)
{
    ASSERT_EQ(SichereDateien(Dateien(m_daten), m_sicherung), 0);
    Fuellen(m_backup, "KRDaten.db", 2000, 8);
    QMap<QString, QByteArray> vorher;
    for (const QString& f : QDir(m_sicherung).entryList(QDir::Files))
        vorher[f] = ReadTestFile(m_sicherung + u'/' + f);
    QString ursache;
    int r = 0;
    {
        FileSizeLimit grenze(256 * 1024);
        ASSERT_TRUE(grenze.isSet());
        r = SichereDateien(Dateien(m_backup), m_sicherung, {}, &ursache);
    }
    EXPECT_NE(r, 0);
    EXPECT_FALSE(ursache.isEmpty());
    EXPECT_FALSE(ursache.contains(QLatin1String("not an error"))) << ursache.toStdString();
    QMap<QString, QByteArray> nachher;
    for (const QString& f : QDir(m_sicherung).entryList(QDir::Files))
        nachher[f] = ReadTestFile(m_sicherung + u'/' + f);
    EXPECT_TRUE(nachher == vorher) << "the older backup as it was";
}
#endif

// A cancel while the copies are checked: the older backup stays, and
// nothing of the new one is left.
TEST_F(BackupSetTest, CancelWhileCheckingLeavesTheOlderBackup)
{
    ASSERT_EQ(SichereDateien(Dateien(m_daten), m_sicherung), 0);
    QMap<QString, QByteArray> vorher;
    for (const QString& f : QDir(m_sicherung).entryList(QDir::Files | QDir::Hidden))
        vorher[f] = ReadTestFile(m_sicherung + u'/' + f);
    win::CopyOptions o;
    QStringList schritte;
    o.progress = [&](const win::CopyProgress& p) {
        if (!schritte.contains(p.step))
            schritte << p.step;
        EXPECT_LE(p.bytesDone, p.bytesTotal);
        return p.step.isEmpty();
    };
    EXPECT_EQ(SichereDateien(Dateien(m_backup), m_sicherung, o), win::CopyResult::Cancelled);
    EXPECT_EQ(schritte, QStringList({QString(), QStringLiteral("Prüfen")}));
    QMap<QString, QByteArray> nachher;
    for (const QString& f : QDir(m_sicherung).entryList(QDir::Files | QDir::Hidden))
        nachher[f] = ReadTestFile(m_sicherung + u'/' + f);
    EXPECT_TRUE(nachher == vorher) << QStringList(nachher.keys()).join(u' ').toStdString();
    const TRestoreErgebnis e = RestoreDateien(Dateien(m_sicherung), m_daten);
    EXPECT_EQ(e.Result, 0) << e.Ursache.toStdString();
}

} // namespace
