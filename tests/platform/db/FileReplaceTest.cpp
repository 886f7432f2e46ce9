// Several files of a folder replaced as one: a failure or a kill at any
// step leaves (after the recovery at the next start) the whole old set.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "tests/platform/db/DbTestSupport.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class FileReplaceTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        CreateAddresses();
        AddAddress(u("Alt"));
        WriteTestFile(dir() + u("/Anreden.dat"), "alt\n");
        // The new set, waiting in a working folder inside the data folder.
        m_neu = dir() + u("/KRDBTemp");
        QDir().mkpath(m_neu);
        QFile::copy(dir() + u("/KRDaten.DB"), m_neu + u("/KRDaten.DB"));
        WriteTestFile(m_neu + u("/Anreden.dat"), "neu\n");
        WriteTestFile(m_neu + u("/Briefe.txt"), "neu\n"); // no old file of that name
        {
            auto neu = db::Database::ForFolder(m_neu);
            neu->ExecSQL(u("UPDATE krdaten.db SET Nachname = 'Neu'"));
        }
        m_alt = Stand();
        for (const QString& f : QDir(m_neu).entryList(QDir::Files))
            m_neuStand[f] = ReadTestFile(m_neu + u'/' + f);
    }

    // Both sets as SetUp made them.
    void Herstellen()
    {
        for (const QString& f : QDir(dir()).entryList(QDir::Files))
            if (!f.startsWith(u("Mirvelo.")))
                QFile::remove(dir() + u'/' + f);
        for (auto it = m_alt.begin(); it != m_alt.end(); ++it)
            WriteTestFile(dir() + u'/' + it.key(), it.value());
        QDir(m_neu).removeRecursively();
        QDir().mkpath(m_neu);
        for (auto it = m_neuStand.begin(); it != m_neuStand.end(); ++it)
            WriteTestFile(m_neu + u'/' + it.key(), it.value());
    }
    void TearDown() override { db::SetReplaceFaultHook({}); }

    QList<db::Database::FileReplacement> Tausch() const
    {
        QList<db::Database::FileReplacement> t;
        // The table's name in any case: the folder's file is found.
        t.push_back({u("krdaten.db"), m_neu + u("/KRDaten.DB"), m_neu + u("/KRDaten.DB.alt")});
        for (const char* name : {"Anreden.dat", "Briefe.txt"})
            t.push_back({u(name), m_neu + u'/' + u(name), m_neu + u'/' + u(name) + u(".alt")});
        return t;
    }

    // The files of the data folder with their bytes (not the engine's own).
    QMap<QString, QByteArray> Stand() const
    {
        QMap<QString, QByteArray> m;
        for (const QString& f : QDir(dir()).entryList(QDir::Files))
            if (!f.startsWith(u("Mirvelo.")))
                m[f] = ReadTestFile(dir() + u'/' + f);
        return m;
    }

    QString Nachname() { return Rows(u("SELECT Nachname FROM krdaten.db"), u("Nachname")).value(0); }

    QString m_neu;
    QMap<QString, QByteArray> m_alt, m_neuStand;
};

const char* const kSchritte[] = {"intent",          "intent written", "old KRDaten.DB", "new KRDaten.DB",
                                 "old Anreden.dat", "new Anreden.dat", "new Briefe.txt", "sync",
                                 "commit"};

TEST_F(FileReplaceTest, ReplacesAllFilesAndLeavesNoRecord)
{
    QStringList schritte;
    db::SetReplaceFaultHook([&](const QString& s) { schritte << s; });
    auto db = db::Database::ForFolder(dir());
    EXPECT_EQ(Nachname(), u("Alt")); // a dataset of this process on the table
    db->ReplaceFiles(Tausch());
    QStringList erwartet;
    for (const char* s : kSchritte)
        erwartet << u(s);
    EXPECT_EQ(schritte, erwartet);
    EXPECT_EQ(Nachname(), u("Neu"));
    EXPECT_EQ(ReadTestFile(dir() + u("/Anreden.dat")), "neu\n");
    EXPECT_EQ(ReadTestFile(dir() + u("/Briefe.txt")), "neu\n");
    EXPECT_FALSE(QFile::exists(dir() + u'/' + db::Database::IntentFileName()));
    EXPECT_EQ(db::Database::RecoverReplace(dir()), QString());
    EXPECT_EQ(Nachname(), u("Neu"));
}

// A failing step is undone at once; a kill at the same step is undone by
// the recovery that the next start runs.
TEST_F(FileReplaceTest, FailureOrKillAtEachStepLeavesTheOldSet)
{
    for (const bool kill : {false, true})
        for (const char* schritt : kSchritte) {
            SCOPED_TRACE(std::string(schritt) + (kill ? " kill" : " failure"));
            Herstellen();
            db::SetReplaceFaultHook([&](const QString& s) {
                if (s != u(schritt))
                    return;
                if (kill)
                    throw db::ReplaceKilled{};
                throw db::DbError(db::DbError::Kind::Io, u("injected"));
            });
            bool killed = false;
            try {
                db::Database::ForFolder(dir())->ReplaceFiles(Tausch());
                ADD_FAILURE() << "no failure";
            } catch (const db::ReplaceKilled&) {
                killed = true;
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.message(), u("injected"));
            }
            db::SetReplaceFaultHook({});
            EXPECT_EQ(killed, kill);
            if (kill) {
                const QString bericht = db::Database::RecoverReplace(dir());
                // Before the record lies under its name there is nothing to undo.
                if (!QString(u(schritt)).startsWith(u("intent"))) {
                    EXPECT_TRUE(bericht.contains(u("rückgängig"))) << bericht.toStdString();
                }
            }
            EXPECT_FALSE(QFile::exists(dir() + u'/' + db::Database::IntentFileName()));
            EXPECT_EQ(Stand(), m_alt);
            EXPECT_EQ(Nachname(), u("Alt"));
        }
}

// A record that cannot be obeyed (cut short, lines it never holds, names
// outside the folder, a folder or link in its place) changes nothing: the
// tables, the working folder and the record stay, and the reason names
// what lies in the working folder. A kill between the two renames of the
// table makes the working folder hold the only copy of the old table.
TEST_F(FileReplaceTest, UnusableRecordChangesNothing)
{
    const QString vermerk = dir() + u'/' + db::Database::IntentFileName();
    QDir().mkpath(dir() + u("/aussen"));
    const QString aussen = dir() + u("/aussen/brief.txt");
    const QByteArray kopf = "MIRVELO-TAUSCH 1\n";
    const QByteArray zeile = "KRDaten.DB\tKRDBTemp/KRDaten.DB\tKRDBTemp/KRDaten.DB.alt\t1\n";
    struct Fall {
        const char* name;
        QByteArray text; // empty: a folder of that name
        const char* grund;
    };
    const Fall faelle[] = {
        {"leer", "\n", "Kopfzeile"},
        {"nur Kopf", kopf, "unvollständig"},
        {"ohne Ende", kopf + zeile, "unvollständig"},
        {"Zeile abgeschnitten", kopf + "KRDaten.DB\tKRDBTemp/KRD", "Zeile 2"},
        {"anderer Kopf", "MIRVELO-TAUSCH 2\n" + zeile + "ENDE\n", "Kopfzeile"},
        {"absoluter Pfad", kopf + "brief.txt\t" + aussen.toUtf8() + "\tKRDBTemp/x\t0\nENDE\n", "außerhalb"},
        {"aufwärts", kopf + "brief.txt\tKRDBTemp/../aussen/brief.txt\tKRDBTemp/x\t1\nENDE\n", "außerhalb"},
        {"Ziel im Unterordner", kopf + "aussen/brief.txt\tKRDBTemp/Anreden.dat\tKRDBTemp/x\t1\nENDE\n", "außerhalb"},
        {"fremder Ordner", kopf + "brief.txt\taussen/brief.txt\tKRDBTemp/x\t1\nENDE\n", "außerhalb"},
        {"Ordner", QByteArray(), "Ordner"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Herstellen();
        WriteTestFile(aussen, "eigener Brief\n");
        // Killed between the renames of the table: the old one is only in
        // the working folder.
        db::SetReplaceFaultHook([](const QString& s) {
            if (s == u("new KRDaten.DB"))
                throw db::ReplaceKilled{};
        });
        EXPECT_THROW(db::Database::ForFolder(dir())->ReplaceFiles(Tausch()), db::ReplaceKilled);
        db::SetReplaceFaultHook({});
        QFile::remove(vermerk);
        if (fall.text.isEmpty())
            QDir().mkpath(vermerk);
        else
            WriteTestFile(vermerk, fall.text);
        const QByteArray altTabelle = ReadTestFile(m_neu + u("/KRDaten.DB.alt"));
        const QStringList arbeit = QDir(m_neu).entryList(QDir::Files);
        try {
            db::Database::RecoverReplace(dir());
            ADD_FAILURE() << "obeyed";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::DbError::Kind::Damaged);
            EXPECT_TRUE(e.message().contains(u(fall.grund))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u("KRDaten.DB.alt"))) << e.message().toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(vermerk));
        EXPECT_EQ(QDir(m_neu).entryList(QDir::Files), arbeit);
        EXPECT_EQ(ReadTestFile(m_neu + u("/KRDaten.DB.alt")), altTabelle);
        EXPECT_EQ(ReadTestFile(aussen), "eigener Brief\n");
        // Nor does the next replacement go on over it.
        EXPECT_THROW(db::Database::ForFolder(dir())->ReplaceFiles(Tausch()), db::DbError);
        EXPECT_EQ(ReadTestFile(m_neu + u("/KRDaten.DB.alt")), altTabelle);
        QDir(vermerk).removeRecursively();
        QFile::remove(vermerk);
    }
}

// A record far larger than one for the folder's files (sparse here) is not
// read: the recovery fails naming it and its limit, the record and every
// file stay as they are.
TEST_F(FileReplaceTest, OversizedRecordIsRefusedAndKept)
{
    const QString satz = dir() + u'/' + db::Database::IntentFileName();
    WriteTestFile(satz, "MIRVELO-TAUSCH 1\n");
    {
        QFile f(satz);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(qint64(40) * 1024 * 1024 * 1024));
    }
    try {
        db::Database::RecoverReplace(dir());
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(db::Database::IntentFileName())) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u("größer als"))) << e.message().toStdString();
    }
    EXPECT_EQ(QFileInfo(satz).size(), qint64(40) * 1024 * 1024 * 1024);
    EXPECT_EQ(Stand(), m_alt);
}

// A swap never moves a file through a link: neither a working folder that
// is a link nor new files outside the folder are accepted, and the undo
// renames a link as a link.
TEST_F(FileReplaceTest, LinksAndOutsideFilesAreNotFollowed)
{
    auto db = db::Database::ForFolder(dir());
    // New files outside the data folder and its working folders.
    QTemporaryDir fremd;
    WriteTestFile(fremd.path() + u("/Anreden.dat"), "fremd\n");
    EXPECT_THROW(db->ReplaceFiles({{u("Anreden.dat"), fremd.path() + u("/Anreden.dat"), m_neu + u("/Anreden.dat.alt")}}),
                 db::DbError);
    EXPECT_EQ(Stand(), m_alt);

    // The working folder a link elsewhere: a record naming it is not obeyed.
    const QString ziel = fremd.path() + u("/ziel");
    QDir().mkpath(ziel);
    WriteTestFile(ziel + u("/KRDaten.DB.alt"), "fremd");
    QDir(m_neu).removeRecursively();
    ASSERT_TRUE(QFile::link(ziel, m_neu));
    WriteTestFile(dir() + u'/' + db::Database::IntentFileName(),
                  "MIRVELO-TAUSCH 1\nKRDaten.DB\tKRDBTemp/KRDaten.DB\tKRDBTemp/KRDaten.DB.alt\t1\nENDE\n");
    EXPECT_THROW(db::Database::RecoverReplace(dir()), db::DbError);
    EXPECT_EQ(Stand(), m_alt);
    EXPECT_EQ(ReadTestFile(ziel + u("/KRDaten.DB.alt")), "fremd");
}
} // namespace
