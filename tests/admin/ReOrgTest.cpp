#include "admin/ReOrg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <iostream>


#include "core/Globals.h"
#include "core/TabellenSchema.h"
#include "core/WartungsOrdner.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/AndererProzess.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kAnderesProgramm = "MIRVELO_REORG_ANDERES";

// The second program of the test below (skipped when run on its own): it
// adds an address to the folder named in the environment.
TEST(ReOrgAnderesProgramm, Post)
{
    const QString folder = qEnvironmentVariable(kAnderesProgramm);
    if (folder.isEmpty())
        GTEST_SKIP() << "the second program of ReOrgTest";
    try {
        db::Table t;
        t.SetDatabaseName(folder);
        t.SetTableName(QStringLiteral("KRDaten.db"));
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("Nachname")).SetAsString(QStringLiteral("Anderer"));
        t.Post();
        std::cout << "posted" << std::endl;
    } catch (const db::DbError& e) {
        std::cout << "refused " << e.text().toStdString() << std::endl;
    }
}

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

    QList<QVariantMap> Rows(TTabelle t, const QStringList& fields, const QString& folder = {})
    {
        db::Query q;
        q.SetDatabaseName(folder.isEmpty() ? m_folder : folder);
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
    rows[8][QStringLiteral("Namenstag")] = QDate(2000, 8, 30);
    Fill(TTabelle::Adressen, rows, {1, 5, 9});
    ASSERT_EQ(Rows(TTabelle::Adressen, {QStringLiteral("Nr")}).size(), 3);

    const TReOrgErgebnis e = ReOrgTabelle(m_folder, TTabelle::Adressen);
    ASSERT_TRUE(e.Success) << e.Meldung.toStdString() << e.Ursache.toStdString();
    EXPECT_EQ(e.Kopiert, 3);

    const auto neu = Rows(TTabelle::Adressen, {QStringLiteral("Nr"), QStringLiteral("Nachname"), QStringLiteral("Kunde"),
                                               QStringLiteral("GBS"), QStringLiteral("GBSi"), QStringLiteral("GBSSi"),
                                               QStringLiteral("Geburtstag"), QStringLiteral("Bemerk"), QStringLiteral("NTS"),
                                               QStringLiteral("NTSi")});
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
    // The name day's text is the day of the year, as the import and the editing write it.
    EXPECT_EQ(neu[2][QStringLiteral("NTS")].toString(), QStringLiteral("30.08."));
    EXPECT_EQ(neu[2][QStringLiteral("NTSi")].toInt(), 242);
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
    // The rebuilt table keeps its search indexes.
    const auto db = db::Database::ForFolder(m_folder);
    EXPECT_TRUE(db->HasIndex(QStringLiteral("mvtermin.db"), QStringLiteral("TerminDat")));
    EXPECT_TRUE(db->HasIndex(QStringLiteral("mvtermin.db"), QStringLiteral("Kategorie"), true));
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

class ReOrgSwapTest : public ReOrgTest {
protected:
    void SetUp() override
    {
        ReOrgTest::SetUp();
        std::vector<QVariantMap> rows;
        for (int i = 1; i <= 9; ++i)
            rows.push_back({{QStringLiteral("Nachname"), QStringLiteral("Name%1").arg(i)},
                            {QStringLiteral("Ort"), QStringLiteral("Ort %1").arg(i)}});
        // Gaps in the numbers: the rebuilt table numbers 1, 2, 3.
        Fill(TTabelle::Adressen, rows, {1, 5, 9});
        m_alt = Rows(TTabelle::Adressen, {QStringLiteral("Nr"), QStringLiteral("Nachname")});
    }
    void TearDown() override { db::SetReplaceFaultHook({}); }

    QList<QVariantMap> m_alt;
};

// A kill at each step of the swap: the next start's recovery leaves the
// whole old table (it undoes also a swap that got past its last rename).
TEST_F(ReOrgSwapTest, KillAtEachRenameLeavesTheOldTableAfterTheNextStart)
{
    for (const char* schritt : {"intent", "intent written", "old krdaten.db", "new krdaten.db", "sync", "commit"}) {
        SCOPED_TRACE(schritt);
        db::SetReplaceFaultHook([&](const QString& s) {
            if (s.compare(QLatin1String(schritt), Qt::CaseInsensitive) == 0)
                throw db::ReplaceKilled{};
        });
        EXPECT_FALSE(ReOrgTabelle(m_folder, TTabelle::Adressen).Success);
        db::SetReplaceFaultHook({});
        EXPECT_TRUE(WartungNachAbbruch(m_folder)); // what the program start runs
        EXPECT_FALSE(QFile::exists(m_folder + u'/' + db::Database::IntentFileName()));
        EXPECT_FALSE(QDir(ReOrgTempFolder(m_folder)).exists());
        EXPECT_EQ(Rows(TTabelle::Adressen, {QStringLiteral("Nr"), QStringLiteral("Nachname")}), m_alt);
    }
    // And the next run completes.
    ASSERT_TRUE(ReOrgTabelle(m_folder, TTabelle::Adressen).Success);
    EXPECT_EQ(Rows(TTabelle::Adressen, {QStringLiteral("Nr")}).back()[QStringLiteral("Nr")].toInt(), 3);
}

// Killed between the two renames, the old table lies only in the working
// folder. A record damaged afterwards (cut at any of its lines, or a folder
// in its place) is not obeyed: the next start keeps the working folder and
// the record, says what lies where, and the old table stays readable; a
// later rebuild refuses and names the reason.
TEST_F(ReOrgSwapTest, DamagedRecordAfterAKillKeepsTheOldTable)
{
    const QString vermerk = m_folder + u'/' + db::Database::IntentFileName();
    const QString altDatei = ReOrgTempFolder(m_folder) + QStringLiteral("/KRDaten.db.alt");
    for (int zeilen = -1; zeilen <= 2; ++zeilen) {
        SCOPED_TRACE(zeilen);
        const QByteArray altInhalt = ReadTestFile(db::Database::ForFolder(m_folder)->TableFilePath(QStringLiteral("KRDaten.db")));
        db::SetReplaceFaultHook([&](const QString& s) {
            if (s.compare(QLatin1String("new krdaten.db"), Qt::CaseInsensitive) == 0)
                throw db::ReplaceKilled{};
        });
        EXPECT_FALSE(ReOrgTabelle(m_folder, TTabelle::Adressen).Success);
        db::SetReplaceFaultHook({});
        ASSERT_TRUE(QFileInfo::exists(altDatei));
        // Cut after that many lines (-1: a folder instead of the record).
        const QList<QByteArray> text = ReadTestFile(vermerk).split('\n');
        QFile::remove(vermerk);
        if (zeilen < 0)
            QDir().mkpath(vermerk);
        else
            WriteTestFile(vermerk, text.mid(0, zeilen).join('\n'));
        QString grund;
        EXPECT_FALSE(WartungNachAbbruch(m_folder, &grund));
        EXPECT_TRUE(grund.contains(QDir::toNativeSeparators(altDatei))) << grund.toStdString();
        EXPECT_TRUE(QFileInfo::exists(vermerk));
        EXPECT_EQ(ReadTestFile(altDatei), altInhalt);
        // The old table reads whole where it lies.
        const QString pruefung = m_roots.dataDir() + QStringLiteral("-pruefung");
        QDir().mkpath(pruefung);
        QFile::remove(pruefung + QStringLiteral("/KRDaten.db"));
        ASSERT_TRUE(QFile::copy(altDatei, pruefung + QStringLiteral("/KRDaten.db")));
        EXPECT_EQ(Rows(TTabelle::Adressen, {QStringLiteral("Nr"), QStringLiteral("Nachname")}, pruefung), m_alt);
        // A rebuild meanwhile refuses with the reason in its box.
        const TReOrgErgebnis e = ReOrgTabelle(m_folder, TTabelle::Adressen);
        EXPECT_FALSE(e.Success);
        EXPECT_TRUE(e.Meldung.contains(db::Database::IntentFileName())) << e.Meldung.toStdString();
        EXPECT_EQ(ReadTestFile(altDatei), altInhalt);
        // What the user does by hand: the old table back, the record gone.
        QDir(vermerk).removeRecursively();
        QFile::remove(vermerk);
        const QString tabelle = m_folder + QStringLiteral("/KRDaten.db");
        QFile::remove(tabelle);
        ASSERT_TRUE(QFile::rename(altDatei, tabelle));
        EXPECT_TRUE(WartungNachAbbruch(m_folder));
        EXPECT_EQ(Rows(TTabelle::Adressen, {QStringLiteral("Nr"), QStringLiteral("Nachname")}), m_alt);
    }
}

#ifdef Q_OS_UNIX
// Working folders that are links to elsewhere: the start removes the links
// only, the folders they point to keep their files.
TEST_F(ReOrgTest, WorkingFolderLinksKeepTheirTargets)
{
    const QString fremd = m_roots.dataDir() + QStringLiteral("-fremd");
    QStringList links;
    for (const QString& ordner : {ReOrgTempFolder(m_folder), RestoreTempFolder(m_folder),
                                  RestoreTempFolder(m_folder) + QStringLiteral("-alt")}) {
        const QString ziel = fremd + u'/' + QFileInfo(ordner).fileName();
        QDir().mkpath(ziel);
        WriteTestFile(ziel + QStringLiteral("/wichtig.txt"), "wichtig");
        ASSERT_TRUE(QFile::link(ziel, ordner));
        links << ziel;
    }
    EXPECT_TRUE(WartungNachAbbruch(m_folder));
    for (const QString& ziel : links) {
        EXPECT_EQ(ReadTestFile(ziel + QStringLiteral("/wichtig.txt")), "wichtig");
        EXPECT_FALSE(QFileInfo(m_folder + u'/' + QFileInfo(ziel).fileName()).isSymLink());
    }
    // A rebuild does not write through a link either.
    ASSERT_TRUE(QFile::link(links[0], ReOrgTempFolder(m_folder)));
    EXPECT_TRUE(ReOrgTabelle(m_folder, TTabelle::Adressen).Success);
    EXPECT_EQ(QDir(links[0]).entryList(QDir::Files), QStringList{QStringLiteral("wichtig.txt")});
}
#endif

// Another program that posts while the rebuild copies is refused (the
// table stays locked until the new one is in place) or its post is kept.
TEST_F(ReOrgSwapTest, AnotherProgramsPostDuringTheRebuildIsRefusedOrKept)
{
    QString ausgabe;
    db::SetReplaceFaultHook([&](const QString& s) {
        if (s != QLatin1String("intent"))
            return;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kAnderesProgramm), m_folder);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ReOrgAnderesProgramm.Post")});
        p.waitForFinished(60000);
        ausgabe = QString::fromUtf8(p.readAllStandardOutput());
    });
    const TReOrgErgebnis e = ReOrgTabelle(m_folder, TTabelle::Adressen);
    ASSERT_TRUE(e.Success) << e.Meldung.toStdString() << e.Ursache.toStdString();
    QStringList namen;
    for (const QVariantMap& r : Rows(TTabelle::Adressen, {QStringLiteral("Nachname")}))
        namen << r[QStringLiteral("Nachname")].toString();
    ASSERT_TRUE(ausgabe.contains(QLatin1String("posted")) || ausgabe.contains(QLatin1String("refused")))
        << ausgabe.toStdString();
    EXPECT_EQ(ausgabe.contains(QLatin1String("posted")), namen.contains(QStringLiteral("Anderer"))) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QLatin1String("refused"))) << "the table is held for the whole rebuild";
}

#ifdef Q_OS_UNIX
// A rebuild in a process whose files may not grow past a limit (as on a
// disk that fills up): wherever the limit strikes, every address stays,
// and success is reported only for a complete table.
TEST_F(ReOrgTest, FileSizeLimitKeepsEveryAddress)
{
    std::vector<QVariantMap> rows;
    for (int i = 0; i < 1500; ++i)
        rows.push_back({{QStringLiteral("Nachname"), QStringLiteral("Nachname %1 mit etwas Text").arg(i)},
                        {QStringLiteral("Vorname"), QStringLiteral("Vorname %1").arg(i * 7)},
                        {QStringLiteral("Ort"), QStringLiteral("Ort %1").arg(i % 97)},
                        {QStringLiteral("Bemerk"), QStringLiteral("Bemerkung %1 ").arg(i).repeated(8)}});
    Fill(TTabelle::Adressen, rows);
    // The size of a rebuilt table: the limits below strike while its rows
    // are copied and while its indexes are built.
    ASSERT_TRUE(ReOrgTabelle(m_folder, TTabelle::Adressen).Success);
    const QString pfad = db::Database::ForFolder(m_folder)->TableFilePath(QStringLiteral("KRDaten.db"));
    const qint64 groesse = QFileInfo(pfad).size();
    const auto indizesDa = [&] {
        auto db = db::Database::ForFolder(m_folder);
        const QString t = QStringLiteral("KRDaten.db");
        return db->HasTextIndex(t) && db->HasIndex(t, QStringLiteral("Geburtstag"))
               && db->HasIndex(t, QStringLiteral("Nachname"), true) && db->HasOrderIndex(t, QStringLiteral("Ort"));
    };
    ASSERT_TRUE(indizesDa());
    const auto namen = [&] {
        QStringList n;
        for (const QVariantMap& r : Rows(TTabelle::Adressen, {QStringLiteral("Nachname")}))
            n << r[QStringLiteral("Nachname")].toString();
        return n;
    };
    const QStringList vorher = namen();
    ASSERT_EQ(vorher.size(), 1500);
    int fehlgeschlagen = 0;
    for (const double anteil : {0.3, 0.6, 0.75, 0.85, 0.9, 0.95, 0.98, 1.5}) {
        SCOPED_TRACE(anteil);
        const QByteArray alt = ReadTestFile(pfad);
        const QByteArray antwort = MitDateigroessenGrenze(qint64(double(groesse) * anteil), [&] {
            const TReOrgErgebnis e = ReOrgTabelle(m_folder, TTabelle::Adressen);
            return QByteArray(e.Success ? "1" : "0") + e.Ursache.toUtf8();
        });
        const char ok = antwort.isEmpty() ? '?' : antwort.at(0);
        ASSERT_TRUE(ok == '0' || ok == '1') << ok;
        WartungNachAbbruch(m_folder);
        EXPECT_EQ(namen(), vorher);
        // Whole, indexes included.
        EXPECT_NO_THROW(db::Database::ForFolder(m_folder)->CheckTableThorough(QStringLiteral("KRDaten.db")));
        EXPECT_TRUE(indizesDa());
        if (ok == '0') {
            ++fehlgeschlagen;
            // The system's reason for the log, also when the indexes failed.
            EXPECT_NE(antwort.mid(1), QByteArray("Die Suchindizes der neuen Tabelle fehlen.")) << antwort.toStdString();
            EXPECT_GT(antwort.size(), 1);
            EXPECT_EQ(ReadTestFile(pfad), alt) << "a failed rebuild leaves the old file";
        }
    }
    EXPECT_GE(fehlgeschlagen, 5);
}
#endif

} // namespace
